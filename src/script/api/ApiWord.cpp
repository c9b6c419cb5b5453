// TWord: the word-processor automation scripts use, done on .docx files directly (no word
// processor is started). Other formats are opened and written through LibreOffice when it is
// installed. Documents are counted from 1 in the order they were opened or added; the last
// opened, added or activated one is the active document.
#include "script/api/ApiParts.h"

#include "script/api/word/OfficeConverter.h"
#include "script/api/word/WordDocument.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <vector>

namespace orv::scriptapi {

namespace {

using word::WordDocument;

struct OpenDocument {
    std::unique_ptr<WordDocument> doc;
    QString name; // file name, or "Document<n>" for a new one
    QString path; // where it was opened from or saved to; empty for a new one
    bool readOnly = false;
    qsizetype selection = 0; // the insertion point of InsertFile
};

struct WordApp {
    std::vector<OpenDocument> docs;
    qsizetype active = -1;
    int untitled = 0;
    bool quit = false;
    bool visible = false;
    qsizetype rangeStart = 0, rangeEnd = 0;
    std::unique_ptr<QTemporaryDir> shown; // copies handed to the desktop by Visible := True
};

[[noreturn]] void fail(const QString& message) {
    script::raiseError("EOleException", message);
}

WordApp& app(const NativeCall& c) {
    WordApp& a = *c.instance<WordApp>();
    if (a.quit)
        fail(QStringLiteral("The word processor has quit: create a new TWord"));
    return a;
}

OpenDocument& active(const NativeCall& c) {
    WordApp& a = app(c);
    if (a.active < 0)
        fail(QStringLiteral("This command is not available because no document is open."));
    return a.docs[size_t(a.active)];
}

bool isPackage(const QString& suffix) {
    return suffix == QLatin1String("docx") || suffix == QLatin1String("docm") ||
           suffix == QLatin1String("dotx") || suffix == QLatin1String("dotm");
}

// Reads a document file: .docx and its relatives directly, other formats through LibreOffice.
std::unique_ptr<WordDocument> load(const QString& fileName) {
    if (!QFileInfo(fileName).isFile())
        fail(QStringLiteral("This file could not be found: \"%1\"").arg(fileName));
    QString path = fileName;
    QTemporaryDir work;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (!isPackage(suffix)) {
        path = work.filePath(QStringLiteral("converted.docx"));
        const QString why = word::convertWithOffice(fileName, path);
        if (!why.isEmpty())
            fail(QStringLiteral("\"%1\" cannot be opened: %2").arg(fileName, why));
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    QString error;
    auto doc = WordDocument::fromPackage(f.readAll(), &error);
    if (!doc)
        fail(QStringLiteral("\"%1\" cannot be opened: %2").arg(fileName, error));
    return doc;
}

void add(WordApp& a, OpenDocument d) {
    a.docs.push_back(std::move(d));
    a.active = qsizetype(a.docs.size()) - 1;
}

OpenDocument untitled(WordApp& a, std::unique_ptr<WordDocument> doc) {
    return {std::move(doc), QStringLiteral("Document%1").arg(++a.untitled), QString(), false, 0};
}

void writeFile(const QString& fileName, const QByteArray& bytes) {
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        fail(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, out.errorString()));
}

// SaveAs: .docx (and its relatives) written directly, .txt as the story's text, other
// formats converted by LibreOffice from a .docx copy.
void saveAs(OpenDocument& d, const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (d.readOnly &&
        QFileInfo(fileName).absoluteFilePath() == QFileInfo(d.path).absoluteFilePath())
        fail(QStringLiteral("\"%1\" was opened read-only: save it under another name")
                 .arg(fileName));
    if (isPackage(suffix) || suffix.isEmpty()) {
        writeFile(fileName, d.doc->toPackage());
    } else if (suffix == QLatin1String("txt")) {
        QString text = d.doc->text();
        text.replace(u'\r', QLatin1String("\r\n"));
        writeFile(fileName, text.toUtf8());
    } else {
        QTemporaryDir work;
        const QString docx = work.filePath(QStringLiteral("document.docx"));
        writeFile(docx, d.doc->toPackage());
        const QString why = word::convertWithOffice(docx, fileName);
        if (!why.isEmpty())
            fail(QStringLiteral("Cannot save \"%1\": %2").arg(fileName, why));
    }
    d.name = QFileInfo(fileName).fileName();
    d.path = fileName;
    d.readOnly = false;
}

void insertAt(OpenDocument& d, qsizetype pos, const QString& text) {
    QString why;
    if (!d.doc->insertText(pos, text, &why))
        fail(why);
}

OpenDocument& documentAt(const NativeCall& c, std::int64_t index) {
    WordApp& a = app(c);
    if (index < 1 || index > std::int64_t(a.docs.size()))
        fail(QStringLiteral("The requested member of the collection does not exist (%1 of %2)")
                 .arg(index)
                 .arg(a.docs.size()));
    return a.docs[size_t(index - 1)];
}

// Shows the active document in the desktop's program for it: a copy is saved to a temporary
// folder (kept while the TWord lives) and opened there.
void show(WordApp& a) {
    if (a.active < 0)
        return;
    if (!a.shown)
        a.shown = std::make_unique<QTemporaryDir>();
    OpenDocument& d = a.docs[size_t(a.active)];
    QString name = QFileInfo(d.name).completeBaseName();
    const QString file = a.shown->filePath(name + QStringLiteral(".docx"));
    writeFile(file, d.doc->toPackage());
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void registerDocuments(ScriptClass& w) {
    w.method("procedure Open(FileName: string; ReadOnly: boolean = False)", [](NativeCall& c) {
        WordApp& a = app(c);
        OpenDocument d{load(S(c, 0)), QFileInfo(S(c, 0)).fileName(), S(c, 0), B(c, 1), 0};
        add(a, std::move(d));
        return Value();
    });
    w.method("procedure AddDocument", [](NativeCall& c) {
        WordApp& a = app(c);
        add(a, untitled(a, WordDocument::blank()));
        return Value();
    });
    w.method("procedure AddTemplate(FileName: string)", [](NativeCall& c) {
        WordApp& a = app(c);
        add(a, untitled(a, load(S(c, 0))));
        return Value();
    });
    w.method("function DocumentsCount: integer",
             [](NativeCall& c) { return num(std::int64_t(app(c).docs.size())); });
    w.method("function GetDocumentName(index: integer): string",
             [](NativeCall& c) { return str(documentAt(c, I(c, 0)).name); });
    w.method("procedure ActivateDocument(index: integer)", [](NativeCall& c) {
        documentAt(c, I(c, 0));
        app(c).active = qsizetype(I(c, 0) - 1);
        return Value();
    });
    w.method("procedure SaveAs(FileName: string)", [](NativeCall& c) {
        saveAs(active(c), S(c, 0));
        return Value();
    });
    w.method("procedure ActiveDocumentClose", [](NativeCall& c) {
        active(c); // there must be one
        WordApp& a = app(c);
        a.docs.erase(a.docs.begin() + a.active);
        a.active = qsizetype(a.docs.size()) - 1;
        return Value();
    });
    w.method("procedure Quit", [](NativeCall& c) {
        WordApp& a = app(c);
        a.docs.clear();
        a.active = -1;
        a.quit = true;
        return Value();
    });
}

void registerText(ScriptClass& w) {
    w.method("function ActiveDocumentText: string",
             [](NativeCall& c) { return str(active(c).doc->text()); });
    w.method("procedure Insert(text: string; pos: integer)", [](NativeCall& c) {
        insertAt(active(c), I(c, 1), S(c, 0));
        return Value();
    });
    w.method("procedure InsertBefore(text: string)", [](NativeCall& c) {
        insertAt(active(c), 0, S(c, 0));
        return Value();
    });
    w.method("procedure InsertAfter(text: string)", [](NativeCall& c) {
        OpenDocument& d = active(c);
        insertAt(d, d.doc->text().size(), S(c, 0)); // before the final paragraph mark
        return Value();
    });
    w.method("procedure InsertFile(FileName: string)", [](NativeCall& c) {
        OpenDocument& d = active(c);
        const QString suffix = QFileInfo(S(c, 0)).suffix().toLower();
        const qsizetype before = d.doc->text().size();
        QString why;
        if (suffix == QLatin1String("txt")) {
            QFile f(S(c, 0));
            if (!f.open(QIODevice::ReadOnly))
                fail(QStringLiteral("This file could not be found: \"%1\"").arg(S(c, 0)));
            if (!d.doc->insertText(d.selection, QString::fromUtf8(f.readAll()), &why))
                fail(why);
        } else if (!d.doc->insertDocument(d.selection, *load(S(c, 0)), &why)) {
            fail(why);
        }
        d.selection += d.doc->text().size() - before; // after what came in
        return Value();
    });
    w.method("procedure SetRange(AStart, AEnd: integer)", [](NativeCall& c) {
        WordApp& a = app(c);
        a.rangeStart = I(c, 0);
        a.rangeEnd = std::max<qsizetype>(I(c, 0), I(c, 1)); // an end before the start moves up
        return Value();
    });
    w.method("procedure RangeInsertBefore(text: string)", [](NativeCall& c) {
        insertAt(active(c), app(c).rangeStart, S(c, 0));
        return Value();
    });
    w.method("procedure RangeInsertAfter(text: string)", [](NativeCall& c) {
        // A range reaching the end of the story ends with its final paragraph mark: the text
        // goes before that mark (insertAt treats the end so).
        insertAt(active(c), app(c).rangeEnd, S(c, 0));
        return Value();
    });
    w.method("function FindAndReplace(const FindText, ReplaceText: string; ReplaceAll: boolean "
             "= true): boolean",
             [](NativeCall& c) {
                 OpenDocument& d = active(c);
                 qsizetype end = d.selection;
                 const int n = d.doc->replace(S(c, 0), S(c, 1), B(c, 2), d.selection, &end);
                 if (n > 0 && !B(c, 2))
                     d.selection = end; // searching moved the selection to the replacement
                 return boolean(n > 0);
             });
}

} // namespace

void installWordClass(ScriptRegistry& r) {
    ScriptRegistry::global().addClass("EOleException", "Exception");
    ScriptClass& w = r.addClass("TWord", "TObject");
    w.constructor("constructor Create",
                  [](NativeCall& c) { return c.cls->wrapOwned(new WordApp); });
    for (const char* name : {"procedure Free", "procedure Destroy"})
        w.method(name, [](NativeCall& c) {
            if (c.self)
                c.self->destroy();
            return Value();
        });
    w.property(
        "Visible", "Boolean", [](NativeCall& c) { return boolean(app(c).visible); },
        [](NativeCall& c) {
            WordApp& a = app(c);
            const bool on = toBool(newValue(c));
            if (on && !a.visible)
                show(a);
            a.visible = on;
            return Value();
        });
    registerDocuments(w);
    registerText(w);
}

} // namespace orv::scriptapi
