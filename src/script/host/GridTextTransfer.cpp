/*
 * Writes an item model's display texts to a delimited UTF-8 text file or an HTML table, and reads
 * such a text file back into a model, answering an error string instead of throwing.
 * saveGridToText runs every cell through encodeCell and loadGridFromText undoes it with splitLine,
 * so the two must keep the same quoting rules. Both writers end in writeFile, whose QSaveFile
 * writes to a temporary file and only replaces the target on commit. Loading opens the file before
 * touching the model, then clears it and appends one row per non-blank line.
 */
#include "script/host/GridTextTransfer.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QSaveFile>

namespace orv::host {

namespace {

// A failed open, a short write or a failed commit all give the same message with the device's
// error text; an empty string means success.
QString writeFile(const QString& fileName, const QByteArray& bytes) {
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, f.errorString());
    return {};
}

// Reads the DisplayRole of a top-level index, so the text saved is the text shown rather than the
// edit value.
QString cellText(const QAbstractItemModel& m, int row, int col) {
    return m.index(row, col).data(Qt::DisplayRole).toString();
}

QString encodeCell(QString text, QChar separator, QChar multiLine) {
    // The quote test runs before the CRLF normalisation, so a cell holding "\r\n" is quoted. With
    // separator ',' and multiLine '|': "a\nb" becomes a|b unquoted, "a\r\nb" becomes "a|b" quoted,
    // and "x|y" becomes "x||y" quoted.
    const bool quote = text.contains(separator) || text.contains(u'"') ||
                       text.contains(multiLine) || text.contains(u'\r');
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (quote) {
        // Inside quotes a literal multi-line character is doubled, a line break is single.
        text.replace(QLatin1String("\""), QLatin1String("\"\""));
        // Doubling must come before line breaks turn into the multi-line character, or those
        // breaks would be doubled too and load back as literal characters.
        text.replace(multiLine, QString(2, multiLine));
        text.replace(u'\n', multiLine);
        return u'"' + text + u'"';
    }
    text.replace(u'\n', multiLine);
    return text;
}

// One line's cells, as encodeCell writes them: the multi-line character stands for a line
// break; inside quotes a doubled one is the character itself.
QStringList splitLine(const QString& line, QChar separator, QChar multiLine) {
    QStringList cells;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote is one literal quote.
            if (ch == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                cur += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else if (ch == multiLine && i + 1 < line.size() && line.at(i + 1) == multiLine) {
                cur += multiLine;
                ++i;
            } else if (ch == multiLine) {
                cur += u'\n';
            } else {
                cur += ch;
            }
        } else if (ch == u'"' && cur.isEmpty()) {
            quoted = true;
        } else if (ch == separator) {
            cells << cur;
            cur.clear();
        } else {
            // Outside quotes, every multi-line character is a line break, matching encodeCell's
            // unquoted branch.
            cur += ch == multiLine ? QChar(u'\n') : ch;
        }
    }
    // The last cell is always pushed, so "a," gives two cells and an empty line gives one empty
    // cell.
    cells << cur;
    return cells;
}

QString esc(const QString& s) {
    // Escapes first, so the inserted <br> tags are not escaped themselves.
    return s.toHtmlEscaped().replace(u'\n', QLatin1String("<br>"));
}

} // namespace

QString saveGridToText(const QAbstractItemModel& model, const QString& fileName, QChar separator,
                       QChar multiLine) {
    QString out;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << encodeCell(cellText(model, r, c), separator, multiLine);
        // Every row, the last included, ends with "\n"; the loader skips the resulting blank final
        // line.
        out += cells.join(separator) + u'\n';
    }
    return writeFile(fileName, out.toUtf8());
}

QString loadGridFromText(QAbstractItemModel& model, const QString& fileName, QChar separator,
                         QChar multiLine, int startRow) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString());
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = text.split(u'\n');
    // Runs only after the file opened, so an unreadable file leaves the model's rows as they were.
    if (model.rowCount() > 0)
        model.removeRows(0, model.rowCount());
    // startRow counts raw lines, blank ones included, and a negative value starts at the first
    // line.
    for (int i = qMax(0, startRow); i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        const QStringList cells = splitLine(lines.at(i), separator, multiLine);
        const int row = model.rowCount();
        // On failure the rows loaded so far stay in the model.
        if (!model.insertRows(row, 1))
            return QStringLiteral("The grid does not accept new rows");
        // Cells past the model's columns are dropped; columns past the line's cells keep whatever
        // the new row holds.
        for (int c = 0; c < model.columnCount() && c < cells.size(); ++c)
            model.setData(model.index(row, c), cells.at(c), Qt::EditRole);
    }
    return {};
}

QString saveGridToHtml(const QAbstractItemModel& model, const QString& fileName,
                       const HtmlExportOptions& o, const std::function<bool(int row)>& rowShown) {
    QString h = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n");
    if (o.createStyleSheet)
        h += QStringLiteral("<style>\ntable { border-collapse: collapse; }\n"
                            "th, td { border: 1px solid #a0a0a0; padding: 2px 6px; }\n"
                            "th { background: #e8e8e8; }\ntfoot td { font-weight: bold; }\n"
                            "</style>\n");
    h += QStringLiteral("</head>\n<body>\n");
    if (o.saveCaption && !o.caption.isEmpty())
        h += QStringLiteral("<h1>%1</h1>\n").arg(esc(o.caption));
    h += QStringLiteral("<table>\n");
    const int cols = model.columnCount();
    if (o.saveHeaders) {
        h += QStringLiteral("<thead><tr>");
        for (int c = 0; c < cols; ++c)
            h += QStringLiteral("<th>%1</th>")
                     .arg(esc(model.headerData(c, Qt::Horizontal).toString()));
        h += QStringLiteral("</tr></thead>\n");
    }
    h += QStringLiteral("<tbody>\n");
    for (int r = 0; r < model.rowCount(); ++r) {
        // An empty rowShown passes every row even when allRows is false.
        if (!o.allRows && rowShown && !rowShown(r))
            continue;
        h += QStringLiteral("<tr>");
        for (int c = 0; c < cols; ++c)
            h += QStringLiteral("<td>%1</td>").arg(esc(cellText(model, r, c)));
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</tbody>\n");
    if (o.saveFooter && !o.footers.isEmpty()) {
        h += QStringLiteral("<tfoot><tr>");
        for (int c = 0; c < cols; ++c)
            h += QStringLiteral("<td>%1</td>").arg(esc(o.footers.value(c)));
        h += QStringLiteral("</tr></tfoot>\n");
    }
    h += QStringLiteral("</table>\n</body>\n</html>\n");
    return writeFile(fileName, h.toUtf8());
}

} // namespace orv::host
