// Keeping bands on one page: groups, records with their details, bands with their children,
// headers with the first record and footers with the last one. Placement is read from the
// prepared pages: on which page, and where, each text ends up.
#include "reports/engine/ReportEngine.h"
#include "reports/model/ReportReader.h"

#include <gtest/gtest.h>

using namespace orv::reports;
using orv::script::Value;

namespace {

// A page of 100 mm without margins: 377.95 px of body, so 18 bands of 20 px fit.
std::unique_ptr<Report> load(const QString& bands) {
    const QString xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                        "<TfrxReport Version=\"4.12\">\n"
                        "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"100\" "
                        "LeftMargin=\"0\" RightMargin=\"0\" TopMargin=\"0\" BottomMargin=\"0\">\n" +
                        bands + "</TfrxReportPage></TfrxReport>";
    ReadResult r = readReport(xml.toUtf8());
    EXPECT_TRUE(r.complete);
    return std::move(r.report);
}

// A band of 20 px (or `height`) holding one memo with `text`.
QString band(const QString& cls, const QString& name, double top, const QString& text,
             const QString& attrs = {}, double height = 20) {
    QString t = text;
    t.replace("\"", "&#34;");
    return QStringLiteral("<%1 Name=\"%2\" Top=\"%3\" Height=\"%4\" Width=\"700\" %5>"
                          "<TfrxMemoView Name=\"%2M\" Left=\"0\" Top=\"0\" Width=\"300\" "
                          "Height=\"%4\" Text=\"%6\"/></%1>\n")
        .arg(cls, name)
        .arg(top)
        .arg(height)
        .arg(attrs, t);
}

// Rows grp = G<i / groupSize>, name = R<i>.
std::unique_ptr<MemoryDataSet> rows(const QString& name, int n, int groupSize = 1000) {
    auto ds = std::make_unique<MemoryDataSet>(name, QStringList{"grp", "name"});
    for (int i = 0; i < n; ++i)
        ds->addRow({Value::fromString(QStringLiteral("G%1").arg(i / groupSize)),
                    Value::fromString(QStringLiteral("R%1").arg(i))});
    return ds;
}

struct Where {
    int page = -1;
    double y = 0;
};

// Page and top of every text, in output order (a text printed twice appears twice).
std::vector<std::pair<QString, Where>> placements(const PreparedReport& r) {
    std::vector<std::pair<QString, Where>> out;
    for (int p = 0; p < int(r.pages.size()); ++p)
        for (const DrawCommand& c : r.pages[size_t(p)].commands)
            if (c.kind == CmdKind::Text)
                out.push_back({r.commandText(c, p), {p, c.y}});
    return out;
}

Where find(const PreparedReport& r, const QString& text) {
    for (const auto& [t, w] : placements(r))
        if (t == text)
            return w;
    ADD_FAILURE() << "not printed: " << text.toStdString();
    return {};
}

int count(const PreparedReport& r, const QString& text) {
    int n = 0;
    for (const auto& [t, w] : placements(r))
        n += t == text;
    return n;
}

std::unique_ptr<PreparedReport> prepare(const Report& rep, SimpleDataProvider& data) {
    PrepareResult r = prepareReport(rep, data, PrepareOptions{});
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return std::move(r.report);
}

} // namespace

// Groups of five records (header + 5 rows + footer = 140 px): the third group starts at 280 px
// and does not fit the 378 px page. With KeepTogether it starts the next page, below the page
// header; without, it is split.
TEST(KeepTogether, GroupMovesToTheNextPageWhenItFitsThere) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "KeepTogether" : "no keeping");
        auto rep =
            load(band("TfrxPageHeader", "PH", 0, "Head") +
                 band("TfrxGroupHeader", "GH", 40, "Group [Report.\"grp\"]",
                      QStringLiteral("Condition=\"Report.&#34;grp&#34;\" KeepTogether=\"%1\" "
                                     "OutlineText=\"Report.&#34;grp&#34;\"")
                          .arg(keep ? "True" : "False")) +
                 band("TfrxMasterData", "MD", 80, "[Report.\"name\"]",
                      "DataSetName=\"Report\" OutlineText=\"&#60;Report.&#34;name&#34;&#62;\"") +
                 band("TfrxGroupFooter", "GF", 120, "End"));
        SimpleDataProvider data;
        data.add(rows("Report", 30, 5));
        auto r = prepare(*rep, data);
        ASSERT_TRUE(r);
        for (int i = 0; i < 30; ++i)
            EXPECT_EQ(count(*r, QStringLiteral("R%1").arg(i)), 1) << i;
        // The footer of group g follows its last record.
        const auto all = placements(*r);
        const auto footerOf = [&](int g) {
            const QString last = QStringLiteral("R%1").arg(g * 5 + 4);
            for (size_t i = 0; i + 1 < all.size(); ++i)
                if (all[i].first == last) {
                    EXPECT_EQ(all[i + 1].first, "End");
                    return all[i + 1].second;
                }
            return Where{};
        };
        if (!keep) {
            EXPECT_EQ(find(*r, "Group G2").page, 0);
            EXPECT_EQ(footerOf(2).page, 1);
            continue;
        }
        // Every group on one page, each page starting with its header.
        for (int g = 0; g < 6; ++g) {
            const Where head = find(*r, QStringLiteral("Group G%1").arg(g));
            EXPECT_EQ(footerOf(g).page, head.page) << g;
            for (int i = g * 5; i < g * 5 + 5; ++i)
                EXPECT_EQ(find(*r, QStringLiteral("R%1").arg(i)).page, head.page) << i;
        }
        const Where g2 = find(*r, "Group G2");
        EXPECT_EQ(g2.page, 1);
        EXPECT_NEAR(g2.y, 20, 0.01); // right below the page header
        EXPECT_NEAR(find(*r, "R10").y, 40, 0.01);
        EXPECT_EQ(r->pageTexts(1).value(0), "Head");
        EXPECT_EQ(r->pageTexts(0).size(), 1 + 2 * 7); // header and two whole groups
        // The outline: a group's records under it; the entries moved with their group.
        ASSERT_EQ(r->outline.size(), 36u);
        const OutlineEntry& group2 = r->outline[12];
        EXPECT_EQ(group2.text, "G2");
        EXPECT_EQ(group2.level, 0);
        EXPECT_EQ(group2.page, 1);
        EXPECT_NEAR(group2.y, 20, 0.01);
        const OutlineEntry& r10 = r->outline[13];
        EXPECT_EQ(r10.text, "R10");
        EXPECT_EQ(r10.level, 1);
        EXPECT_EQ(r10.page, 1);
        EXPECT_NEAR(r10.y, 40, 0.01);
    }
}

// A group taller than a page cannot be kept: it starts on a new page and breaks as usual,
// and a group header repeated on new pages is not printed twice when its group moves.
TEST(KeepTogether, GroupTallerThanAPageStartsOnANewPageAndReprintsItsHeaderOnce) {
    auto rep =
        load(band("TfrxReportTitle", "RT", 0, "Title", {}, 300) +
             band("TfrxGroupHeader", "GH", 400, "Group [Report.\"grp\"]",
                  "Condition=\"Report.&#34;grp&#34;\" KeepTogether=\"True\" "
                  "ReprintOnNewPage=\"True\"") +
             band("TfrxMasterData", "MD", 440, "[Report.\"name\"]", "DataSetName=\"Report\""));
    SimpleDataProvider data;
    data.add(rows("Report", 25, 25));
    auto r = prepare(*rep, data);
    ASSERT_TRUE(r);
    // Header and 25 rows need 520 px: page 2 holds the header and 17 rows, page 3 the
    // repeated header and the other 8.
    ASSERT_EQ(r->pages.size(), 3u);
    EXPECT_EQ(r->pageTexts(0), QStringList{"Title"}); // nothing of the group below the title
    EXPECT_EQ(find(*r, "Group G0").page, 1);
    EXPECT_NEAR(find(*r, "Group G0").y, 0, 0.01);
    EXPECT_EQ(count(*r, "Group G0"), 2); // once on its page, once repeated on the next one
    EXPECT_EQ(r->pageTexts(2).value(0), "Group G0");
    EXPECT_EQ(find(*r, "R17").page, 2);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(count(*r, QStringLiteral("R%1").arg(i)), 1) << i;
}

// A band whose child does not fit: with KeepChild both go to the next page.
TEST(KeepTogether, BandWithKeepChildMovesWithItsChild) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "KeepChild" : "no keeping");
        auto rep = load(band("TfrxReportTitle", "RT", 0, "Title", {}, 340) +
                        band("TfrxMasterData", "MD", 400, "Parent",
                             QStringLiteral("RowCount=\"1\" Child=\"C1\" KeepChild=\"%1\"")
                                 .arg(keep ? "True" : "False")) +
                        band("TfrxChild", "C1", 500, "Child"));
        SimpleDataProvider data;
        auto r = prepare(*rep, data);
        ASSERT_TRUE(r);
        EXPECT_EQ(find(*r, "Parent").page, keep ? 1 : 0);
        EXPECT_NEAR(find(*r, "Parent").y, keep ? 0 : 340, 0.01);
        EXPECT_EQ(find(*r, "Child").page, 1);
    }
}

// KeepHeader: a header that fits but whose first record does not goes along with the record.
// KeepFooter: a footer that does not fit takes the last record with it.
TEST(KeepTogether, HeaderStaysWithTheFirstRecordAndFooterWithTheLast) {
    struct Case {
        const char* attr;
        double titleHeight;
        int records;
        const char* moved; // texts that go to page 2 with keeping
        const char* stays; // the text before them that stays on page 1
    };
    // Title 340 + header 20 = 360: the first record (360..380) does not fit.
    // Title 80 + header 20 + 13 records = 360: the footer (360..380) does not fit.
    const Case cases[] = {{"KeepHeader", 340, 3, "Header", "Title"},
                          {"KeepFooter", 80, 13, "R12", "R11"}};
    for (const Case& c : cases)
        for (const bool keep : {true, false}) {
            SCOPED_TRACE(std::string(c.attr) + (keep ? " on" : " off"));
            auto rep = load(band("TfrxReportTitle", "RT", 0, "Title", {}, c.titleHeight) +
                            band("TfrxHeader", "H", 400, "Header") +
                            band("TfrxMasterData", "MD", 440, "[Report.\"name\"]",
                                 QStringLiteral("DataSetName=\"Report\" %1=\"%2\"")
                                     .arg(c.attr, keep ? "True" : "False")) +
                            band("TfrxFooter", "F", 480, "Footer"));
            SimpleDataProvider data;
            data.add(rows("Report", c.records));
            auto r = prepare(*rep, data);
            ASSERT_TRUE(r);
            ASSERT_EQ(r->pages.size(), 2u);
            EXPECT_EQ(find(*r, c.moved).page, keep ? 1 : 0);
            EXPECT_EQ(find(*r, c.stays).page, 0);
            EXPECT_EQ(find(*r, "Footer").page, 1);
            EXPECT_EQ(find(*r, "R0").page, std::string(c.attr) == "KeepHeader" ? 1 : 0);
            for (int i = 0; i < c.records; ++i)
                EXPECT_EQ(count(*r, QStringLiteral("R%1").arg(i)), 1) << i;
        }
}

// A master record with KeepTogether stays with its detail records; the run of all masters
// is larger than a page, so it is the records that are kept, not the whole band.
TEST(KeepTogether, MasterRecordStaysWithItsDetails) {
    auto rep = load(band("TfrxPageHeader", "PH", 0, "Head") +
                    band("TfrxMasterData", "MD", 40, "Master [M.\"name\"]",
                         "DataSetName=\"M\" KeepTogether=\"True\"") +
                    band("TfrxDetailData", "DD", 80, "Detail [D.\"name\"]", "DataSetName=\"D\""));
    SimpleDataProvider data;
    data.add(rows("M", 6));
    data.add(rows("D", 4));
    auto r = prepare(*rep, data);
    ASSERT_TRUE(r);
    // Five bands of 20 px per master below a 20 px header: three masters fit on page 1
    // (20 + 3 * 100 = 320), the fourth would end at 420.
    const auto all = placements(*r);
    for (size_t i = 0; i < all.size(); ++i) {
        if (!all[i].first.startsWith("Master"))
            continue;
        for (size_t d = 1; d <= 4; ++d)
            EXPECT_EQ(all[i + d].second.page, all[i].second.page) << all[i].first.toStdString();
    }
    EXPECT_EQ(find(*r, "Master R3").page, 1);
    EXPECT_NEAR(find(*r, "Master R3").y, 20, 0.01);
    EXPECT_EQ(count(*r, "Detail R3"), 6);
    EXPECT_EQ(r->pageTexts(1).value(0), "Head");
}
