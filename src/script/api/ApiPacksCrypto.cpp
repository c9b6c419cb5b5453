// File packs (CompressDirectory, CompressFile, DecompressFiles) and RC5 on texts, files and
// streams. The work is done in core (PackFiles, Rc5); this file turns failures into script
// errors of the classes scripts catch.
#include "script/api/ApiParts.h"

#include "core/PackFiles.h"
#include "core/Rc5.h"
#include "script/stdlib/StandardLibrary.h"

#include <QFile>

namespace orv::scriptapi {

namespace {

[[noreturn]] void raiseFileError(const FileOpResult& r) {
    const char* cls = "EInOutError";
    switch (r.kind) {
    case FileOpError::Open:
        cls = "EFOpenError";
        break;
    case FileOpError::Create:
        cls = "EFCreateError";
        break;
    case FileOpError::Read:
        cls = "EReadError";
        break;
    case FileOpError::Write:
        cls = "EWriteError";
        break;
    case FileOpError::Corrupt:
        cls = "EZDecompressionError";
        break;
    case FileOpError::None:
    case FileOpError::Refused:
        break;
    }
    script::raiseError(QString::fromLatin1(cls), r.message);
}

Value checked(const FileOpResult& r) {
    if (!r.ok())
        raiseFileError(r);
    return Value();
}

Value fileRc5(const NativeCall& c, Rc5Mode mode) {
    QFile f(S(c, 0));
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        script::raiseError(
            "EFOpenError",
            QStringLiteral("Cannot open file \"%1\". %2").arg(S(c, 0), f.errorString()));
    return boolean(rc5Device(f, f.size(), S(c, 1), mode));
}

// The stream from its position to its end: a stream not at its start is not run past its end.
Value streamRc5(const NativeCall& c, Rc5Mode mode) {
    QIODevice* dev = script::scriptStreamDevice(c.arg(0));
    if (!dev)
        script::raiseError("EAccessViolation", "Access violation: the stream is nil or freed");
    return boolean(rc5Device(*dev, std::max<qint64>(0, dev->size() - dev->pos()), S(c, 1), mode));
}

} // namespace

void installPackAndCryptoFunctions(ScriptRegistry& r) {
    // Errors raised from C++ become objects of the class of that name in the global registry,
    // so `on E: EZDecompressionError do` needs the classes there.
    ScriptRegistry& g = ScriptRegistry::global();
    g.addClass("EZLibError", "Exception");
    g.addClass("EZCompressionError", "EZLibError");
    g.addClass("EZDecompressionError", "EZLibError");

    r.addFunction("procedure CompressDirectory(DirectoryName, ZlibFilename: string)",
                  [](NativeCall& c) { return checked(compressDirectory(S(c, 0), S(c, 1))); });
    r.addFunction("procedure CompressFile(FileName, ZlibFilename: string)",
                  [](NativeCall& c) { return checked(compressFile(S(c, 0), S(c, 1))); });
    r.addFunction("procedure DecompressFiles(const ZlibFilename, DestDirectory : string)",
                  [](NativeCall& c) { return checked(decompressFiles(S(c, 0), S(c, 1))); });

    r.addFunction("function EncryptRC5(Text: string; Key: string): string",
                  [](NativeCall& c) { return str(rc5EncryptText(S(c, 0), S(c, 1))); });
    r.addFunction("function DecryptRC5(Text: string; Key: string): string",
                  [](NativeCall& c) { return str(rc5DecryptText(S(c, 0), S(c, 1))); });
    r.addFunction("function EncryptFileRC5(FileName: string; Key: string): boolean",
                  [](NativeCall& c) { return fileRc5(c, Rc5Mode::Encrypt); });
    r.addFunction("function DecryptFileRC5(FileName: string; Key: string): boolean",
                  [](NativeCall& c) { return fileRc5(c, Rc5Mode::Decrypt); });
    r.addFunction("function EncryptStreamRC5(Stream: TStream; Key: string): boolean",
                  [](NativeCall& c) { return streamRc5(c, Rc5Mode::Encrypt); });
    r.addFunction("function DecryptStreamRC5(Stream: TStream; Key: string): boolean",
                  [](NativeCall& c) { return streamRc5(c, Rc5Mode::Decrypt); });
}

} // namespace orv::scriptapi
