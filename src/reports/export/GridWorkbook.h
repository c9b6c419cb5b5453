// The workbook of a result grid's export: the header row and the rows as texts, the header
// shaded light grey ($C8C8C8), every cell framed and shrunk to fit.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace orv::reports {

// Writes a new .xlsx workbook at `path` with one sheet: row 1 `header`, then `rows` (each as
// long as the header; missing cells are empty). Every cell is stored as a string, so a text
// that begins with "=" stays that text and is never a formula. Columns are as wide as their
// longest text (within limits). False with `error` set when the file cannot be written.
bool writeGridWorkbook(const QStringList& header, const std::vector<QStringList>& rows,
                       const QString& path, QString* error);

} // namespace orv::reports
