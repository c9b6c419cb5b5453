// An INI file used the way the classic profile functions use one.
//
// Every read opens the file as it is on disk now, and every write goes straight back to disk,
// so two parts of the program (or the program and a person with an editor) never work from
// stale copies. Section and key names are compared without regard to letter case; the first
// section and the first key of a name win, as they do for the profile functions. A write
// touches only the line it changes: comments, blank lines, other sections, the order of keys,
// the line endings and the byte-order mark all stay as they were. A missing file reads as
// empty (every read gives its default) and is created by the first write.
//
// Encoding: a UTF-8 or UTF-16 (LE/BE) byte-order mark is honoured and kept; a file without one
// is read as UTF-8 when it is valid UTF-8 and byte for byte (Latin-1) otherwise, so that a
// file in some other 8-bit code page survives a write unchanged outside the written line.
//
// Values: surrounding blanks are dropped, and a value written between matching single or double
// quotes is read without them. Integers are decimal or hexadecimal ("$1F", "0x1F"); a value that
// does not parse gives the default. Booleans are integers, any non-zero value meaning true,
// and are written as "1" and "0".
#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace orv {

class ProfileIni {
public:
    explicit ProfileIni(QString path);

    const QString& path() const { return path_; }

    // Reads. A missing file, section or key gives `defaultValue`; a key present with an
    // empty value gives an empty text, not the default.
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    bool valueExists(const QString& section, const QString& key) const;
    bool sectionExists(const QString& section) const;
    // Key names of `section` in file order (as spelled in the file).
    QStringList readSection(const QString& section) const;
    // Every key of `section` with its value (as readString gives it), keyed by the key in
    // lower case, the first of a name winning: one read for callers that need many keys.
    QHash<QString, QString> readSectionValues(const QString& section) const;

    // Writes. Each returns false when the file exists but cannot be read (it is then left
    // alone rather than replaced by the written lines) or cannot be written, or when a
    // name or value cannot be represented in an INI line (a line break anywhere, "=" in a
    // key, "]" in a section name, an empty name); errorString() then says why and the file
    // is unchanged.
    bool writeString(const QString& section, const QString& key, const QString& value);
    // Several keys of one section in one rewrite of the file (same result as writing them
    // one by one, in order).
    bool writeStrings(const QString& section, const QList<QPair<QString, QString>>& values);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);
    // Removes the first line of `key` in `section`; succeeding when there is none.
    bool deleteKey(const QString& section, const QString& key);
    // Removes the section's header and every line up to the next section.
    bool eraseSection(const QString& section);

    // Why the last write failed; empty after a successful one.
    const QString& errorString() const { return error_; }

    // Parses an integer the way the settings readers expect (see the header comment).
    static bool parseInteger(const QString& text, int* value);

private:
    bool unreadable();

    QString path_;
    QString error_;
};

} // namespace orv
