// The plain text of an RTF document (paragraphs, tabs, escaped characters), for rich text
// objects until the exporters draw formatted rich text.
#pragma once

#include <QByteArray>
#include <QString>

namespace orv::reports {

struct RichTextContent {
    QString text;
    double fontSize = 0; // points of the first \fs, 0 when none
};

RichTextContent richTextToPlain(const QByteArray& rtf);

} // namespace orv::reports
