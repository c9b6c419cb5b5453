/*
 * A top-level QWidget that stores VCL-style window settings in fields and maps them onto Qt window
 * flags, size constraints, opacity and placement. Each setter stores its value and reapplies it.
 * applyFrame rebuilds the window flags and ends in applySizeLimits, which freezes the size of a
 * form that is not sizeable. A weak global pointer holds the main form, which placement consults.
 * The form centres itself on its first non-restored show, and Escape or Enter clicks its Cancel or
 * Default button.
 */
#include "forms/TAForm.h"
#include "controls/ControlLook.h"
#include "controls/TdbButton.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>

namespace orv {

namespace {
// A QPointer becomes null when its form is destroyed, so mainForm() then returns null.
QPointer<TAForm> g_mainForm;
constexpr int kNoLimit = QWIDGETSIZE_MAX;
} // namespace

TAForm::TAForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    // Forms are designed with an 8-point font at 96 pixels per inch; controls that do not set
    // their own font inherit this one so text keeps its proportion to the designed layout.
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    setAutoFillBackground(true);
    setColor(color_);
    resize(640, 480);
    // applyFrame ends in applySizeLimits, so with a non-sizeable border style the 640×480 size is
    // fixed until setClientSize lifts it.
    applyFrame();
}

TAForm::~TAForm() = default;

TAForm* TAForm::mainForm() {
    return g_mainForm;
}

void TAForm::setMainForm(TAForm* form) {
    g_mainForm = form;
}

void TAForm::setClientSize(int w, int h) {
    // Lift a fixed size first, or the new size would be clamped to the old one.
    setMinimumSize(0, 0);
    setMaximumSize(kNoLimit, kNoLimit);
    // Negative sizes are clamped to 0. applySizeLimits then freezes the new size again on a fixed
    // frame.
    resize(std::max(0, w), std::max(0, h));
    applySizeLimits();
}

void TAForm::setColor(int color) {
    color_ = color;
    applyBackgroundColor(this, color, QPalette::Window, true);
}

void TAForm::setAlphaBlend(bool on) {
    alphaBlend_ = on;
    // Opacity is the blend value over 255, so 128 gives about 0.5; switching blending off restores
    // full opacity.
    setWindowOpacity(on ? alphaBlendValue_ / 255.0 : 1.0);
}

void TAForm::setAlphaBlendValue(int value) {
    // A value of 300 is stored as 255. Re-applying the blend makes the new value take effect at
    // once while blending is on.
    alphaBlendValue_ = std::clamp(value, 0, 255);
    setAlphaBlend(alphaBlend_);
}

void TAForm::setBiDiMode(vcl::TBiDiMode mode) {
    biDiMode_ = mode;
    applyBiDiMode(this, mode);
}

void TAForm::setBorderIcons(int icons) {
    borderIcons_ = icons;
    applyFrame();
}

void TAForm::setBorderStyle(vcl::TFormBorderStyle style) {
    borderStyle_ = style;
    applyFrame();
}

void TAForm::setMaxHeight(int v) {
    // Negative values become 0, and applySizeLimits reads 0 as no maximum.
    maxHeight_ = std::max(0, v);
    applySizeLimits();
}

void TAForm::setMaxWidth(int v) {
    maxWidth_ = std::max(0, v);
    applySizeLimits();
}

void TAForm::setMinHeight(int v) {
    minHeight_ = std::max(0, v);
    applySizeLimits();
}

void TAForm::setMinWidth(int v) {
    minWidth_ = std::max(0, v);
    applySizeLimits();
}

void TAForm::setVclCursor(vcl::TCursor cursor) {
    cursor_ = cursor;
    applyCursor(this, cursor);
}

vcl::TWindowState TAForm::vclWindowState() const {
    const Qt::WindowStates s = windowState();
    if (s & Qt::WindowMinimized)
        return vcl::TWindowState::wsMinimized;
    // Full screen is reported as maximized, because the VCL states have no separate full-screen
    // value.
    if (s & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return vcl::TWindowState::wsMaximized;
    return vcl::TWindowState::wsNormal;
}

void TAForm::setVclWindowState(vcl::TWindowState state) {
    switch (state) {
    case vcl::TWindowState::wsNormal:
        setWindowState(Qt::WindowNoState);
        break;
    case vcl::TWindowState::wsMinimized:
        setWindowState(Qt::WindowMinimized);
        break;
    case vcl::TWindowState::wsMaximized:
        // Maximizing first lifts a fixed size. The applySizeLimits call below then sees the
        // maximized state and applies the Min and Max fields instead of freezing the size.
        setMinimumSize(0, 0);
        setMaximumSize(kNoLimit, kNoLimit);
        setWindowState(Qt::WindowMaximized);
        break;
    }
    applySizeLimits();
}

// Turning Sizeable on forces bsSizeable and adds the system menu, minimize and maximize icons.
// Turning it off demotes only bsSizeToolWin to bsSingle, so bsDialog or bsToolWindow stay as they
// are.
void TAForm::applySizeable(bool sizeable) {
    if (sizeable) {
        borderStyle_ = vcl::TFormBorderStyle::bsSizeable;
        borderIcons_ |= int(vcl::TBorderIcon::biSystemMenu) | int(vcl::TBorderIcon::biMinimize) |
                        int(vcl::TBorderIcon::biMaximize);
    } else if (borderStyle_ == vcl::TFormBorderStyle::bsSizeToolWin) {
        borderStyle_ = vcl::TFormBorderStyle::bsSingle;
    }
    applyFrame();
}

bool TAForm::isSizeable() const {
    return borderStyle_ == vcl::TFormBorderStyle::bsSizeable ||
           borderStyle_ == vcl::TFormBorderStyle::bsSizeToolWin;
}

void TAForm::applyFrame() {
    using vcl::TBorderIcon;
    using vcl::TFormBorderStyle;
    const bool sysMenu = borderIcons_ & int(TBorderIcon::biSystemMenu);
    Qt::WindowFlags flags;
    switch (borderStyle_) {
    case TFormBorderStyle::bsNone:
        flags = Qt::Window | Qt::FramelessWindowHint;
        break;
    case TFormBorderStyle::bsToolWindow:
    case TFormBorderStyle::bsSizeToolWin:
        flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (sysMenu)
            flags |= Qt::WindowCloseButtonHint;
        break;
    case TFormBorderStyle::bsDialog:
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (sysMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (borderIcons_ & int(TBorderIcon::biHelp))
            flags |= Qt::WindowContextHelpButtonHint;
        break;
    case TFormBorderStyle::bsSingle:
    case TFormBorderStyle::bsSizeable:
        flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        // Minimise and maximise buttons live in the system menu: without it there are none.
        if (sysMenu) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (borderIcons_ & int(TBorderIcon::biMinimize))
                flags |= Qt::WindowMinimizeButtonHint;
            if (borderIcons_ & int(TBorderIcon::biMaximize))
                flags |= Qt::WindowMaximizeButtonHint;
            const bool minMax =
                borderIcons_ & (int(TBorderIcon::biMinimize) | int(TBorderIcon::biMaximize));
            // A help button is added only when neither a minimize nor a maximize button is
            // requested.
            if (!minMax && (borderIcons_ & int(TBorderIcon::biHelp)))
                flags |= Qt::WindowContextHelpButtonHint;
        }
        break;
    }
    // Calling setWindowFlags hides a visible widget, so a form that was showing is shown again
    // afterwards.
    if (parentWidget() == nullptr || isWindow()) {
        const bool visible = isVisible();
        setWindowFlags(flags);
        if (visible)
            show();
    }
    applySizeLimits();
}

void TAForm::applySizeLimits() {
    // A fixed frame keeps its size, except when the form is to fill the screen.
    if (!isSizeable() && !(windowState() & Qt::WindowMaximized)) {
        setFixedSize(size());
        return;
    }
    setMinimumSize(minWidth_, minHeight_);
    // A maximum of 0 means unbounded.
    setMaximumSize(maxWidth_ > 0 ? maxWidth_ : kNoLimit, maxHeight_ > 0 ? maxHeight_ : kNoLimit);
}

void TAForm::SetFocusNextControl() {
    focusNextChild();
}

void TAForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // placed_ makes placement happen only on the first show; a saved placement, when
    // restorePlacement succeeds, takes precedence over centring.
    if (!placed_) {
        placed_ = true;
        if (!restorePlacement())
            placeOnFirstShow();
    }
    // The script's OnShow has run (the event router sees the event first): what the form
    // shows now is the record as it was opened.
    if (!event->spontaneous())
        markRecordClean();
}

void TAForm::placeOnFirstShow() {
    using vcl::TPosition;
    QWidget* over = nullptr;
    switch (position_) {
    case TPosition::poMainFormCenter:
        // A form is never centred over itself; it falls back to the screen instead.
        over = g_mainForm && g_mainForm != this ? g_mainForm.data() : nullptr;
        break;
    case TPosition::poOwnerFormCenter:
        // Owner centring uses the form that called this one, or else the main form.
        over = calledForm_ ? calledForm_.data()
                           : (g_mainForm && g_mainForm != this ? g_mainForm.data() : nullptr);
        break;
    case TPosition::poScreenCenter:
    case TPosition::poDesktopCenter:
        break;
    default:
        return; // designed or default placement: the window system decides
    }
    QRect area;
    if (over && over->isVisible()) {
        area = over->frameGeometry();
    } else {
        QScreen* screen = QGuiApplication::primaryScreen();
        // When the form is centred on a screen, dmMainForm picks the main form's screen rather
        // than the primary one. If there is no screen at all, the form is not moved.
        if (DefaultMonitor() == vcl::TDefaultMonitor::dmMainForm && g_mainForm)
            screen = g_mainForm->screen();
        if (!screen)
            return;
        area = screen->availableGeometry();
    }
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

void TAForm::keyPressEvent(QKeyEvent* event) {
    // Escape presses the form's Cancel button, Enter its Default button, as in a dialog.
    const bool escape = event->key() == Qt::Key_Escape;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only unmodified keys are handled, so Shift+Enter or Ctrl+Escape go to the base handler.
    if ((escape || enter) && event->modifiers() == Qt::NoModifier) {
        for (TdbButton* b : findChildren<TdbButton*>()) {
            // The first visible, enabled match in findChildren order is clicked, and the key is
            // then consumed.
            if ((escape ? b->Cancel() : b->isDefault()) && b->isVisible() && b->isEnabled()) {
                b->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

} // namespace orv
