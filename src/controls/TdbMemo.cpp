/*
 * A plain-text editor that keeps its text within MaxLength, maps a scroll-bar style onto Qt's two
 * scroll-bar policies, and turns its text into an SQL literal through memoSaveValue with the
 * current dialect. The constructor connects enforceMaxLength to textChanged, so typed and
 * programmatic edits are both trimmed after they land.
 */
#include "controls/TdbMemo.h"
#include "query/SaveRecordBuilder.h"
#include "query/SqlDialect.h"

#include <QKeyEvent>
#include <QTextCursor>

namespace orv {

TdbMemo::TdbMemo(QWidget* parent) : QPlainTextEdit(parent) {
    // Tab moves focus by default; WantTabs reverses this through tabChangesFocus.
    setTabChangesFocus(true);
    setScrollBars(vcl::TScrollStyle::ssNone);
    connect(this, &QPlainTextEdit::textChanged, this, &TdbMemo::enforceMaxLength);
}

void TdbMemo::setScrollBars(vcl::TScrollStyle style) {
    scrollBars_ = style;
    const bool h = style == vcl::TScrollStyle::ssHorizontal || style == vcl::TScrollStyle::ssBoth;
    const bool v = style == vcl::TScrollStyle::ssVertical || style == vcl::TScrollStyle::ssBoth;
    setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TdbMemo::setWordWrap(bool on) {
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TdbMemo::setMaxLength(int length) {
    maxLength_ = std::max(0, length);
    enforceMaxLength();
}

QString TdbMemo::sqlValue() const {
    return memoSaveValue(toPlainText(), SqlDialect::current());
}

void TdbMemo::keyPressEvent(QKeyEvent* event) {
    // The base handler runs first, so the selectAll below has the last word on Ctrl+A.
    QPlainTextEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier) &&
        !(event->modifiers() & (Qt::AltModifier | Qt::ShiftModifier)))
        selectAll();
}

void TdbMemo::enforceMaxLength() {
    if (maxLength_ <= 0)
        return;
    const QString text = toPlainText();
    if (text.size() <= maxLength_)
        return;
    // Blocking signals keeps setPlainText from re-entering this slot through textChanged.
    QSignalBlocker block(this);
    QTextCursor c = textCursor();
    // setPlainText moves the cursor, so its position is clamped and restored: with MaxLength 10
    // and the cursor at 14 after a paste, it lands at 10.
    const int pos = std::min<int>(c.position(), maxLength_);
    setPlainText(text.left(maxLength_));
    c = textCursor();
    c.setPosition(pos);
    setTextCursor(c);
}

} // namespace orv
