// TPrinter printing to a PDF file, TGIFImage writing an animated GIF, TImageList keeping the
// alpha channel of a PNG, and a script-built TTreeView.
#include "HostFixture.h"

#include "script/host/ScriptPrinter.h"

#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTreeWidget>

using namespace orv;
using namespace orv::test;

namespace {

// Runs an external program and returns its standard output. If the program does not finish within
// 30 seconds, or cannot be started, it returns a marker text that no expectation matches.
QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return QStringLiteral("<%1 did not finish>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class PrintGifTreeTest : public HostFixture {
protected:
    // ScriptPrinter is a single shared instance, so an unfinished job is aborted and the file name
    // and title are cleared before the next test uses it.
    void TearDown() override {
        host::ScriptPrinter& p = host::ScriptPrinter::instance();
        if (p.printing())
            p.abort();
        p.fileName.clear();
        p.title.clear();
        HostFixture::TearDown();
    }
    QString path(const QString& name) const { return dir.path() + u'/' + name; }
};

} // namespace

TEST_F(PrintGifTreeTest, PrinterWritesTwoPagesToAPdfAndReportsItsErrors) {
    // Expect logs no error when nothing is raised, so a missing exception shows up in the log.
    // NewPage before BeginDoc, an invalid PrinterIndex and a second BeginDoc must each raise
    // EPrinter with its own message.
    writeScript(QStringLiteral(R"(
var Log: string;
procedure Expect(const What: string);
begin
  try
    if What = 'newpage' then Printer.NewPage;
    if What = 'index' then Printer.PrinterIndex := 99;
    if What = 'twice' then Printer.BeginDoc;
    Log := Log + 'no error;';
  except
    on E: EPrinter do Log := Log + E.Message + ';';
  end;
end;
begin
  Expect('newpage');
  Expect('index');
  Printer.FileName := '%1';
  Printer.Title := 'Invoice run';
  Printer.Orientation := poPortrait;
  if Printer.PageWidth < Printer.PageHeight then Log := Log + 'portrait;';
  Printer.BeginDoc;
  Expect('twice');
  Printer.Canvas.Font.Size := 12;
  Printer.Canvas.TextOut(300, 300, 'First page of the run');
  Printer.NewPage;
  Printer.Canvas.TextOut(300, 300, 'Second page of the run');
  if Printer.Printing then Log := Log + 'printing;';
  Printer.EndDoc;
  if not Printer.Printing then Log := Log + 'done;';
  Printer.FileName := '%2';
  Printer.BeginDoc;
  Printer.Canvas.TextOut(10, 10, 'never');
  Printer.Abort;
  if Printer.Aborted then Log := Log + 'aborted;';
end.
)")
                    .arg(path(QStringLiteral("out.pdf")), path(QStringLiteral("aborted.pdf"))));
    ASSERT_TRUE(run());
    EXPECT_EQ(log(), QStringLiteral("Printer is not currently printing;Printer selected is not "
                                    "valid;portrait;Printing in progress;printing;done;aborted;"));
    const QString text = runTool(QStringLiteral("pdftotext"),
                                 {path(QStringLiteral("out.pdf")), QStringLiteral("-")});
    // pdftotext separates pages with a form feed, so the two page texts land in pages[0] and
    // pages[1].
    const QStringList pages = text.split(u'\f');
    ASSERT_GE(pages.size(), 2) << text.toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("First page of the run"))) << text.toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Second page of the run"))) << text.toStdString();
    // qpdf reports the exact page count, which also rules out extra pages.
    EXPECT_EQ(runTool(QStringLiteral("qpdf"),
                      {QStringLiteral("--show-npages"), path(QStringLiteral("out.pdf"))})
                  .trimmed(),
              QStringLiteral("2"));
    // The aborted job must leave no file behind.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("aborted.pdf"))));
}

TEST_F(PrintGifTreeTest, GifImageWritesFramesDelaysAndLoopingAndReadsThemBack) {
    // Three 20 × 10 frames with delays 10, 25 and 50 are saved with Loops(3) and read back: 3
    // frames, a second delay of 25, and the size. Saving an image without frames must raise the
    // error checked below.
    writeScript(QStringLiteral(R"(
var Log: string; G: TGIFImage; B: TBitmap; F: TGIFFrame;
procedure Frame(Color: TColor; Delay: Integer);
begin
  B.Canvas.Pen.Color := Color;
  B.Canvas.Brush.Color := Color;
  B.Canvas.Rectangle(0, 0, 20, 10);
  F := G.Add(B, Delay);
end;
begin
  G := TGIFImage.Create;
  B := TBitmap.Create;
  B.SetSize(20, 10);
  Frame(clRed, 10);
  Frame(clBlue, 25);
  Frame(clLime, 50);
  G.Loops(3);
  G.SaveToFile('%1');
  G.Free;
  G := TGIFImage.Create;
  G.LoadFromFile('%1');
  Log := IntToStr(G.Images.Count) + ';' + IntToStr(G.Images[1].Delay) + ';'
    + IntToStr(G.Width) + 'x' + IntToStr(G.Height) + ';';
  try
    G.Free;
    G := TGIFImage.Create;
    G.SaveToFile('%2');
  except
    on E: Exception do Log := Log + E.Message;
  end;
end.
)")
                    .arg(path(QStringLiteral("anim.gif")), path(QStringLiteral("empty.gif"))));
    ASSERT_TRUE(run());
    EXPECT_EQ(log(), QStringLiteral("3;25;20x10;Cannot write GIF file \"%1\": The GIF image has "
                                    "no frames")
                         .arg(path(QStringLiteral("empty.gif"))));
    const QString gif = path(QStringLiteral("anim.gif"));
    // ImageMagick must read back the same delay and size for each of the three frames.
    EXPECT_EQ(runTool(QStringLiteral("identify"),
                      {QStringLiteral("-format"), QStringLiteral("%T %wx%h;"), gif}),
              QStringLiteral("10 20x10;25 20x10;50 20x10;"));
    // Loops(3) stores 3 in the looping extension (viewers show it as repeats after the
    // first play: ImageMagick reports 4 iterations).
    QFile file(gif);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(QByteArray("NETSCAPE2.0\x03\x01\x03\x00", 16)));
    EXPECT_TRUE(runTool(QStringLiteral("identify"), {QStringLiteral("-verbose"), gif + "[0]"})
                    .contains(QStringLiteral("Iterations: 4")));
    // QImageReader returns the frames in order, so the first and second reads are the red and blue
    // frames.
    QImageReader reader(gif);
    const QImage first = reader.read();
    const QImage second = reader.read();
    EXPECT_EQ(first.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(second.pixelColor(5, 5), QColor(Qt::blue));
}

TEST_F(PrintGifTreeTest, ImageListKeepsThePngsAlphaChannel) {
    // 32 x 16: two images of the list's 16 x 16, the left one half transparent black.
    QImage png(32, 16, QImage::Format_ARGB32);
    png.fill(QColor(0, 0, 0, 128));
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x)
            png.setPixelColor(x, y, QColor(0, 0, 255));
    ASSERT_TRUE(png.save(path(QStringLiteral("icons.png"))));
    // AddPng splits the 32-pixel-wide PNG into two 16 × 16 images and returns the index of the
    // first, 0. The bitmap is filled white before each Draw, so pixel 4,4 shows the blend. A
    // missing file must raise EInvalidGraphic.
    writeScript(QStringLiteral(R"(
var Log: string; L: TImageList; B: TBitmap;
begin
  L := TImageList.Create(nil);
  L.ColorDepth := cd32Bit;
  Log := IntToStr(L.AddPng('%1')) + ';' + IntToStr(L.Count) + ';';
  B := TBitmap.Create;
  B.SetSize(16, 16);
  B.Canvas.Pen.Color := clWhite;
  B.Canvas.Brush.Color := clWhite;
  B.Canvas.Rectangle(0, 0, 16, 16);
  L.Draw(B.Canvas, 0, 0, 0);
  Log := Log + IntToHex(B.Canvas.Pixels[4, 4], 6) + ';';
  L.Draw(B.Canvas, 0, 0, 1);
  Log := Log + IntToHex(B.Canvas.Pixels[4, 4], 6) + ';';
  try
    L.AddPng('%2');
  except
    on E: EInvalidGraphic do Log := Log + 'bad png;';
  end;
  L.Free;
end.
)")
                    .arg(path(QStringLiteral("icons.png")), path(QStringLiteral("missing.png"))));
    ASSERT_TRUE(run());
    // White under half-transparent black is mid grey; the second image is opaque blue.
    const QStringList parts = log().split(u';');
    ASSERT_EQ(parts.size(), 6) << log().toStdString();
    EXPECT_EQ(parts[0], QStringLiteral("0"));
    EXPECT_EQ(parts[1], QStringLiteral("2"));
    // Black at alpha 128 over white gives about 0x7F in each channel; the range 0x71 to 0x8F
    // allows for rounding in the blend.
    const int grey = parts[2].toInt(nullptr, 16) & 0xFF;
    EXPECT_GT(grey, 0x70);
    EXPECT_LT(grey, 0x90);
    EXPECT_EQ(parts[3], QStringLiteral("FF0000")); // TColor: blue in the high byte
    EXPECT_EQ(parts[4], QStringLiteral("bad png"));
}

TEST_F(PrintGifTreeTest, ScriptBuildsATreeAndCanRefuseExpansion) {
    // Add(Root, 'Locked') adds a sibling of Root, so there are two top-level nodes and five in
    // all. Leaf has level 2. Root.Expand(True) fires the event for Root and Child but not for the
    // childless Leaf. Locked refuses its expansion. DeleteChildren removes Child and Leaf, leaving
    // 3, and Child then raises.
    writeScript(QStringLiteral(R"(
var Log: string; T: TTreeView; Root, Child, N: TTreeNode;
procedure Expanding(Sender: TObject; Node: TTreeNode; var AllowExpansion: Boolean);
begin
  Log := Log + 'expanding ' + Node.Text + ';';
  AllowExpansion := Node.Text <> 'Locked';
end;
begin
  T := TTreeView.Create(Form1);
  T.Parent := Form1;
  T.Name := 'Tree1';
  T.OnExpanding := 'Expanding';
  Root := T.Items.Add(nil, 'Root');
  Child := T.Items.AddChild(Root, 'Child');
  T.Items.AddChild(Child, 'Leaf');
  N := T.Items.Add(Root, 'Locked');
  T.Items.AddChild(N, 'Hidden');
  Log := IntToStr(T.Items.Count) + ';' + Root.getFirstChild.Text + ';'
    + IntToStr(Child.getFirstChild.Level) + ';' + Child.Parent.Text + ';';
  Root.Expand(True);
  N.Expand(False);
  if Root.Expanded and Child.Expanded and not N.Expanded then Log := Log + 'states;';
  Child.Selected := True;
  Log := Log + T.Selected.Text + ';';
  Root.DeleteChildren;
  Log := Log + IntToStr(T.Items.Count) + ';';
  try
    Log := Log + Child.Text;
  except
    Log := Log + 'deleted;';
  end;
end.
)"));
    ASSERT_TRUE(run());
    EXPECT_EQ(log(), QStringLiteral("5;Child;2;Root;expanding Root;expanding Child;expanding "
                                    "Locked;states;Child;3;deleted;"));
    auto* tree = form->findChild<QTreeWidget*>(QStringLiteral("Tree1"));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);
}
