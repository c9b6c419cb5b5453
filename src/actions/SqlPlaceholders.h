// The SQL text of an adbSQL button with its placeholders filled: "{ControlName}" (letter case
// ignored) by the named control's value and "$id" by the button's record id.
#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class QWidget;

namespace orv {

// Replaces, in one pass over `text`, every "{name}" whose name (lower-cased) is a key of
// `values` by its value, and every "$id" (letter case ignored) by `id` when it is set. Values
// put in are never scanned again, so a control holding "{Other}" or "$id" stays literal text.
QString fillPlaceholders(const QString& text, const QHash<QString, QString>& values,
                         std::optional<qint64> id);

// The placeholder value of every control of `form` that has one (keys lower-cased names):
// edits and memos their escaped text (numbers for REAL, CURRENCY and INTEGER fields), combo
// boxes and result grids their record id, check boxes 1/0/NULL, pickers and calendars their
// date texts. A time picker with a calendar control first takes that control's date. An edit
// of a numeric field whose text does not read as a number of that field, or does not fit it,
// has no value; `unfit` (when given) receives the message that names it, under its key.
QHash<QString, QString> placeholderValues(QWidget* form, QHash<QString, QString>* unfit = nullptr);

// The placeholder values of a report button's SQL text (adbReport): edits of text columns,
// memos and counters their text escaped for a literal; edits of number columns (INTEGER, REAL,
// CURRENCY) their number, "," read as ".", pasted only when the text reads as a number (else the
// edit is listed in `notNumbers` as name and text, and has no value); combo boxes, trees and
// result grids their record id; check boxes 1/0/NULL; pickers NULL or their date or time
// literal; calendars their date literal.
struct ReportPlaceholders {
    QHash<QString, QString> values;
    QList<QPair<QString, QString>> notNumbers;
};
ReportPlaceholders reportPlaceholderValues(QWidget* form);

} // namespace orv
