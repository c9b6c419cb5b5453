// Reading a stored picture or file back: the column F and its companion F + "_filename" of one
// record, on the connection in use.
#pragma once

#include "db/SqlValue.h"

#include <QString>

class QWidget;

namespace orv {

struct StoredColumns {
    QString sql;        // the statement that ran
    QString error;      // the engine's message when the statement failed, else empty
    bool found = false; // the record exists
    SqlValue content;   // F of the record (null when not found)
    SqlValue fileName;  // F + "_filename" of the record (null when not found)
    bool failed() const { return !error.isEmpty(); }
    // The record holds content: F is a blob and not null.
    bool hasContent() const { return content.kind() == SqlValue::Kind::Blob; }
};

// Runs "SELECT " + qF + separator + q(F_filename) + " FROM " + qT + " WHERE id=" + id, q being
// the engine's identifier quote. The caller makes sure table and field are schema names
// (FieldExists), so nothing from outside reaches the statement text. Failures are returned,
// not reported.
StoredColumns readStoredColumns(const QString& table, const QString& field, qint64 id,
                                const QString& separator);

// The project form `control` sits on (its nearest TAForm ancestor), else its window.
QWidget* ownerFormOf(QWidget* control);

} // namespace orv
