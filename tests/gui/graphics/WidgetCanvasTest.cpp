// Canvases of controls and forms: what a script draws shows on the control at the place drawn,
// survives repaints, and goes when the script repaints the control itself. Picture controls
// draw into their picture.
#include "HostFixture.h"

#include "controls/TdbImage.h"
#include "controls/TdbPanel.h"
#include "controls/TdbStringGridEx.h"

#include <QApplication>
#include <QStatusBar>

using namespace orv;
using namespace orv::test;

namespace {

class WidgetCanvasTest : public HostFixture {
protected:
    // The colour shown at `p` of `w` (a point of `area`, which is `w` or a child of it).
    static QColor shownAt(QWidget* w, QWidget* area, QPoint p) {
        return w->grab().toImage().pixelColor(area->mapTo(w, p));
    }
};

TEST_F(WidgetCanvasTest, DrawingShowsOnControlsAndSurvivesRepaints) {
    auto* panel = new TdbPanel(form.get());
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(10, 10, 120, 80);
    auto* status = new QStatusBar(form.get());
    status->setObjectName(QStringLiteral("Status1"));
    status->setGeometry(10, 250, 200, 30);
    auto* grid = new TdbStringGridEx(form.get());
    grid->setObjectName(QStringLiteral("Grid1"));
    grid->setGeometry(150, 10, 200, 150);
    form->show();
    writeScript(QStringLiteral(R"(
procedure DrawOn(C: TCanvas);
begin
  C.Pen.Style := psClear;
  C.Brush.Color := clRed;
  C.Rectangle(5, 5, 25, 25);
end;

procedure ClearPanel;
begin
  Form1.Panel1.Repaint;
end;

begin
  DrawOn(Form1.Panel1.Canvas);
  DrawOn(Form1.Status1.Canvas);
  DrawOn(Form1.Grid1.Canvas);
  Form1.Canvas.Brush.Color := clBlue;
  Form1.Canvas.Rectangle(0, 200, 10, 210);
  Form1.Canvas.Rectangle(10, 10, 20, 20);
end.
)"));
    ASSERT_TRUE(run());
    ASSERT_TRUE(dialogs->records.isEmpty()) << dialogs->records.first().text.toStdString();

    struct Case {
        QWidget* control;
        QWidget* area;
    };
    const Case cases[] = {{panel, panel}, {status, status}, {grid, grid->viewport()}};
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.control->objectName().toStdString() + " round " + std::to_string(round));
            EXPECT_EQ(shownAt(c.control, c.area, {5, 5}), QColor(Qt::red));
            EXPECT_EQ(shownAt(c.control, c.area, {15, 20}), QColor(Qt::red));
            EXPECT_NE(shownAt(c.control, c.area, {25, 25}), QColor(Qt::red));
            EXPECT_NE(shownAt(c.control, c.area, {40, 10}), QColor(Qt::red));
        }
        // The form's drawing lies under its controls: seen beside them, hidden by the panel.
        EXPECT_EQ(shownAt(form.get(), form.get(), {3, 203}), QColor(Qt::blue));
        EXPECT_NE(shownAt(form.get(), form.get(), {15, 15}), QColor(Qt::blue));
        // Repaints and a resize keep it.
        for (const Case& c : cases)
            c.control->repaint();
        panel->resize(140, 90);
        QApplication::processEvents();
    }

    QVariantList none;
    ASSERT_EQ(host->call(QStringLiteral("ClearPanel"), none).status, ScriptCallStatus::Done);
    EXPECT_NE(shownAt(panel, panel, {15, 20}), QColor(Qt::red));
    EXPECT_EQ(shownAt(status, status, {15, 20}), QColor(Qt::red));
}

TEST_F(WidgetCanvasTest, PixelsOfAControlReadWhatIsShown) {
    auto* panel = new TdbPanel(form.get());
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(0, 0, 50, 50);
    writeScript(QStringLiteral(R"(
var Log: string;
begin
  Form1.Panel1.Canvas.Pixels[1, 2] := clYellow;
  Log := IntToStr(Form1.Panel1.Canvas.Pixels[1, 2]) + ';' +
         IntToStr(Form1.Panel1.Canvas.Pixels[30, 30]) + ';' +
         IntToStr(Form1.Panel1.Canvas.Pixels[60, 0]);
end.
)"));
    ASSERT_TRUE(run());
    // Drawn pixel; the panel's own look where nothing was drawn; outside: -1.
    const QColor own = panel->grab().toImage().pixelColor(30, 30);
    EXPECT_EQ(log().toStdString(), QStringLiteral("65535;%1;-1")
                                       .arg(own.red() + own.green() * 256 + own.blue() * 65536)
                                       .toStdString());
}

TEST_F(WidgetCanvasTest, ImageCanvasAndPictureChangeTheControlsPicture) {
    QImage png(30, 20, QImage::Format_RGB32);
    png.fill(Qt::green);
    ASSERT_TRUE(png.save(dir.path() + QStringLiteral("/g.png")));
    auto* image = new TdbImage(form.get());
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(0, 0, 64, 48);
    auto* second = new TdbImage(form.get());
    second->setObjectName(QStringLiteral("Image2"));
    writeScript(QStringLiteral(R"(
var Log: string;
begin
  Form1.Image1.Canvas.Brush.Color := clRed;
  Form1.Image1.Canvas.Rectangle(0, 0, 10, 10);
  Log := IntToStr(Form1.Image1.Picture.Width) + 'x' + IntToStr(Form1.Image1.Picture.Height) + ';';
  Form1.Image2.Picture.LoadFromFile(')") +
                dir.path() + QStringLiteral(R"(/g.png');
  Log := Log + IntToStr(Form1.Image2.Picture.Width) + ';';
  Form1.Image2.Canvas.Pixels[0, 0] := clBlue;
  Form1.Image1.Picture := Form1.Image2.Picture;
  Log := Log + IntToStr(Form1.Image1.Picture.Width);
end.
)"));
    ASSERT_TRUE(run());
    ASSERT_TRUE(dialogs->records.isEmpty()) << dialogs->records.first().text.toStdString();
    // An empty picture becomes a bitmap of the control's size when its canvas is used.
    EXPECT_EQ(log().toStdString(), std::string("64x48;30;30"));
    const QImage shown = image->picture().toImage();
    ASSERT_EQ(shown.size(), QSize(30, 20));
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::green));
}

} // namespace

namespace {

// TFont is both a control's font and a canvas' font; assignments go both ways.
TEST_F(WidgetCanvasTest, FontsMoveBetweenControlsAndCanvases) {
    auto* panel = new TdbPanel(form.get());
    panel->setObjectName(QStringLiteral("Panel1"));
    QFont f = panel->font();
    f.setPixelSize(20);
    f.setBold(true);
    panel->setFont(f);
    writeScript(QStringLiteral(R"(
var Log: string; B: TBitmap; F: TFont;
begin
  B := TBitmap.Create;
  B.Canvas.Font := Form1.Panel1.Font;
  Log := IntToStr(B.Canvas.Font.Height) + ';' + IntToStr(B.Canvas.Font.Style) + ';';
  F := TFont.Create;
  F.Size := 12;
  F.Style := [fsItalic];
  F.Color := clRed;
  Form1.Panel1.Font.Assign(F);
  F.Free;
  Log := Log + IntToStr(Form1.Panel1.Font.Style) + ';' + IntToStr(Form1.Panel1.Font.Color);
end.
)"));
    ASSERT_TRUE(run());
    ASSERT_TRUE(dialogs->records.isEmpty()) << dialogs->records.first().text.toStdString();
    EXPECT_EQ(log().toStdString(), std::string("-20;1;2;255"));
    EXPECT_TRUE(panel->font().italic());
    EXPECT_FALSE(panel->font().bold());
    EXPECT_EQ(panel->font().pixelSize(), 16); // 12 points at 96 pixels per inch
}

} // namespace
