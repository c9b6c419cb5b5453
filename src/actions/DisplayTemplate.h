// The display template of a dictionary combo box's dbField: one field name, or a text with
// field names in braces ("{last}, {first}").
#pragma once

#include <QString>
#include <QStringList>

namespace orv {

// The template's fields from left to right: each name runs from a "{" to the first "}" after
// it; the scan stops at a "{" without a closing "}". A text without braces is one field.
QStringList templateFields(const QString& displayField);
// `displayField` with every "{field}" replaced (letter case ignored) by its value; a plain
// field name gives the first value.
QString applyTemplate(const QString& displayField, const QStringList& fields,
                      const QStringList& values);

} // namespace orv
