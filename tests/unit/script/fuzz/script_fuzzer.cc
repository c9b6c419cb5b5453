// libFuzzer harness for the script compiler and the precompiled-file loader. Not part of the
// normal build (the .cc extension keeps it out of the test binary); build and run it with
// tests/unit/script/fuzz/run.sh.
//
// The first input byte picks the target:
//   0..127    the bytes are script source text: lex, parse, compile (never run)
//   128..191  the bytes are a whole precompiled file as read from disk
//   192..255  the bytes are a precompiled payload: a valid header and checksum are put in
//             front, so the tree reader itself is exercised and not only the checksum
#include "script/engine/AstSerializer.h"
#include "script/engine/ScriptProgram.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <zlib.h>

#include <cstdint>

using namespace orv::script;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 64 * 1024)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), int(size - 1));
    ScriptProgram program;
    if (data[0] < 128) {
        program.compile(QString::fromUtf8(body));
    } else if (data[0] < 192) {
        program.loadCompiled(body);
    } else {
        QByteArray file("ORVPSCB1");
        QDataStream head(&file, QIODevice::Append);
        head.setVersion(QDataStream::Qt_6_4);
        head << kCompiledFormatVersion << quint32(body.size())
             << quint32(
                    crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
        file.append(body);
        program.loadCompiled(file);
    }
    return 0;
}
