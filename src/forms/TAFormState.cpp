// TAForm: the record state behind the question on close, and the size and place kept
// between runs.
#include "forms/TAForm.h"

#include "controls/TdbButton.h"
#include "core/AppState.h"
#include "core/Dialogs.h"
#include "core/settings/WindowPlacements.h"
#include "forms/RecordChanges.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace orv {

namespace {
WindowPlacementStore* g_placements = nullptr;
} // namespace

void TAForm::setPlacementStore(WindowPlacementStore* store) {
    g_placements = store;
}

void TAForm::markRecordClean() {
    const TdbButton* save = recordSaveButton(this);
    cleanValues_ = save ? recordValues(this, *save) : QStringList();
    ++cleanGeneration_;
}

bool TAForm::hasUnsavedChanges() const {
    auto* self = const_cast<TAForm*>(this);
    const TdbButton* save = recordSaveButton(self);
    return save && recordValues(self, *save) != cleanValues_;
}

bool TAForm::confirmCloseWithChanges() {
    if (!dialogs().interactive() || !hasUnsavedChanges())
        return true;
    MessageRequest question;
    question.caption = windowTitle();
    question.text = QStringLiteral("This record has changes that are not saved yet. Save them "
                                   "before closing?");
    question.icon = MsgIcon::Question;
    question.buttons = MbSave | MbDiscard | MbCancel;
    question.defaultButton = MbSave;
    question.owner = this;
    switch (dialogs().message(question)) {
    case MbDiscard:
        return true;
    case MbSave: {
        // The save button closes the form itself after a save; here the close goes on anyway,
        // so the button is told not to.
        QPointer<TdbButton> save(recordSaveButton(this));
        if (!save)
            return true;
        const int generation = cleanGeneration_;
        save->setdbDoCloseForm(false);
        save->click();
        if (save)
            save->setdbDoCloseForm(true);
        return cleanGeneration_ != generation; // saved: the record is clean again
    }
    default:
        return false;
    }
}

bool TAForm::userMayClose(QCloseEvent* event) {
    // Only the user's own closing of the window asks; the form's buttons and scripts close
    // it on purpose.
    if (!event->spontaneous() || event == approvedClose_)
        return true;
    if (!confirmCloseWithChanges())
        return false;
    approvedClose_ = event;
    return true;
}

void TAForm::closeEvent(QCloseEvent* event) {
    const bool mayClose = userMayClose(event);
    approvedClose_ = nullptr;
    if (!mayClose) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TAForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        savePlacement();
}

void TAForm::savePlacement() {
    if (!g_placements || objectName().isEmpty() || !placed_)
        return;
    const bool maximized = windowState() & Qt::WindowMaximized;
    QRect geometry = maximized ? normalGeometry() : this->geometry();
    if (!geometry.isValid())
        geometry = this->geometry();
    g_placements->write(objectName(), WindowPlacement{geometry, maximized});
}

// Puts the form where it was last left: the saved place when it still lies on a screen, the
// saved size when the form can be resized, the maximised state. False when nothing is saved.
bool TAForm::restorePlacement() {
    if (!g_placements)
        return false;
    const std::optional<WindowPlacement> saved = g_placements->read(objectName());
    if (!saved)
        return false;
    QRect target = saved->geometry;
    if (!isSizeable())
        target.setSize(size());
    bool onScreen = false;
    for (const QScreen* screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersects(target);
    if (!onScreen)
        return false; // that screen is gone: the designed placement is better than nowhere
    if (isSizeable())
        setClientSize(target.width(), target.height());
    setGeometry(target);
    if (saved->maximized && isSizeable())
        setWindowState(windowState() | Qt::WindowMaximized);
    return true;
}

} // namespace orv
