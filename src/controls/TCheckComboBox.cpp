#include "controls/TCheckComboBox.h"

#include <QLineEdit>

namespace orv {

TCheckComboBox::TCheckComboBox(QWidget* parent) : QComboBox(parent) {}

void TCheckComboBox::setMultiSelect(bool on) {
    multiSelect_ = on;
    if (on) {
        setEditable(true);
        lineEdit()->setReadOnly(true);
        setCompleter(nullptr);
    }
}

} // namespace orv
