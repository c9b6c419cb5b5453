// Charts a script builds (line, bar, pie, Gantt with date-time values), saved as PNG and SVG and
// checked by their pixels; the chart's parts and its errors.
#include "HostFixture.h"

#include "core/ScriptedDialogs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>

using namespace orv;
using namespace orv::test;

namespace {

// Pixels within a small distance of `c`.
int countNear(const QImage& image, QColor c, int tolerance = 40) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) +
                    std::abs(p.blue() - c.blue()) <=
                tolerance)
                ++n;
        }
    return n;
}

// The SVG is drawn onto a white 400 x 250 image, the same size as the PNG charts, so the PNG pixel
// thresholds also apply to the vector files.
QImage renderSvg(const QString& file) {
    QSvgRenderer svg(file);
    QImage image(400, 250, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    svg.render(&p);
    return image;
}

class ChartScriptTest : public HostFixture {
protected:
    QString out(const QString& name) const { return dir.path() + u'/' + name; }
};

} // namespace

// %1 is replaced by the temporary folder, so every file the script saves goes there.
TEST_F(ChartScriptTest, LineBarPieAndGanttChartsAreSavedAsPngAndSvg) {
    writeScript(QStringLiteral(R"(
var Log: string;
function NewChart(const Title: string): TChart;
begin
  Result := TChart.Create(Form1);
  Result.Parent := Form1;
  Result.Width := 400;
  Result.Height := 250;
  Result.Title.Text.Add(Title);
  Result.View3D := False;
end;
procedure Save(C: TChart; const Name: string);
begin
  C.SaveToBitmapFile(Name + '.png');
  C.SaveToMetaFile(Name + '.svg');
end;
var C: TChart; L: TLineSeries; B: TBarSeries; P: TPieSeries; G: TGanttSeries; i: Integer;
    Folder: string;
begin
  Folder := '%1/';
  C := NewChart('Line');
  L := TLineSeries.Create(C);
  C.AddSeries(L);
  L.LinePen.Width := 3;
  for i := 0 to 9 do L.AddXY(i, i * i);
  L.Title := 'Squares';
  Log := IntToStr(C.SeriesCount) + ';' + IntToStr(L.Count) + ';';
  Save(C, Folder + 'line');

  C := NewChart('Bars');
  B := TBarSeries.Create(C);
  C.AddSeries(B);
  B.SeriesColor := clBlue;
  B.Add(3, 'a'); B.Add(5, 'b'); B.Add(2, 'c');
  Save(C, Folder + 'bar');

  C := NewChart('Pie');
  P := TPieSeries.Create(C);
  C.AddSeries(P);
  P.Add(50, 'red'); P.Add(30, 'green'); P.Add(20, 'yellow');
  Save(C, Folder + 'pie');

  C := NewChart('Plan');
  C.Legend.Visible := False;
  G := TGanttSeries.Create(C);
  C.AddSeries(G);
  G.AddGantt(EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 10), 0, 'Design');
  G.AddGantt(EncodeDate(2024, 1, 8), EncodeDate(2024, 1, 20), 1, 'Build');
  if C.BottomAxis.IsDateTime and G.XValues.DateTime then Log := Log + 'dates;';
  Save(C, Folder + 'gantt');
  C.CopyToClipboardBitmap;
  Printer.FileName := Folder + 'gantt.pdf';
  C.Print;
  Printer.FileName := '';
end.
)")
                    .arg(dir.path()));
    ASSERT_TRUE(run());
    // The line series reports 1 series and 10 points. "dates;" appears because Gantt values built
    // with EncodeDate make the bottom axis and the X values date-time.
    EXPECT_EQ(log(), QStringLiteral("1;10;dates;"));
    const QString folder = dir.path() + u'/';

    // Setting ORV_KEEP_CHARTS copies the PNGs to /tmp, where they remain after the temporary
    // folder is removed.
    if (qEnvironmentVariableIsSet("ORV_KEEP_CHARTS"))
        for (const char* n : {"line.png", "bar.png", "pie.png", "gantt.png"})
            QFile::copy(folder + QLatin1String(n), QStringLiteral("/tmp/") + QLatin1String(n));
    const QImage line(folder + QStringLiteral("line.png"));
    ASSERT_EQ(line.size(), QSize(400, 250));
    // More than 150 red pixels are needed, which a 3-pixel line through ten points exceeds.
    EXPECT_GT(countNear(line, Qt::red), 150); // the first automatic colour
    const QImage bar(folder + QStringLiteral("bar.png"));
    EXPECT_GT(countNear(bar, Qt::blue), 9000); // three bars from the origin in the series colour
    const QImage pie(folder + QStringLiteral("pie.png"));
    // Each slice its own palette colour, half of the pie red.
    const int red = countNear(pie, Qt::red), green = countNear(pie, QColor(0, 128, 0)),
              yellow = countNear(pie, Qt::yellow);
    EXPECT_GT(red, 2000);
    EXPECT_GT(green, 1000);
    EXPECT_GT(yellow, 500);
    // The red slice has 50 of the 100 total and green has 30, so red must cover more pixels.
    EXPECT_GT(red, green);
    const QImage gantt(folder + QStringLiteral("gantt.png"));
    EXPECT_GT(countNear(gantt, Qt::red), 1500);           // first task
    EXPECT_GT(countNear(gantt, QColor(0, 128, 0)), 1500); // second task

    // The vector files draw the same.
    for (const char* name : {"line", "bar", "pie", "gantt"}) {
        QFile svg(folder + QLatin1String(name) + QStringLiteral(".svg"));
        ASSERT_TRUE(svg.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(svg.readAll().contains("<svg")) << name;
    }
    EXPECT_GT(countNear(renderSvg(folder + QStringLiteral("bar.svg")), Qt::blue), 9000);
    EXPECT_GT(countNear(renderSvg(folder + QStringLiteral("pie.svg")), Qt::red), 2000);

    // The clipboard holds the last chart; Print made a one-page PDF of it.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(400, 250));
    // qpdf must be on PATH; --show-npages prints only the page count. If the process never starts,
    // waitForFinished returns false and the test fails.
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"),
               {QStringLiteral("--show-npages"), folder + QStringLiteral("gantt.pdf")});
    ASSERT_TRUE(qpdf.waitForFinished(30000));
    EXPECT_EQ(qpdf.readAllStandardOutput().trimmed(), QByteArray("1"));
}

TEST_F(ChartScriptTest, PartsNullPointsPreviewAndErrors) {
    writeScript(QStringLiteral(R"(
var Log: string; C: TChart; L: TLineSeries;
begin
  C := TChart.Create(Form1);
  C.Name := 'Chart1';
  L := TLineSeries.Create(nil);
  Log := IntToStr(L.AddY(5)) + IntToStr(L.AddNull(7)) + IntToStr(L.AddXY(4, 1, 'x', clRed)) + ';';
  C.AddSeries(L);
  if C.Series[0].IsNull(1) then Log := Log + 'null;';
  Log := Log + FloatToStr(L.YValues.Value[2]) + FloatToStr(L.XValues[2]) + ';';
  C.LeftAxis.SetMinMax(0, 10);
  if not C.Axes.Left.Automatic then Log := Log + 'manual;';
  C.Axes.Bottom.Title.Caption := 'time';
  Log := Log + C.BottomAxis.Title.Caption + ';';
  L.Pointer.Size := 6;
  Log := Log + IntToStr(L.Pointer.Size) + ';';
  try
    C.LeftAxis.SetMinMax(3, 1);
  except
    on E: Exception do Log := Log + E.Message + ';';
  end;
  try
    C.Series[5];
  except
    Log := Log + 'index;';
  end;
  try
    TChartAxis.Create;
  except
    on E: Exception do Log := Log + 'part;';
  end;
  C.Preview;
  ChartPreview(Form1, C);
  L.Free;
  Log := Log + IntToStr(C.SeriesCount) + ';';
end.
)"));
    ASSERT_TRUE(run());
    EXPECT_EQ(log(), QStringLiteral("012;null;14;manual;time;6;Axis Minimum Value must be <= "
                                    "Maximum;index;part;0;"));
    // Both C.Preview and ChartPreview record a "preview" dialog whose text is the chart name, so
    // each call counts once.
    int previews = 0;
    for (const ScriptedDialogs::Record& r : dialogs->records)
        previews += r.kind == QStringLiteral("preview") && r.text == QStringLiteral("Chart1");
    EXPECT_EQ(previews, 2);
}
