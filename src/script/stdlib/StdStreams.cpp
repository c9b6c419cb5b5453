// TStream, TFileStream and TMemoryStream over Qt's devices. Text goes in and out as UTF-8.
#include "script/stdlib/StandardLibrary.h"
#include "script/stdlib/StdHelpers.h"

#include <QBuffer>
#include <QFile>

#include <memory>

namespace orv::script {

namespace {

using namespace std_detail;

// Each script stream object owns one of these through wrapOwned. For a file stream `dev` is a
// QFile and `memory` stays empty. For a memory stream `dev` is a QBuffer that reads and writes
// `memory` in place, so resizing or replacing `memory` changes what the stream sees.
struct StreamData {
    std::unique_ptr<QIODevice> dev;
    QByteArray memory; // TMemoryStream's bytes (the QBuffer works on it)
};

// Create mode means every bit of the high byte is set, which the constructor tests with the same
// mask. So fmCreate or'd with a share flag (0xFF10) still creates, and a low-byte mode such as
// fmOpenReadWrite (2) does not.
constexpr std::int64_t fmCreate = 0xFF00;

// Dereferences without a check, so it relies on every TStream instance holding a StreamData whose
// device is set.
QIODevice& dev(const NativeCall& c) {
    return *c.instance<StreamData>()->dev;
}

// The QBuffer is opened ReadWrite before the object is wrapped, so a new memory stream can be
// written and read at once, starting at position 0 over an empty array.
Value makeMemory(const ScriptClass* cls) {
    auto* d = new StreamData;
    auto* buf = new QBuffer(&d->memory);
    buf->open(QIODevice::ReadWrite);
    d->dev.reset(buf);
    return cls->wrapOwned(d);
}

} // namespace

// Returns nullptr for a nil value or an object without an instance. An object whose class chain
// has no TStream (matched case-insensitively) raises EInvalidCast instead.
QIODevice* scriptStreamDevice(const Value& stream) {
    ObjBox* box = toObject(stream);
    bool isStream = false;
    for (const ScriptClass* k = box ? box->scriptClass() : nullptr; k && !isStream; k = k->parent())
        isStream = k->name().compare("TStream", Qt::CaseInsensitive) == 0;
    if (box && !isStream)
        raiseError("EInvalidCast", "Invalid class typecast: " + box->scriptClass()->name());
    // The cast relies on every TStream descendant storing a StreamData as its instance.
    auto* d = box ? static_cast<StreamData*>(box->instance()) : nullptr;
    return d ? d->dev.get() : nullptr;
}

void installStreamClasses(ScriptRegistry& r) {
    r.addConstant("fmCreate", num(fmCreate), "Integer");
    r.addConstant("fmOpenRead", num(0), "Integer");
    r.addConstant("fmOpenWrite", num(1), "Integer");
    r.addConstant("fmOpenReadWrite", num(2), "Integer");
    r.addConstant("fmShareExclusive", num(0x10), "Integer");
    r.addConstant("fmShareDenyWrite", num(0x20), "Integer");
    r.addConstant("fmShareDenyNone", num(0x40), "Integer");
    r.addConstant("soFromBeginning", num(0), "Integer");
    r.addConstant("soFromCurrent", num(1), "Integer");
    r.addConstant("soFromEnd", num(2), "Integer");

    ScriptClass& s = r.addClass("TStream", "TObject");
    // Origin 1 is relative to the current position, 2 to the end, and any other value to the
    // beginning. The target is clamped at 0: with size 10, Seek(-3, 2) goes to 7, and Seek(-20, 1)
    // from 5 goes to 0.
    s.method("function Seek(Offset: Int64; Origin: Word): Int64", [](NativeCall& c) {
        QIODevice& d = dev(c);
        const std::int64_t base = I(c, 1) == 1 ? d.pos() : I(c, 1) == 2 ? d.size() : 0;
        d.seek(std::max<std::int64_t>(0, base + I(c, 0)));
        return num(d.pos());
    });
    // The classic pair: a string as the buffer, Count bytes of its UTF-8 form.
    s.method("function Write(const Buffer: String; Count: Integer): Integer", [](NativeCall& c) {
        // Count cuts the UTF-8 bytes, not the characters. 'héllo' is 6 bytes, so Count 2 writes
        // 'h' and half of 'é'. A negative Count writes nothing, and a Count beyond the string
        // writes all of it. The result is the number of bytes written.
        const QByteArray bytes = S(c, 0).toUtf8().left(int(std::max<std::int64_t>(0, I(c, 1))));
        if (dev(c).write(bytes) != bytes.size())
            raiseError("EWriteError", "Stream write error");
        return num(bytes.size());
    });
    s.method("function Read(var Buffer: String; Count: Integer): Integer", [](NativeCall& c) {
        // Count is clamped to 0..100,000,000. The bytes read are decoded into the var Buffer, and
        // the result counts bytes, not characters.
        const QByteArray bytes = dev(c).read(std::clamp<std::int64_t>(I(c, 1), 0, 100'000'000));
        c.arg(0) = str(QString::fromUtf8(bytes));
        return num(bytes.size());
    });
    s.method("function WriteString(const S: String): Integer", [](NativeCall& c) {
        const QByteArray bytes = S(c, 0).toUtf8();
        if (dev(c).write(bytes) != bytes.size())
            raiseError("EWriteError", "Stream write error");
        return num(bytes.size());
    });
    // A negative Count, including the default -1, reads everything from the current position to
    // the end.
    s.method("function ReadString(Count: Integer = -1): String", [](NativeCall& c) {
        const std::int64_t n = I(c, 0);
        return str(QString::fromUtf8(n < 0 ? dev(c).readAll() : dev(c).read(n)));
    });
    // Count 0 rewinds the source and copies all of it. Any other Count reads that many bytes from
    // the source's current position. The result is the number of bytes taken from the source.
    s.method("function CopyFrom(Source: TStream; Count: Int64): Int64", [](NativeCall& c) {
        ObjBox* src = toObject(c.arg(0));
        if (!src || !src->instance())
            raiseError("EAccessViolation", "CopyFrom of a nil stream");
        QIODevice& in = *static_cast<StreamData*>(src->instance())->dev;
        if (I(c, 1) == 0)
            in.seek(0);
        const QByteArray bytes = I(c, 1) == 0 ? in.readAll() : in.read(I(c, 1));
        dev(c).write(bytes);
        return num(bytes.size());
    });
    s.property(
        "Position", "Int64", [](NativeCall& c) { return num(dev(c).pos()); },
        [](NativeCall& c) {
            // A negative position is clamped to 0.
            dev(c).seek(std::max<std::int64_t>(0, toInt(newValue(c))));
            return Value();
        });
    s.property(
        "Size", "Int64", [](NativeCall& c) { return num(dev(c).size()); },
        [](NativeCall& c) {
            StreamData* d = c.instance<StreamData>();
            // The new size is clamped to 0..1,000,000,000. A file is resized on disk, while a
            // memory stream resizes the array its QBuffer works on. The position is not moved
            // here.
            const std::int64_t n = std::clamp<std::int64_t>(toInt(newValue(c)), 0, 1'000'000'000);
            if (auto* f = dynamic_cast<QFile*>(d->dev.get()))
                f->resize(n);
            else
                d->memory.resize(n);
            return Value();
        });

    ScriptClass& fs = r.addClass("TFileStream", "TStream");
    // Without create, only the low two bits choose the mode: 0 read, 1 write, 2 or 3 read-write.
    // Share flags are ignored, so fmOpenWrite or fmShareDenyWrite (0x21) opens WriteOnly. Create
    // opens ReadWrite and truncates.
    fs.constructor("constructor Create(const FileName: String; Mode: Word)", [](NativeCall& c) {
        const QString name = S(c, 0);
        const std::int64_t mode = I(c, 1);
        auto file = std::make_unique<QFile>(name);
        QIODevice::OpenMode om;
        const bool create = (mode & 0xFF00) == 0xFF00;
        if (create)
            om = QIODevice::ReadWrite | QIODevice::Truncate;
        else
            om = (mode & 3) == 0   ? QIODevice::ReadOnly
                 : (mode & 3) == 1 ? QIODevice::WriteOnly
                                   : QIODevice::ReadWrite;
        // Checking existence first gives a missing file its own message. Other open failures fall
        // through to the errorString message below.
        if (!create && !file->exists())
            raiseError("EFOpenError", "Cannot open file \"" + name + "\". The file does not exist");
        if (!file->open(om))
            raiseError(create ? "EFCreateError" : "EFOpenError",
                       QString(create ? "Cannot create file \"" : "Cannot open file \"") + name +
                           "\". " + file->errorString());
        auto* d = new StreamData;
        d->dev = std::move(file);
        return c.cls->wrapOwned(d);
    });
    // Gives an empty string when the device is not a QFile.
    fs.property("FileName", "String", [](NativeCall& c) {
        auto* f = dynamic_cast<QFile*>(&dev(c));
        return str(f ? f->fileName() : QString());
    });

    ScriptClass& ms = r.addClass("TMemoryStream", "TStream");
    ms.constructor("constructor Create", [](NativeCall& c) { return makeMemory(c.cls); });
    ms.method("procedure Clear", [](NativeCall& c) {
        StreamData* d = c.instance<StreamData>();
        // Seeking to 0 before emptying the array leaves the QBuffer at a position that is still
        // valid.
        d->dev->seek(0);
        d->memory.clear();
        return Value();
    });
    // The file's bytes replace the whole array and the position goes back to 0. A failed open
    // raises EFOpenError and leaves the stream unchanged.
    ms.method("procedure LoadFromFile(const FileName: String)", [](NativeCall& c) {
        QFile f(S(c, 0));
        if (!f.open(QIODevice::ReadOnly))
            raiseError("EFOpenError", "Cannot open file \"" + S(c, 0) + "\". " + f.errorString());
        StreamData* d = c.instance<StreamData>();
        d->memory = f.readAll();
        d->dev->seek(0);
        return Value();
    });
    // Saves the whole array whatever the current position, truncating the target. A failed open
    // and a failed write both raise EFCreateError.
    ms.method("procedure SaveToFile(const FileName: String)", [](NativeCall& c) {
        QFile f(S(c, 0));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(c.instance<StreamData>()->memory) < 0)
            raiseError("EFCreateError",
                       "Cannot create file \"" + S(c, 0) + "\". " + f.errorString());
        return Value();
    });
}

} // namespace orv::script
