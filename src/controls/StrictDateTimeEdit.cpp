#include "controls/StrictDateTimeEdit.h"

#include <QCoreApplication>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>

namespace orv {

namespace {

bool isFieldLetter(QChar c) {
    return QStringLiteral("dMyhHmszapAPt").contains(c);
}

// Reads up to `maxDigits` digits at `at` (spaces before them skipped); -1 when there are none.
int readDigits(const QString& text, qsizetype& at, int maxDigits, int* count) {
    while (at < text.size() && text[at] == u' ')
        ++at;
    int value = 0;
    *count = 0;
    while (at < text.size() && *count < maxDigits && text[at].isDigit() &&
           text[at].unicode() < 128) {
        value = value * 10 + (text[at].unicode() - u'0');
        ++at;
        ++*count;
    }
    return *count > 0 ? value : -1;
}

// Reads a run of letters (a month or day name, an AM/PM marker) at `at`.
QString readName(const QString& text, qsizetype& at) {
    const qsizetype start = at;
    while (at < text.size() && (text[at].isLetter() || text[at] == u'.'))
        ++at;
    return text.mid(start, at - start);
}

int monthOfName(const QString& name, const QLocale& locale) {
    QString bare = name;
    bare.remove(u'.');
    for (int m = 1; m <= 12; ++m)
        for (QLocale::FormatType f : {QLocale::LongFormat, QLocale::ShortFormat}) {
            for (QString n : {locale.monthName(m, f), locale.standaloneMonthName(m, f)}) {
                n.remove(u'.');
                if (!bare.isEmpty() && n.compare(bare, Qt::CaseInsensitive) == 0)
                    return m;
            }
        }
    return -1;
}

// Reads one field of the format (letter `letter` repeated `width` times) at `at`.
// False when the text does not have that field there.
bool readField(const QString& text, qsizetype& at, QChar letter, int width, const QLocale& locale,
               TypedDate& out) {
    int digits = 0;
    if (letter == u'd' && width <= 2) {
        out.day = readDigits(text, at, 2, &digits);
        out.dayDigits = digits;
        out.dayEnd = at;
        return true;
    }
    if (letter == u'M' && width <= 2) {
        out.month = readDigits(text, at, 2, &digits);
        return true;
    }
    if (letter == u'y') {
        const int full = width >= 4 ? 4 : 2;
        out.year = readDigits(text, at, full, &digits);
        out.yearComplete = digits == full;
        if (full == 2 && out.year >= 0)
            out.year += 2000; // only leap years matter here, and they agree
        return true;
    }
    if (letter == u'M' || letter == u'd' || letter == u'a' || letter == u'A' || letter == u'p' ||
        letter == u'P' || letter == u't') {
        const QString name = readName(text, at);
        if (letter == u'M')
            out.month = monthOfName(name, locale);
        return !name.isEmpty();
    }
    const int maxDigits = letter == u'z' ? 3 : 2; // hours, minutes, seconds, milliseconds
    readDigits(text, at, maxDigits, &digits);
    return true;
}

} // namespace

bool TypedDate::impossible() const {
    if (!shaped || day < 1 || day > 31 || month < 1 || month > 12)
        return false;
    // Until the year is typed, judge by a leap year: only what no year has is impossible.
    return !QDate::isValid(yearComplete && year > 0 ? year : 2000, month, day);
}

TypedDate readTypedDate(const QString& text, const QString& format, const QLocale& locale) {
    TypedDate out;
    qsizetype at = 0;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            // Quoted literal text; '' is a quote character.
            const qsizetype close = format.indexOf(u'\'', i + 1);
            const QString literal =
                close == i + 1 ? QStringLiteral("'") : format.mid(i + 1, close - i - 1);
            if (!QStringView(text).mid(at).startsWith(literal))
                return out;
            at += literal.size();
            i = close < 0 ? format.size() : close + 1;
            continue;
        }
        if (isFieldLetter(c)) {
            qsizetype j = i;
            while (j < format.size() && format[j] == c)
                ++j;
            if (!readField(text, at, c, int(j - i), locale, out))
                return out;
            i = j;
            continue;
        }
        if (at >= text.size() || text[at] != c)
            return out;
        ++at;
        ++i;
    }
    out.shaped = at == text.size();
    return out;
}

StrictDateTimeEdit::StrictDateTimeEdit(QWidget* parent) : QDateTimeEdit(parent) {}

QString StrictDateTimeEdit::shownText() const {
    return lineEdit()->text();
}

void StrictDateTimeEdit::dropTypedText() {
    heldFor_ = QDateTime();
}

bool StrictDateTimeEdit::holdsUnfitText() const {
    QString text = shownText();
    int pos = int(text.size());
    return validate(text, pos) != QValidator::Acceptable;
}

bool StrictDateTimeEdit::keepsTyped(const QString& typed, int typedPos,
                                    const QString& rewritten) const {
    const TypedDate t = readTypedDate(typed, displayFormat(), locale());
    if (t.impossible())
        return true;
    if (!t.shaped || rewritten == typed)
        return false;
    // The platform rewrote the text: fine when it only padded a number, not when it moved a
    // number (a clamped day) or cut short a day that may get a second digit.
    const TypedDate u = readTypedDate(rewritten, displayFormat(), locale());
    const bool moved = t.day != u.day || t.month != u.month || t.year != u.year;
    const bool dayAwaitsDigit =
        t.dayDigits == 1 && typedPos == t.dayEnd && t.day >= 1 && t.day <= 3;
    return moved || dayAwaitsDigit;
}

QValidator::State StrictDateTimeEdit::validate(QString& input, int& pos) const {
    const QString typed = input;
    const int typedPos = pos;
    const QValidator::State state = QDateTimeEdit::validate(input, pos);
    if (!keepsTyped(typed, typedPos, input))
        return state;
    input = typed;
    pos = typedPos;
    heldFor_ = dateTime(); // the last real value, which the text now stands in front of
    return QValidator::Intermediate;
}

void StrictDateTimeEdit::fixup(QString& input) const {
    const QString typed = input;
    QDateTimeEdit::fixup(input);
    // Padding is a fix; another number is not (the end of the text: no digit is awaited).
    if (keepsTyped(typed, -1, input))
        input = typed;
}

QString StrictDateTimeEdit::textFromDateTime(const QDateTime& dt) const {
    // The platform writes the value back into the editor after every interpretation; while
    // the value is still the one the typed text stands in front of, the text stays.
    if (!inTextFromDateTime_ && heldFor_.isValid() && dt == heldFor_) {
        inTextFromDateTime_ = true;
        const bool held = holdsUnfitText();
        inTextFromDateTime_ = false;
        if (held)
            return shownText();
    }
    if (!inTextFromDateTime_)
        heldFor_ = QDateTime();
    return QDateTimeEdit::textFromDateTime(dt);
}

void StrictDateTimeEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool separator =
        typed.size() == 1 && !typed[0].isLetterOrNumber() && displayFormat().contains(typed[0]);
    if (separator && movedOn_) {
        // The section was complete and the editor already moved on: the separator typed
        // after it must not skip the next section as well ("31.02.2024" typed in full).
        movedOn_ = false;
        event->accept();
        return;
    }
    const Section before = currentSection();
    QDateTimeEdit::keyPressEvent(event);
    movedOn_ = typed.size() == 1 && typed[0].isDigit() && currentSection() != before;
}

} // namespace orv
