// The one layout of formatted text that the engine measures and the painter draws: a
// QTextDocument with the object's font as default, no margin, wrapped at the text width.
#pragma once

#include <QFont>
#include <QString>
#include <QTextDocument>

namespace orv::reports {

// Sets `doc` up for Qt rich-text `html` in `font`, wrapped at `width` px (no wrapping when
// `width` <= 0).
void setUpRichDocument(QTextDocument& doc, const QString& html, const QFont& font, double width);

// Height in px that `html` needs at `width` px.
double richTextHeight(const QString& html, const QFont& font, double width);

// The plain text of Qt rich-text `html` (for search and text exports).
QString richTextPlain(const QString& html);

} // namespace orv::reports
