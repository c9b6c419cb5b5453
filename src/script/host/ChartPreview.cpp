/*
 * Builds the print preview of any widget and registers the script function ChartPreview together
 * with the chart panel classes. showControlPreview prepares a high-resolution QPrinter and a
 * QPrintPreviewDialog. The dialog's paintRequested handler draws a screen grab of the control
 * through paintControlPage, and showPreview then decides how the dialog appears. A replaceable
 * hook, kept in a function-local static, is tried first. Then the scripted dialog service records
 * the request, or the unattended service reports it as text, and only otherwise does the dialog
 * run modally. registerChartPreview maps QChartView onto TCustomTeePanel so that chart widgets can
 * be passed as the TeePanel argument.
 */
#include "script/host/ChartPreview.h"

#include "core/ScriptedDialogs.h"
#include "core/UnattendedDialogs.h"
#include "script/engine/ValueOps.h"
#include "script/host/HostClasses.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWidget>

namespace orv::host {

using namespace orv::script;

namespace {

// The hook lives in a function-local static, so it exists on first use. It starts empty, which
// lets showPreview fall through to the dialog services.
PrintPreviewShow& previewShow() {
    static PrintPreviewShow show;
    return show;
}

// The default: modal over the owner, unless the dialog service in use answers by itself.
void showPreview(QPrintPreviewDialog& dialog, QWidget* control) {
    // An installed hook takes precedence over every dialog service. Tests and callers can
    // therefore take over the dialog entirely.
    if (previewShow()) {
        previewShow()(dialog);
        return;
    }
    Dialogs& service = dialogs();
    // The scripted service only records the request (kind "preview", window title, control name,
    // owner) and returns without showing the dialog. This check comes before the unattended one.
    if (auto* scripted = dynamic_cast<ScriptedDialogs*>(&service)) {
        ScriptedDialogs::Record record;
        record.kind = QStringLiteral("preview");
        record.caption = dialog.windowTitle();
        record.text = control->objectName();
        record.owner = dialog.parentWidget();
        scripted->records.append(record);
        return;
    }
    if (dynamic_cast<UnattendedDialogs*>(&service)) {
        service.showText(dialog.windowTitle(),
                         control->objectName() + QStringLiteral(" (not shown in this run)"),
                         dialog.parentWidget());
        return;
    }
    dialog.exec();
}

} // namespace

PrintPreviewShow setPrintPreviewShow(PrintPreviewShow show) {
    // The old hook is moved out before the new one is stored, and then returned. Passing an empty
    // function restores the default, because an empty std::function tests false in showPreview.
    PrintPreviewShow previous = std::move(previewShow());
    previewShow() = std::move(show);
    return previous;
}

void paintControlPage(QPainter& painter, QWidget* control, const QRect& page) {
    const QPixmap shot = control->grab();
    if (shot.isNull() || page.isEmpty())
        return;
    // The logical size is used, so a grab taken on a high-DPI screen is not enlarged by its device
    // pixel ratio.
    const QSizeF size = shot.deviceIndependentSize();
    // The smaller ratio wins. A 400x300 grab on an 800x1000 page gives min(2, 3.33) = 2, so it is
    // drawn at 800x600 at the top. On a 400x150 page the scale is 0.5, giving 200x150 centred at x
    // = 100.
    const double scale = std::min(page.width() / size.width(), page.height() / size.height());
    const QSizeF drawn = size * scale;
    const QRectF target(page.left() + (page.width() - drawn.width()) / 2.0, page.top(),
                        drawn.width(), drawn.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, shot, QRectF(shot.rect()));
}

void showControlPreview(QWidget* owner, QWidget* control) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(control->objectName());
    QPrintPreviewDialog dialog(&printer, owner ? owner->window() : nullptr);
    dialog.setWindowTitle(QStringLiteral("Print preview"));
    QObject::connect(
        &dialog, &QPrintPreviewDialog::paintRequested, &dialog, [control](QPrinter* target) {
            // The painter's origin is the top left of the printable area.
            QPainter painter(target);
            // The page is the printable area's size placed at the origin, because the painter's
            // origin is already the top left of that area.
            const QRect printable = target->pageLayout().paintRectPixels(target->resolution());
            paintControlPage(painter, control, QRect(QPoint(0, 0), printable.size()));
        });
    showPreview(dialog, control);
}

void registerChartPreview(QObjectBinding& b) {
    ScriptRegistry& r = b.registry();
    // The parent class is added only when no other registration has added it yet, so
    // TCustomTeePanel always has its parent.
    if (!r.findClass(QStringLiteral("TCustomPanelNoCaption")))
        r.addClass(QStringLiteral("TCustomPanelNoCaption"), QStringLiteral("TCustomControl"));
    r.addClass(QStringLiteral("TCustomTeePanel"), QStringLiteral("TCustomPanelNoCaption"));
    // A chart drawn with Qt Charts is the runtime's chart panel.
    b.mapClass(QStringLiteral("QChartView"), QStringLiteral("TCustomTeePanel"));
    r.addFunction(
        QStringLiteral("procedure ChartPreview(AOwner: TComponent; TeePanel: TCustomTeePanel)"),
        [](NativeCall& c) {
            // A nil or freed TeePanel unwraps to null and is rejected. A null owner is allowed,
            // and the dialog then has no parent window.
            auto* chart = qobject_cast<QWidget*>(QObjectBinding::unwrap(c.arg(1)));
            if (!chart)
                raiseError(QStringLiteral("EInvalidOperation"),
                           QStringLiteral("ChartPreview: no chart given (TeePanel is nil or "
                                          "freed)"));
            showControlPreview(qobject_cast<QWidget*>(QObjectBinding::unwrap(c.arg(0))), chart);
            return Value();
        });
}

} // namespace orv::host
