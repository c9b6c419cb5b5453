/*
 * Gives QTextDocument one setup: the object's font, no margin, no undo, and wrapping at the text
 * width. richTextHeight measures a temporary document set up the same way. richTextPlain parses
 * the HTML only for its text.
 */
#include "reports/engine/draw/RichLayout.h"

#include <QTextOption>

namespace orv::reports {

void setUpRichDocument(QTextDocument& doc, const QString& html, const QFont& font, double width) {
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font);
    doc.setUndoRedoEnabled(false);
    QTextOption option = doc.defaultTextOption();
    // Zero or negative widths turn wrapping off. setTextWidth(-1) then lets the document take its
    // natural width.
    option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setTabStopDistance(48); // half an inch, as rich-text editors place default tabs
    doc.setDefaultTextOption(option);
    doc.setHtml(html);
    doc.setTextWidth(width > 0 ? width : -1);
}

double richTextHeight(const QString& html, const QFont& font, double width) {
    QTextDocument doc;
    setUpRichDocument(doc, html, font, width);
    // The height follows from the wrapped layout at the width that was set.
    return doc.size().height();
}

QString richTextPlain(const QString& html) {
    QTextDocument doc;
    // Extracting plain text needs neither the font nor the width.
    doc.setHtml(html);
    return doc.toPlainText();
}

} // namespace orv::reports
