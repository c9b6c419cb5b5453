/*
 * Turns a failed SQLite open into one plain sentence for the user and answers two yes-or-no
 * questions about a database file. The reason from databaseOpenReason fits the reason slot of
 * databaseOpenMessage, which adds the file and the next step.
 */
#include "app/DatabaseOpenProblem.h"

#include <QDir>
#include <QFileInfo>

namespace orv {

QString databaseOpenReason(const QString& file, const QString& engineError) {
    const QFileInfo info(file);
    const QFileInfo folder(info.absolutePath());
    // Lowered once, so every engine-text test below matches regardless of case.
    const QString error = engineError.toLower();
    // File-system causes are tested before the engine text and win over it; e.g. a missing folder
    // is reported even when the engine said the database is locked.
    if (!folder.exists())
        return QStringLiteral("The folder %1 does not exist.")
            .arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    if (info.isDir())
        return QStringLiteral("This is a folder, not a database file.");
    if (info.exists() && !info.isReadable())
        return QStringLiteral("You have no permission to read this file.");
    if (!info.exists() && !folder.isWritable())
        return QStringLiteral("The database cannot be created there: you have no permission to "
                              "write in that folder.");
    if (error.contains(QLatin1String("not a database")))
        return QStringLiteral("This file is not a database (or it is encrypted).");
    if (error.contains(QLatin1String("malformed")) || error.contains(QLatin1String("corrupt")))
        return QStringLiteral("The database file is damaged.");
    if (error.contains(QLatin1String("locked")) || error.contains(QLatin1String("busy")))
        return QStringLiteral("Another program keeps the database locked.");
    if (error.contains(QLatin1String("readonly")) || error.contains(QLatin1String("read-only")))
        return QStringLiteral("The database can only be read, and it needs to be written.");
    // The engine's text as it stands, without the prefix that repeats the file name.
    QString own = engineError;
    // Only the text after the last ": " is kept; e.g. "open /data/x.db: disk I/O error" gives
    // "disk I/O error", and a text with no ": " is kept whole.
    const qsizetype colon = own.lastIndexOf(QLatin1String(": "));
    if (colon >= 0)
        own = own.mid(colon + 2);
    return QStringLiteral("The database engine reports: %1").arg(own);
}

bool databaseIsLocked(const QString& engineError) {
    const QString error = engineError.toLower();
    // Narrower than the locked test in databaseOpenReason: a bare "locked" does not count, only
    // these two phrases or "busy".
    return error.contains(QLatin1String("database is locked")) ||
           error.contains(QLatin1String("database table is locked")) ||
           error.contains(QLatin1String("busy"));
}

QString databaseLockedMessage(const QString& file, const QString& what) {
    return QStringLiteral("Another program keeps the database locked: %1.\n\nFile: %2\n\n"
                          "Retry when that program has finished with it, or cancel to quit.")
        .arg(what, QDir::toNativeSeparators(file));
}

QString databaseOpenMessage(const QString& file, const QString& reason) {
    return QStringLiteral("The database cannot be opened.\n\nFile: %1\n%2\n\n"
                          "Choose another database in the next window, or cancel to quit.")
        .arg(QDir::toNativeSeparators(file), reason);
}

bool databaseIsReadOnly(const QString& file) {
    const QFileInfo info(file);
    // Either failing check counts as read-only, so a writable file in a read-only folder still
    // gives true.
    return !info.isWritable() || !QFileInfo(info.absolutePath()).isWritable();
}

} // namespace orv
