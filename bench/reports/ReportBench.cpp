// Report benchmark. Usage: orv_bench_reports [ROWS] [REPEATS]   (defaults: 10000, 3)
//
// A list of ROWS rows, 6 columns (number, name, category, quantity, price, amount), grouped by
// category with a total per group, a page header with the column titles and a page footer
// "Page N of M". Times, best of REPEATS:
//   ours      prepareReport + exportPdf of the template;
//   baseline  the same texts and lines drawn straight onto a QPdfWriter by hand-written layout
//             code (same page size, fonts, row height, page breaks, number formats).
// Then the memory of the prepared pages for 50 000 and 100 000 rows (the engine's count and the
// growth of the process's resident memory while preparing).
// Exit status 1 when ours takes more than 3x the baseline or 100 000 rows take 200 MB or more.
#include "reports/engine/ReportEngine.h"
#include "reports/output/PdfExport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace orv::reports;
using orv::script::Value;

namespace {

// 96 px per inch over 25.4 mm per inch, about 3.78 px per mm, so the 190 mm print width is about
// 718 px (the band width used below) and the 277 mm print height about 1046.9 px.
constexpr double kPxPerMm = 96.0 / 25.4;
constexpr double kMargin = 10;       // mm
constexpr double kRowHeight = 18;    // px
constexpr double kHeaderHeight = 22; // px, page header and group header
constexpr double kFooterHeight = 20; // px, group footer and page footer
const double kPrintWidth = (210 - 2 * kMargin) * kPxPerMm;
const double kPrintHeight = (297 - 2 * kMargin) * kPxPerMm;

// Left and width are in px and the columns abut: 0+60=60, 60+220=280, and so on up to 600+118=718,
// the full print width.
struct Column {
    const char* title;
    const char* field;
    double left, width;
    bool right;   // right-aligned
    bool numeric; // shown with two decimals
};
const Column kColumns[] = {
    {"No", "id", 0, 60, true, false},
    {"Name", "name", 60, 220, false, false},
    {"Category", "category", 280, 140, false, false},
    {"Qty", "qty", 420, 70, true, false},
    {"Price", "price", 490, 110, true, true},
    {"Amount", "amount", 600, 118, true, true},
};

// Builds one memo element as XML text for the template; line adds the frame attribute and numeric
// adds the two-decimal display format.
QString memo(const QString& name, double left, double top, double width, double height,
             const QString& text, bool right, bool numeric, bool line) {
    QString t = text;
    // The ampersand is replaced first; done later, it would re-escape the ampersands of the
    // entities just written.
    t.replace("&", "&#38;").replace("\"", "&#34;").replace("<", "&#60;").replace(">", "&#62;");
    return QStringLiteral("<TfrxMemoView Name=\"%1\" Left=\"%2\" Top=\"%3\" Width=\"%4\" "
                          "Height=\"%5\" Font.Name=\"Arial\" Font.Height=\"-12\" "
                          "ParentFont=\"False\" HAlign=\"%6\"%7%8 Text=\"%9\"/>")
        .arg(name)
        .arg(left)
        .arg(top)
        .arg(width)
        .arg(height)
        .arg(right ? "haRight" : "haLeft")
        .arg(numeric ? " DisplayFormat.FormatStr=\"%2.2n\" DisplayFormat.Kind=\"fkNumeric\"" : "")
        .arg(line ? " Frame.Typ=\"8\"" : "")
        .arg(t);
}

// Builds the report as XML and parses it with readReport; header memos H0..H5 carry the column
// titles, and data memos D0..D5 carry expressions such as [Report."qty"] that read the data set
// named Report.
std::unique_ptr<Report> listTemplate() {
    QString header, row;
    int i = 0;
    for (const Column& c : kColumns) {
        header += memo(QStringLiteral("H%1").arg(i), c.left, 0, c.width, kHeaderHeight, c.title,
                       c.right, false, true);
        row += memo(QStringLiteral("D%1").arg(i), c.left, 0, c.width, kRowHeight,
                    QStringLiteral("[Report.\"%1\"]").arg(c.field), c.right, c.numeric, true);
        ++i;
    }
    // The group header's condition on category starts a new group whenever the category changes;
    // the group footer sums amount over the master data band MD.
    const QString xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"4.12\">\n"
        "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" "
        "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">\n"
        "<TfrxPageHeader Name=\"PH\" Top=\"0\" Height=\"22\" Width=\"718\">" +
        header +
        "</TfrxPageHeader>\n"
        "<TfrxGroupHeader Name=\"GH\" Top=\"40\" Height=\"22\" Width=\"718\" "
        "Condition=\"Report.&#34;category&#34;\">" +
        memo("G", 0, 0, 718, kHeaderHeight, "Category [Report.\"category\"]", false, false, false) +
        "</TfrxGroupHeader>\n"
        "<TfrxMasterData Name=\"MD\" Top=\"80\" Height=\"18\" Width=\"718\" "
        "DataSetName=\"Report\">" +
        row +
        "</TfrxMasterData>\n"
        "<TfrxGroupFooter Name=\"GF\" Top=\"120\" Height=\"20\" Width=\"718\">" +
        memo("S", 490, 0, 228, kFooterHeight, "Total [SUM(<Report.\"amount\">, MD) #n%2,2n]", true,
             false, false) +
        "</TfrxGroupFooter>\n"
        "<TfrxPageFooter Name=\"PF\" Top=\"160\" Height=\"20\" Width=\"718\">" +
        memo("P", 0, 0, 718, kFooterHeight, "Page [Page#] of [TotalPages#]", true, false, false) +
        "</TfrxPageFooter>\n</TfrxReportPage></TfrxReport>\n";
    ReadResult r = readReport(xml.toUtf8());
    return std::move(r.report);
}

struct Row {
    qint64 id;
    QString name, category;
    qint64 qty;
    double price, amount;
};

// qty cycles 1..17 and price runs 0.5..100.4; for i = 3, qty is 4, price 0.5 + 111/10 = 11.6 and
// amount 46.4. The category is i/250, so rows 0..249 are "Category 000" and 250..499 "Category
// 001", each group one contiguous run of 250 rows.
std::vector<Row> makeRows(int n) {
    std::vector<Row> rows;
    rows.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const qint64 qty = 1 + i % 17;
        const double price = 0.5 + (i * 37 % 1000) / 10.0;
        rows.push_back({i + 1,
                        QStringLiteral("Article %1").arg(i * 7919 % 100000, 5, 10, QChar('0')),
                        QStringLiteral("Category %1").arg(i / 250, 3, 10, QChar('0')), qty, price,
                        qty * price});
    }
    return rows;
}

// The data set name and field names must match the template's "Report" data set and its
// [Report."field"] expressions.
std::unique_ptr<MemoryDataSet> dataSet(const std::vector<Row>& rows) {
    auto ds = std::make_unique<MemoryDataSet>(
        "Report", QStringList{"id", "name", "category", "qty", "price", "amount"},
        std::vector<FieldKind>{FieldKind::Number, FieldKind::Text, FieldKind::Text,
                               FieldKind::Number, FieldKind::Number, FieldKind::Number});
    for (const Row& r : rows)
        ds->addRow({Value::fromInt(r.id), Value::fromString(r.name), Value::fromString(r.category),
                    Value::fromInt(r.qty), Value::fromFloat(r.price), Value::fromFloat(r.amount)});
    return ds;
}

// Fixed-point with two decimals in the English locale, so the decimal point is a dot whatever the
// system locale.
QString money(double v) {
    return QLocale(QLocale::English).toString(v, 'f', 2);
}

// ------------------------------------------------------------------------------- baseline

// The same page layout computed by hand: which band goes where on which page.
struct Placement {
    // One band placed on a page; y is measured from the top of the printable area, in the same px
    // as the template.
    enum Kind { PageHeader, GroupHeader, Row, GroupFooter, PageFooter } kind;
    int page;
    double y;
    int row;      // Row, GroupHeader: the row; GroupFooter: the last row of the group
    double total; // GroupFooter
};

// Lays out the bands page by page and returns the page count through pages; the total must be
// known before drawing because each footer prints "Page N of M".
std::vector<Placement> layout(const std::vector<Row>& rows, int* pages) {
    std::vector<Placement> out;
    int page = 0;
    double y = 0;
    // Bands stop at bottom so the page footer always has room.
    const double bottom = kPrintHeight - kFooterHeight;
    // Closes the current page with its footer (except on the first call, when out is empty) and
    // opens the next with the header.
    const auto newPage = [&] {
        if (!out.empty()) {
            out.push_back({Placement::PageFooter, page, kPrintHeight - kFooterHeight, -1, 0});
            ++page;
        }
        out.push_back({Placement::PageHeader, page, 0, -1, 0});
        y = kHeaderHeight;
    };
    const auto place = [&](Placement::Kind kind, double h, int row, double total) {
        // Example: the first page has header 22 + group header 22, so y = 44; after 54 rows y =
        // 1016, and a 55th would end at 1034, past bottom (about 1026.9), so it goes to the next
        // page.
        if (y + h > bottom)
            newPage();
        out.push_back({kind, page, y, row, total});
        y += h;
    };
    newPage();
    double total = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        // A group header starts each run of equal categories, and a group footer closes it with
        // the run's summed amount.
        if (i == 0 || rows[i].category != rows[i - 1].category)
            place(Placement::GroupHeader, kHeaderHeight, int(i), 0);
        place(Placement::Row, kRowHeight, int(i), 0);
        total += rows[i].amount;
        if (i + 1 == rows.size() || rows[i + 1].category != rows[i].category) {
            place(Placement::GroupFooter, kFooterHeight, int(i), total);
            total = 0;
        }
    }
    // Closes the last page; pages are numbered from 0, hence page + 1. With no rows the plan is
    // one header and one footer on one page.
    out.push_back({Placement::PageFooter, page, kPrintHeight - kFooterHeight, -1, 0});
    *pages = page + 1;
    return out;
}

// Draws the plan by hand; the plan comes out ordered by page, which the page switch below depends
// on.
bool drawDirect(const std::vector<Row>& rows, const QString& path, int* pageCount) {
    int pages = 0;
    const std::vector<Placement> plan = layout(rows, &pages);
    *pageCount = pages;
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter p;
    if (!p.begin(&writer))
        return false;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    p.setFont(font);
    // 1200 dpi over 96 px per inch gives a scale of 12.5, so drawing uses the template's px units;
    // the translation adds the 10 mm margin (about 37.8 px).
    const double scale = 1200 / 96.0;
    const double margin = kMargin * kPxPerMm;
    int current = 0;
    const auto cell = [&](double x, double y, double w, double h, const QString& text, bool right,
                          bool line) {
        // Text is inset 2 px left and right and 1 px top and bottom; the optional line runs along
        // the bottom edge of the cell.
        const QRectF box(x + 2, y + 1, w - 4, h - 2);
        p.drawText(box, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, text);
        if (line)
            p.drawLine(QPointF(x, y + h), QPointF(x + w, y + h));
    };
    p.save();
    p.scale(scale, scale);
    p.translate(margin, margin);
    for (const Placement& pl : plan) {
        // Restoring and saving again around newPage sets the scale and margin up afresh for each
        // page.
        if (pl.page != current) {
            p.restore();
            writer.newPage();
            p.save();
            p.scale(scale, scale);
            p.translate(margin, margin);
            current = pl.page;
        }
        switch (pl.kind) {
        case Placement::PageHeader:
            for (const Column& c : kColumns)
                cell(c.left, pl.y, c.width, kHeaderHeight, c.title, c.right, true);
            break;
        case Placement::GroupHeader:
            cell(0, pl.y, 718, kHeaderHeight, "Category " + rows[size_t(pl.row)].category, false,
                 false);
            break;
        case Placement::Row: {
            const Row& r = rows[size_t(pl.row)];
            const QString texts[] = {QString::number(r.id),  r.name,         r.category,
                                     QString::number(r.qty), money(r.price), money(r.amount)};
            for (int i = 0; i < 6; ++i)
                cell(kColumns[i].left, pl.y, kColumns[i].width, kRowHeight, texts[i],
                     kColumns[i].right, true);
            break;
        }
        case Placement::GroupFooter:
            cell(490, pl.y, 228, kFooterHeight, "Total " + money(pl.total), true, false);
            break;
        case Placement::PageFooter:
            cell(0, pl.y, 718, kFooterHeight,
                 QStringLiteral("Page %1 of %2").arg(pl.page + 1).arg(pages), true, false);
            break;
        }
    }
    p.restore();
    p.end();
    return true;
}

// ------------------------------------------------------------------------------- measuring

double bestMs(int repeats, const std::function<bool()>& run) {
    // Keeps the fastest run; the first failing run returns -1. With repeats of zero or less the
    // loop never runs and -1 comes back, which main treats as a failure.
    double best = -1;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        if (!run())
            return -1;
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (best < 0 || ms < best)
            best = ms;
    }
    return best;
}

// Reads VmRSS from the Linux proc file: "VmRSS:   123456 kB" gives 123456. Returns 0 when the file
// or the line is missing, which makes the growth figures 0.
long residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

struct MemoryFigure {
    size_t engineBytes = 0;
    long residentGrowthKb = 0;
    size_t pages = 0;
};

// The rows and the provider are built before the first reading, so the growth covers only
// prepareReport; a failed prepare returns zeros, which fails main's goal.
MemoryFigure preparedMemory(const Report& report, int rows) {
    const std::vector<Row> data = makeRows(rows);
    SimpleDataProvider provider;
    provider.add(dataSet(data));
    const long before = residentKb();
    PrepareResult r = prepareReport(report, provider);
    MemoryFigure m;
    if (!r.ok)
        return m;
    m.engineBytes = r.report->memoryBytes();
    m.residentGrowthKb = residentKb() - before;
    m.pages = r.report->pages.size();
    return m;
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the benchmark run without a display, unless the caller has
    // chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::unique_ptr<Report> report = listTemplate();
    const std::vector<Row> data = makeRows(rows);
    QTemporaryDir dir;
    size_t pages = 0;
    QString error;

    // Each repeat rebuilds the provider and data set, so their cost counts in ours but not in the
    // baseline.
    const double ours = bestMs(repeats, [&] {
        SimpleDataProvider provider;
        provider.add(dataSet(data));
        PrepareResult r = prepareReport(*report, provider);
        if (!r.ok) {
            error = r.error;
            return false;
        }
        pages = r.report->pages.size();
        return exportPdf(*r.report, dir.filePath("ours.pdf"), {}, &error);
    });
    int basePages = 0;
    const double base =
        bestMs(repeats, [&] { return drawDirect(data, dir.filePath("base.pdf"), &basePages); });
    // Only the engine side fills error, so a failing baseline prints an empty message.
    if (ours < 0 || base < 0) {
        std::fprintf(stderr, "orv_bench_reports: %s\n", qPrintable(error));
        return 1;
    }
    const double ratio = ours / base;
    std::printf("list of %d rows, %zu pages, prepared and written to PDF\n", rows, pages);
    std::printf("  ours      %9.1f ms\n  baseline  %9.1f ms (QPdfWriter, same texts and lines, "
                "%d pages)\n",
                ours, base, basePages);
    std::printf("  ratio     %9.2f (goal <= 3, aim 2)\n", ratio);

    const MemoryFigure half = preparedMemory(*report, 50000);
    const MemoryFigure full = preparedMemory(*report, 100000);
    std::printf("prepared pages in memory (engine count / resident growth):\n");
    std::printf("   50 000 rows  %5zu pages  %7.1f MB / %7.1f MB\n", half.pages,
                half.engineBytes / 1048576.0, half.residentGrowthKb / 1024.0);
    std::printf("  100 000 rows  %5zu pages  %7.1f MB / %7.1f MB  (goal < 200 MB)\n", full.pages,
                full.engineBytes / 1048576.0, full.residentGrowthKb / 1024.0);
    // Guards the division when the 50 000-row count is zero.
    const double growth = half.engineBytes ? double(full.engineBytes) / half.engineBytes : 0;
    std::printf("  100k / 50k    %5.2f (linear: about 2)\n", growth);
    std::printf("ms %.1f\n", ours);

    // All of these must hold: ratio at most 3, a nonzero engine count under 200 MiB, and a
    // resident growth under 200 MiB (counted in KiB).
    const bool ok = ratio <= 3.0 && full.engineBytes > 0 && full.engineBytes < 200u * 1048576u &&
                    full.residentGrowthKb < 200 * 1024;
    if (!ok)
        std::printf("GOAL MISSED\n");
    return ok ? 0 : 1;
}
