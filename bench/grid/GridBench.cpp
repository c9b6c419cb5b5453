// Grid model benchmark. Usage: orv_bench_grid [ROWS] [REPEATS]   (defaults: 100000, 3)
//
// Builds a SQLite file with ROWS rows of 8 typed columns, then times, best of REPEATS:
//   load    the rows through the database layer's cursor into GridModel, against the sqlite3
//           C API reading them into plain vectors (std::string for texts);
//   sort    by a text column (collated) and by a number column, against std::stable_sort of
//           an index over the plain vectors (byte order for texts);
//   scroll  data() for a 40-row viewport at 1 000 random positions, against making the same
//           QStrings from the plain vectors.
// Prints the ratios and the memory per cell. Exit status 1 when the load is not within 3x of
// the baseline or a numeric cell takes 40 bytes or more.
#include "controls/grid/GridLoader.h"
#include "controls/grid/GridModel.h"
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
#include <vector>

using namespace orv;

namespace {

// The id column comes last and is not read by readPlain. Ordering by id gives the model and the
// plain vectors the same row order.
constexpr const char* kSelect =
    "SELECT name, city, qty, price, amount, born, paid, code, id FROM t ORDER BY id";

// One vector per column, where entry i belongs to the i-th row of kSelect.
struct Plain {
    std::vector<std::string> name, city, born;
    std::vector<qint64> qty, code, paid;
    std::vector<double> price, amount;
};

bool makeDatabase(const std::string& path, int rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return false;
    // BEGIN opens one transaction for all the inserts. The COMMIT result alone decides what
    // makeDatabase returns.
    sqlite3_exec(db,
                 "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, city TEXT, qty INTEGER,"
                 " price REAL, amount REAL, born TEXT, paid BOOLEAN, code INTEGER);"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    std::mt19937 rng(42);
    // Several cities contain non-ASCII letters, so the collated text sort and the byte-order
    // baseline really differ.
    static const char* cities[] = {"Berlin", "Paris", "Łódź",  "Zürich", "Oslo",
                                   "Madrid", "Roma",  "Århus", "Wien",   "Praha"};
    for (int i = 1; i <= rows; ++i) {
        char name[64], born[32];
        // For example "Customer K042017": one random capital letter, then six zero-padded digits.
        std::snprintf(name, sizeof name, "Customer %c%06u", 'A' + int(rng() % 26),
                      unsigned(rng() % 1000000));
        std::snprintf(born, sizeof born, "%04d-%02d-%02d 00:00:00.000", 1950 + int(rng() % 60),
                      1 + int(rng() % 12), 1 + int(rng() % 28));
        sqlite3_bind_int64(st, 1, i);
        sqlite3_bind_text(st, 2, name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, cities[rng() % 10], -1, SQLITE_STATIC);
        // Every 17th row has a NULL qty. In readPlain, sqlite3_column_int64 reads such a NULL as
        // 0.
        if (i % 17 == 0)
            sqlite3_bind_null(st, 4);
        else
            sqlite3_bind_int64(st, 4, qint64(rng() % 1000));
        sqlite3_bind_double(st, 5, double(rng() % 100000) / 100.0);
        sqlite3_bind_double(st, 6, double(rng() % 1000000) / 100.0);
        sqlite3_bind_text(st, 7, born, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 8, int(rng() % 2));
        // rng() yields 32-bit unsigned values, which fit in the 64-bit code column.
        sqlite3_bind_int64(st, 9, qint64(rng()));
        // Reset makes the one prepared statement reusable for the next row; every parameter is
        // bound again on each pass.
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const bool ok = sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

std::string columnText(sqlite3_stmt* st, int c) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    // sqlite3_column_text is called before sqlite3_column_bytes so the byte count matches the
    // returned text. A NULL text becomes an empty string.
    return t ? std::string(t, size_t(sqlite3_column_bytes(st, c))) : std::string();
}

// Reads the rows on an open connection, as the model's load does.
Plain readPlain(sqlite3* db) {
    Plain p;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        p.name.push_back(columnText(st, 0));
        p.city.push_back(columnText(st, 1));
        p.qty.push_back(sqlite3_column_int64(st, 2));
        p.price.push_back(sqlite3_column_double(st, 3));
        p.amount.push_back(sqlite3_column_double(st, 4));
        p.born.push_back(columnText(st, 5));
        p.paid.push_back(sqlite3_column_int64(st, 6));
        p.code.push_back(sqlite3_column_int64(st, 7));
    }
    sqlite3_finalize(st);
    return p;
}

// Eight columns matching the first eight columns of kSelect, in the same order, so column 0 is
// name and column 3 is price.
QList<GridColumn> gridColumns() {
    const char* spec[][2] = {{"name", "TEXT"},    {"city", "TEXT"},       {"qty", "INTEGER"},
                             {"price", "REAL"},   {"amount", "CURRENCY"}, {"born", "DATE"},
                             {"paid", "BOOLEAN"}, {"code", "INTEGER"}};
    QList<GridColumn> out;
    for (const auto& s : spec) {
        GridColumnBinding b;
        b.TableName = "t";
        b.FieldName = s[0];
        b.FieldType = s[1];
        // Only the CURRENCY column gets a number format.
        if (b.FieldType == QLatin1String("CURRENCY"))
            b.NumberFormat = "#,##0.00";
        out << GridColumn::fromBinding(b, "Yes", "No");
    }
    return out;
}

// Reloads every row into the same model on each timed run. The row count is passed on as
// expectedRows.
bool loadModel(SqliteConnection& db, GridModel& model, int rows) {
    auto rs = db.query(QString::fromLatin1(kSelect));
    // A failed query makes the load count as failed.
    if (!rs)
        return false;
    const QList<GridColumn> cols = gridColumns();
    model.setColumns(cols);
    GridLoadOptions options;
    options.expectedRows = rows;
    return loadGridRows(model, *rs, searchGridLayout(*rs, cols), options, formatSettings());
}

// Best wall time in milliseconds of `repeats` runs of `f`.
double best(int repeats, const std::function<void()>& f) {
    // 1e300 lets the first run always win. Unlike the other benches, there is no failure result
    // here.
    double bestMs = 1e300;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        bestMs = std::min(bestMs, double(t.nsecsElapsed()) / 1e6);
    }
    return bestMs;
}

void line(const char* what, double ours, double base) {
    std::printf("%-22s %10.2f %10.2f %7.2f\n", what, ours, base, ours / base);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // std::max(1, ...) turns 0, a negative count or non-numeric text into 1 row.
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QTemporaryDir dir;
    const std::string path = dir.filePath("bench.db").toStdString();
    if (!dir.isValid() || !makeDatabase(path, rows)) {
        std::fprintf(stderr, "orv_bench_grid: cannot create %s\n", path.c_str());
        return 2;
    }
    SqliteConnection db;
    if (!db.open(QString::fromStdString(path), true)) {
        std::fprintf(stderr, "orv_bench_grid: %s\n", qPrintable(db.lastError()));
        return 2;
    }

    // A separate read-only connection, used only for the plain baseline.
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Plain plain = readPlain(raw); // both sides start with the file's pages cached
    const double baseLoad = best(repeats, [&] { plain = readPlain(raw); });
    sqlite3_close(raw);
    GridModel model;
    bool loaded = true;
    // && loaded keeps any failed run as a failure across all the repeats.
    const double ourLoad = best(repeats, [&] { loaded = loadModel(db, model, rows) && loaded; });
    if (!loaded || model.rowCount() != rows) {
        std::fprintf(stderr, "orv_bench_grid: load failed (%d rows)\n", model.rowCount());
        return 2;
    }

    std::vector<int> index(static_cast<size_t>(rows));
    auto resetIndex = [&] {
        for (int i = 0; i < rows; ++i)
            index[size_t(i)] = i;
    };
    // Comparing std::string values orders the names by bytes, with no collation.
    const double baseTextSort = best(repeats, [&] {
        resetIndex();
        std::stable_sort(index.begin(), index.end(), [&](int a, int b) {
            return plain.name[size_t(a)] < plain.name[size_t(b)];
        });
    });
    double ourTextSort = 1e300;
    for (int i = 0; i < repeats; ++i) {
        // Sorting by price first means every timed name sort starts from the same order and never
        // from an already sorted column.
        model.sort(3); // the same start for every run
        // best(1, ...) times the single sort, leaving out the untimed reset sort.
        ourTextSort = std::min(ourTextSort, best(1, [&] { model.sort(0); }));
    }
    const double baseNumberSort = best(repeats, [&] {
        resetIndex();
        std::stable_sort(index.begin(), index.end(), [&](int a, int b) {
            return plain.price[size_t(a)] < plain.price[size_t(b)];
        });
    });
    double ourNumberSort = 1e300;
    for (int i = 0; i < repeats; ++i) {
        model.sort(0);
        ourNumberSort = std::min(ourNumberSort, best(1, [&] { model.sort(3); }));
    }

    // The tops lie in 0..rows - 41, so top + 40 rows never passes the last row. For 100 000 rows
    // the tops stay below 99 960. With 41 rows or fewer, the modulus is 1 and every top is 0.
    std::mt19937 rng(7);
    std::vector<int> tops(1000);
    for (int& t : tops)
        t = int(rng() % unsigned(std::max(1, rows - 40)));
    // Adding up string sizes keeps the formatting work from being skipped. The total is printed as
    // the checksum.
    qint64 sink = 0;
    const int viewport = std::min(40, rows);
    const double ourScroll = best(repeats, [&] {
        for (int top : tops)
            for (int r = top; r < top + viewport; ++r)
                for (int c = 0; c < 8; ++c)
                    sink += model.data(model.index(r, c)).toString().size();
    });
    // Mirrors the model's texts: amount gets two decimals, and born keeps only its first 10
    // characters, the date part such as "1975-03-12".
    const double baseScroll = best(repeats, [&] {
        for (int top : tops)
            for (int r = top; r < top + viewport; ++r) {
                const size_t i = size_t(r);
                sink +=
                    QString::fromStdString(plain.name[i]).size() +
                    QString::fromStdString(plain.city[i]).size() +
                    QString::number(plain.qty[i]).size() + QString::number(plain.price[i]).size() +
                    QString::number(plain.amount[i], 'f', 2).size() +
                    QString::fromStdString(plain.born[i].substr(0, 10)).size() +
                    QString::number(plain.paid[i]).size() + QString::number(plain.code[i]).size();
            }
    });

    // Memory: the numeric columns (qty, price, amount, born, paid, code) by themselves, and
    // every cell with the per-row id and view order spread over the row's cells.
    GridModel numbersOnly;
    {
        // mid(2) drops name and city, leaving the six columns qty to code. The query still carries
        // id last, like kSelect.
        QList<GridColumn> cols = gridColumns().mid(2);
        auto rs = db.query("SELECT qty, price, amount, born, paid, code, id FROM t");
        numbersOnly.setColumns(cols);
        loadGridRows(numbersOnly, *rs, searchGridLayout(*rs, cols), {}, formatSettings());
    }
    // Model bytes divided by rows × 6 cells. For example, 24 000 000 bytes over 100 000 rows gives
    // 40.0, which already misses the goal of below 40.
    const double numericCellBytes = double(numbersOnly.memoryBytes()) / (double(rows) * 6);
    // Includes the texts, the per-row ids and the view order, spread over all eight cells of each
    // row.
    const double cellBytes = double(model.memoryBytes()) / (double(rows) * 8);

    std::printf("rows %d, columns 8, best of %d (checksum %lld)\n", rows, repeats, sink);
    std::printf("%-22s %10s %10s %7s\n", "case", "ours_ms", "base_ms", "ratio");
    line("load", ourLoad, baseLoad);
    line("sort text (collated)", ourTextSort, baseTextSort);
    line("sort number", ourNumberSort, baseNumberSort);
    line("scroll 1000x40 rows", ourScroll, baseScroll);
    std::printf("bytes per numeric cell  %.1f (target < 40)\n", numericCellBytes);
    std::printf("bytes per cell, all     %.1f (texts included)\n", cellBytes);
    // Only the load ratio and the numeric cell size decide the exit status; the sort and scroll
    // timings are only printed.
    const bool met = ourLoad <= 3 * baseLoad && numericCellBytes < 40;
    std::printf("targets %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
