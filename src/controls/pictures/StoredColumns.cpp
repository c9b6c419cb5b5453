/*
 * readStoredColumns builds and runs one two-column SELECT for a record id. It returns the
 * statement, any engine error and the values together rather than reporting them. ownerFormOf
 * walks up a control's parents.
 */
#include "controls/pictures/StoredColumns.h"

#include "core/AppState.h"
#include "db/DatabaseSession.h"
#include "db/Dialect.h"

#include <QWidget>

namespace orv {

StoredColumns readStoredColumns(const QString& table, const QString& field, qint64 id,
                                const QString& separator) {
    const QString q = appState().SqlQuote;
    StoredColumns result;
    // Table and field names go through the engine's identifier quote. The id is a formatted
    // number, and the separator is inserted as given.
    result.sql = QStringLiteral("SELECT ") + QuoteIdentifier(field, q) + separator +
                 QuoteIdentifier(field + QStringLiteral("_filename"), q) +
                 QStringLiteral(" FROM ") + QuoteIdentifier(table, q) +
                 QStringLiteral(" WHERE id=") + QString::number(id);
    Connection& db = databaseSession().active();
    auto rows = db.query(result.sql);
    if (!rows) {
        result.error = db.lastError();
        return result;
    }
    // No row leaves found false. The error is whatever the result set reports, and is empty when
    // the record simply does not exist.
    if (!rows->next()) {
        result.error = rows->error();
        return result;
    }
    result.found = true;
    result.content = rows->value(0);
    result.fileName = rows->value(1);
    return result;
}

QWidget* ownerFormOf(QWidget* control) {
    // The walk starts at the parent and matches by class name through inherits().
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget())
        if (w->inherits("orv::TAForm"))
            return w;
    // With no TAForm ancestor this is the control's top-level window; a null control gives null.
    return control ? control->window() : nullptr;
}

} // namespace orv
