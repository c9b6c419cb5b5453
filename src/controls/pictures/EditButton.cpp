/*
 * Enabled, Visible and Hint forward to the QAction held through a QPointer. Once the action is
 * destroyed, the getters return false or empty and the setters do nothing. The four image-index
 * properties are only stored here.
 */
#include "controls/pictures/EditButton.h"

#include <QAction>

namespace orv {

EditButton::EditButton(QAction* action, QObject* parent) : QObject(parent), action_(action) {}

bool EditButton::Enabled() const {
    return action_ && action_->isEnabled();
}

void EditButton::setEnabled(bool on) {
    if (action_)
        action_->setEnabled(on);
}

bool EditButton::Visible() const {
    return action_ && action_->isVisible();
}

void EditButton::setVisible(bool on) {
    if (action_)
        action_->setVisible(on);
}

QString EditButton::Hint() const {
    return action_ ? action_->toolTip() : QString();
}

void EditButton::setHint(const QString& hint) {
    if (action_)
        action_->setToolTip(hint);
}

} // namespace orv
