// Benchmark driver for the script engine.
//
//   orv_bench_script FILE.pas       compiles and runs FILE, prints "ms <milliseconds>"
//   orv_bench_script --calls N      calls a script event procedure N times from C++ and
//                                   prints the resident memory before and after, in KiB
// The time covers compiling and running the script, not the start of the process, so it can
// be compared with the reference's own timing of the same work. Both sides count processor
// time (clock(), as Lua's os.clock does), so time spent waiting for a core on a busy machine
// is left out of both instead of only ours.
#include "script/engine/ScriptProgram.h"
#include "script/engine/ValueOps.h"
#include "script/stdlib/StandardLibrary.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <ctime>

using namespace orv::script;

namespace {

long residentKiB() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

int runFile(const char* path) {
    const std::clock_t start = std::clock();
    ScriptProgram p;
    if (!p.compileFile(QString::fromLocal8Bit(path))) {
        std::fprintf(stderr, "%s\n", qPrintable(p.lastError().toString()));
        return 1;
    }
    if (!p.run()) {
        std::fprintf(stderr, "%s\n", qPrintable(p.lastError().toString()));
        return 1;
    }
    std::printf("ms %.3f\n", double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC);
    return 0;
}

int runCalls(long n) {
    ScriptProgram p;
    const char* src = R"(
var Clicks: Integer;
procedure OnAccept(Sender: TObject; Value: String; var Accept: Boolean);
var s: String;
begin
  s := Value + '!';
  Accept := Length(s) > 3;
  Inc(Clicks);
end;
begin
end.)";
    if (!p.compile(QString::fromUtf8(src)) || !p.run()) {
        std::fprintf(stderr, "%s\n", qPrintable(p.lastError().toString()));
        return 1;
    }
    auto call = [&](long count) {
        for (long i = 0; i < count; ++i) {
            std::vector<Value> args{Value::nil(), Value::fromString(QStringLiteral("value")),
                                    Value::fromBool(false)};
            p.callWriteBack(QStringLiteral("OnAccept"), args);
            if (!toBool(args[2]))
                std::abort();
        }
    };
    call(10000); // warm up allocators before the first reading
    const long before = residentKiB();
    QElapsedTimer t;
    t.start();
    call(n);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const long after = residentKiB();
    std::printf("calls %ld ms %.3f rss_before_kib %ld rss_after_kib %ld clicks %s\n", n, ms, before,
                after, qPrintable(toString(p.globalValue("Clicks"))));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    installStandardLibrary();
    if (argc == 3 && std::strcmp(argv[1], "--calls") == 0)
        return runCalls(std::atol(argv[2]));
    if (argc == 2)
        return runFile(argv[1]);
    std::fprintf(stderr, "usage: orv_bench_script FILE.pas | --calls N\n");
    return 2;
}
