// The example projects load without any problem and render as desktop forms.
// Set ORV_SCREENSHOT_DIR to keep a PNG of every form.
#include "controls/TdbComboBox.h"
#include "controls/TdbPageControl.h"
#include "controls/TdbStringGridEx.h"
#include "core/AppState.h"
#include "forms/FormLoader.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Shows the form so that grab paints it at its real size, then hides it again. When
// ORV_SCREENSHOT_DIR is set, the image is also saved there as the shot name plus .png.
QImage render(TAForm& form, const QString& shotName) {
    form.show();
    const QImage shot = form.grab().toImage();
    form.hide();
    const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        shot.save(QDir(dir).filePath(shotName + QStringLiteral(".png")));
    return shot;
}

// One example project: its folder under examples, and the object names of its forms with the main
// form first and the further forms in load order.
struct Example {
    const char* folder;
    QStringList forms;
};

} // namespace

TEST(ExampleProjects, LoadWithoutProblemsAndRender) {
    const Example examples[] = {
        {"addressbook", {"frmMain", "frmContact", "frmGroups"}},
        {"orders",
         {"frmMain", "frmOrder", "frmItem", "frmCustomers", "frmCustomer", "frmProducts",
          "frmProduct", "frmStatuses", "frmPlaces"}},
    };
    for (const Example& ex : examples) {
        const QString folder = QStringLiteral(ORV_SOURCE_DIR "/examples/") + ex.folder + u'/';
        // Loading changes process-wide state, so each example starts from a fresh AppState with
        // its own project folder set before the load.
        appState() = AppState{};
        appState().ProjectFolder = folder;
        TAForm main;
        // The load runs at 96 pixels per inch, so the designed sizes are used unscaled.
        FormsLoadResult r = loadProjectForms(folder + QStringLiteral("forms.xml"), main, {96});
        QStringList problems;
        for (const LoadProblem& p : r.problems)
            problems << p.toString();
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        QStringList names{main.objectName()};
        for (const auto& f : r.forms)
            names << f->objectName();
        EXPECT_EQ(names, ex.forms) << ex.folder;
        const QImage shot = render(main, QString::fromLatin1(ex.folder) + QStringLiteral("-main"));
        EXPECT_EQ(shot.size(), main.size());
        // Further forms are rendered only so that screenshots exist; their images are not checked.
        for (const auto& f : r.forms)
            render(*f, QString::fromLatin1(ex.folder) + u'-' + f->objectName());
    }
}

TEST(ExampleProjects, OrdersFormHasItsPagesAndMasterDetailGrid) {
    const QString folder = QStringLiteral(ORV_SOURCE_DIR "/examples/orders/");
    appState() = AppState{};
    appState().ProjectFolder = folder;
    TAForm main;
    FormsLoadResult r = loadProjectForms(folder + QStringLiteral("forms.xml"), main, {96});
    ASSERT_FALSE(r.hasErrors());
    // forms[0] is frmOrder, the first form after the main one in the orders project.
    TAForm* order = r.forms[0].get();
    auto* pages = order->findChild<TdbPageControl*>(QStringLiteral("pcOrder"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->currentIndex(), 0);
    auto* items = order->findChild<TdbStringGridEx*>(QStringLiteral("grdItems"));
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->dbGeneralTable(), QStringLiteral("order_items"));
    EXPECT_TRUE(items->options() & int(vcl::TGridOption::goFooter));
    // The customer combo sits on the main form, not on frmOrder, so it is searched for from main.
    auto* customer = main.findChild<TdbComboBox*>(QStringLiteral("cbCustomer"));
    EXPECT_EQ(customer->dbGetTableName(), QStringLiteral("customers"));
    EXPECT_TRUE(customer->searchable());
}
