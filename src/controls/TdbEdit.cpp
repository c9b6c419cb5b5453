#include "controls/TdbEdit.h"
#include "core/FormatSettings.h"
#include "core/rtl/RtlNumbers.h"
#include "query/SqlDialect.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

#include <memory>

namespace orv {

namespace {

// A key that produces no printable character (arrows, Backspace, Delete, Return, Tab, Esc).
bool isEditingKey(const QKeyEvent* event) {
    const QString t = event->text();
    return t.isEmpty() || t.at(0).unicode() < 0x20 || t.at(0).unicode() == 0x7f;
}

} // namespace

TdbEdit::TdbEdit(QWidget* parent) : QLineEdit(parent), decimal_(formatSettings().DecimalSeparator) {
    // CharCase applies to what the user types and pastes, as it arrives.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) {
        if (m_CharCase == vcl::TEditCharCase::ecNormal)
            return;
        const QString cased =
            m_CharCase == vcl::TEditCharCase::ecUpperCase ? typed.toUpper() : typed.toLower();
        if (cased == typed)
            return;
        const int caret = cursorPosition();
        setText(cased);
        setCursorPosition(caret);
    });
}

void TdbEdit::setPasswordChar(const QString& c) {
    passwordChar_ = c.left(1);
    setEchoMode(passwordChar_.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
}

void TdbEdit::setNumbersOnly(bool on) {
    // The key filter (keyPressEvent) does the work, so that a decimal separator and a leading
    // minus can be typed as well.
    numbersOnly_ = on;
}

void TdbEdit::setdbEditMask(const QString& mask) {
    editMask_ = mask;
    const FormatSettings& fs = formatSettings();
    const QtEditMask converted = convertEditMask(mask, fs.DateSeparator, fs.TimeSeparator);
    setInputMask(converted.mask);
    maskLayout_ = maskLayout(converted.mask);
    keepLiterals_ = converted.keepLiterals;
    m_EmptyEditMask = maskLayout_.isEmpty() ? QString() : emptyMaskText(maskLayout_);
}

QString TdbEdit::vclText() const {
    if (maskLayout_.isEmpty())
        return text();
    return maskValueText(displayText(), maskLayout_, keepLiterals_);
}

bool TdbEdit::IsEmpty() const {
    if (maskLayout_.isEmpty())
        return text().isEmpty();
    if (!keepLiterals_)
        return vclText().isEmpty();
    // A mask that keeps its literals always has a text; untouched, it shows EmptyEditMask.
    return displayText() == m_EmptyEditMask;
}

FormatSettings TdbEdit::numberSettings() const {
    return currency::numberSettings(formatSettings(), decimal_);
}

double TdbEdit::currentValue() const {
    const FormatSettings fs = numberSettings();
    if (currency_)
        return currency::parseNumber(currency::plainText(text(), format_, decimal_), fs);
    return currency::parseNumber(vclText(), fs);
}

double TdbEdit::Value() const {
    return currentValue();
}

void TdbEdit::setValue(double value) {
    const FormatSettings fs = numberSettings();
    if (currency_)
        setText(currency::displayText(value, format_, fs));
    else
        setText(rtl::FloatToStr(value, fs));
}

QString TdbEdit::numberText() const {
    return currency_ ? currency::plainText(text(), format_, decimal_) : vclText();
}

EditValue TdbEdit::editValue() const {
    return EditValue{IsEmpty(), vclText(), numberText(), decimal_};
}

QString TdbEdit::sqlValue() const {
    // An untouched mask is no value either, whatever literals it shows.
    if (IsEmpty())
        return QStringLiteral("NULL");
    if (currency_ || numbersOnly_) {
        const FittedValue number = fitNumber(numberText(), false, decimal_);
        if (number.fits())
            return number.sql;
    }
    return SqlDialect::current().literal(vclText());
}

void TdbEdit::Refresh() {
    showDisplayForm(currentValue());
}

void TdbEdit::showDisplayForm(double value) {
    if (!currency_ || text().isEmpty())
        return;
    setText(currency::displayText(value, format_, numberSettings()));
}

void TdbEdit::setdbCurrency(bool on) {
    // The number is read before the mode changes: a plain text reads as it is.
    const double v = currentValue();
    currency_ = on;
    setAlignment((on ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    showDisplayForm(v);
}

// The display-form setters read the number under the old format first, so that a prefix or
// suffix with digits in it is not taken for part of the number afterwards.
void TdbEdit::setdbAccuracy(int digits) {
    const double v = currentValue();
    format_.accuracy = digits;
    showDisplayForm(v);
}

void TdbEdit::setdbPrefix(const QString& prefix) {
    const double v = currentValue();
    format_.prefix = prefix;
    showDisplayForm(v);
}

void TdbEdit::setdbSuffix(const QString& suffix) {
    const double v = currentValue();
    format_.suffix = suffix;
    showDisplayForm(v);
}

void TdbEdit::setdbThousandSeparator(bool on) {
    const double v = currentValue();
    format_.thousands = on;
    showDisplayForm(v);
}

void TdbEdit::setDecimalSeparator(const QString& separator) {
    if (!currency_ || separator.size() != 1)
        return;
    const QChar c = separator.at(0);
    if ((c != u',' && c != u'.') || c == decimal_)
        return;
    const double v = currentValue();
    decimal_ = c;
    // The application follows, so every later conversion and every new edit agree with this
    // one. Grouping moves to the other character rather than collide with the new separator.
    FormatSettings& app = formatSettings();
    if (app.ThousandSeparator == c)
        app.ThousandSeparator = c == u',' ? u'.' : u',';
    app.DecimalSeparator = c;
    showDisplayForm(v);
}

void TdbEdit::keyPressEvent(QKeyEvent* event) {
    if (!filtersKeys()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        if (currency_) {
            pasteNumber();
            event->accept();
        } else {
            QLineEdit::keyPressEvent(event);
        }
        return;
    }
    // Copy, undo, cut and select-all cannot make the text less of a number.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Undo) ||
        event->matches(QKeySequence::Cut) || event->matches(QKeySequence::SelectAll)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (isEditingKey(event)) {
        // Other control-key shortcuts are swallowed; plain editing keys work as usual.
        if (event->modifiers() & Qt::ControlModifier)
            event->accept();
        else
            QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    switch (currency::filterKey(typed.at(0), text(), caret, decimal_)) {
    case currency::KeyVerdict::Pass:
        QLineEdit::keyPressEvent(event);
        return;
    case currency::KeyVerdict::InsertSeparator:
        insert(QString(decimal_));
        event->accept();
        return;
    case currency::KeyVerdict::Swallow:
        event->accept();
        return;
    }
}

void TdbEdit::pasteNumber() {
    if (isReadOnly())
        return;
    const QString clip = QGuiApplication::clipboard()->text();
    if (clip.isEmpty())
        return;
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int length = hasSelectedText() ? int(selectedText().size()) : 0;
    const currency::PasteResult r = currency::paste(text(), start, length, clip, decimal_);
    setText(r.text);
    setCursorPosition(r.caret);
}

void TdbEdit::focusInEvent(QFocusEvent* event) {
    // The user edits the bare number; coming back from a context menu it is already bare.
    if (currency_ && !text().isEmpty() && event->reason() != Qt::PopupFocusReason)
        setText(currency::plainText(text(), format_, decimal_));
    QLineEdit::focusInEvent(event);
    // Without AutoSelect the caret is placed without selecting the text.
    if (!m_AutoSelect && event->reason() != Qt::PopupFocusReason)
        deselect();
}

void TdbEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        showDisplayForm(currentValue());
}

void TdbEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (!currency_) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    // The menu's Paste goes through the amount rules like Ctrl+V does.
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (QAction* pasteAction = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        disconnect(pasteAction, &QAction::triggered, nullptr, nullptr);
        connect(pasteAction, &QAction::triggered, this, &TdbEdit::pasteNumber);
    }
    menu->exec(event->globalPos());
}

} // namespace orv
