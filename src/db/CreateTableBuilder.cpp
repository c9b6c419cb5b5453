/*
 * Turns each section of the parsed schema into one CREATE TABLE statement for SQLite or MySQL.
 * statementFor walks the section's keys twice. The first pass adds the id primary key and one
 * column per prefixed key, in key order. The second pass adds the foreign-key clauses after all
 * the columns. Schema types are mapped to engine types by columnType, and identifiers are quoted
 * with the engine's quote character; the public overloads only pick the sections, load the file or
 * choose the engine.
 */
#include "db/CreateTableBuilder.h"

#include "core/AppState.h"
#include "db/Dialect.h"

namespace orv {

namespace {

bool isForeignKeyPrefix(QChar c) {
    return c == u'>' || c == u'^' || c == u'+' || c == u'~';
}

bool sameType(const QString& type, const char* name) {
    return type.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Column type on the engine for a declared schema type; unknown types pass unchanged.
QString columnType(const QString& declared, bool mySql) {
    // MySQL keeps DATE, TIME and DATETIME as they are, while SQLite stores them as TEXT; a picture
    // or file becomes MEDIUMBLOB on MySQL and BLOB on SQLite.
    if (sameType(declared, "CURRENCY"))
        return QStringLiteral("REAL");
    if (sameType(declared, "BOOLEAN"))
        return QStringLiteral("INTEGER");
    if (sameType(declared, "IMAGE") || sameType(declared, "FILE"))
        return mySql ? QStringLiteral("MEDIUMBLOB") : QStringLiteral("BLOB");
    if (!mySql && (sameType(declared, "DATE") || sameType(declared, "TIME") ||
                   sameType(declared, "DATETIME")))
        return QStringLiteral("TEXT");
    return declared;
}

QString statementFor(const IniDocument::Section& section, bool mySql) {
    const QString q = mySql ? QStringLiteral("`") : QStringLiteral("\"");
    const QString& t = section.name;
    // Finds the "@column" option by comparing names without letter case; an absent option gives an
    // empty string, and that means no DEFAULT clause.
    auto defaultOf = [&](const QString& column) {
        for (const auto& kv : section.keys)
            if (kv.first.compare(u'@' + column, Qt::CaseInsensitive) == 0)
                return kv.second;
        return QString();
    };
    // Quoted defaults are escaped so that a quote in the designer's text cannot end the
    // literal early and break (or change) the statement.
    auto quotedDefault = [&](const QString& d) {
        return QStringLiteral(" DEFAULT '") + SqlEscape(d, BackslashEscapes(mySql)) + u'\'';
    };

    auto id = [&](const QString& name) { return QuoteIdentifier(name, q); };
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + id(t) +
                  (mySql ? QStringLiteral(" (id INTEGER NOT NULL PRIMARY KEY AUTO_INCREMENT")
                         : QStringLiteral(" (id INTEGER PRIMARY KEY ASC AUTOINCREMENT"));
    for (const auto& [rawKey, value] : section.keys) {
        QString key = rawKey;
        // Plain columns are "_" (nullable) and "-" (NOT NULL); on MySQL a nullable column is
        // written with an explicit NULL, on SQLite nothing is added.
        if (key.startsWith(u'_') || key.startsWith(u'-')) {
            const bool required = key.startsWith(u'-');
            const QString c = columnType(value, mySql);
            const QString n = required ? QStringLiteral(" NOT NULL")
                                       : (mySql ? QStringLiteral(" NULL") : QString());
            key.remove(0, 1);
            const QString d = defaultOf(key);
            QString def;
            // Only TEXT columns and SQLite blobs get a quoted default; any other type takes the
            // option text as written, so "@qty" set to 0 gives DEFAULT 0.
            if (!d.isEmpty())
                def = sameType(value, "TEXT") || c == QLatin1String("BLOB")
                          ? quotedDefault(d)
                          : QStringLiteral(" DEFAULT ") + d;
            // On MySQL, TEXT and MEDIUMBLOB columns get no default at all, so the option is
            // dropped for them.
            if (mySql && (sameType(c, "TEXT") || c == QLatin1String("MEDIUMBLOB")))
                def.clear();
            sql += QStringLiteral(", ") + id(key) + u' ' + c + n + def;
            // A file or picture column is followed by its name column; on SQLite that column
            // repeats the blob's nullability and default, on MySQL only its nullability.
            if (c == QLatin1String("BLOB"))
                sql += QStringLiteral(", ") + id(key + QStringLiteral("_filename")) +
                       QStringLiteral(" TEXT") + n + def;
            else if (c == QLatin1String("MEDIUMBLOB"))
                sql += QStringLiteral(", ") + id(key + QStringLiteral("_filename")) +
                       QStringLiteral(" TEXT") + n;
        }
        // Foreign-key columns are plain integers here; their REFERENCES clauses come in the second
        // pass so that they follow every column.
        if (!key.isEmpty() && isForeignKeyPrefix(key[0])) {
            const bool required = key[0] == u'+' || key[0] == u'~';
            const QString n = required ? QStringLiteral(" NOT NULL")
                                       : (mySql ? QStringLiteral(" NULL") : QString());
            key.remove(0, 1);
            const QString d = defaultOf(key);
            sql += QStringLiteral(", ") + id(key) + QStringLiteral(" INTEGER") + n +
                   (d.isEmpty() ? QString() : quotedDefault(d));
        }
        // "*" counter columns are nullable integers without a default.
        if (key.startsWith(u'*')) {
            key.remove(0, 1);
            sql += QStringLiteral(", ") + id(key) + QStringLiteral(" INTEGER");
        }
    }
    for (const auto& [key, referenced] : section.keys) {
        if (key.isEmpty() || !isForeignKeyPrefix(key[0]))
            continue;
        const QString f = key.mid(1);
        // "^" and "~" cascade; ">" and "+" leave the engine's default action on delete.
        const bool cascade = key[0] == u'^' || key[0] == u'~';
        sql += QStringLiteral(", ");
        // MySQL gets a named constraint "<table>_<column>": table orders with key ">customer"
        // gives orders_customer.
        if (mySql)
            sql += QStringLiteral("CONSTRAINT ") + id(t + u'_' + f) + u' ';
        sql += QStringLiteral("FOREIGN KEY(") + id(f) + QStringLiteral(") REFERENCES ") +
               id(referenced) + QStringLiteral("(id)");
        if (cascade)
            sql += QStringLiteral(" ON DELETE CASCADE");
    }
    sql += mySql ? QStringLiteral(") ENGINE=INNODB DEFAULT CHARACTER SET=utf8;")
                 : QStringLiteral(");");
    return sql;
}

} // namespace

QStringList BuildCreateTableStatements(const IniDocument& schema, DbEngine engine,
                                       const QString& table) {
    QStringList statements;
    for (const IniDocument::Section& section : schema.sections()) {
        // An empty table name keeps every section; otherwise the match ignores letter case, and
        // each matching section gives its own statement.
        if (!table.isEmpty() && section.name.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        statements << statementFor(section, engine == DbEngine::MySql);
    }
    return statements;
}

QStringList BuildCreateTableStatements(const QString& path, DbEngine engine, const QString& table) {
    return BuildCreateTableStatements(IniDocument::load(path), engine, table);
}

QStringList BuildCreateTableStatements(const QString& path, const QString& table) {
    return BuildCreateTableStatements(path, appState().IsMySQL ? DbEngine::MySql : DbEngine::Sqlite,
                                      table);
}

} // namespace orv
