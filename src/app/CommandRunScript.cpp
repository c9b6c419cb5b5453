// orvanta --run-script FILE.pas: compiles a script and runs its main block without a project
// and without windows. Dialogs print to standard output and answer as a user pressing Enter
// would; errors go to standard error as "file:line:col: message" with exit code 1.
#include "app/Commands.h"

#include "core/Dialogs.h"
#include "script/engine/ScriptProgram.h"
#include "script/stdlib/StandardLibrary.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace orv {

namespace {

void print(std::FILE* out, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
    std::fflush(out);
}

// Prints every message and prompt as one line of standard output; answers with defaults.
class ConsoleDialogs final : public Dialogs {
public:
    MsgButton message(const MessageRequest& request) override {
        print(stdout, request.text + "\n");
        return defaultAnswer(request);
    }
    std::optional<QString> input(const QString&, const QString& prompt, const QString& defaultText,
                                 QObject*) override {
        print(stdout, prompt + "\n");
        return defaultText;
    }
    std::optional<QString> openFile(const FileRequest& request) override {
        return fileAnswer(request);
    }
    std::optional<QString> saveFile(const FileRequest& request) override {
        return fileAnswer(request);
    }
    std::optional<QString> folder(const FileRequest& request) override {
        return fileAnswer(request);
    }
    void showText(const QString&, const QString& text, QObject*) override {
        print(stdout, text + "\n");
    }

private:
    std::optional<QString> fileAnswer(const FileRequest& request) {
        print(stdout, request.caption + "\n");
        return std::nullopt; // no file can be chosen without a user
    }
};

QString located(const QString& file, const script::ScriptError& e) {
    const QString name = e.fileName.isEmpty() ? file : e.fileName;
    return QStringLiteral("%1:%2:%3").arg(name).arg(e.line).arg(e.col);
}

} // namespace

int runScriptCommand(const CommandLine& cl) {
    const QString file = cl.scriptFile;
    auto previous = setDialogs(std::make_unique<ConsoleDialogs>());
    script::installStandardLibrary();
    script::ScriptProgram program;
    program.setIncludePath({QFileInfo(file).absolutePath()});

    QFile probe(file);
    const bool precompiled = probe.open(QIODevice::ReadOnly) && probe.peek(8) == "ORVPSCB1";
    probe.close();
    const bool ok = precompiled ? program.loadCompiledFile(file) : program.compileFile(file);
    int code = 0;
    if (!ok) {
        print(stderr, located(file, program.lastError()) +
                          ": error: " + program.lastError().message + "\n");
        code = 1;
    } else if (!program.run()) {
        const script::ScriptError& e = program.lastError();
        print(stderr, located(file, e) + ": " + e.className + ": " + e.message + "\n");
        code = 1;
    }
    setDialogs(std::move(previous));
    return code;
}

} // namespace orv
