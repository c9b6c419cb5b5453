/*
 * Reads an INI file into ordered sections and keys. load deals with the file itself (missing,
 * unreadable, byte-order mark) and passes the decoded text to parse, which walks it line by line
 * and records problems with their line numbers. section and value then look names up, ignoring
 * letter case.
 */
#include "db/IniDocument.h"

#include <QFile>

namespace orv {

IniDocument IniDocument::load(const QString& path) {
    QFile file(path);
    // A missing file is not a problem: the empty document has exists() false and no problems.
    if (!file.exists())
        return {};
    // A file that exists but cannot be opened also leaves exists() false, with the reason in
    // problems().
    if (!file.open(QIODevice::ReadOnly)) {
        IniDocument doc;
        doc.problems_ << QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString());
        return doc;
    }
    QByteArray bytes = file.readAll();
    // The UTF-8 byte-order mark is dropped so that it does not become part of the first section
    // name or key.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    IniDocument doc = parse(QString::fromUtf8(bytes), path);
    doc.exists_ = true;
    return doc;
}

IniDocument IniDocument::parse(const QString& text, const QString& sourceName) {
    IniDocument doc;
    // parse marks the document as existing by itself, so text parsed without a file also reports
    // exists().
    doc.exists_ = true;
    Section* current = nullptr;
    // Splitting at '\n' alone leaves a '\r' at the end of Windows lines; the trim below removes
    // it.
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            current = nullptr;
            // A repeated section name finds the earlier Section, so its keys continue that one and
            // its recorded line stays the first.
            for (Section& s : doc.sections_)
                if (s.name.compare(name, Qt::CaseInsensitive) == 0)
                    current = &s;
            if (!current) {
                // current points into sections_, which grows only here, at a header line, where
                // current is set afresh; so the pointer is never used after the list may have
                // moved.
                doc.sections_.append({name, {}, {}, int(i + 1)});
                current = &doc.sections_.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // eq is 0 for a line such as "=x", so an empty key is reported just like a line with no
        // '='.
        if (eq <= 0) {
            doc.problems_ << QStringLiteral("%1:%2: expected name=value, found \"%3\"")
                                 .arg(sourceName)
                                 .arg(i + 1)
                                 .arg(line);
            continue;
        }
        if (!current) {
            doc.problems_ << QStringLiteral("%1:%2: expected a [section] before \"%3\"")
                                 .arg(sourceName)
                                 .arg(i + 1)
                                 .arg(line);
            continue;
        }
        // Only the first '=' splits: "a=b=c" gives key "a" and value "b=c". keyLines grows in step
        // with keys.
        current->keys.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
        current->keyLines.append(int(i + 1));
    }
    return doc;
}

const IniDocument::Section* IniDocument::section(const QString& name) const {
    for (const Section& s : sections_)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

std::optional<QString> IniDocument::value(const QString& sectionName, const QString& key) const {
    const Section* s = section(sectionName);
    if (!s)
        return std::nullopt;
    // The first matching key wins; later duplicates stay in keys but are never returned here.
    for (const auto& kv : s->keys)
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
            return kv.second;
    return std::nullopt;
}

} // namespace orv
