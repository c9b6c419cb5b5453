// TBitmap, TPicture and TMetafile driven by scripts; results read back from the files written
// (QImage) or through Pixels.
#include "HostFixture.h"

#include <QImage>
#include <QImageReader>

using namespace orv;
using namespace orv::test;

namespace {

class BitmapTest : public HostFixture {
protected:
    // Runs `body` as the script's main block with `Log` and the folder `Dir` (with a trailing
    // slash) declared.
    void runBody(const QString& vars, const QString& body) {
        writeScript(QStringLiteral("var Log, Dir: string;\n") + vars + QStringLiteral("\nbegin\n") +
                    QStringLiteral("Dir := '") + dir.path() + QStringLiteral("/';\n") + body +
                    QStringLiteral("\nend.\n"));
        ASSERT_TRUE(run());
        ASSERT_TRUE(dialogs->records.isEmpty()) << dialogs->records.first().text.toStdString();
    }
};

TEST_F(BitmapTest, DrawingSavedAsBmpAndPngReadsBackPixelByPixel) {
    runBody(QStringLiteral("var B: TBitmap;"), QStringLiteral(R"(
  B := TBitmap.Create;
  B.SetSize(80, 50);
  B.Canvas.Pen.Color := clBlue;
  B.Canvas.Brush.Color := clRed;
  B.Canvas.Rectangle(10, 10, 50, 30);
  B.Canvas.Brush.Color := clYellow;
  B.Canvas.Font.Color := clBlack;
  B.Canvas.Font.Size := 10;
  B.Canvas.TextOut(2, 32, 'Wm');
  B.SaveToFile(Dir + 'out.bmp');
  B.SaveToFile(Dir + 'out.png');
  Log := IntToStr(B.Width) + 'x' + IntToStr(B.Height) + ' ' + IntToStr(B.Canvas.TextWidth('Wm'));
  B.Free;
)"));
    const QStringList parts = log().split(u' ');
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], QStringLiteral("80x50"));
    const int textWidth = parts[1].toInt();
    EXPECT_GT(textWidth, 0);

    for (const char* name : {"out.bmp", "out.png"}) {
        SCOPED_TRACE(name);
        QImage img(dir.path() + u'/' + QLatin1String(name));
        ASSERT_FALSE(img.isNull());
        // The header decides the format, not just the name.
        EXPECT_EQ(QImageReader(dir.path() + u'/' + QLatin1String(name)).format(),
                  QByteArray(name).mid(4));
        ASSERT_EQ(img.size(), QSize(80, 50));
        EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::blue));  // outline, top left
        EXPECT_EQ(img.pixelColor(49, 29), QColor(Qt::blue));  // outline, last pixel inside
        EXPECT_EQ(img.pixelColor(30, 20), QColor(Qt::red));   // filled inside
        EXPECT_EQ(img.pixelColor(50, 30), QColor(Qt::white)); // right/bottom edge outside
        EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::white));   // new bitmaps are white
        // The text cell: yellow background with black glyphs, ending at the text width.
        int black = 0, yellow = 0;
        for (int x = 2; x < 2 + textWidth; ++x)
            for (int y = 32; y < 46; ++y) {
                const QColor c = img.pixelColor(x, y);
                black += c == QColor(Qt::black);
                yellow += c == QColor(Qt::yellow);
            }
        EXPECT_GT(black, 5);
        EXPECT_GT(yellow, black);
        EXPECT_NE(img.pixelColor(2 + textWidth + 1, 34), QColor(Qt::yellow));
    }
}

TEST_F(BitmapTest, PixelsPenModesAndTextMeasures) {
    runBody(QStringLiteral("var B: TBitmap; C: TCanvas;"), QStringLiteral(R"(
  B := TBitmap.Create;
  B.Width := 20;
  B.Height := 10;
  C := B.Canvas;
  C.Pixels[3, 4] := clLime;
  C.Pixels[30, 4] := clLime;
  Log := IntToStr(C.Pixels[3, 4]) + ';' + IntToStr(C.Pixels[4, 4]) + ';' +
         IntToStr(C.Pixels[30, 4]) + ';' + IntToStr(C.Pixels[-1, 0]) + ';';
  C.Pen.Color := clRed;
  C.Pen.Mode := pmXor;
  C.MoveTo(0, 8);
  C.LineTo(10, 8);
  Log := Log + IntToStr(C.Pixels[5, 8]) + ';';
  C.MoveTo(0, 8);
  C.LineTo(10, 8);
  Log := Log + IntToStr(C.Pixels[5, 8]) + ';';
  C.MoveTo(0, 2);
  C.LineTo(5, 2);
  C.LineTo(5, 0);
  Log := Log + IntToStr(C.Pixels[0, 2]) + ',' + IntToStr(C.Pixels[5, 2]) + ',' +
         IntToStr(C.Pixels[5, 0]) + ';';
  Log := Log + BoolToStr(C.TextWidth('abcdef') > C.TextWidth('abc'), True) + ';' +
         IntToStr(C.TextWidth('')) + ';' + BoolToStr(C.TextHeight('X') > 0, True);
)"));
    // Lime; white; outside reads -1 and writing there did nothing; white xor red = aqua; twice
    // gives white back. A line leaves its end point to the next one, so the joint of two xor
    // lines is drawn once and the last end point stays white.
    EXPECT_EQ(log().toStdString(),
              std::string(
                  "65280;16777215;-1;-1;16776960;16777215;16776960,16776960,16777215;True;0;True"));
}

TEST_F(BitmapTest, PictureLoadsPngAndGifAndReportsBadFiles) {
    QImage png(23, 17, QImage::Format_RGB32);
    png.fill(Qt::green);
    ASSERT_TRUE(png.save(dir.path() + QStringLiteral("/p.png")));
    // A 1x1 GIF (Qt reads GIF but cannot write it).
    QFile gif(dir.path() + QStringLiteral("/p.gif"));
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    gif.write(QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c000000"
                                  "00010001000002024401003b"));
    gif.close();
    QFile junk(dir.path() + QStringLiteral("/junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();

    runBody(QStringLiteral("var P: TPicture; G: TGraphic;"), QStringLiteral(R"(
  P := TPicture.Create;
  Log := IntToStr(P.Width) + ';' + BoolToStr(P.Graphic = nil, True) + ';';
  P.LoadFromFile(Dir + 'p.png');
  Log := Log + IntToStr(P.Width) + 'x' + IntToStr(P.Height) + ';';
  Log := Log + IntToStr(P.Bitmap.Canvas.Pixels[22, 16]) + ';';
  G := P.Graphic;
  Log := Log + G.ClassName + ';';
  P.LoadFromFile(Dir + 'p.gif');
  Log := Log + IntToStr(P.Width) + 'x' + IntToStr(P.Height) + ';';
  try
    P.LoadFromFile(Dir + 'missing.png');
  except
    on E: EInvalidGraphic do Log := Log + 'missing;';
  end;
  try
    P.LoadFromFile(Dir + 'junk.png');
  except
    on E: EInvalidGraphic do Log := Log + 'junk;';
  end;
  Log := Log + IntToStr(P.Width) + ';';
  P.Graphic := nil;
  try
    P.SaveToFile(Dir + 'empty.png');
  except
    Log := Log + 'empty';
  end;
  P.Free;
)"));
    // A failed load leaves the picture as it was.
    EXPECT_EQ(log().toStdString(),
              std::string("0;True;23x17;65280;TBitmap;1x1;missing;junk;1;empty"));
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/empty.png")));
}

TEST_F(BitmapTest, MetafileRecordsAndStretchesWhenDrawn) {
    runBody(QStringLiteral("var M: TMetafile; MC: TMetafileCanvas; B: TBitmap;"), QStringLiteral(R"(
  M := TMetafile.Create;
  M.Width := 20;
  M.Height := 10;
  MC := TMetafileCanvas.Create(M, 0);
  MC.Pen.Style := psClear;
  MC.Brush.Color := clRed;
  MC.Rectangle(0, 0, 11, 11);
  MC.Free;
  B := TBitmap.Create;
  B.SetSize(40, 20);
  B.Canvas.StretchDraw(0, 0, 40, 20, M);
  Log := IntToStr(B.Canvas.Pixels[5, 5]) + ';' + IntToStr(B.Canvas.Pixels[18, 15]) + ';' +
         IntToStr(B.Canvas.Pixels[30, 5]) + ';';
  B.Canvas.Draw(30, 0, M);
  Log := Log + IntToStr(B.Canvas.Pixels[35, 5]) + ';' + IntToStr(M.Width) + ';';
  B.Canvas.Draw(10, 0, B);
  Log := Log + IntToStr(B.Canvas.Pixels[25, 5]) + ';' + IntToStr(B.Canvas.Pixels[35, 5]);
  M.SaveToFile(Dir + 'm.png');
)"));
    // The 10x10 red square doubled covers (18, 15); the right half stays white until Draw puts
    // it at its own size at x = 30. Drawn onto itself, the bitmap copies what it held before.
    EXPECT_EQ(log().toStdString(), std::string("255;255;16777215;255;20;255;16777215"));
    EXPECT_EQ(QImage(dir.path() + QStringLiteral("/m.png")).size(), QSize(20, 10));
}

TEST_F(BitmapTest, CanvasErrorsAreScriptErrors) {
    runBody(QStringLiteral("var C: TCanvas; B: TBitmap; P: TPen;"), QStringLiteral(R"(
  C := TCanvas.Create;
  C.Pen.Color := clRed;
  Log := IntToStr(C.Pen.Color) + ';';
  try
    C.Rectangle(0, 0, 5, 5);
  except
    on E: EInvalidGraphicOperation do Log := Log + 'no target;';
  end;
  B := TBitmap.Create;
  C := B.Canvas;
  C.Rectangle(0, 0, 5, 5);
  Log := Log + 'empty bitmap ok;';
  try
    C.Draw(0, 0, nil);
  except
    on E: EInvalidGraphicOperation do Log := Log + 'nil graphic;';
  end;
  P := TPen.Create;
  P.Color := clGreen;
  P.Width := 3;
  C.Pen := P;
  P.Free;
  Log := Log + IntToStr(C.Pen.Color) + ',' + IntToStr(C.Pen.Width) + ';';
  B.Free;
  try
    C.Rectangle(0, 0, 5, 5);
  except
    on E: EInvalidGraphicOperation do Log := Log + 'graphic freed';
  end;
)"));
    EXPECT_EQ(log().toStdString(),
              std::string("255;no target;empty bitmap ok;nil graphic;32768,3;graphic freed"));
}

} // namespace
