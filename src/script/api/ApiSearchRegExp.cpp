// TSearchObj (file search with wildcards and attributes) and TRegExp (Perl-compatible regular
// expressions over PCRE2, every match of a text with its groups).
#include "script/api/ApiParts.h"
#include "script/api/DataClasses.h"

#include "core/rtl/RtlDateTime.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

namespace orv::scriptapi {

namespace {

// ---- TSearchObj ------------------------------------------------------------------------------

// The operating system's codes FindFirst and FindNext answer with.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kNoMoreFiles = 18;
// File attribute bits as scripts know them.
constexpr int faReadOnly = 1, faHidden = 2, faSysFile = 4, faVolumeId = 8, faDirectory = 16,
              faArchive = 32, faSymLink = 1024;

struct FoundEntry {
    QString name;
    qint64 size = 0;
    int attr = 0;
    QDateTime written;
};

struct SearchObj {
    QList<FoundEntry> entries; // what the search found, in order
    qsizetype next = 0;        // the entry FindNext gives
    FoundEntry current;
};

int attributesOf(const QFileInfo& info) {
    int attr = 0;
    if (info.isDir())
        attr |= faDirectory;
    else
        attr |= faArchive; // what a file system that keeps the bit shows for an ordinary file
    if (info.fileName().startsWith(u'.') && info.fileName() != QLatin1String(".") &&
        info.fileName() != QLatin1String(".."))
        attr |= faHidden;
    if (!info.isWritable())
        attr |= faReadOnly;
    if (info.isSymLink())
        attr |= faSymLink;
    return attr;
}

// The wildcard part of a search path as a pattern: "*" any run, "?" one character; "*.*"
// means every name, with or without a dot. Letter case is ignored, as scripts expect.
QRegularExpression wildcardPattern(QString pattern) {
    if (pattern == QLatin1String("*.*") || pattern.isEmpty())
        pattern = QStringLiteral("*");
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                              QRegularExpression::CaseInsensitiveOption);
}

// FindFirst: every entry of the folder of `path` whose name matches its last part and whose
// special attributes (hidden, system, folder) are all asked for in `attr`.
int findFirst(SearchObj& s, const QString& path, int attr) {
    s.entries.clear();
    s.next = 0;
    QString native = path;
    native.replace(u'\\', u'/');
    const qsizetype cut = native.lastIndexOf(u'/');
    const QString folder =
        cut < 0 ? QStringLiteral(".") : (cut == 0 ? QStringLiteral("/") : native.left(cut));
    const QRegularExpression pattern = wildcardPattern(native.mid(cut + 1));
    QDir dir(folder);
    if (!dir.exists())
        return kPathNotFound;
    const int special = faHidden | faSysFile | faVolumeId | faDirectory;
    const QFileInfoList list = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System,
                                                 QDir::Name | QDir::IgnoreCase | QDir::DirsFirst);
    for (const QFileInfo& info : list) {
        if (!pattern.match(info.fileName()).hasMatch())
            continue;
        const int a = attributesOf(info);
        if ((a & special & ~attr) != 0)
            continue;
        s.entries.append({info.fileName(), info.isDir() ? 0 : info.size(), a,
                          info.lastModified().toLocalTime()});
    }
    if (s.entries.isEmpty())
        return kFileNotFound;
    s.current = s.entries[0];
    s.next = 1;
    return 0;
}

// The date and time packed as the file-date form: bits 25.. year - 1980, 21.. month, 16.. day,
// 11.. hour, 5.. minute, 0.. seconds / 2.
int packedFileDate(const QDateTime& t) {
    if (!t.isValid() || t.date().year() < 1980)
        return 0;
    const QDate d = t.date();
    const QTime h = t.time();
    const quint32 v = quint32(d.year() - 1980) << 25 | quint32(d.month()) << 21 |
                      quint32(d.day()) << 16 | quint32(h.hour()) << 11 | quint32(h.minute()) << 5 |
                      quint32(h.second() / 2);
    return int(v);
}

void registerSearchObj(ScriptRegistry& r) {
    ScriptClass& s = r.addClass("TSearchObj", "TObject");
    auto obj = [](const NativeCall& c) -> SearchObj& { return *c.instance<SearchObj>(); };
    auto noWrite = [](NativeCall&) { return Value(); }; // read-only in effect
    s.constructor("constructor Create",
                  [](NativeCall& c) { return c.cls->wrapOwned(new SearchObj); });
    s.method("function FindFirst(const Path: string; Attr: Integer): Integer",
             [obj](NativeCall& c) { return num(findFirst(obj(c), S(c, 0), int(I(c, 1)))); });
    s.method("function FindNext: Integer", [obj](NativeCall& c) {
        SearchObj& o = obj(c);
        if (o.next >= o.entries.size())
            return num(kNoMoreFiles);
        o.current = o.entries[o.next++];
        return num(0);
    });
    s.method("procedure FindClose", [obj](NativeCall& c) {
        obj(c).entries.clear();
        obj(c).next = 0;
        return Value();
    });
    s.property(
        "Name", "String", [obj](NativeCall& c) { return str(obj(c).current.name); }, noWrite);
    s.property(
        "Size", "Int64", [obj](NativeCall& c) { return num(obj(c).current.size); }, noWrite);
    s.property(
        "Attr", "Integer", [obj](NativeCall& c) { return num(obj(c).current.attr); }, noWrite);
    s.property(
        "Time", "Integer",
        [obj](NativeCall& c) { return num(packedFileDate(obj(c).current.written)); }, noWrite);
    s.property(
        "DateTime", "TDateTime",
        [obj](NativeCall& c) {
            const QDateTime t = obj(c).current.written;
            return flt(t.isValid() ? rtl::FromQDateTime(t) : 0.0);
        },
        noWrite);
}

// ---- TRegExp ---------------------------------------------------------------------------------

struct CodeDeleter {
    void operator()(pcre2_code* p) const { pcre2_code_free(p); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};

struct RegExpObj {
    std::unique_ptr<pcre2_code, CodeDeleter> code;
    QString input;
    QList<QStringList> matches; // of the last successful Exec: whole match, then the groups
    qsizetype current = 0;
    Value matchList; // the TStringList `Match`, owned by this object
};

// Every non-overlapping match of `code` in `text`, left to right; an empty match is followed
// by a try at the same place that may not be empty, then by a step of one character.
QList<QStringList> allMatches(pcre2_code* code, const QString& text) {
    QList<QStringList> out;
    const QByteArray subject = text.toUtf8();
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> md(
        pcre2_match_data_create_from_pattern(code, nullptr));
    uint32_t groups = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
    const auto* s = reinterpret_cast<PCRE2_SPTR>(subject.constData());
    const PCRE2_SIZE length = PCRE2_SIZE(subject.size());
    PCRE2_SIZE start = 0;
    uint32_t options = 0;
    while (start <= length) {
        const int rc = pcre2_match(code, s, length, start, options, md.get(), nullptr);
        if (rc == PCRE2_ERROR_NOMATCH && options != 0) {
            // No non-empty match here: step over one whole UTF-8 character.
            options = 0;
            ++start;
            while (start < length && (uchar(subject[qsizetype(start)]) & 0xC0) == 0x80)
                ++start;
            continue;
        }
        if (rc < 0)
            break;
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.get());
        QStringList lines;
        for (uint32_t g = 0; g <= groups; ++g) {
            const bool set = g < uint32_t(rc) && ov[2 * g] != PCRE2_UNSET;
            lines << (set ? QString::fromUtf8(subject.constData() + ov[2 * g],
                                              qsizetype(ov[2 * g + 1] - ov[2 * g]))
                          : QString());
        }
        out.append(lines);
        start = ov[1];
        options = ov[0] == ov[1] ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
    }
    return out;
}

void fillMatch(RegExpObj& o) {
    callMember(o.matchList, "Clear");
    for (const QString& line : o.matches[o.current])
        callMember(o.matchList, "Add", {str(line)});
}

void registerRegExp(ScriptRegistry& r) {
    const ScriptRegistry* reg = &r;
    ScriptClass& x = r.addClass("TRegExp", "");
    auto obj = [](const NativeCall& c) -> RegExpObj& { return *c.instance<RegExpObj>(); };
    x.constructor("constructor Create(const RegExp: string)", [reg](NativeCall& c) {
        auto o = std::make_unique<RegExpObj>();
        const QByteArray pattern = S(c, 0).toUtf8();
        int error = 0;
        PCRE2_SIZE offset = 0;
        o->code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.constData()),
                                    PCRE2_SIZE(pattern.size()), PCRE2_UTF, &error, &offset,
                                    nullptr));
        if (!o->code) {
            PCRE2_UCHAR8 buffer[256];
            pcre2_get_error_message(error, buffer, sizeof buffer);
            script::raiseError("ERegularExpressionError",
                               QStringLiteral("Error in regular expression at offset %1: %2")
                                   .arg(offset)
                                   .arg(QString::fromUtf8(reinterpret_cast<char*>(buffer))));
        }
        const ScriptClass* list = reg->findClass("TStringList");
        NativeCall make;
        make.cls = list;
        o->matchList = list->findMember("Create")->call(make);
        return c.cls->wrapOwned(o.release());
    });
    for (const char* name : {"procedure Free", "procedure Destroy"})
        x.method(name, [](NativeCall& c) {
            if (c.self)
                c.self->destroy();
            return Value();
        });
    x.method("function Exec: boolean", [obj](NativeCall& c) {
        RegExpObj& o = obj(c);
        QList<QStringList> found = allMatches(o.code.get(), o.input);
        if (found.isEmpty())
            return boolean(false); // Match keeps its lines
        o.matches = std::move(found);
        o.current = 0;
        fillMatch(o);
        return boolean(true);
    });
    x.method("function ExecNext: boolean", [obj](NativeCall& c) {
        RegExpObj& o = obj(c);
        if (o.current + 1 >= o.matches.size())
            return boolean(false);
        ++o.current;
        fillMatch(o);
        return boolean(true);
    });
    x.property(
        "InputString", "String", [obj](NativeCall& c) { return str(obj(c).input); },
        [obj](NativeCall& c) {
            obj(c).input = toString(newValue(c));
            return Value();
        });
    x.property("Match", "TStringList", [obj](NativeCall& c) { return obj(c).matchList; });
}

} // namespace

void installSearchAndRegExpClasses(ScriptRegistry& r) {
    ScriptRegistry::global().addClass("ERegularExpressionError", "Exception");
    registerSearchObj(r);
    registerRegExp(r);
}

} // namespace orv::scriptapi
