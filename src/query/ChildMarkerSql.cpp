/*
 * Builds SQL text for a map's child markers from plain values. childMarkersSelect loads the
 * markers, and childMarkerStatements turns the edited list into an INSERT for new markers, a
 * DELETE for removed stored ones and UPDATEs for moved or edited ones. Identifiers pass through q,
 * values through markerValueSql and coordinates through coordinateSql. A marker's dbID chooses its
 * statement: -1 means not yet stored, and a positive id names its row.
 */
#include "query/ChildMarkerSql.h"

#include "db/Dialect.h"

#include <cmath>

namespace orv {

namespace {

// Quotes an identifier with the table's own quote text t.quote.
QString q(const ChildMarkerTable& t, const QString& name) {
    return QuoteIdentifier(name, t.quote);
}

} // namespace

QString coordinateSql(double value) {
    // Halves away from zero as the decimal text means them: 1.0000005 is stored as
    // 1.00000049999..., which is still a half in the sixth decimal.
    const double scaled = std::fabs(value) * 1e6;
    double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    // The 1e-6 tolerance below one half lets a fraction such as 0.4999999 count as a half. So
    // 1.0000005, scaled to about 1000000.4999999, becomes 1.000001, while 55.7558261 has fraction
    // 0.1 and stays 55.755826.
    if (fraction > 0.5 - 1e-6)
        whole += 1;
    const double rounded = std::copysign(whole / 1e6, value);
    // A value that rounds to zero, such as -0.0000004, is written as 0 rather than as copysign's
    // negative zero.
    return floatSql(whole == 0 ? 0.0 : rounded);
}

QString floatSql(double value) {
    return QString::number(value, 'g', 15);
}

QVariant nullMarkerValue() {
    return QVariant::fromValue(nullptr);
}

bool isNullMarkerValue(const QVariant& value) {
    return value.isValid() && value.isNull();
}

QString markerValueSql(const QVariant& value, bool mySql) {
    // This check comes before isNull because an invalid QVariant also counts as null. An empty
    // value must give empty text, and only a nullMarkerValue gives NULL.
    if (!value.isValid())
        return {};
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    // Bool needs its own case; without it a Boolean would fall to the default branch and be
    // written as the quoted text 'true'.
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return floatSql(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    default:
        return QLatin1Char('\'') + SqlEscape(value.toString(), mySql) + QLatin1Char('\'');
    }
}

QString childMarkersSelect(const ChildMarkerTable& t, const QStringList& markerFields,
                           const QString& foreignKey, qint64 parentId) {
    QString sql = QStringLiteral("SELECT ") + q(t, t.latitude) + QLatin1Char(',') +
                  q(t, t.longitude) + QStringLiteral(",id");
    for (const QString& f : markerFields)
        sql += QLatin1Char(',') + q(t, f);
    return sql + QStringLiteral(" FROM ") + q(t, t.table) + QStringLiteral(" WHERE ") +
           q(t, foreignKey) + QLatin1Char('=') + QString::number(parentId);
}

ChildMarkerStatements childMarkerStatements(const ChildMarkerTable& t, const QString& foreignKey,
                                            qint64 parentId, const QList<ChildMarker>& markers) {
    ChildMarkerStatements out;
    if (markers.isEmpty())
        return out;
    // New markers: one INSERT whose columns follow the first marker's field list.
    QString columns = q(t, t.latitude) + QLatin1Char(',') + q(t, t.longitude) + QLatin1Char(',') +
                      q(t, foreignKey);
    // Every tuple below is written against these columns, so each new marker's values must follow
    // the first marker's field order and count.
    for (const QString& f : markers.first().fields)
        columns += QLatin1Char(',') + q(t, f);
    QStringList tuples;
    for (const ChildMarker& m : markers) {
        // Only markers never stored (dbID -1) are inserted; the DELETE and UPDATE passes below
        // handle stored ones.
        if (m.dbID != -1)
            continue;
        QString tuple = QLatin1Char('(') + coordinateSql(m.latitude) + QLatin1Char(',') +
                        coordinateSql(m.longitude) + QLatin1Char(',') + QString::number(parentId);
        for (const QVariant& v : m.values) {
            // An empty value (a Boolean column that held other text) is stored as NULL: the
            // column still needs its place in the tuple.
            const QString sql = markerValueSql(v, t.mySql);
            tuple += QLatin1Char(',') + (sql.isEmpty() ? QStringLiteral("NULL") : sql);
        }
        tuples << tuple + QLatin1Char(')');
    }
    if (!tuples.isEmpty())
        out.insert = QStringLiteral("INSERT INTO ") + q(t, t.table) + QStringLiteral(" (") +
                     columns + QStringLiteral(") VALUES ") + tuples.join(QLatin1Char(','));
    QStringList ids;
    // Each stored marker flagged deleted adds one id=N term, so ids 7 and 9 give "WHERE id=7 OR
    // id=9".
    for (const ChildMarker& m : markers)
        if (m.dbID > 0 && m.deleted)
            ids << QStringLiteral("id=") + QString::number(m.dbID);
    if (!ids.isEmpty())
        out.remove = QStringLiteral("DELETE FROM ") + q(t, t.table) + QStringLiteral(" WHERE ") +
                     ids.join(QStringLiteral(" OR "));
    for (const ChildMarker& m : markers) {
        // Deleted and unstored markers get no UPDATE. A marker that was both moved and edited gets
        // two statements, position first.
        if (m.dbID <= 0 || m.deleted)
            continue;
        const QString where = QStringLiteral(" WHERE id=") + QString::number(m.dbID);
        if (m.posChanged)
            out.updates << QStringLiteral("UPDATE ") + q(t, t.table) + QStringLiteral(" SET ") +
                               q(t, t.latitude) + QLatin1Char('=') + coordinateSql(m.latitude) +
                               QLatin1Char(',') + q(t, t.longitude) + QLatin1Char('=') +
                               coordinateSql(m.longitude) + where;
        if (!m.dataChanged)
            continue;
        QStringList sets;
        // Pairs fields with values by index and stops at the shorter list.
        for (int i = 0; i < m.fields.size() && i < m.values.size(); ++i) {
            // An empty value leaves its column as it is.
            const QString sql = markerValueSql(m.values[i], t.mySql);
            if (!sql.isEmpty())
                sets << q(t, m.fields[i]) + QLatin1Char('=') + sql;
        }
        if (!sets.isEmpty())
            out.updates << QStringLiteral("UPDATE ") + q(t, t.table) + QStringLiteral(" SET ") +
                               sets.join(QLatin1Char(',')) + where;
    }
    return out;
}

} // namespace orv
