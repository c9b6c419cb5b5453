/*
 * Restores and saves the column counts and widths of result grids between the [Grids] section of a
 * settings file and plain GridLayout records. Restoring reads the section once into a hash with
 * lowercased keys and fills each record's columnsToAdd and widths from it. Saving skips everything
 * when no grid was used. Otherwise it probes that the file can be written, then writes each used
 * grid's keys in one write. A PerUserStore, when given, remembers which settings file was already
 * reported as unwritable, so the user sees the box once.
 */
#include "core/settings/GridLayouts.h"

#include "core/Dialogs.h"
#include "core/settings/SettingsLocation.h"

#include <algorithm>
#include <cstdio>

namespace orv {

namespace {

const QString kGrids = QStringLiteral("Grids");

QString prefix(const GridLayout& g) {
    return g.formName + QLatin1Char('.') + g.gridName + QLatin1Char('.');
}

// More columns than a result set of either engine can have (SQLite stops at 2000): a larger
// saved count is damage, and building that many columns would stall the start.
constexpr int kMaxGridColumns = 2000;

} // namespace

void RestoreGridLayouts(QList<GridLayout>& grids, const ProfileIni& settings) {
    // One read of the section for all grids: a project may have dozens of grids.
    const QHash<QString, QString> saved = settings.readSectionValues(kGrids);
    // readSectionValues lowercases its keys, so the lookup lowercases too. This keeps key matching
    // case-insensitive. The lambda returns false for an absent key and for a value that is not an
    // integer.
    const auto savedInt = [&saved](const QString& key, int* value) {
        const auto it = saved.constFind(key.toLower());
        return it != saved.constEnd() && ProfileIni::parseInteger(*it, value);
    };
    for (GridLayout& g : grids) {
        const QString p = prefix(g);
        int count = 0;
        // A saved 5000 becomes 2000, a saved -3 becomes 0, and a missing or non-numeric count
        // becomes 0.
        g.columnsToAdd = savedInt(p + QStringLiteral("ColCount"), &count)
                             ? std::clamp(count, 0, kMaxGridColumns)
                             : 0;
        // Example: columnCount 3 and a saved ColCount of 4 give 7 entries, each -1 until a saved
        // width for that index replaces it; keys at index 7 or above are never read.
        const int columns = qMax(0, g.columnCount) + g.columnsToAdd;
        g.widths = QList<int>(columns, -1);
        for (int n = 0; n < columns; ++n) {
            int width = 0;
            if (savedInt(p + QString::number(n), &width))
                g.widths[n] = width;
        }
    }
}

void RestoreGridLayouts(QList<GridLayout>& grids) {
    RestoreGridLayouts(grids, ProfileIni(currentSettingsFile()));
}

bool SaveGridLayouts(const QList<GridLayout>& grids, ProfileIni& settings, PerUserStore* memory) {
    // Nothing to keep: the file is not touched (nor created, nor found unwritable).
    if (std::none_of(grids.begin(), grids.end(), [](const GridLayout& g) { return g.used; }))
        return true;
    const QString check = QStringLiteral("check");
    // The probe writes [check] check=check and then erases that section, so an unwritable or
    // unreadable file is found before any grid key is touched.
    if (!settings.writeString(check, check, check) || !settings.eraseSection(check)) {
        const QString reason = settings.errorString();
        // This file was already reported, so the reason goes only to standard error, with no box.
        if (memory && memory->unwritableSettingsReported(settings.path())) {
            const QByteArray line =
                QStringLiteral("orvanta: column widths not saved: %1\n").arg(reason).toUtf8();
            std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
            return false;
        }
        showMessage(QStringLiteral("The settings file cannot be written, so the column widths "
                                   "of this session are not kept:\n%1\n\nThe settings can be "
                                   "kept in your own folder instead (Options, Settings). This "
                                   "is said only once.")
                        .arg(reason),
                    QStringLiteral("Error"), MsgIcon::Error);
        // The path is marked so that later runs skip the box.
        if (memory)
            memory->setUnwritableSettingsReported(settings.path(), true);
        return false;
    }
    // A passing probe clears the mark, so a later failure shows the box again.
    if (memory)
        memory->setUnwritableSettingsReported(settings.path(), false);
    bool ok = true;
    // This read lets a -1 width delete only a key that is actually present.
    const QHash<QString, QString> saved = settings.readSectionValues(kGrids);
    for (const GridLayout& g : grids) {
        if (!g.used)
            continue;
        const QString p = prefix(g);
        QList<QPair<QString, QString>> values;
        // ColCount stores the grid's current column count, not the restored one.
        values.append({p + QStringLiteral("ColCount"), QString::number(g.columnCount)});
        for (int n = 0; n < g.widths.size(); ++n) {
            const QString key = p + QString::number(n);
            if (g.widths[n] >= 0)
                values.append({key, QString::number(g.widths[n])});
            else if (saved.contains(key.toLower()))
                ok = settings.deleteKey(kGrids, key) && ok; // an earlier run's width
        }
        // All of one grid's values go through a single load and save of the file.
        ok = settings.writeStrings(kGrids, values) && ok;
    }
    return ok;
}

bool SaveGridLayouts(const QList<GridLayout>& grids) {
    ProfileIni settings(currentSettingsFile());
    PerUserStore memory(executableName());
    return SaveGridLayouts(grids, settings, &memory);
}

} // namespace orv
