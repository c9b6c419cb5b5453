// Cross-tabs in a band print or on a page: filling them and sizing the placed object.
#include "reports/engine/BandEngine.h"

namespace orv::reports {

// Builds the cross-tab for one print of `cross` and places it. Entries gathered in
// `crossValues_[cross]` (plus a data set's records, when the cross-tab has one) are laid out into
// a new `CrossTable`, whose index and size go into `p`. The entries are then cleared.
void BandEngine::layoutCross(CrossView* cross, Placed& p) {
    // `operator[]` creates an empty entry list the first time, and the list keeps whatever was
    // added to it before this call.
    CrossValues& values = crossValues_[cross];
    if (cross->fromDataSet) {
        // A data cross-tab adds one entry per record of its data set.
        ReportDataSet* ds = resolveData(cross->dataSetName);
        // A missing data set is only recorded as a problem, and layout goes on with the entries
        // already held.
        if (!ds) {
            problems_.append(
                {cross->sourceLine,
                 QStringLiteral("%1: no data set \"%2\"").arg(cross->name, cross->dataSetName),
                 false});
        } else {
            // One field name per line, trimmed, with empty lines skipped. The `read` lambda turns
            // a negative index into an empty `Value`.
            const auto fieldsOf = [&](const QString& lines) {
                std::vector<int> out;
                for (const QString& f : lines.split(u'\n', Qt::SkipEmptyParts))
                    out.push_back(ds->fieldIndex(f.trimmed()));
                return out;
            };
            const std::vector<int> rows = fieldsOf(cross->rowFields),
                                   cols = fieldsOf(cross->columnFields),
                                   cells = fieldsOf(cross->cellFields);
            const auto read = [&](const std::vector<int>& fields) {
                std::vector<Value> out;
                for (int f : fields)
                    out.push_back(f >= 0 ? ds->value(f) : Value());
                return out;
            };
            // Reads every record from the first one on, stopping when `first`/`next` returns false
            // or the set reports eof.
            for (bool more = ds->first(); more && !ds->eof(); more = ds->next())
                values.add(read(rows), read(cols), read(cells));
        }
    }
    // The Memos XML is parsed once per view and then served from the cache.
    auto it = crossTemplates_.find(cross);
    if (it == crossTemplates_.end())
        it = crossTemplates_.emplace(cross, readCrossTemplates(cross->memosXml)).first;
    // Without cell templates nothing is placed and `p` is left as it is. The entries are still
    // cleared so they don't carry into the next print.
    if (it->second.cells.empty()) {
        problems_.append({cross->sourceLine,
                          QStringLiteral("%1: the cross-tab has no cell template").arg(cross->name),
                          false});
        values = CrossValues();
        return;
    }
    crossTables_.push_back(layOutCrossTab(*cross, it->second, values, opt_.format));
    values = CrossValues(); // the next print starts empty
    // `content` holds the table's index in `crossTables_`, so the table can be found again when
    // its commands are emitted.
    p.content = int(crossTables_.size() - 1);
    p.w = crossTables_.back().width;
    p.h = crossTables_.back().height;
}

} // namespace orv::reports
