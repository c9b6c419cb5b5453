#include "core/settings/ProfileIni.h"

#include <QFile>
#include <QSaveFile>
#include <QStringConverter>

namespace orv {

namespace {

enum class TextEncoding { Utf8, Utf8Bom, Utf16LeBom, Utf16BeBom, Latin1 };

struct Line {
    QString text;
    QString eol; // the line's own terminator: "\r\n", "\n" or "" (last line without one)
};

// The file as lines, with what is needed to write it back in the same form.
struct Document {
    QList<Line> lines;
    TextEncoding encoding = TextEncoding::Utf8;
    QString eol = QStringLiteral("\n"); // terminator for lines we add: the file's first one
};

bool startsWith(const QByteArray& data, std::initializer_list<unsigned char> bytes) {
    if (data.size() < qsizetype(bytes.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char b : bytes)
        if (static_cast<unsigned char>(data[i++]) != b)
            return false;
    return true;
}

QString decode(const QByteArray& data, TextEncoding* encoding) {
    if (startsWith(data, {0xEF, 0xBB, 0xBF})) {
        *encoding = TextEncoding::Utf8Bom;
        return QString::fromUtf8(data.mid(3));
    }
    if (startsWith(data, {0xFF, 0xFE}) || startsWith(data, {0xFE, 0xFF})) {
        const bool le = static_cast<unsigned char>(data[0]) == 0xFF;
        *encoding = le ? TextEncoding::Utf16LeBom : TextEncoding::Utf16BeBom;
        QStringDecoder dec(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return dec(data.mid(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8(data);
    if (!utf8.hasError()) {
        *encoding = TextEncoding::Utf8;
        return text;
    }
    *encoding = TextEncoding::Latin1;
    return QString::fromLatin1(data);
}

QByteArray encode(const QString& text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TextEncoding::Utf16LeBom:
    case TextEncoding::Utf16BeBom: {
        const bool le = encoding == TextEncoding::Utf16LeBom;
        QStringEncoder enc(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           QStringConverter::Flag::WriteBom);
        return enc(text);
    }
    case TextEncoding::Latin1:
        return text.toLatin1();
    }
    return {};
}

// Reads the file into lines; a missing or unreadable file is an empty document. `readable`
// (when given) tells a writer whether the document really is the file: false when the file
// exists but cannot be read, which a write must not replace by its few lines.
Document load(const QString& path, bool* readable = nullptr) {
    Document doc;
    QFile file(path);
    if (readable)
        *readable = true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (readable)
            *readable = !file.exists();
        return doc;
    }
    const QString text = decode(file.readAll(), &doc.encoding);
    bool eolSeen = false;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype nl = text.indexOf(u'\n', start);
        Line line;
        if (nl < 0) {
            line.text = text.mid(start);
            start = text.size();
        } else {
            const bool crlf = nl > start && text[nl - 1] == u'\r';
            line.text = text.mid(start, nl - start - (crlf ? 1 : 0));
            line.eol = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
            if (!eolSeen) {
                doc.eol = line.eol;
                eolSeen = true;
            }
            start = nl + 1;
        }
        doc.lines.append(line);
    }
    return doc;
}

bool isComment(const QString& trimmed) {
    return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

// Whether `text` is a section header ("[name]", blanks allowed around); its name goes to `name`.
bool isHeader(const QString& text, QString* name) {
    const QString t = text.trimmed();
    if (!t.startsWith(u'['))
        return false;
    const qsizetype close = t.indexOf(u']');
    *name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    return true;
}

// Splits a key line into its key and raw value; false for blank, comment and header lines
// and for lines without "=".
bool splitKeyLine(const QString& text, QString* key, QString* value) {
    const QString t = text.trimmed();
    if (t.isEmpty() || isComment(t) || t.startsWith(u'['))
        return false;
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    if (key->isEmpty())
        return false;
    if (value)
        *value = t.mid(eq + 1).trimmed();
    return true;
}

QString unquote(const QString& value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// Line range [begin, end) of the first section named `name`: begin is the header line.
struct Range {
    qsizetype begin = -1;
    qsizetype end = -1;
    bool found() const { return begin >= 0; }
};

Range findSection(const Document& doc, const QString& name) {
    Range r;
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        QString s;
        if (!isHeader(doc.lines[i].text, &s))
            continue;
        if (r.found()) {
            r.end = i;
            return r;
        }
        if (s.compare(name, Qt::CaseInsensitive) == 0)
            r.begin = i;
    }
    if (r.found())
        r.end = doc.lines.size();
    return r;
}

qsizetype findKey(const Document& doc, const Range& r, const QString& key, QString* value) {
    if (!r.found())
        return -1;
    for (qsizetype i = r.begin + 1; i < r.end; ++i) {
        QString k;
        if (splitKeyLine(doc.lines[i].text, &k, value) && k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool hasLineBreak(const QString& s) {
    return s.contains(u'\n') || s.contains(u'\r');
}

QString checkNames(const QString& section, const QString& key) {
    if (section.trimmed().isEmpty() || section.contains(u']') || hasLineBreak(section))
        return QStringLiteral("invalid section name \"%1\"").arg(section);
    if (key.isNull())
        return {};
    const QString k = key.trimmed();
    if (k.isEmpty() || k.contains(u'=') || k.startsWith(u'[') || isComment(k) || hasLineBreak(key))
        return QStringLiteral("invalid key name \"%1\"").arg(key);
    return {};
}

// Appends a line after `index` (or at the end when index is the last line), making sure the
// line before it is terminated.
void insertLine(Document& doc, qsizetype at, const QString& text) {
    if (at > 0 && doc.lines[at - 1].eol.isEmpty())
        doc.lines[at - 1].eol = doc.eol;
    doc.lines.insert(at, Line{text, doc.eol});
}

void setKey(Document& doc, const QString& section, const QString& key, const QString& value) {
    Range r = findSection(doc, section);
    if (!r.found()) {
        insertLine(doc, doc.lines.size(), QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        r = Range{doc.lines.size() - 1, doc.lines.size()};
    }
    const qsizetype existing = findKey(doc, r, key, nullptr);
    if (existing >= 0) {
        QString spelled;
        splitKeyLine(doc.lines[existing].text, &spelled, nullptr);
        doc.lines[existing].text = spelled + QLatin1Char('=') + value;
        return;
    }
    // After the section's last non-blank line, so blank lines before the next header stay put.
    qsizetype at = r.end;
    while (at - 1 > r.begin && doc.lines[at - 1].text.trimmed().isEmpty())
        --at;
    insertLine(doc, at, key.trimmed() + QLatin1Char('=') + value);
}

} // namespace

ProfileIni::ProfileIni(QString path) : path_(std::move(path)) {}

QString ProfileIni::readString(const QString& section, const QString& key,
                               const QString& defaultValue) const {
    const Document doc = load(path_);
    QString value;
    if (findKey(doc, findSection(doc, section), key, &value) < 0)
        return defaultValue;
    return unquote(value);
}

bool ProfileIni::parseInteger(const QString& text, int* value) {
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.front() == u'-';
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty() || t.startsWith(u'-') || t.startsWith(u'+'))
        return false;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, base);
    if (!ok)
        return false;
    const qlonglong signedValue = negative ? -v : v;
    // Hexadecimal texts may spell the full 32-bit pattern ("$FFFFFFFF" is -1).
    if (base == 16 && !negative && v <= 0xFFFFFFFFLL) {
        *value = static_cast<int>(static_cast<quint32>(v));
        return true;
    }
    if (signedValue < INT_MIN || signedValue > INT_MAX)
        return false;
    *value = static_cast<int>(signedValue);
    return true;
}

int ProfileIni::readInteger(const QString& section, const QString& key, int defaultValue) const {
    int value = 0;
    return parseInteger(readString(section, key), &value) ? value : defaultValue;
}

bool ProfileIni::readBool(const QString& section, const QString& key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool ProfileIni::valueExists(const QString& section, const QString& key) const {
    const Document doc = load(path_);
    return findKey(doc, findSection(doc, section), key, nullptr) >= 0;
}

bool ProfileIni::sectionExists(const QString& section) const {
    return findSection(load(path_), section).found();
}

QStringList ProfileIni::readSection(const QString& section) const {
    const Document doc = load(path_);
    const Range r = findSection(doc, section);
    QStringList keys;
    if (!r.found())
        return keys;
    for (qsizetype i = r.begin + 1; i < r.end; ++i) {
        QString k;
        if (splitKeyLine(doc.lines[i].text, &k, nullptr))
            keys << k;
    }
    return keys;
}

QHash<QString, QString> ProfileIni::readSectionValues(const QString& section) const {
    const Document doc = load(path_);
    const Range r = findSection(doc, section);
    QHash<QString, QString> values;
    if (!r.found())
        return values;
    for (qsizetype i = r.begin + 1; i < r.end; ++i) {
        QString k;
        QString v;
        if (splitKeyLine(doc.lines[i].text, &k, &v) && !values.contains(k.toLower()))
            values.insert(k.toLower(), unquote(v));
    }
    return values;
}

namespace {

// Writes `doc` over `path` through a temporary file in the same folder, flushed to disk and
// renamed over the file only once complete, so a failed write (a full disk, a read-only
// folder) leaves the old file as it was. There is deliberately no fallback to writing the file
// in place when the folder refuses the temporary file: that would truncate the file first and
// lose it on a later write error.
bool save(const QString& path, const Document& doc, QString* error) {
    QString text;
    for (const Line& l : doc.lines)
        text += l.text + l.eol;
    if (doc.encoding == TextEncoding::Latin1) {
        for (const QChar c : text) {
            if (c.unicode() > 0xFF) {
                *error = QStringLiteral("%1: the text cannot be written in the file's 8-bit "
                                        "encoding")
                             .arg(path);
                return false;
            }
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = encode(text, doc.encoding);
    if (file.write(bytes) != bytes.size()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

bool ProfileIni::unreadable() {
    error_ = QStringLiteral("%1: the file exists but cannot be read").arg(path_);
    return false;
}

bool ProfileIni::writeStrings(const QString& section,
                              const QList<QPair<QString, QString>>& values) {
    error_.clear();
    for (const auto& [key, value] : values) {
        error_ = checkNames(section, key);
        if (error_.isEmpty() && hasLineBreak(value))
            error_ = QStringLiteral("the value of \"%1\" contains a line break").arg(key);
        if (!error_.isEmpty()) {
            error_ = path_ + QStringLiteral(": ") + error_;
            return false;
        }
    }
    bool readable = false;
    Document doc = load(path_, &readable);
    if (!readable)
        return unreadable();
    for (const auto& [key, value] : values)
        setKey(doc, section, key, value);
    return save(path_, doc, &error_);
}

bool ProfileIni::writeString(const QString& section, const QString& key, const QString& value) {
    return writeStrings(section, {{key, value}});
}

bool ProfileIni::writeInteger(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

bool ProfileIni::writeBool(const QString& section, const QString& key, bool value) {
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool ProfileIni::deleteKey(const QString& section, const QString& key) {
    error_.clear();
    bool readable = false;
    Document doc = load(path_, &readable);
    if (!readable)
        return unreadable();
    const qsizetype line = findKey(doc, findSection(doc, section), key, nullptr);
    if (line < 0)
        return true;
    doc.lines.removeAt(line);
    return save(path_, doc, &error_);
}

bool ProfileIni::eraseSection(const QString& section) {
    error_.clear();
    bool readable = false;
    Document doc = load(path_, &readable);
    if (!readable)
        return unreadable();
    const Range r = findSection(doc, section);
    if (!r.found())
        return true;
    doc.lines.remove(r.begin, r.end - r.begin);
    return save(path_, doc, &error_);
}

} // namespace orv
