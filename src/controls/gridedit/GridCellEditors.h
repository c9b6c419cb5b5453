// The editors of grid cells, by column kind: a drop-down list for FK and BOOLEAN columns (its
// value is the item index), date, time and date-time editors with a calendar, a number line
// for numeric columns and a text line for the rest. The in-place editor and the new-record
// line both use them, so a value reads the same way from either.
#pragma once

#include "controls/grid/GridColumn.h"
#include "core/FormatSettings.h"

#include <QString>
#include <QVariant>

class QWidget;

namespace orv {

// A new editor for column `col`, child of `parent`.
QWidget* createCellEditor(const GridColumn& col, QWidget* parent, const FormatSettings& fs);
// Puts the model's edit value (GridModel Qt::EditRole) into `editor`.
void setCellEditorValue(QWidget* editor, const GridColumn& col, const QVariant& value);
// The editor's value as the statements read it: the item index for drop-down lists, the
// regional text for dates and numbers, the text as typed otherwise (empty for nothing). A date
// editor showing a date that does not exist gives that text as shown.
QString cellEditorText(const QWidget* editor, const FormatSettings& fs);
// Empties the editor (the first, empty item of a drop-down list).
void clearCellEditor(QWidget* editor);

} // namespace orv
