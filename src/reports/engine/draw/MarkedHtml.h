// Formatted texts that still hold report expressions: rich text (RTF) and memos with HTML tags
// become Qt rich-text HTML in which the markup is enclosed in private-use marks and the text is
// left unescaped, so the usual expression splitting sees `[Customers."Contact"]` as written.
// After the expressions are filled in, finishMarkedHtml escapes the text (values included) and
// drops the marks.
#pragma once

#include <QByteArray>
#include <QString>

namespace orv::reports {

constexpr char16_t kMarkupOpen = 0xE010;
constexpr char16_t kMarkupClose = 0xE011;

// The marked HTML of an RTF document: paragraphs with their alignment, bold, italic, underline,
// strike-out, super- and subscript, fonts and colours from the tables, font sizes, tabs, line
// breaks, \'hh bytes in the document's code page and \u characters. Pictures, headers and
// other destinations are left out. Formatting that changes inside [...] applies after it.
QString rtfToMarkedHtml(const QByteArray& rtf);

// The marked HTML of a memo text with HTML tags: <b>, <i>, <u>, <s>, <sub>, <sup>, <br> and
// <font color=...> (a colour name or #RRGGBB). Tags close by name, also out of order; unknown
// tags and stray closing tags print as written. Line breaks stay line breaks.
QString memoTagsToMarkedHtml(const QString& text);

// Escapes the text outside the marks and removes the marks: Qt rich-text HTML.
QString finishMarkedHtml(const QString& marked);

// `html` enclosed in marks.
inline QString markup(const QString& html) {
    return QChar(kMarkupOpen) + html + QChar(kMarkupClose);
}

} // namespace orv::reports
