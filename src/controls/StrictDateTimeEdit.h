// A date and time editor that never turns a typed date into another one.
//
// The platform editor corrects what is typed as it goes: "31" typed into the day of February
// becomes day 3 with the "1" moved on into the month, and 29.02.2023 becomes 28.02.2023.
// This editor keeps such a text as it was typed instead: the shown text stays, value() keeps
// the last date that existed, and holdsUnfitText() tells the form, the grid or the search
// that the text is not a date, so that they refuse it with a message rather than store
// another date. Moving to another section, leaving the editor or pressing Enter does not
// reset the text either; padding a number ("3" to "03") still happens. A single
// typed day digit 1 to 3 waits for a second digit in every month, as it does in January, and
// a separator typed right after a section that completed itself is taken as read, so that a
// date typed in full ("31.02.2024") lands in its sections.
#pragma once

#include <QDateTimeEdit>
#include <QLocale>
#include <QString>

namespace orv {

// The date fields of a text typed after a Qt display format ("dd.MM.yyyy", "M/d/yy",
// "d MMMM yyyy", ...). Numbers may be shorter than their field while they are being typed.
struct TypedDate {
    bool shaped = false; // the text follows the format from start to end
    int day = -1;        // -1: not in the format or not typed yet
    int month = -1;
    int year = -1;
    bool yearComplete = false; // all digits of the year typed
    int dayDigits = 0;
    qsizetype dayEnd = -1; // position after the day's digits

    // A complete day and month that no calendar has (31.04., 30.02.; 29.02. of a common year
    // once the year is typed).
    bool impossible() const;
};
TypedDate readTypedDate(const QString& text, const QString& format, const QLocale& locale);

class StrictDateTimeEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit StrictDateTimeEdit(QWidget* parent = nullptr);

    // True when the shown text is not a date and time the editor can hold (a date that does
    // not exist, or a text that is still incomplete); value() is then the last one that was.
    bool holdsUnfitText() const;
    // The text as shown.
    QString shownText() const;
    // Forgets a typed text that stands in front of the value, so that the next value set
    // shows as usual even when it equals the last one (call before setting a value).
    void dropTypedText();

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QString textFromDateTime(const QDateTime& dt) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Whether `typed` (caret at `typedPos`, -1 for none) stays as it is rather than become
    // `rewritten`, the platform's reading of it.
    bool keepsTyped(const QString& typed, int typedPos, const QString& rewritten) const;

    mutable QDateTime heldFor_; // the value a kept text stands in front of; invalid: none
    mutable bool inTextFromDateTime_ = false;
    bool movedOn_ = false; // the last digit completed a section and the editor moved on
};

} // namespace orv
