#include "controls/TdbEdit.h"
#include "controls/EditMask.h"
#include "core/FormatSettings.h"

#include <QRegularExpressionValidator>

namespace orv {

TdbEdit::TdbEdit(QWidget* parent) : QLineEdit(parent) {
    m_DecimalSeparator = QString(formatSettings().DecimalSeparator);
}

void TdbEdit::setPasswordChar(const QString& c) {
    passwordChar_ = c.left(1);
    setEchoMode(passwordChar_.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
}

void TdbEdit::setNumbersOnly(bool on) {
    numbersOnly_ = on;
    if (on)
        setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this));
    else
        setValidator(nullptr);
}

void TdbEdit::setdbEditMask(const QString& mask) {
    editMask_ = mask;
    const FormatSettings& fs = formatSettings();
    const QtEditMask converted = convertEditMask(mask, fs.DateSeparator, fs.TimeSeparator);
    setInputMask(converted.mask);
    m_EmptyEditMask = converted.mask.isEmpty() ? QString() : displayText();
}

} // namespace orv
