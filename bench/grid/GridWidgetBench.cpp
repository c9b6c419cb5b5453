// Result grid widget benchmark. Usage: orv_bench_grid_widget [ROWS] [REPEATS]  (100000, 3)
//
// A SQLite file with ROWS rows of text, integer, real, currency, date and a lookup of a
// dictionary table, searched by a TdbStringGridEx with no condition. Times, best of REPEATS:
//   search  dbExecute until the grid is filled and painted once, against stepping the same
//           SELECT through the sqlite3 C API and reading every value (goal: at most 2x);
//   memory  bytes per cell beyond the characters of the texts (goal: at most 64);
//   scroll  to the end and back in 400 frames with a repaint per frame (goal: under 16 ms a
//           frame on average);
//   sort    a header click on each column (goal: under 300 ms each).
// Exit status 1 when a goal is missed, 2 when the set-up fails.
#include "controls/TdbStringGridEx.h"
#include "controls/grid/GridModel.h"
#include "core/AppState.h"
#include "core/lang/Lang.h"
#include "db/CreateTableBuilder.h"
#include "db/DatabaseSession.h"
#include "db/Schema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

using namespace orv;

namespace {

constexpr const char* kTablesIni = "[bench]\n"
                                   "-name=TEXT\n"
                                   "_qty=INTEGER\n"
                                   "_price=REAL\n"
                                   "_amount=CURRENCY\n"
                                   "@1amount=\"($)\"\n"
                                   "_born=DATE\n"
                                   ">id_cities=cities\n"
                                   "\n"
                                   "[cities]\n"
                                   "isdictionary=1\n"
                                   "-name=TEXT\n";

constexpr const char* kListFields =
    "bench.name,bench.qty,bench.price,bench.amount,bench.born,cities.name";

bool fill(const QString& path, int rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    static const char* cities[] = {"Berlin", "Paris", "Łódź",  "Zürich", "Oslo",
                                   "Madrid", "Roma",  "Århus", "Wien",   "Praha"};
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO cities (id, name) VALUES (?, ?)", -1, &st, nullptr);
    for (int i = 0; i < 10; ++i) {
        sqlite3_bind_int(st, 1, i + 1);
        sqlite3_bind_text(st, 2, cities[i], -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db,
                       "INSERT INTO bench (id, name, qty, price, amount, born, id_cities) "
                       "VALUES (?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    std::mt19937 rng(42);
    for (int i = 1; i <= rows; ++i) {
        char name[64], born[32];
        std::snprintf(name, sizeof name, "Customer %c%06u", 'A' + int(rng() % 26),
                      unsigned(rng() % 1000000));
        std::snprintf(born, sizeof born, "%04d-%02d-%02d 00:00:00.000", 1950 + int(rng() % 60),
                      1 + int(rng() % 12), 1 + int(rng() % 28));
        sqlite3_bind_int64(st, 1, i);
        sqlite3_bind_text(st, 2, name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 3, qint64(rng() % 1000));
        sqlite3_bind_double(st, 4, double(rng() % 100000) / 100.0);
        sqlite3_bind_double(st, 5, double(rng() % 1000000) / 100.0);
        sqlite3_bind_text(st, 6, born, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 7, 1 + int(rng() % 10));
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Steps `sql` and reads every value the way its column holds it.
qint64 stepAll(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    qint64 sink = 0;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                sink += sqlite3_column_int64(st, c);
                break;
            case SQLITE_FLOAT:
                sink += qint64(sqlite3_column_double(st, c));
                break;
            case SQLITE_TEXT:
                sink += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(st);
    return sink;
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

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    QFile ini(folder + "tables.ini");
    if (!dir.isValid() || !ini.open(QIODevice::WriteOnly) || ini.write(kTablesIni) < 0) {
        std::fprintf(stderr, "orv_bench_grid_widget: cannot write %s\n",
                     qPrintable(ini.fileName()));
        return 2;
    }
    ini.close();
    appState().ProjectFolder = folder;
    appState().SettingsFolder = folder;
    LoadFieldTypes(folder + "tables.ini");
    lang().fill(false);
    SqliteConnection& db = databaseSession().sqlite();
    if (!db.open(folder + "bench.db", false)) {
        std::fprintf(stderr, "orv_bench_grid_widget: %s\n", qPrintable(db.lastError()));
        return 2;
    }
    for (const QString& sql : BuildCreateTableStatements(folder + "tables.ini", DbEngine::Sqlite))
        db.execute(sql);
    if (!fill(folder + "bench.db", rows)) {
        std::fprintf(stderr, "orv_bench_grid_widget: cannot fill the table\n");
        return 2;
    }

    QWidget form;
    form.setObjectName("frmBench");
    form.resize(1000, 700);
    auto* grid = new TdbStringGridEx(&form);
    grid->setObjectName("GridBench");
    grid->setGeometry(0, 0, 1000, 700);
    grid->setdbGeneralTable("bench");
    grid->setdbListFields(kListFields);
    grid->setdbListFieldsNames("Name,Qty,Price,Amount,Born,City");
    form.show();
    QApplication::processEvents();

    // The widths are fitted by the first search only; later ones keep them, as in real use.
    grid->dbExecute();
    grid->viewport()->repaint();
    if (grid->rowCount() != rows) {
        std::fprintf(stderr, "orv_bench_grid_widget: %d rows instead of %d\n", grid->rowCount(),
                     rows);
        return 2;
    }
    const double search = best(repeats, [&] {
        grid->dbExecute();
        grid->viewport()->repaint();
    });
    const QByteArray sql = grid->dbGetSqlStatement().toUtf8();
    sqlite3* raw = nullptr;
    sqlite3_open_v2((folder + "bench.db").toUtf8().constData(), &raw, SQLITE_OPEN_READONLY,
                    nullptr);
    qint64 sink = stepAll(raw, sql);
    const double baseline = best(repeats, [&] { sink += stepAll(raw, sql); });
    sqlite3_close(raw);

    // Memory beyond the characters of the texts: stores, null bits, ids and view order.
    GridModel* model = grid->gridModel();
    qint64 textBytes = 0;
    for (int c = 0; c < model->gridColumnCount(); ++c)
        if (model->column(c).binding.FieldType == QLatin1String("TEXT"))
            for (int r = 0; r < rows; ++r)
                textBytes += qint64(model->textAt(r, c).size()) * 2;
    const double cells = double(rows) * model->gridColumnCount();
    const double bytesPerCell = double(model->memoryBytes() - textBytes) / cells;

    // Scrolling: 200 frames down to the end and 200 back, one repaint each.
    QScrollBar* bar = grid->verticalScrollBar();
    const int frames = 200;
    double worstFrame = 0;
    const double scroll = best(repeats, [&] {
        for (int pass = 0; pass < 2; ++pass)
            for (int f = 1; f <= frames; ++f) {
                QElapsedTimer t;
                t.start();
                const int step = int(qint64(bar->maximum()) * f / frames);
                bar->setValue(pass == 0 ? step : bar->maximum() - step);
                grid->viewport()->repaint();
                worstFrame = std::max(worstFrame, double(t.nsecsElapsed()) / 1e6);
            }
    });
    const double perFrame = scroll / (2 * frames);

    // Sorting by each column from load order, as a header click does.
    QList<double> sorts;
    for (int c = 0; c < model->gridColumnCount(); ++c) {
        double bestSort = 1e300;
        for (int i = 0; i < repeats; ++i) {
            grid->dbExecute(); // load order again
            QElapsedTimer t;
            t.start();
            emit grid->horizontalHeader()->sectionClicked(c);
            grid->viewport()->repaint();
            bestSort = std::min(bestSort, double(t.nsecsElapsed()) / 1e6);
        }
        sorts << bestSort;
    }

    std::printf("rows %d, columns %d (text, integer, real, currency, date, lookup), best of %d "
                "(checksum %lld)\n",
                rows, model->gridColumnCount(), repeats, sink);
    std::printf("%-28s %10s %10s %7s\n", "case", "ours_ms", "base_ms", "ratio");
    std::printf("%-28s %10.2f %10.2f %7.2f  (goal <= 2)\n", "search, fill and paint", search,
                baseline, search / baseline);
    std::printf("bytes per cell beyond text   %.1f  (goal <= 64)\n", bytesPerCell);
    std::printf("scroll frame, average ms     %.2f  (worst %.2f; goal < 16)\n", perFrame,
                worstFrame);
    bool sortsMet = true;
    const char* names[] = {"text", "integer", "real", "currency", "date", "lookup"};
    for (int c = 0; c < sorts.size(); ++c) {
        std::printf("sort %-10s ms          %.1f  (goal < 300)\n", c < 6 ? names[c] : "?",
                    sorts[c]);
        sortsMet = sortsMet && sorts[c] < 300;
    }
    const bool met = search <= 2 * baseline && bytesPerCell <= 64 && perFrame < 16 && sortsMet;
    std::printf("grid widget goals %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
