// Delimited-text and HTML transfer of a grid's cells, over any item model (the result grid's
// model or a plain one). Each function answers an empty string on success, else the error
// text for the script's exception.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemModel;

namespace orv::host {

// One line per row, cells joined by `separator`; a line break inside a cell is written as
// `multiLine`. A cell holding the separator, a double quote or `multiLine` itself is quoted
// ("a,b", quotes doubled) so that loading gives the same cells back. UTF-8.
QString saveGridToText(const QAbstractItemModel& model, const QString& fileName, QChar separator,
                       QChar multiLine);

// Replaces the model's rows with the file's lines from line `startRow` (0-based) on, read as
// saveGridToText writes them; cells beyond the model's columns are ignored, missing ones stay
// empty. Blank lines are skipped.
QString loadGridFromText(QAbstractItemModel& model, const QString& fileName, QChar separator,
                         QChar multiLine, int startRow);

struct HtmlExportOptions {
    bool saveHeaders = true;
    bool allRows = false; // false: only the rows `rowShown` accepts
    bool createStyleSheet = true;
    bool saveFooter = false;
    bool saveCaption = false;
    QString caption;
    QStringList footers; // one per column, when saveFooter
};

// An HTML table of the cells (texts escaped), UTF-8.
QString saveGridToHtml(const QAbstractItemModel& model, const QString& fileName,
                       const HtmlExportOptions& options,
                       const std::function<bool(int row)>& rowShown = {});

} // namespace orv::host
