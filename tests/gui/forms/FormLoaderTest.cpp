// Loading forms.xml: attribute cases, nesting, tab order, pages, density, and the failures
// that must stop a project from starting.
#include "forms/FormLoader.h"
#include "controls/Anchors.h"
#include "controls/TdbButton.h"
#include "controls/TdbComboBox.h"
#include "controls/TdbEdit.h"
#include "controls/TdbFileToDatabase.h"
#include "controls/TdbGroupBox.h"
#include "controls/TdbImageDataBase.h"
#include "controls/TdbMap.h"
#include "controls/TdbPageControl.h"
#include "controls/TdbPanel.h"
#include "controls/TdbStringGridEx.h"
#include "controls/TdbTabSheet.h"
#include "core/AppState.h"

#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace orv;

namespace {

QString casesFile() {
    return QStringLiteral(ORV_TEST_DATA "/cases.xml");
}

// The cases file loaded once at 96 pixels per inch.
class CasesFixture : public ::testing::Test {
protected:
    // Loading the main form sets process flags such as ScriptEnabled, so AppState is reset before
    // every test's load.
    void SetUp() override {
        appState() = AppState{};
        result = loadProjectForms(casesFile(), main, {96});
    }
    // Searches only the descendants of main. Further forms are separate windows, so tests reach
    // them through result.forms.
    template <class T> T* find(const char* name) {
        return main.findChild<T*>(QString::fromLatin1(name));
    }
    TAForm main;
    FormsLoadResult result;
};

// Writes `xml` to a file in a fresh folder and loads it.
FormsLoadResult loadText(const QByteArray& xml, TAForm& main, QString* path = nullptr,
                         int ppi = 96) {
    // The directory lives for the whole test run, and the counter gives every call a new file
    // name. A path returned earlier therefore stays valid and distinct.
    static QTemporaryDir dir;
    static int n = 0;
    const QString file = dir.filePath(QStringLiteral("forms%1.xml").arg(++n));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(xml);
    f.close();
    if (path)
        *path = file;
    return loadProjectForms(file, main, {ppi});
}

// Turns every problem into its text so that a failing assertion can print all of them.
QStringList messages(const FormsLoadResult& r) {
    QStringList out;
    for (const LoadProblem& p : r.problems)
        out << p.toString();
    return out;
}

} // namespace

// The first element under main becomes the main form. Its attributes also set the ScriptEnabled
// and DisableConnectDialog flags in AppState.
TEST_F(CasesFixture, MainFormTakesTheFirstElementAndTheProcessFlags) {
    EXPECT_FALSE(result.hasErrors()) << messages(result).join(u'\n').toStdString();
    EXPECT_EQ(main.objectName(), QStringLiteral("frmMain"));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Cases"));
    EXPECT_EQ(main.size(), QSize(700, 500));
    EXPECT_EQ(main.dbOnShow(), QStringLiteral("MainShow"));
    EXPECT_TRUE(appState().ScriptEnabled);
    EXPECT_TRUE(appState().DisableConnectDialog);
    // An unknown member empties the whole set: no title bar buttons at all.
    EXPECT_EQ(main.borderIcons(), 0);
    EXPECT_FALSE(main.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(main.dynamicPropertyNames().size(), 0); // unknown attributes create nothing
}

// Every element after the first becomes its own hidden top-level TAForm in result.forms.
TEST_F(CasesFixture, FurtherFormsAreSeparateHiddenWindows) {
    ASSERT_EQ(result.forms.size(), 1u);
    TAForm& dialog = *result.forms[0];
    EXPECT_EQ(dialog.objectName(), QStringLiteral("frmDialog"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.isWindow());
    // Sizeable on a dialog frame: sizeable, with system menu, minimise and maximise.
    EXPECT_EQ(dialog.borderStyle(), vcl::TFormBorderStyle::bsSizeable);
    EXPECT_EQ(dialog.borderIcons(), 7);
    EXPECT_TRUE(dialog.isSizeable());
    EXPECT_EQ(dialog.size(), QSize(300, 200));
    EXPECT_NE(dialog.minimumSize(), dialog.maximumSize());
    // The main form's frame is single: fixed size.
    EXPECT_EQ(main.minimumSize(), main.maximumSize());
}

// dbAnchors of 2020 anchors left and right, so a form 100 pixels wider stretches the edit by 100.
// A shorter text falls back to kDefaultAnchors, and that edit keeps its designed size.
TEST_F(CasesFixture, AnchorsNeedExactlyFourCharacters) {
    auto* anchored = find<TdbEdit>("edAnchored");
    auto* shortAnchors = find<TdbEdit>("edShortAnchors");
    EXPECT_EQ(anchors(anchored), AnchorLeft | AnchorRight);
    EXPECT_EQ(anchors(shortAnchors), kDefaultAnchors);
    main.setClientSize(800, 500); // 100 wider
    // Geometry is checked after show, once the form has been laid out.
    main.show();
    EXPECT_EQ(anchored->geometry(), QRect(10, 10, 200, 21));
    EXPECT_EQ(shortAnchors->geometry(), QRect(10, 40, 100, 21));
}

TEST_F(CasesFixture, SearchOperatorsAndTabStops) {
    // Filter operators are normalised at load time by the edit rules, so (= is stored as <= and
    // like as =.
    EXPECT_EQ(find<TdbEdit>("edFilterLe")->dbFilter(), QStringLiteral("<="));
    EXPECT_EQ(find<TdbEdit>("edFilterLike")->dbFilter(), QStringLiteral("="));
    EXPECT_TRUE(find<TdbEdit>("edFilterLe")->focusPolicy() & Qt::TabFocus);
    // Only the exact text "True" makes a tab stop.
    auto* lower = find<TdbEdit>("edTabStopLower");
    EXPECT_FALSE(lower->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(lower->focusPolicy() & Qt::ClickFocus);
}

// A missing TabOrder is stored as 999, so such controls come after every numbered one.
TEST_F(CasesFixture, TabOrderSortsByNumberWithMissingAs999) {
    const char* names[] = {"edFilterLike", "edOrderOne", "edFilterLe", "edNoOrder"};
    const int expected[] = {0, 1, 2, 999};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(find<QWidget>(names[i])->property("TabOrder").toInt(), expected[i]) << names[i];
    // The Tab key visits them in that order.
    QStringList visited;
    QWidget* w = &main;
    // Walks the focus chain from the form until it comes back to it; the guard stops the loop if
    // it never does. Other widgets are skipped and repeats are ignored.
    for (int guard = 0; guard < 200; ++guard) {
        w = w->nextInFocusChain();
        if (w == &main)
            break;
        for (const char* n : names)
            if (w->objectName() == QLatin1String(n) && !visited.contains(w->objectName()))
                visited << w->objectName();
    }
    EXPECT_EQ(visited, QStringList({"edFilterLike", "edOrderOne", "edFilterLe", "edNoOrder"}));
}

TEST_F(CasesFixture, ElementsNestAsInTheFile) {
    auto* inner = find<TdbEdit>("edInner");
    ASSERT_NE(inner, nullptr);
    auto* group = qobject_cast<TdbGroupBox*>(inner->parentWidget());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->objectName(), QStringLiteral("gbMiddle"));
    EXPECT_EQ(group->parentWidget(), find<TdbPanel>("pnOuter"));
    EXPECT_EQ(inner->dbTable(), QStringLiteral("t"));
    // A tab sheet outside a page control, an unknown element and a label's child create
    // nothing, and say so.
    EXPECT_EQ(find<QWidget>("tsStray"), nullptr);
    EXPECT_EQ(find<QWidget>("whatever"), nullptr);
    EXPECT_EQ(find<QWidget>("edInLabel"), nullptr);
    // These reports are not errors: the same load passes hasErrors() in the first test of this
    // fixture.
    const QString all = messages(result).join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("TdbTabSheet outside a TdbPageControl")))
        << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("<TdbWidgetFromTheFuture>")));
    EXPECT_TRUE(all.contains(QStringLiteral("cannot hold controls")));
}

TEST_F(CasesFixture, ButtonAttributes) {
    auto* save = find<TdbButton>("btnSave");
    EXPECT_EQ(save->dbActionType(), vcl::TActionDbType::adbSaveRecord);
    EXPECT_EQ(save->dbGeneralTableId(), -1);
    // The escaped line breaks in the file's SQL text arrive decoded as CR LF.
    EXPECT_EQ(save->dbSQL(), QStringLiteral("SELECT 1\r\nFROM t"));
    EXPECT_FALSE(save->dbSortAsc()); // exact "True" only
    EXPECT_EQ(save->dbOnClick(), QStringLiteral("SaveClick"));
    EXPECT_FALSE(save->property("dbOnChange").isValid()); // not an event of a button
    auto* bogus = find<TdbButton>("btnBogus");
    // An unknown action type leaves adbNone and names the bad value in a problem. An unparsable
    // boolean leaves the property at its default.
    EXPECT_EQ(bogus->dbActionType(), vcl::TActionDbType::adbNone);
    EXPECT_TRUE(bogus->dbCloseFormAfterSave()); // unparsable: the default
    EXPECT_TRUE(messages(result).join(u'\n').contains(QStringLiteral("adbTeleport")));
}

// Font.Height sets a pixel size and wins when both are given. Font.Size is in points, so 12 × 96 /
// 72 = 16 pixels. The colour value 255 is red, as in vclColor.
TEST_F(CasesFixture, FontHeightWinsOverFontSize) {
    auto* h = find<TdbEdit>("edNoOrder");
    EXPECT_EQ(h->font().pixelSize(), 16);
    EXPECT_TRUE(h->font().bold());
    EXPECT_TRUE(h->font().italic());
    EXPECT_EQ(h->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(h->dbDefaultFontColor(), 255);
    EXPECT_EQ(h->dbDefaultFontStyle(), 3);
    EXPECT_EQ(find<TdbEdit>("edOrderOne")->font().pixelSize(), 16); // 12 pt at 96 ppi
}

TEST_F(CasesFixture, ComboMapAndStoredFiles) {
    // An editable drop-down combo with autocomplete off gets no completer at all.
    auto* combo = find<TdbComboBox>("cbSearch");
    EXPECT_EQ(combo->style(), vcl::TComboBoxStyle::csDropDown);
    EXPECT_FALSE(combo->autoComplete());
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->completer(), nullptr);
    EXPECT_EQ(combo->dbGetTableName(), QStringLiteral("customers"));
    EXPECT_EQ(combo->dbForeignKeyShort(), QStringLiteral("id_customers2"));

    auto* comma = find<TdbMap>("mapComma");
    // A comma as decimal separator cannot be parsed, so both coordinates stay 0.
    EXPECT_EQ(comma->DefaultLatitude(), 0.0);
    EXPECT_EQ(comma->DefaultLongitude(), 0.0);
    auto* dot = find<TdbMap>("mapDot");
    EXPECT_EQ(dot->DefaultLatitude(), 55.75);
    EXPECT_EQ(dot->DefaultLongitude(), 37.61);
    EXPECT_EQ(dot->MarkerInfoHTML(), QStringLiteral("a\r\nb"));

    EXPECT_EQ(find<TdbImageDataBase>("imgLinkFolder")->dbType(), vcl::TTypeFileDatabase::tflStore);
    EXPECT_EQ(find<TdbFileToDatabase>("fileLinkFolder")->dbType(),
              vcl::TTypeFileDatabase::tflLinkFolder);
}

// Sheets are ordered by PageIndex, and the current page is chosen by TabIndex, here 1.
TEST_F(CasesFixture, PagesFollowPageIndexAndTheActivePageFollowsTabIndex) {
    auto* pages = find<TdbPageControl>("pcPages");
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->sheet(0)->objectName(), QStringLiteral("tsA"));
    EXPECT_EQ(pages->sheet(1)->objectName(), QStringLiteral("tsB"));
    EXPECT_EQ(pages->sheet(2)->objectName(), QStringLiteral("tsC"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("B"));
    EXPECT_EQ(pages->currentIndex(), 1);
    // Only the exact text "False" disables a sheet.
    EXPECT_TRUE(pages->isTabEnabled(0));
    EXPECT_FALSE(pages->isTabEnabled(1));
    EXPECT_EQ(find<TdbEdit>("edOnPage")->parentWidget(), pages->sheet(1));
}

TEST_F(CasesFixture, GridDefaultsAndAnEmptiedOptionSet) {
    // Both grids are on the dialog, so they are found through result.forms[0]. The default option
    // set turns on grid lines, the header and whole-row selection. A set emptied by an unknown
    // member turns grid lines and the header off.
    auto* plain = result.forms[0]->findChild<TdbStringGridEx*>(QStringLiteral("grdDefaults"));
    EXPECT_EQ(plain->options(), vcl::kDefaultGridOptions);
    EXPECT_TRUE(plain->showGrid());
    EXPECT_FALSE(plain->horizontalHeader()->isHidden());
    EXPECT_EQ(plain->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(plain->horizontalHeader()->sectionsMovable());
    EXPECT_EQ(plain->AppearanceOptions(), vcl::kDefaultAppearanceOptions);
    EXPECT_EQ(plain->headerSize(), 18);
    auto* bad = result.forms[0]->findChild<TdbStringGridEx*>(QStringLiteral("grdBadOptions"));
    EXPECT_EQ(bad->options(), 0);
    EXPECT_FALSE(bad->showGrid());
    EXPECT_TRUE(bad->horizontalHeader()->isHidden());
}

TEST(FormLoader, GridSizesFollowThePixelDensity) {
    const QByteArray xml = "<main><frmMain Scaled=\"False\"><TdbStringGrid Name=\"g\" "
                           "Width=\"100\" Height=\"50\"/></frmMain></main>";
    // At each density, header and row height are scaleForDensity(18, ppi) and the input size is
    // scaleForDensity(16, ppi): 22 and 20 at 120, 27 and 24 at 144.
    for (const auto& [ppi, header, input] :
         {std::tuple{96, 18, 16}, std::tuple{120, 22, 20}, std::tuple{144, 27, 24}}) {
        TAForm main;
        const FormsLoadResult r = loadText(xml, main, nullptr, ppi);
        auto* g = main.findChild<TdbStringGridEx*>(QStringLiteral("g"));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->headerSize(), header) << ppi;
        EXPECT_EQ(g->defaultRowHeight(), header) << ppi;
        EXPECT_EQ(g->InputSize(), input) << ppi;
        EXPECT_EQ(g->width(), 100) << "Scaled=False keeps the form's own sizes";
    }
}

TEST(FormLoader, ScaledFormsGrowAboveNinetySixPixelsPerInch) {
    const QByteArray xml = "<main><frmMain Width=\"400\" Height=\"300\"><TdbEdit Name=\"e\" "
                           "Left=\"10\" Top=\"20\" Width=\"100\" Height=\"21\" dbAnchors=\"2020\"/>"
                           "</frmMain><frmOther Width=\"200\" Height=\"100\"/>"
                           "<frmOtherScaled Scaled=\"True\" Width=\"200\" Height=\"100\"/></main>";
    TAForm main;
    const FormsLoadResult r = loadText(xml, main, nullptr, 120);
    // At 120 pixels per inch the factor is 1.25: 400 × 300 becomes 500 × 375, and the edit's 10,
    // 20, 100, 21 become 13, 25, 125, 26.
    EXPECT_EQ(main.size(), QSize(500, 375));
    auto* e = main.findChild<TdbEdit*>(QStringLiteral("e"));
    main.show(); // a pending resize must not move the anchored edit a second time
    EXPECT_EQ(e->geometry(), QRect(13, 25, 125, 26)); // 12.5 and 26.25 round half up and down
    ASSERT_EQ(r.forms.size(), 2u);
    EXPECT_EQ(r.forms[0]->size(), QSize(200, 100)); // further forms: Scaled is false by default
    // Scaled="True" scales a further form as well: 200 × 100 × 1.25 gives 250 × 125.
    EXPECT_EQ(r.forms[1]->size(), QSize(250, 125));
}

// Positions and sizes beyond what Qt's geometry arithmetic can add are brought into range with
// a warning naming the place, for controls and forms, at any pixel density.
TEST(FormLoader, AbsurdPositionsAndSizesAreClampedWithAWarning) {
    const QByteArray xml =
        "<main><frmMain Width=\"2147483647\" Height=\"-2147483648\" MaxWidth=\"99999999999\">"
        "\n<TdbEdit Name=\"e\" Left=\"2147483647\" Top=\"-2147483648\" "
        "Width=\"-2147483648\" Height=\"2147483647\"/></frmMain></main>";
    // At 192 pixels per inch every value is doubled by scaling, so the clamping must also hold
    // after scaling.
    for (const int ppi : {96, 192}) {
        SCOPED_TRACE(ppi);
        TAForm main;
        const FormsLoadResult r = loadText(xml, main, nullptr, ppi);
        EXPECT_FALSE(r.hasErrors());
        auto* e = main.findChild<TdbEdit*>(QStringLiteral("e"));
        ASSERT_NE(e, nullptr);
        // 2^24 − 1 = 16,777,215 is the bound every clamped coordinate and size must stay within.
        const int limit = (1 << 24) - 1;
        EXPECT_LE(std::abs(e->x()), limit);
        EXPECT_LE(std::abs(e->y()), limit);
        EXPECT_LE(e->width(), limit);
        EXPECT_LE(e->height(), limit);
        EXPECT_LE(main.width(), limit);
        int clamped = 0;
        for (const LoadProblem& p : r.problems)
            if (p.message.contains(QLatin1String("is outside the sizes a window can have"))) {
                ++clamped;
                EXPECT_GT(p.line, 0);
            }
        EXPECT_GE(clamped, 6) << "Left, Top, Width, Height of the edit and the form's sizes";
        main.show();
        main.resize(300, 200); // layout arithmetic runs with the clamped values
    }
}

TEST(FormLoader, DirectiveIsHonouredOnlyWithTheScriptEnabled) {
    TAForm main;
    appState() = AppState{};
    // Without the script being enabled in the same file, the Directives text is ignored and both
    // flags keep their AppState defaults.
    loadText("<main><frmMain Directives=\"{$MySQL disable_connectdialog}\"/></main>", main);
    EXPECT_FALSE(appState().ScriptEnabled);
    EXPECT_FALSE(appState().DisableConnectDialog);
}

// Each case expects the first problem to be an error with the file path, a 1-based line and a
// positive column, and its text starts with path:line:. Duplicate control names are compared
// ignoring case, across nesting within one form, and so are form names. The duplicate message
// cites the earlier line.
TEST(FormLoader, FailuresNameFileLineAndColumn) {
    const struct {
        const char* xml;
        int line;
        const char* text;
    } cases[] = {
        {"<main>\n<frmMain>\n</main>", 3, "not well-formed"},
        {"<forms><frmMain/></forms>", 1, "expected <main>"},
        {"<main/>", 1, "holds no form"},
        {"<main>\n<frmMain>\n  <TdbEdit Name=\"1st\"/>\n</frmMain></main>", 3,
         "\"1st\" is not a valid identifier"},
        {"<main>\n<frmMain>\n  <TdbEdit Name=\"edA\"/>\n  <TdbPanel Name=\"pn\">\n"
         "    <TdbLabel Name=\"EDA\"/></TdbPanel>\n</frmMain></main>",
         5, "\"EDA\" already exists on form frmMain (line 3)"},
        {"<main>\n<frmMain/>\n<frmA/>\n<FRMA/></main>", 4, "form named \"FRMA\" already exists"},
        {"<main>\n<frmMain>\n<TdbEdit Left=\"1\"/></frmMain></main>", 3, "TdbEdit has no Name"},
    };
    for (const auto& c : cases) {
        TAForm main;
        QString path;
        const FormsLoadResult r = loadText(c.xml, main, &path);
        ASSERT_TRUE(r.hasErrors()) << c.xml;
        const LoadProblem& p = r.problems.first();
        EXPECT_EQ(p.file, path);
        EXPECT_EQ(p.line, c.line) << c.xml;
        EXPECT_GT(p.column, 0) << c.xml;
        EXPECT_TRUE(p.message.contains(QString::fromLatin1(c.text))) << p.toString().toStdString();
        EXPECT_TRUE(p.toString().startsWith(path + QStringLiteral(":%1:").arg(c.line)));
    }
}

// Shapes that would stall the XML parser for minutes are refused at once with their place.
TEST(FormLoader, StallingShapesAreRefusedWithTheirPlace) {
    QByteArray attrs = "<main>\n<frmMain>\n  <TdbEdit Name=\"e\"";
    for (int i = 0; i < 40000; ++i)
        attrs += " a" + QByteArray::number(i) + "=\"1\"";
    attrs += "/></frmMain></main>";
    QByteArray deep = "<main>\n<frmMain>";
    for (int i = 0; i < 4000; ++i)
        deep += "<TdbPanel Name=\"p" + QByteArray::number(i) + "\">";
    for (int i = 0; i < 4000; ++i)
        deep += "</TdbPanel>";
    deep += "</frmMain></main>";
    for (const auto& [xml, line, text] :
         {std::tuple{attrs, 3, "40001 attributes"}, std::tuple{deep, 2, "nested more than"}}) {
        TAForm main;
        const FormsLoadResult r = loadText(xml, main);
        ASSERT_TRUE(r.hasErrors());
        EXPECT_EQ(r.problems.first().line, line);
        EXPECT_TRUE(r.problems.first().message.contains(QLatin1String(text)))
            << r.problems.first().toString().toStdString();
        // A refused file creates no controls on main.
        EXPECT_EQ(main.findChild<TdbEdit*>(), nullptr);
    }
}

TEST(FormLoader, AMissingFileCreatesNothing) {
    TAForm main;
    main.setObjectName(QStringLiteral("untouched"));
    // A missing file yields exactly one error whose text starts with the path. It produces no
    // forms and leaves main untouched.
    const FormsLoadResult r =
        loadProjectForms(QStringLiteral("/nonexistent/forms.xml"), main, {96});
    ASSERT_EQ(r.problems.size(), 1);
    EXPECT_TRUE(r.problems[0].isError());
    EXPECT_TRUE(
        r.problems[0].toString().startsWith(QStringLiteral("/nonexistent/forms.xml: error")));
    EXPECT_TRUE(r.forms.empty());
    EXPECT_EQ(main.objectName(), QStringLiteral("untouched"));
}

TEST(FormLoader, AnchoredControlsOnAPageKeepTheirDesignedSize) {
    const QByteArray xml =
        "<main><frmMain Width=\"400\" Height=\"300\"><TdbPageControl Name=\"pc\" Left=\"0\" "
        "Top=\"0\" Width=\"400\" Height=\"300\"><TdbTabSheet Name=\"ts\" Caption=\"Page\">"
        "<TdbMemo Name=\"m\" Left=\"10\" Top=\"10\" Width=\"200\" Height=\"100\" "
        "dbAnchors=\"2222\"/></TdbTabSheet></TdbPageControl></frmMain></main>";
    TAForm main;
    loadText(xml, main);
    // A memo anchored on all sides inside a tab sheet must not be stretched when the page is first
    // shown and laid out.
    main.show();
    auto* memo = main.findChild<QWidget*>(QStringLiteral("m"));
    EXPECT_EQ(memo->geometry(), QRect(10, 10, 200, 100));
    main.setClientSize(450, 320); // the page control is not anchored: nothing moves
    EXPECT_EQ(memo->geometry(), QRect(10, 10, 200, 100));
}
