/*
 * Splits a dictionary combo box's display template into field names and rebuilds the display text
 * from one row's values; applyTemplate is given the list templateFields returned, so value i fills
 * field i.
 */
#include "actions/DisplayTemplate.h"

namespace orv {

QStringList templateFields(const QString& displayField) {
    if (!displayField.contains(QLatin1Char('{')))
        return displayField.isEmpty() ? QStringList() : QStringList{displayField};
    QStringList fields;
    int from = 0;
    while (true) {
        const int open = displayField.indexOf(QLatin1Char('{'), from);
        if (open < 0)
            break;
        const int close = displayField.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0)
            break;
        // "{last}, {first}" yields "last" and then "first".
        fields << displayField.mid(open + 1, close - open - 1);
        from = close + 1;
    }
    return fields;
}

QString applyTemplate(const QString& displayField, const QStringList& fields,
                      const QStringList& values) {
    // A template without braces is one column, so the first value is the whole text.
    if (!displayField.contains(QLatin1Char('{')))
        return values.value(0);
    QString text = displayField;
    for (int i = 0; i < fields.size(); ++i)
        text.replace(QLatin1Char('{') + fields[i] + QLatin1Char('}'), values.value(i),
                     Qt::CaseInsensitive);
    return text;
}

} // namespace orv
