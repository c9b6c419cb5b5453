#include "controls/TdbButton.h"
#include "controls/ButtonIcons.h"

namespace orv {

TdbButton::TdbButton(QWidget* parent) : QPushButton(parent) {
    // A button in a form is not the dialog default unless the project says so.
    setAutoDefault(false);
}

void TdbButton::setdbIconName(const QString& name) {
    iconName_ = name;
    const std::optional<int> index = buttonIconIndex(name);
    if (!index)
        return;
    imageIndex_ = *index;
    setIcon(buttonIcon(imageIndex_));
}

} // namespace orv
