/*
 * Sets up the record-counter edit: read-only, with a validator that accepts only digits or
 * nothing.
 */
#include "controls/TdbEditCount.h"

#include <QRegularExpressionValidator>

namespace orv {

TdbEditCount::TdbEditCount(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this));
}

} // namespace orv
