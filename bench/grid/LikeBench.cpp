// Case-blind LIKE benchmark. Usage: orv_bench_like [ROWS] [REPEATS]   (defaults: 200000, 5)
//
// A SQLite file with ROWS names, half Latin and half Cyrillic. Counts the rows that a search
// condition selects, best of REPEATS, through the runtime's connection (LIKE folding every
// alphabet) against a bare sqlite3 connection (the library's LIKE, ASCII folding only):
//   contains  name LIKE '%...%' with a Latin and with a Cyrillic needle, as a "%s%" search edit
//             writes it;
//   prefix    name LIKE '...%', as an "s%" search edit writes it.
// Exit status 1 when a case takes more than twice the library's time, 2 when the set-up fails.
#include "db/SqliteConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

using namespace orv;

namespace {

bool makeDatabase(const std::string& path, int rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); BEGIN;", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t (name) VALUES (?)", -1, &st, nullptr);
    static const char* latin[] = {"Miller", "Schmidt", "Johnson", "Garcia",   "Novak",
                                  "Larsen", "Dubois",  "Rossi",   "Kowalski", "Smith"};
    static const char* cyrillic[] = {"Иванов", "Петрова", "Сидоров", "Кузнецова", "Смирнов",
                                     "Попов",  "Волкова", "Соколов", "Лебедева",  "Козлов"};
    std::mt19937 rng(11);
    for (int i = 0; i < rows; ++i) {
        const char* stem = (i % 2 ? cyrillic : latin)[rng() % 10];
        const std::string name = std::string(stem) + " " + std::to_string(rng() % 100000);
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const bool ok = sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

double best(int repeats, const std::function<void()>& f) {
    double bestMs = 1e300;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        bestMs = std::min(bestMs, double(t.nsecsElapsed()) / 1e6);
    }
    return bestMs;
}

qint64 countRaw(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    qint64 n = -1;
    if (sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200000;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir dir;
    const std::string path = dir.filePath("like.db").toStdString();
    if (!dir.isValid() || !makeDatabase(path, rows)) {
        std::fprintf(stderr, "orv_bench_like: cannot create %s\n", path.c_str());
        return 2;
    }
    SqliteConnection ours;
    sqlite3* raw = nullptr;
    if (!ours.open(QString::fromStdString(path), true) ||
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "orv_bench_like: cannot open %s\n", path.c_str());
        return 2;
    }

    const struct {
        const char* name;
        const char* condition;
    } cases[] = {
        {"contains latin", "name LIKE '%mit%'"},
        {"contains cyrillic", "name LIKE '%ОВА%'"},
        {"prefix", "name LIKE 'ko%'"},
    };
    std::printf("rows %d, best of %d\n", rows, repeats);
    std::printf("%-22s %10s %10s %7s %9s\n", "case", "ours_ms", "base_ms", "ratio", "found");
    bool met = true;
    for (const auto& c : cases) {
        const std::string sql = std::string("SELECT count(*) FROM t WHERE ") + c.condition;
        qint64 found = 0;
        const double ourMs =
            best(repeats, [&] { found = ours.scalar(QString::fromStdString(sql)).toInt64(); });
        const double baseMs = best(repeats, [&] { countRaw(raw, sql); });
        const double ratio = ourMs / baseMs;
        std::printf("%-22s %10.2f %10.2f %7.2f %9lld\n", c.name, ourMs, baseMs, ratio, found);
        met = met && ratio <= 2.0 && found > 0;
    }
    sqlite3_close(raw);
    std::printf("targets %s (each case at most 2x the library's ASCII-only LIKE)\n",
                met ? "met" : "MISSED");
    return met ? 0 : 1;
}
