// File and folder functions. File names are used as given (relative names resolve against
// the process's current folder); programs and documents open through the desktop, never a
// shell command line.
#include "script/api/ApiParts.h"

#include "core/Dialogs.h"
#include "core/rtl/RtlDateTime.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSoundEffect>
#include <QTemporaryFile>
#include <QUrl>

#include <functional>

namespace orv::scriptapi {

namespace {

QString withoutOneTrailingSlash(QString path) {
    // Only one separator is removed, and a lone "/" or "\" is kept as the root: "C:\data\" becomes
    // "C:\data".
    if (path.size() > 1 && (path.endsWith(u'\\') || path.endsWith(u'/')))
        path.chop(1);
    return path;
}

// Walks `root` depth first: the entries of a folder in name order, then its subfolders.
void walk(const QString& root, const std::function<void(const QFileInfo&)>& visit) {
    const QDir dir(root);
    // Hidden and system entries are included, so the listings also show them.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    // All of a folder's entries are visited before any subfolder is entered, so a folder's own
    // entries come before those of its subfolders.
    for (const QFileInfo& e : entries)
        visit(e);
    for (const QFileInfo& e : entries)
        if (e.isDir() && !e.isSymLink())
            walk(e.filePath(), visit);
}

// The platform's "*.*" means every file, with or without an extension.
QString namePattern(const QString& pattern) {
    // An empty pattern also matches everything.
    return pattern == QLatin1String("*.*") || pattern.isEmpty() ? QStringLiteral("*") : pattern;
}

bool matches(const QString& name, const QString& pattern) {
    // QDir::match ignores case and accepts several patterns separated by spaces or semicolons,
    // such as "*.txt;*.csv".
    return QDir::match(namePattern(pattern), name);
}

bool copyTree(const QString& from, const QString& to) {
    const QDir src(from);
    // mkpath also creates missing parent folders of the destination and succeeds when it already
    // exists.
    if (!src.exists() || !QDir().mkpath(to))
        return false;
    bool ok = true;
    for (const QFileInfo& e : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                                QDir::Hidden | QDir::System)) {
        const QString target = QDir(to).filePath(e.fileName());
        if (e.isDir() && !e.isSymLink()) {
            // The copy is made before `ok` is tested, so one failure does not stop the remaining
            // entries from being copied. The result still reports it.
            ok = copyTree(e.filePath(), target) && ok;
        } else {
            // QFile::copy does not overwrite, so an existing target file is removed first.
            QFile::remove(target);
            ok = QFile::copy(e.filePath(), target) && ok;
        }
    }
    return ok;
}

enum class FileTime { Created, Modified, Accessed };

// The time asked for, in local time; an invalid value when the file cannot be read. Where the
// file system keeps no creation time, the time of the last status change stands in for it.
QDateTime fileTime(const QString& path, FileTime which) {
    const QFileInfo fi(path);
    if (!fi.exists())
        return {};
    QDateTime t;
    switch (which) {
    case FileTime::Created:
        // birthTime is invalid when the file system records no creation time.
        t = fi.birthTime();
        if (!t.isValid())
            t = fi.metadataChangeTime();
        break;
    case FileTime::Modified:
        t = fi.lastModified();
        break;
    case FileTime::Accessed:
        t = fi.lastRead();
        break;
    }
    // The time is converted to local time before it becomes a TDateTime.
    return t.toLocalTime();
}

void addFileTimeFunctions(ScriptRegistry& r) {
    const std::pair<const char*, FileTime> kinds[] = {{"Created", FileTime::Created},
                                                      {"Modified", FileTime::Modified},
                                                      {"Accessed", FileTime::Accessed}};
    for (const auto& [name, which] : kinds) {
        // This registers CreatedFileTime, ModifiedFileTime and AccessedFileTime. A missing file
        // gives false and leaves the var argument unchanged.
        r.addFunction(QStringLiteral("function %1FileTime(const FileName: string; var FileTime: "
                                     "TDateTime): boolean")
                          .arg(QLatin1String(name)),
                      [which](NativeCall& c) {
                          const QDateTime t = fileTime(S(c, 0), which);
                          if (!t.isValid())
                              return boolean(false);
                          c.arg(1) = flt(rtl::FromQDateTime(t));
                          return boolean(true);
                      });
    }
    const std::pair<const char*, FileTime> results[] = {{"CreationTime", FileTime::Created},
                                                        {"LastWriteTime", FileTime::Modified},
                                                        {"LastAccessTime", FileTime::Accessed}};
    for (const auto& [name, which] : results) {
        // This registers GetFileCreationTime, GetFileLastWriteTime and GetFileLastAccessTime.
        // Unlike the functions above, these raise EOSError for a missing file.
        r.addFunction(QStringLiteral("function GetFile%1(const FileName: string): TDateTime")
                          .arg(QLatin1String(name)),
                      [which](NativeCall& c) {
                          const QDateTime t = fileTime(S(c, 0), which);
                          if (!t.isValid())
                              script::raiseError("EOSError",
                                                 QStringLiteral("The system cannot find the file "
                                                                "specified: %1")
                                                     .arg(S(c, 0)));
                          return flt(rtl::FromQDateTime(t));
                      });
    }
}

} // namespace

void installFileFunctions(ScriptRegistry& r) {
    r.addFunction("function OpenFile(FileName: string; OpenWith: string = ''): Variant",
                  [](NativeCall& c) {
                      // With no OpenWith, the desktop's default handler opens the file. Otherwise
                      // OpenWith starts as a program with the file name as its single argument, so
                      // spaces in the name are not split. Either way the script gets an empty
                      // Variant, whatever the outcome.
                      if (S(c, 1).isEmpty())
                          QDesktopServices::openUrl(QUrl::fromLocalFile(S(c, 0)));
                      else
                          QProcess::startDetached(S(c, 1), {S(c, 0)});
                      return Value();
                  });
    r.addFunction("function OpenURL(Url: string): Variant", [](NativeCall& c) {
        // fromUserInput turns text without a scheme into a URL, and an existing local path into a
        // file URL.
        QDesktopServices::openUrl(QUrl::fromUserInput(S(c, 0)));
        return Value();
    });
    r.addFunction("function GetFilesList(Path: string; ext: string = '*.*'): string",
                  [](NativeCall& c) {
                      QString out;
                      const QString pattern = S(c, 1);
                      // Only the file name is matched against the pattern. Every folder is still
                      // searched, and each path is followed by CRLF, including the last one.
                      walk(withoutOneTrailingSlash(S(c, 0)), [&](const QFileInfo& e) {
                          if (!e.isDir() && matches(e.fileName(), pattern))
                              out += e.filePath() + QLatin1String("\r\n");
                      });
                      return str(out);
                  });
    r.addFunction("function GetDirectories(Path: string; SearchPattern: string = '*'): string",
                  [](NativeCall& c) {
                      QString out;
                      const QString pattern = S(c, 1);
                      // Folders at every depth are matched by their own name, and a folder that
                      // does not match is still searched.
                      walk(withoutOneTrailingSlash(S(c, 0)), [&](const QFileInfo& e) {
                          if (e.isDir() && matches(e.fileName(), pattern))
                              out += e.filePath() + QLatin1String("\r\n");
                      });
                      return str(out);
                  });
    r.addFunction("function RemoveDir(const Dir: string): Boolean",
                  [](NativeCall& c) { return boolean(QDir().rmdir(S(c, 0))); });
    r.addFunction("function CreateDir(Dir: string): boolean",
                  [](NativeCall& c) { return boolean(QDir().mkdir(S(c, 0))); });
    r.addFunction("function ForceDirectories(Dir: string): boolean", [](NativeCall& c) {
        return boolean(!S(c, 0).isEmpty() && QDir().mkpath(S(c, 0)));
    });
    r.addFunction("function CopyFile(ExistingFileName, NewFileName: string; bFailIfExists: "
                  "boolean = False): boolean",
                  [](NativeCall& c) {
                      const QString from = S(c, 0), to = S(c, 1);
                      // The source must be a regular file, so a folder or a missing name gives
                      // false.
                      if (!QFileInfo(from).isFile())
                          return boolean(false);
                      if (QFileInfo::exists(to)) {
                          // With bFailIfExists an existing target gives false. Otherwise the
                          // target is removed first, because QFile::copy refuses to overwrite.
                          if (B(c, 2) || !QFile::remove(to))
                              return boolean(false);
                      }
                      return boolean(QFile::copy(from, to));
                  });
    r.addFunction("procedure DirectoryCopy(const SourceDirName, DestDirName: string)",
                  [](NativeCall& c) {
                      // Files copied before a failure stay in the destination.
                      if (!copyTree(S(c, 0), S(c, 1)))
                          script::raiseError("EInOutError", "Cannot copy the folder " + S(c, 0) +
                                                                " to " + S(c, 1));
                      return Value();
                  });
    r.addFunction(
        "procedure DirectoryMove(const SourceDirName, DestDirName: string)", [](NativeCall& c) {
            const QString from = S(c, 0), to = S(c, 1);
            // A rename works only within one file system.
            if (QDir().rename(from, to))
                return Value();
            // Another file system: copy, then remove the source only when every
            // file arrived, so nothing is lost on a partial copy.
            if (!copyTree(from, to))
                script::raiseError("EInOutError", "Cannot move the folder " + from + " to " + to);
            QDir(from).removeRecursively();
            return Value();
        });
    r.addFunction("function ExtractFileDrive(const FileName: string): string", [](NativeCall& c) {
        const QString s = S(c, 0);
        // A drive letter gives "C:", for example from "C:\dir\f.txt".
        if (s.size() >= 2 && s.at(1) == u':')
            return str(s.left(2));
        if (s.startsWith(QLatin1String("\\\\")) || s.startsWith(QLatin1String("//"))) {
            // \\server\share
            int seps = 0;
            // Counting starts after the two leading separators. For "\\srv\sh\d" the separators
            // sit at 5 and 8, so the result is "\\srv\sh". With no second separator the whole text
            // is returned.
            for (qsizetype i = 2; i < s.size(); ++i) {
                if (s.at(i) == u'\\' || s.at(i) == u'/') {
                    if (++seps == 2)
                        return str(s.left(i));
                }
            }
            return str(s);
        }
        return str(QString());
    });
    r.addFunction("function GetTempFileName: string", [](NativeCall&) {
        // QTemporaryFile replaces the X characters with a unique part and creates the file empty,
        // so the name is reserved.
        QTemporaryFile f(QDir::tempPath() + QStringLiteral("/orvXXXXXX.tmp"));
        // The file stays on disk after `f` is destroyed, and the caller owns its removal.
        f.setAutoRemove(false);
        if (!f.open())
            script::raiseError("EInOutError", "Cannot create a temporary file: " + f.errorString());
        return str(QFileInfo(f.fileName()).absoluteFilePath());
    });
    r.addFunction("function SelectDirectory(const Caption: string; const Root: String; var "
                  "Directory: string; optNewFolder: boolean = False; optShowFiles: boolean = "
                  "False) : Boolean",
                  [](NativeCall& c) {
                      FileRequest req;
                      req.caption = S(c, 0);
                      // The folder in Directory is the starting folder. Root is used only when
                      // Directory is empty.
                      req.folder = S(c, 2).isEmpty() ? S(c, 1) : S(c, 2);
                      const auto chosen = dialogs().folder(req);
                      // On cancel the result is false and Directory is unchanged.
                      if (!chosen)
                          return boolean(false);
                      c.arg(2) = str(*chosen);
                      return boolean(true);
                  });
    r.addFunction("procedure WriteLnToFile(const FileName: string; text: string)",
                  [](NativeCall& c) {
                      QFile f(S(c, 0));
                      // Append creates the file when it is missing and otherwise adds to its end.
                      if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
                          script::raiseError("EFCreateError", "Cannot open file \"" + S(c, 0) +
                                                                  "\". " + f.errorString());
                      // The text is written as UTF-8 with a single LF line ending.
                      f.write((S(c, 1) + u'\n').toUtf8());
                      return Value();
                  });
    addFileTimeFunctions(r);
    r.addFunction("function GetFileSize(const FileName: string): Int64", [](NativeCall& c) {
        const QFileInfo fi(S(c, 0));
        // -1 marks a missing file.
        return num(fi.exists() ? fi.size() : -1);
    });
    r.addFunction("function PlaySound(FileName: string): boolean", [](NativeCall& c) {
        const QFileInfo fi(S(c, 0));
        // A file that is missing, is a folder or cannot be read gives false before any sound
        // starts.
        if (!fi.isFile() || !fi.isReadable())
            return boolean(false);
        // One player for the run: a new sound replaces the one playing.
        static QSoundEffect* effect = new QSoundEffect;
        // The sound in progress is stopped before the source changes.
        effect->stop();
        effect->setSource(QUrl::fromLocalFile(fi.absoluteFilePath()));
        effect->play();
        // Loading continues after play returns, so only an error already known at this moment
        // gives false.
        return boolean(effect->status() != QSoundEffect::Error);
    });
}

} // namespace orv::scriptapi
