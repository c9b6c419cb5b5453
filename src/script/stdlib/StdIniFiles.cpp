// TIniFile (every write goes to the file) and TMemIniFile (in memory until UpdateFile), with
// UTF-8 files and case-insensitive section and key names, as the platform's INI files behave.
#include "script/stdlib/StandardLibrary.h"
#include "script/stdlib/StdHelpers.h"

#include "core/rtl/Rtl.h"

#include <QFile>
#include <QSaveFile>

namespace orv::script {

namespace {

using namespace std_detail;

// Holds one file's contents in memory: sections and their keys keep file order, lookups are linear
// and case-insensitive, and a name keeps the spelling it was first stored with.
struct IniData {
    struct Section {
        QString name;
        std::vector<std::pair<QString, QString>> keys;
    };
    QString fileName;
    bool writeThrough = false; // TIniFile
    std::vector<Section> sections;

    // Returns the first section whose name matches in any case, or nullptr.
    Section* find(const QString& name) {
        for (Section& s : sections)
            if (s.name.compare(name, Qt::CaseInsensitive) == 0)
                return &s;
        return nullptr;
    }
    // Duplicate keys can exist after loading a file that repeats one; only the first is seen here.
    std::pair<QString, QString>* key(const QString& section, const QString& ident) {
        if (Section* s = find(section))
            for (auto& kv : s->keys)
                if (kv.first.compare(ident, Qt::CaseInsensitive) == 0)
                    return &kv;
        return nullptr;
    }
    // Sections are cleared first, so a missing or unreadable file leaves an empty file in memory;
    // a UTF-8 byte order mark is dropped before decoding.
    void load() {
        sections.clear();
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            return; // a missing file reads as empty, as with the platform's INI files
        QByteArray data = f.readAll();
        if (data.startsWith("\xEF\xBB\xBF"))
            data.remove(0, 3);
        setText(QString::fromUtf8(data));
    }
    // Parses INI text line by line: lines are trimmed, which also removes a trailing carriage
    // return, blank lines and ';' comments are skipped, a repeated [Section] header continues the
    // existing section, key lines before any header are dropped, and a line without '=' is a key
    // with an empty value; 'Key = v' gives key 'Key' and value ' v', since only the name is
    // trimmed after the split.
    void setText(const QString& text) {
        sections.clear();
        Section* cur = nullptr;
        for (QString line : text.split(u'\n')) {
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith(u';'))
                continue;
            if (line.startsWith(u'[') && line.endsWith(u']')) {
                const QString name = line.mid(1, line.size() - 2).trimmed();
                cur = find(name);
                if (!cur) {
                    sections.push_back({name, {}});
                    cur = &sections.back();
                }
                continue;
            }
            if (!cur)
                continue;
            const int eq = line.indexOf(u'=');
            if (eq < 0)
                cur->keys.emplace_back(line, QString());
            else
                cur->keys.emplace_back(line.left(eq).trimmed(), line.mid(eq + 1));
        }
    }
    // Writes every section, an empty one as a bare header, each followed by a blank line, so
    // section A with k=v becomes the lines '[A]', 'k=v' and an empty line.
    QString text() const {
        QString out;
        for (const Section& s : sections) {
            out += "[" + s.name + "]\n";
            for (const auto& kv : s.keys)
                out += kv.first + "=" + kv.second + "\n";
            out += "\n";
        }
        return out;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place; either failure raises EIniFileException.
    void save() const {
        QSaveFile f(fileName);
        if (!f.open(QIODevice::WriteOnly))
            raiseError("EIniFileException", "Unable to write to " + fileName);
        f.write(text().toUtf8());
        if (!f.commit())
            raiseError("EIniFileException", "Unable to write to " + fileName);
    }
    // A key present with an empty value returns the empty string, not def.
    QString read(const QString& section, const QString& ident, const QString& def) {
        auto* kv = key(section, ident);
        return kv ? kv->second : def;
    }
    // Changes the first matching key, or appends the key, creating the section at the end when
    // needed; TIniFile then rewrites the whole file.
    void write(const QString& section, const QString& ident, const QString& value) {
        if (auto* kv = key(section, ident)) {
            kv->second = value;
        } else {
            Section* s = find(section);
            if (!s) {
                sections.push_back({section, {}});
                s = &sections.back();
            }
            s->keys.emplace_back(ident, value);
        }
        if (writeThrough)
            save();
    }
};

// Reads the IniData that the constructors below attached to the script object.
IniData& ini(const NativeCall& c) {
    return *c.instance<IniData>();
}

// Fills the TStrings object in argument `i` with `lines`, through its own Clear/Add methods.
void fillStrings(NativeCall& c, int i, const QStringList& lines) {
    ObjBox* box = toObject(c.arg(i));
    if (!box || !box->instance())
        raiseError("EAccessViolation", "String list is nil");
    const ClassMember* clear = box->scriptClass()->findMember("Clear");
    const ClassMember* add = box->scriptClass()->findMember("Add");
    if (!clear || !add)
        raiseError("EConvertError", "A string list is expected");
    NativeCall call;
    call.self = box;
    clear->call(call);
    // One call record is reused; each Add points it at a fresh one-element argument that lives for
    // that iteration.
    for (const QString& l : lines) {
        Value v = Value::fromString(l);
        call.args = &v;
        call.argc = 1;
        add->call(call);
    }
}

// Registered on TCustomIniFile, so TIniFile and TMemIniFile share all these methods and differ
// here only through writeThrough.
void registerIni(ScriptClass& k) {
    k.method("function ReadString(const Section, Ident, Default: String): String",
             [](NativeCall& c) { return str(ini(c).read(S(c, 0), S(c, 1), S(c, 2))); });
    k.method("procedure WriteString(const Section, Ident, Value: String)", [](NativeCall& c) {
        ini(c).write(S(c, 0), S(c, 1), S(c, 2));
        return Value();
    });
    k.method("function ReadInteger(const Section, Ident: String; Default: Integer): Integer",
             [](NativeCall& c) {
                 qint64 v;
                 // A missing key and text that is not an integer both give Default.
                 return num(
                     rtl::TryStrToInt(ini(c).read(S(c, 0), S(c, 1), QString()), v) ? v : I(c, 2));
             });
    k.method("procedure WriteInteger(const Section, Ident: String; Value: Integer)",
             [](NativeCall& c) {
                 ini(c).write(S(c, 0), S(c, 1), QString::number(I(c, 2)));
                 return Value();
             });
    k.method("function ReadBool(const Section, Ident: String; Default: Boolean): Boolean",
             [](NativeCall& c) {
                 qint64 v;
                 // Booleans are read as integers: '1' gives True, '0' False, and text such as
                 // 'true' falls back to Default.
                 return boolean(rtl::TryStrToInt(ini(c).read(S(c, 0), S(c, 1), QString()), v)
                                    ? v != 0
                                    : B(c, 2));
             });
    k.method("procedure WriteBool(const Section, Ident: String; Value: Boolean)",
             [](NativeCall& c) {
                 // Stored as 1 or 0, the form ReadBool reads back.
                 ini(c).write(S(c, 0), S(c, 1), B(c, 2) ? "1" : "0");
                 return Value();
             });
    k.method("function ReadFloat(const Section, Name: String; Default: Double): Double",
             [](NativeCall& c) {
                 double d;
                 return flt(rtl::TryStrToFloat(ini(c).read(S(c, 0), S(c, 1), QString()), d,
                                               formatSettings())
                                ? d
                                : F(c, 2));
             });
    k.method("procedure WriteFloat(const Section, Name: String; Value: Double)", [](NativeCall& c) {
        ini(c).write(S(c, 0), S(c, 1), rtl::FloatToStr(F(c, 2), formatSettings()));
        return Value();
    });
    using Parse = bool (*)(const QString&, double&, const FormatSettings&);
    using Print = QString (*)(double, const FormatSettings&);
    // Registers a Read and Write pair for one date kind, e.g. ReadDate and WriteDate; k is
    // captured by reference but used only during this registration, while parse and print are
    // copied into the methods.
    auto dateKind = [&k](const char* kind, Parse parse, Print print) {
        k.method(
            QString("function Read%1(const Section, Name: String; Default: TDateTime): TDateTime")
                .arg(kind),
            [parse](NativeCall& c) {
                double d;
                // An unparsable or missing value gives Default.
                return flt(parse(ini(c).read(S(c, 0), S(c, 1), QString()), d, formatSettings())
                               ? d
                               : F(c, 2));
            });
        k.method(
            QString("procedure Write%1(const Section, Name: String; Value: TDateTime)").arg(kind),
            [print](NativeCall& c) {
                ini(c).write(S(c, 0), S(c, 1), print(F(c, 2), formatSettings()));
                return Value();
            });
    };
    dateKind("Date", rtl::TryStrToDate, rtl::DateToStr);
    dateKind("DateTime", rtl::TryStrToDateTime, rtl::DateTimeToStr);
    dateKind("Time", rtl::TryStrToTime, rtl::TimeToStr);
    k.method("function SectionExists(const Section: String): Boolean",
             [](NativeCall& c) { return boolean(ini(c).find(S(c, 0))); });
    k.method("function ValueExists(const Section, Ident: String): Boolean",
             [](NativeCall& c) { return boolean(ini(c).key(S(c, 0), S(c, 1))); });
    k.method("procedure ReadSection(const Section: String; Strings: TStrings)", [](NativeCall& c) {
        QStringList names;
        if (auto* s = ini(c).find(S(c, 0)))
            for (auto& kv : s->keys)
                names << kv.first;
        fillStrings(c, 1, names);
        return Value();
    });
    k.method("procedure ReadSections(Strings: TStrings)", [](NativeCall& c) {
        QStringList names;
        for (auto& s : ini(c).sections)
            names << s.name;
        fillStrings(c, 0, names);
        return Value();
    });
    k.method("procedure ReadSectionValues(const Section: String; Strings: TStrings)",
             [](NativeCall& c) {
                 QStringList lines;
                 if (auto* s = ini(c).find(S(c, 0)))
                     for (auto& kv : s->keys)
                         lines << kv.first + "=" + kv.second;
                 fillStrings(c, 1, lines);
                 return Value();
             });
    k.method("procedure EraseSection(const Section: String)", [](NativeCall& c) {
        // Every section matching in any case is removed; TIniFile rewrites the file even when none
        // matched.
        auto& secs = ini(c).sections;
        secs.erase(std::remove_if(secs.begin(), secs.end(),
                                  [&](const IniData::Section& s) {
                                      return s.name.compare(S(c, 0), Qt::CaseInsensitive) == 0;
                                  }),
                   secs.end());
        if (ini(c).writeThrough)
            ini(c).save();
        return Value();
    });
    k.method("procedure DeleteKey(const Section, Ident: String)", [](NativeCall& c) {
        // Only a present section causes a rewrite; every matching key in it is removed.
        if (auto* s = ini(c).find(S(c, 0))) {
            auto& keys = s->keys;
            keys.erase(std::remove_if(keys.begin(), keys.end(),
                                      [&](const auto& kv) {
                                          return kv.first.compare(S(c, 1), Qt::CaseInsensitive) ==
                                                 0;
                                      }),
                       keys.end());
            if (ini(c).writeThrough)
                ini(c).save();
        }
        return Value();
    });
    // For TMemIniFile this is the only time the file is written; for TIniFile it rewrites what is
    // already saved.
    k.method("procedure UpdateFile", [](NativeCall& c) {
        ini(c).save();
        return Value();
    });
    k.property("FileName", "String", [](NativeCall& c) { return str(ini(c).fileName); });
}

} // namespace

void installIniFileClasses(ScriptRegistry& r) {
    ScriptClass& base = r.addClass("TCustomIniFile", "TObject");
    registerIni(base);
    for (const char* name : {"TIniFile", "TMemIniFile"}) {
        // Only TIniFile writes through; both constructors read the file at once.
        const bool through = QString(name) == "TIniFile";
        ScriptClass& k = r.addClass(name, "TCustomIniFile");
        k.constructor("constructor Create(const FileName: String)", [through](NativeCall& c) {
            auto* d = new IniData;
            d->fileName = S(c, 0);
            d->writeThrough = through;
            d->load();
            return c.cls->wrapOwned(d);
        });
    }
    // findClass returns a const pointer; the class was added just above, so it is found.
    ScriptClass& mem = const_cast<ScriptClass&>(*r.findClass("TMemIniFile"));
    // Same as TMemIniFile's Create, with writeThrough staying false.
    mem.constructor("constructor CreateUTF8(const FileName: String)", [](NativeCall& c) {
        auto* d = new IniData; // files are read and written as UTF-8 anyway
        d->fileName = S(c, 0);
        d->load();
        return c.cls->wrapOwned(d);
    });
    mem.method("procedure Clear", [](NativeCall& c) {
        // Empties the memory copy only; the file changes on the next UpdateFile.
        ini(c).sections.clear();
        return Value();
    });
    mem.method("procedure GetStrings(List: TStrings)", [](NativeCall& c) {
        // text() ends with a newline, so split leaves one empty last item, which is dropped; the
        // blank line after each section stays, so section A with k=v gives the lines '[A]', 'k=v'
        // and an empty one.
        QStringList lines = ini(c).text().split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        fillStrings(c, 0, lines);
        return Value();
    });
}

} // namespace orv::script
