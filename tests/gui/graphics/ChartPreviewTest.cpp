// ChartPreview: the preview of a chart panel goes through the dialog service (recorded by the
// scripted one), its page shows the control, and nil is a script error.
#include "HostFixture.h"

#include "script/host/ChartPreview.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>

using namespace orv;
using namespace orv::test;

namespace {

class ChartPreviewTest : public HostFixture {
protected:
    // A red 100x50 widget the script sees as Chart1 (a TCustomTeePanel), then the script run.
    bool runWithChart(const QString& body) {
        chart = new QWidget(form.get());
        chart->setObjectName(QStringLiteral("Chart1"));
        chart->setGeometry(0, 0, 100, 50);
        chart->setAutoFillBackground(true);
        QPalette pal = chart->palette();
        pal.setColor(QPalette::Window, Qt::red);
        chart->setPalette(pal);
        host = std::make_unique<ScriptHost>();
        const script::ScriptClass* cls =
            host->registry().findClass(QStringLiteral("TCustomTeePanel"));
        EXPECT_NE(cls, nullptr);
        host->registry().addVariable(QStringLiteral("Chart1"), QStringLiteral("TCustomTeePanel"),
                                     host->binding().wrapAs(chart, cls, false));
        writeScript(QStringLiteral("var Log: string;\nbegin\n") + body +
                    QStringLiteral("\nend.\n"));
        ScriptHostContext c;
        c.mainForm = form.get();
        return host->RunScript(c);
    }
    QWidget* chart = nullptr;
};

TEST_F(ChartPreviewTest, PreviewGoesThroughTheDialogServiceAndNilIsAnError) {
    ASSERT_TRUE(runWithChart(QStringLiteral(R"(
  ChartPreview(Form1, Chart1);
  try
    ChartPreview(Form1, nil);
  except
    on E: Exception do Log := E.Message;
  end;
)")));
    ASSERT_EQ(dialogs->records.size(), 1);
    const ScriptedDialogs::Record& r = dialogs->records.first();
    EXPECT_EQ(r.kind, QStringLiteral("preview"));
    EXPECT_EQ(r.text, QStringLiteral("Chart1"));
    EXPECT_EQ(r.owner, form.get());
    EXPECT_TRUE(log().contains(QStringLiteral("no chart given"))) << log().toStdString();
}

TEST_F(ChartPreviewTest, PreviewDialogGetsOnePageOfTheChart) {
    int pages = -1;
    const host::PrintPreviewShow previous =
        host::setPrintPreviewShow([&pages](QPrintPreviewDialog& dialog) {
            auto* preview = dialog.findChild<QPrintPreviewWidget*>();
            ASSERT_NE(preview, nullptr);
            preview->updatePreview();
            pages = preview->pageCount();
        });
    const bool ran = runWithChart(QStringLiteral("ChartPreview(nil, Chart1);"));
    host::setPrintPreviewShow(previous);
    ASSERT_TRUE(ran);
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(dialogs->records.isEmpty());

    // The page: the chart scaled to the page width, proportions kept, at the top.
    QImage page(400, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    host::paintControlPage(p, chart, page.rect());
    p.end();
    EXPECT_EQ(page.pixelColor(200, 100), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(5, 190), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(200, 210), QColor(Qt::white));
}

} // namespace
