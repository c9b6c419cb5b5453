// The document information of a PDF file (title, author, subject, creator, producer, dates).
// QPdfWriter writes only the title and the creator, so the full set is added afterwards as an
// incremental update: a new information dictionary, a cross-reference section for it and a
// trailer that points back to the file's own. The original bytes stay untouched.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace orv::reports {

struct PdfDocumentInfo {
    QString title, author, subject, creator, producer;
    QDateTime created; // invalid: now
};

// The update that `pdf` (a whole file written by QPdfWriter) needs to carry `info`, to be
// appended to it. Empty with `error` set when the file's trailer cannot be read.
QByteArray pdfInfoUpdate(const QByteArray& pdf, const PdfDocumentInfo& info,
                         QString* error = nullptr);

// Appends the update to the file at `path`. False with `error` set on a read or write error.
bool addPdfInfo(const QString& path, const PdfDocumentInfo& info, QString* error = nullptr);

// An XMP packet with the same information, for QPdfWriter::setDocumentXmpMetadata (readers
// that prefer XMP show the same title and author).
QByteArray pdfXmpMetadata(const PdfDocumentInfo& info);

} // namespace orv::reports
