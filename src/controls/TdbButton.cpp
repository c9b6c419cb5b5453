#include "controls/TdbButton.h"

namespace orv {

TdbButton::TdbButton(QWidget* parent) : QPushButton(parent) {
    // A button in a form is not the dialog default unless the project says so.
    setAutoDefault(false);
}

} // namespace orv
