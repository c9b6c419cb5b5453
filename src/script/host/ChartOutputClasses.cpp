// TChart's frame (title, legend, 3D switch) and its output: bitmap and vector files, the
// clipboard, printing and the print preview.
//
// The vector file is SVG: SaveToMetaFile and SaveToMetaFileEnh write SVG whatever the
// extension says (Windows metafiles have no use on this platform), and
// CopyToClipboardMetafile offers the chart as SVG (image/svg+xml) together with the bitmap.
#include "script/host/ChartClasses.h"

#include "script/api/DataClasses.h"
#include "script/host/ChartPreview.h"
#include "script/host/HostClasses.h"
#include "script/host/ScriptChart.h"
#include "script/host/ScriptPrinter.h"
#include "script/stdlib/StdHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QImageWriter>
#include <QMimeData>

namespace orv::host {

using namespace orv::script;
using namespace orv::script::std_detail;

namespace {

// The instance behind the TChartTitle and TChartLegend wrappers. The QPointer becomes null when
// the chart is deleted, so a part a script kept after freeing its chart is caught by frameChart
// and does not use a dangling pointer.
struct FrameRef {
    QPointer<ScriptChart> chart;
};

ScriptChart* C(const NativeCall& c) {
    return as<ScriptChart>(c);
}

// Resolves a title or legend part to its chart. A null QPointer means the chart is gone, and this
// raises EAccessViolation instead of returning null, so callers can dereference the result
// directly.
ScriptChart* frameChart(const NativeCall& c) {
    const QPointer<ScriptChart>& p = c.instance<FrameRef>()->chart;
    if (!p)
        raiseError(QStringLiteral("EAccessViolation"),
                   QStringLiteral("Access violation: the chart was freed"));
    return p.data();
}

// Binds a Boolean part property to a bool member of ScriptChart through a pointer-to-member, so
// one helper serves both the title and the legend. The setter calls frameChart twice; each call
// re-checks that the chart is still alive. The setter then marks the chart dirty so the change is
// drawn.
void frameBool(ScriptClass& cls, const char* name, bool ScriptChart::*field) {
    cls.property(
        QString::fromLatin1(name), QStringLiteral("Boolean"),
        [field](NativeCall& c) { return boolean(frameChart(c)->*field); },
        [field](NativeCall& c) {
            frameChart(c)->*field = toBool(newValue(c));
            frameChart(c)->markDirty();
            return Value();
        });
}

// Writes `image` in the format the extension names (png, jpg, bmp ...); BMP when there is
// none or Qt cannot write it, as the bitmap file of the chart library is a BMP.
void saveBitmap(const QImage& image, const QString& fileName) {
    // The suffix is lower-cased before the lookup, so "out.PNG" gives "png". A name without a
    // suffix, or with one Qt has no writer for (such as "out.xyz"), falls back to "bmp", and the
    // file keeps its given name.
    QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        format = "bmp";
    QImageWriter writer(fileName, format);
    // The image is converted to RGB32 first, so every writer receives the same opaque 32-bit
    // image. A failed write raises EFCreateError carrying the writer's own error text.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        raiseError(
            QStringLiteral("EFCreateError"),
            QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, writer.errorString()));
}

} // namespace

// The registry is captured by pointer so that the Title and Legend getters can look up their part
// class when they run rather than when they are registered.
void registerChartFrame(QObjectBinding& b, ScriptClass& chart) {
    ScriptRegistry& r = b.registry();
    const ScriptRegistry* reg = &r;
    ScriptClass& title = r.addClass(QStringLiteral("TChartTitle"), QStringLiteral("TPersistent"));
    partOnly(title);
    title.property(QStringLiteral("Text"), QStringLiteral("TStrings"), [](NativeCall& c) {
        ScriptChart* ch = frameChart(c);
        // Text is read-only and hands out the chart's own title list object. Charts without one
        // raise EInvalidOperation instead of returning an empty list.
        if (!ch->titleStore)
            raiseError(QStringLiteral("EInvalidOperation"),
                       QStringLiteral("This chart's title has no text list"));
        return *std::static_pointer_cast<Value>(ch->titleStore);
    });
    title.property(
        QStringLiteral("Caption"), QStringLiteral("string"),
        [](NativeCall& c) {
            ScriptChart* ch = frameChart(c);
            // A titleSource callback, when set, takes precedence over the stored lines. Lines are
            // joined with newlines, so {"Sales","Total"} reads as "Sales\nTotal".
            return str(ch->titleSource ? ch->titleSource().join(u'\n')
                                       : ch->titleLines.join(u'\n'));
        },
        [](NativeCall& c) {
            ScriptChart* ch = frameChart(c);
            // The text goes to the title list object, when there is one, and is also split into
            // titleLines, so both stay in step. For example, "A\nB" becomes {"A","B"}.
            if (ch->titleStore)
                scriptapi::callMember(*std::static_pointer_cast<Value>(ch->titleStore),
                                      QStringLiteral("Text"), {newValue(c)});
            ch->titleLines = toString(newValue(c)).split(u'\n');
            ch->markDirty();
            return Value();
        });
    frameBool(title, "Visible", &ScriptChart::titleVisible);
    // Each read wraps a new FrameRef owned by its wrapper. Parts hold nothing but the chart
    // pointer, so two reads of Title address the same chart fields.
    chart.property(QStringLiteral("Title"), QStringLiteral("TChartTitle"), [reg](NativeCall& c) {
        return reg->findClass(QStringLiteral("TChartTitle"))->wrapOwned(new FrameRef{C(c)});
    });

    ScriptClass& legend = r.addClass(QStringLiteral("TChartLegend"), QStringLiteral("TPersistent"));
    partOnly(legend);
    frameBool(legend, "Visible", &ScriptChart::legendVisible);
    legend.property(
        QStringLiteral("Alignment"), QStringLiteral("TLegendAlignment"),
        [](NativeCall& c) { return num(frameChart(c)->legendAlignment); },
        [](NativeCall& c) {
            // The alignment is stored as a plain int with no range check.
            frameChart(c)->legendAlignment = int(toInt(newValue(c)));
            frameChart(c)->markDirty();
            return Value();
        });
    chart.property(QStringLiteral("Legend"), QStringLiteral("TChartLegend"), [reg](NativeCall& c) {
        return reg->findClass(QStringLiteral("TChartLegend"))->wrapOwned(new FrameRef{C(c)});
    });
    chart.property(
        QStringLiteral("View3D"), QStringLiteral("Boolean"),
        [](NativeCall& c) { return boolean(C(c)->view3D); },
        [](NativeCall& c) {
            C(c)->view3D = toBool(newValue(c));
            return Value();
        });
}

void registerChartOutput(ScriptClass& chart) {
    chart.method(QStringLiteral("procedure SaveToBitmapFile(const FileName: string)"),
                 [](NativeCall& c) {
                     // The image is rendered at call time, so the file shows the chart's current
                     // state. saveBitmap picks the format from the name.
                     saveBitmap(C(c)->renderImage(), S(c, 0));
                     return Value();
                 });
    // Both declarations share one body, so either method writes SVG. A failure is reported as
    // EFCreateError, using the error text saveSvg filled in.
    for (const char* decl : {"procedure SaveToMetaFile(const FileName: string)",
                             "procedure SaveToMetaFileEnh(const FileName: string)"})
        chart.method(QString::fromLatin1(decl), [](NativeCall& c) {
            QString error;
            if (!C(c)->saveSvg(S(c, 0), &error))
                raiseError(QStringLiteral("EFCreateError"),
                           QStringLiteral("Cannot create file \"%1\". %2").arg(S(c, 0), error));
            return Value();
        });
    chart.method(QStringLiteral("procedure CopyToClipboardBitmap"), [](NativeCall& c) {
        QGuiApplication::clipboard()->setImage(C(c)->renderImage());
        return Value();
    });
    chart.method(QStringLiteral("procedure CopyToClipboardMetafile(Enhanced: Boolean)"),
                 [](NativeCall& c) {
                     // The clipboard offers two formats at once: SVG under image/svg+xml and the
                     // rendered bitmap. Ownership of the QMimeData passes to the clipboard with
                     // setMimeData.
                     auto* data = new QMimeData;
                     data->setData(QStringLiteral("image/svg+xml"), C(c)->svgData());
                     data->setImageData(C(c)->renderImage());
                     QGuiApplication::clipboard()->setMimeData(data);
                     return Value();
                 });
    chart.method(QStringLiteral("procedure Print"), [](NativeCall& c) {
        ScriptChart* ch = C(c);
        // The printout is drawn from the widget itself, so the chart is rebuilt first.
        ch->rebuild();
        ScriptPrinter::instance().printWidget(ch);
        return Value();
    });
    chart.method(QStringLiteral("procedure Preview"), [](NativeCall& c) {
        ScriptChart* ch = C(c);
        // The preview grabs the widget as it is on screen (paintControlPage), so the chart is
        // rebuilt before the dialog is set up.
        ch->rebuild();
        // The chart is passed as both owner and control. showControlPreview takes owner->window(),
        // so the dialog is parented to the chart's top-level window.
        showControlPreview(ch, ch);
        return Value();
    });
}

} // namespace orv::host
