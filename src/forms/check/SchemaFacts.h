// What tables.ini declares, as the project check needs it: tables, their fields with kind and
// type, foreign keys with their targets, and the places in the file. Read once from the file;
// names compare without letter case, as the runtime's schema lookups do.
#pragma once

#include "forms/LoadProblem.h"

#include <QList>
#include <QString>

#include <optional>

namespace orv::check {

struct FieldFact {
    QString name;     // without its prefix character
    QChar prefix;     // '_', '-', '>', '+', '^', '~', '*' or '%'
    QString type;     // upper case: the declared type; INTEGER for foreign keys; CALC for '%'
    QString refTable; // foreign keys: the table referred to
    int line = 0;

    bool isForeignKey() const;
    // IMAGE and FILE columns have a "<name>_filename" companion column.
    bool hasFileNameColumn() const { return type == u"IMAGE" || type == u"FILE"; }
};

struct TableFact {
    QString name;
    bool isDictionary = false;
    int line = 0;
    QList<FieldFact> fields;

    // The field declared under that name, or nullptr.
    const FieldFact* field(const QString& name) const;
    // True for a declared field and for the columns every table or field brings with it: id,
    // and "<f>_filename" of an IMAGE or FILE field f.
    bool hasColumn(const QString& name) const;
    bool hasCounter() const { return field(QStringLiteral("record_count")) != nullptr; }
};

class SchemaFacts {
public:
    // Reads `path`; a missing file gives no tables (exists() false).
    static SchemaFacts load(const QString& path);

    bool exists() const { return exists_; }
    const QString& path() const { return path_; }
    const QList<TableFact>& tables() const { return tables_; }
    const TableFact* table(const QString& name) const;

    // The file's own problems: lines that are not keys, keys without a kind, foreign keys to
    // undeclared tables, counters not named record_count.
    QList<LoadProblem> problems() const { return problems_; }

private:
    QString path_;
    bool exists_ = false;
    QList<TableFact> tables_;
    QList<LoadProblem> problems_;
};

} // namespace orv::check
