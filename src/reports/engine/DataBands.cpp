// Printing data bands: the records of a data band with their groups, headers, footers and
// detail bands, and the aggregates that their prints feed.
#include "reports/engine/BandEngine.h"

#include <algorithm>

namespace orv::reports {

namespace {

// Tells whether a band is one of the footer kinds, after which accumulators contained in that band
// are reset.
bool isFooterLike(const Band* b) {
    switch (b->bandKind) {
    case BandKind::Footer:
    case BandKind::GroupFooter:
    case BandKind::PageFooter:
    case BandKind::ColumnFooter:
    case BandKind::ReportSummary:
        return true;
    default:
        return false;
    }
}

} // namespace

// Feeds each accumulator whose target is the band just printed, then resets the accumulators
// contained in a footer-like band unless bit 2 of their flags is set.
void BandEngine::afterBandPrinted(Band* band) {
    if (band->isDataBand()) {
        for (Accumulator& a : accumulators_) {
            if (a.target != band)
                continue;
            // The count rises on every print. A COUNT stops here, so it counts all prints, while
            // the other functions take the count back below for a null or empty value.
            ++a.count;
            if (a.ref.function == QLatin1String("COUNT"))
                continue;
            const Value v = a.exprId >= 0 ? script_.evaluate(a.exprId) : Value();
            if (v.isNull() || v.isEmpty()) {
                --a.count;
                continue;
            }
            // Ints and bools add as they are, and a string is parsed as a number. Floats and
            // strings clear allInt.
            double d = 0;
            if (v.isInt())
                d = double(v.rawInt());
            else if (v.isFloat()) {
                d = v.rawFloat();
                a.allInt = false;
            } else if (v.isBool()) {
                d = v.rawBool();
            } else if (v.isString()) {
                bool ok = false;
                d = v.rawString().toDouble(&ok);
                a.allInt = false;
            }
            a.sum += d;
            // Numbers are kept as they are for min and max, and other kinds become a float of d,
            // e.g. true becomes 1.0.
            const Value dv = v.isNumber() ? v : Value::fromFloat(d);
            // min and max start null, so the first counted value sets both of them.
            if (a.count == 1 || d < (a.min.isInt() ? double(a.min.rawInt()) : a.min.rawFloat()))
                a.min = dv;
            if (a.count == 1 || d > (a.max.isInt() ? double(a.max.rawInt()) : a.max.rawFloat()))
                a.max = dv;
        }
    }
    // The reset runs only after the footer has printed, so the footer's own fields still saw the
    // totals.
    if (isFooterLike(band))
        for (Accumulator& a : accumulators_)
            if (a.container == band && !(a.ref.flags & 2)) {
                a.sum = 0;
                a.count = 0;
                a.allInt = true;
                a.min = Value();
                a.max = Value();
            }
}

void BandEngine::printDataNode(DataNode& node) {
    ReportDataSet* ds = node.data;
    if (!ds)
        return;
    // An empty data set prints nothing, not even the header or footer.
    if (!ds->first())
        return;
    // Stays on the stack while the node prints. Nested detail nodes push and pop their own entries
    // inside this one.
    activeNodes_.push_back(&node);
    node.line = 0;
    node.lineNo = 0;
    node.column = 0;
    // Holds each group's value from the last record that was not filtered out, to detect where a
    // group breaks.
    std::vector<Value> groupValues(node.groups.size());
    bool first = true;
    bool headerDone = false;
    Band* band = node.band;
    // Runs kept on one page: the whole band with header and footer, each group, the header
    // with the first record, the last record with the footer.
    int bandKeep = -1, headerKeep = -1, footerKeep = -1;
    std::vector<int> groupKeeps(node.groups.size(), -1);
    // Outline entries of a group or record hold those printed inside it.
    std::vector<bool> groupOutlined(node.groups.size(), false);
    // Closes groups from the innermost down to index from. It prints each footer, stops its
    // reprinting, ends its keep and undoes its outline level.
    const auto closeGroups = [&](size_t from) {
        for (size_t g = node.groups.size(); g-- > from;) {
            if (node.groupFooters[g])
                printBand(node.groupFooters[g]);
            reprint_.erase(std::remove(reprint_.begin(), reprint_.end(), node.groups[g]),
                           reprint_.end());
            endKeep(groupKeeps[g]);
            if (groupOutlined[g])
                --outlineDepth_;
            groupOutlined[g] = false;
        }
    };
    // Footers print with the last record they close, not with the one that closed them.
    int lastRecord = -1;
    // Steps the data set back to lastRecord, past records skipped by the filter, runs print, then
    // steps forward again. For example, with lastRecord 4 at record 7 it goes back three and
    // forward three.
    const auto onLastRecord = [&](const auto& print) {
        int back = 0;
        while (lastRecord >= 0 && ds->recNo() > lastRecord && ds->prior())
            ++back;
        print();
        while (back-- > 0)
            ds->next();
    };
    while (!ds->eof()) {
        checkCancel();
        // Filtered-out records neither print nor take part in group breaks or lastRecord.
        const int filter = exprOf_.value(node.band, -1);
        if (filter >= 0 && !toBool(script_.evaluate(filter))) {
            ds->next();
            continue;
        }
        // changed becomes the outermost group whose value differs, and every group from it inward
        // is closed and reopened. With groups country and city, a new city alone gives 1, so only
        // the city group breaks.
        size_t changed = node.groups.size();
        for (size_t g = 0; g < node.groups.size(); ++g) {
            const int id = exprOf_.value(node.groups[g], -1);
            const Value v = id >= 0 ? script_.evaluate(id) : Value();
            if (changed == node.groups.size() && (first || compareValues(v, groupValues[g]) != 0))
                changed = g;
            groupValues[g] = v;
        }
        if (first)
            changed = 0;
        if (!first && changed < node.groups.size())
            onLastRecord([&] { closeGroups(changed); });
        lastRecord = ds->recNo();
        if (!headerDone) {
            headerDone = true;
            if (band->keepTogether)
                bandKeep = beginKeep();
            if (node.header) {
                if (band->keepHeader)
                    headerKeep = beginKeep();
                printBand(node.header);
                if (node.header->reprintOnNewPage)
                    reprint_.push_back(node.header);
            }
        }
        // The footer keep is restarted at each record, so it begins at the last record.
        if (band->keepFooter && node.footer) {
            endKeep(footerKeep);
            footerKeep = beginKeep(false);
        }
        for (size_t g = changed; g < node.groups.size(); ++g) {
            // A new page is forced only once body content has started.
            if (node.groups[g]->startNewPage && bodyStarted_)
                newPage();
            if (node.groups[g]->keepTogether)
                groupKeeps[g] = beginKeep();
            if (printBand(node.groups[g]) && outlineExprOf_.contains(node.groups[g])) {
                groupOutlined[g] = true;
                ++outlineDepth_;
            }
            if (node.groups[g]->reprintOnNewPage)
                reprint_.push_back(node.groups[g]);
            // Line numbering restarts inside each newly opened group.
            node.line = 0;
        }
        first = false;
        ++node.line;
        ++node.lineNo;
        bool detailsHaveRows = true;
        // Unless printIfDetailEmpty is set, the record prints only if some detail data set has
        // records.
        if (!node.band->printIfDetailEmpty && !node.details.empty()) {
            detailsHaveRows = false;
            for (DataNode* d : node.details)
                detailsHaveRows = detailsHaveRows || (d->data && d->data->recordCount() > 0);
        }
        if (detailsHaveRows) {
            // A record stays with its child bands and detail records.
            const int recordKeep = band->keepTogether ? beginKeep() : -1;
            const int outlined = printBand(band, &node) && outlineExprOf_.contains(band);
            // The header keep ends after the first printed record, binding the header to it.
            endKeep(headerKeep);
            headerKeep = -1;
            data_.masterMoved(band->dataSetName);
            // The record's outline entry, as 0 or 1, nests the detail records one level deeper.
            outlineDepth_ += outlined;
            for (DataNode* d : node.details)
                printDataNode(*d);
            outlineDepth_ -= outlined;
            endKeep(recordKeep);
            if (node.footer && band->footerAfterEach) {
                armKeep(footerKeep);
                printBand(node.footer);
            }
        }
        ds->next();
    }
    // A partly filled row of columns still moves curY_ below that row.
    if (node.column > 0)
        curY_ = node.rowY + node.rowHeight;
    node.column = 0;
    if (node.footer && !band->footerAfterEach)
        armKeep(footerKeep); // the group footers between go along too
    // Closes all groups, stops reprinting the header and prints the footer while the data set is
    // on the last printed record.
    onLastRecord([&] {
        closeGroups(0);
        if (node.header)
            reprint_.erase(std::remove(reprint_.begin(), reprint_.end(), node.header),
                           reprint_.end());
        endKeep(headerKeep);
        if (node.footer && !band->footerAfterEach)
            printBand(node.footer);
    });
    // The footer keep ends before the band keep, inner before outer.
    endKeep(footerKeep);
    endKeep(bandKeep);
    activeNodes_.pop_back();
}

} // namespace orv::reports
