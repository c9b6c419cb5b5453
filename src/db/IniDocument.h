// An INI file held in memory with the order of its sections and keys, as tables.ini needs:
// the order of the keys is the order of the columns.
//
// Reading rules: UTF-8 with or without a byte-order mark; lines are trimmed; empty lines and
// lines starting with ";" are skipped; "[name]" starts a section; "key=value" is split at the
// first "=" and both sides are trimmed. A line without "=" (or a key before the first section)
// is not a key: it is skipped and noted in problems() with its line number. A section that
// appears twice continues the first one. Section and key lookups ignore letter case; when a key
// appears twice in a section, lookups see the first one.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace orv {

class IniDocument {
public:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> keys; // in file order
        QList<int> keyLines;                 // 1-based line of each key, same order
        int line = 0;                        // 1-based line of the first [name]
    };

    // Reads `path`. A missing or unreadable file gives an empty document; exists() tells which
    // and problems() says why when the file exists but cannot be read.
    static IniDocument load(const QString& path);
    // Parses `text` (already decoded); `sourceName` names it in problems().
    static IniDocument parse(const QString& text, const QString& sourceName);

    bool exists() const { return exists_; }
    const QList<Section>& sections() const { return sections_; }
    // The section named `name` (letter case ignored), or nullptr.
    const Section* section(const QString& name) const;
    // The value of `key` in `section`, or nothing when either is absent.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // Messages of the form "<file>:<line>: <what was expected>".
    const QStringList& problems() const { return problems_; }

private:
    QList<Section> sections_;
    QStringList problems_;
    bool exists_ = false;
};

} // namespace orv
