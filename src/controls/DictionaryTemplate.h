// The display template of a dictionary combo box and the statement that fills it.
//
// A combo's dbField is either one field name or a template in which field names stand between
// braces ("{last_name}, {first_name}"). These functions are free of widgets so the rules can
// be checked without a combo.
#pragma once

#include <QString>
#include <QStringList>

namespace orv {

// The fields a dbField names: the whole text when it holds neither "{" nor "}"; otherwise each
// text between a "{" and the next "}", left to right. The scan stops at the first "}" that
// comes before the next "{" (or when either is missing); empty names are skipped.
QStringList templateFields(const QString& dbField);

// True when dbField is a template (holds "{" or "}").
bool isTemplate(const QString& dbField);

// The item text for one row: without braces the value of the single field; with braces the
// template with every "{field}" (field name in any letter case) replaced by the value of that
// field. `values` is parallel to `fields`. Replacement is a single pass over the template, so a
// value that itself contains "{field}" is shown as it is.
QString applyTemplate(const QString& dbField, const QStringList& fields, const QStringList& values);

// The reload statement of a dictionary combo:
//   "SELECT id, " + select list (quoted table "." quoted field, comma-separated, calculated
//   fields expanded and aliased by their bare name) + " FROM " + quoted table
//   [+ " WHERE " + filter] [+ " ORDER BY " + sort list (a calculated field by its quoted bare
//   name, any other field as in the select list)].
// `quote` empty means appState().SqlQuote. Empty when `table` or `fields` is empty.
QString dictionaryStatement(const QString& table, const QStringList& fields, const QString& filter,
                            bool sorted, const QString& quote = {});

} // namespace orv
