// One word-processing document (.docx, Office Open XML) edited directly, as TWord needs it:
// the main story as a character sequence the way the word processor's automation interface
// counts it, insertion at a character position, find and replace across formatting runs,
// inserting another document, and writing the package back.
//
// Character model of the main story (what text() returns and positions count): every
// paragraph's text followed by one paragraph mark (CR, 13); a tab is 9, a line break 11, a
// page break 12; in a table each cell's last paragraph mark is followed by a cell mark (7)
// and each row ends with CR and 7. Deleted (tracked) text and field codes are not part of the
// story. Inserted text takes the formatting of the text before the insertion point; CR, LF or
// CR LF in it start new paragraphs with the same paragraph formatting.
#pragma once

#include "script/api/word/XmlTree.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace orv::word {

class WordDocument {
public:
    // A new blank document: one empty paragraph, A4 portrait.
    static std::unique_ptr<WordDocument> blank();
    // A document read from .docx (or .dotx/.docm) bytes; nullptr with the reason in `error`.
    static std::unique_ptr<WordDocument> fromPackage(const QByteArray& bytes, QString* error);
    // The package as .docx bytes (a template's main part becomes a document's).
    QByteArray toPackage() const;

    // The main story's characters (see above).
    QString text() const;

    // Inserts `text` before character `pos` (0 to the story's length; the end means before the
    // final paragraph mark). False with the reason when `pos` is outside the story.
    bool insertText(qsizetype pos, const QString& text, QString* error);
    // Inserts the main story of `other` before character `pos`, its first paragraph joining
    // the text before the position and its last the text after it. Pictures and other
    // embedded objects of `other` are left out (they belong to its package).
    bool insertDocument(qsizetype pos, const WordDocument& other, QString* error);
    // Replaces the first occurrence of `find` (letter case ignored) at or after `from`, or every
    // occurrence, also where the text runs over several formatting runs of one paragraph.
    // Returns how many were replaced; `endOfLast` receives the position after the last one.
    int replace(const QString& find, const QString& with, bool all, qsizetype from,
                qsizetype* endOfLast);

private:
    struct Unit;
    struct Point;
    std::vector<Unit> units() const;
    XmlNode* body() const;
    QString prefix() const; // the prefix the document gives its main namespace
    bool pointAt(qsizetype pos, Point* point, QString* error);
    void insertPieces(Point& point, const QString& text);
    XmlNode* splitParagraph(Point& point);

    QList<QPair<QString, QByteArray>> parts_; // every package part, in package order
    QString mainPart_;                        // name of the main document part
    XmlDocument document_;
};

} // namespace orv::word
