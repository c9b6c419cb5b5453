// Keeping runs of bands on one page. A run (a group with KeepTogether, a band and its child
// with KeepChild, a header and the first record with KeepHeader, the last record and the
// footer with KeepFooter) is generated into the current page like any other output; when a
// band of the run does not fit, everything printed since the run started moves to a fresh
// page, shifted down, instead of running the bands' events again. A run that would not fit on
// a fresh page either breaks as usual.
#include "reports/engine/BandEngine.h"

#include <algorithm>

namespace orv::reports {

// Starts a run at the current position. `armed` false: the run moves only after armKeep
// (KeepFooter marks every record but keeps only the last one with the footer).
int BandEngine::beginKeep(bool armed) {
    KeepMark k;
    k.id = ++nextKeepId_;
    // Inside a subreport the output jumps between pages side by side: such runs stay put.
    k.page = subreportDepth_ > 0 ? -1 : page_;
    k.command = page_ >= 0 ? out_->pages[size_t(page_)].commands.size() : 0;
    k.y = curY_;
    k.outline = out_->outline.size();
    k.reprint = reprint_.size();
    k.anchors = anchorOrder_.size();
    k.armed = armed;
    keeps_.push_back(k);
    return k.id;
}

void BandEngine::armKeep(int id) {
    for (KeepMark& k : keeps_)
        if (k.id == id)
            k.armed = true;
}

void BandEngine::endKeep(int id) {
    keeps_.erase(std::remove_if(keeps_.begin(), keeps_.end(),
                                [id](const KeepMark& k) { return k.id == id; }),
                 keeps_.end());
}

// The estimated top of the body on the next page: its page and column header and the bands
// that are printed again there, without those that the run itself registered.
double BandEngine::freshPageTop(const KeepMark& k) const {
    double top = headSpan_;
    for (size_t r = 0; r < k.reprint && r < reprint_.size(); ++r)
        top += reprint_[r]->height;
    return top;
}

// Records the height of the page and column header just printed by startPage; a page
// header skipped on the first page counts with its design height (it prints on the next).
void BandEngine::measurePageHead(double beforeHeader, bool headerSkipped) {
    headSpan_ = curY_ - beforeHeader;
    if (headerSkipped)
        headSpan_ += plan_->pageHeader->height;
}

// Called when a band of height `bandHeight` does not fit: moves the outermost open run that
// started on this page, gains room on a fresh page and fits there with the band. True when a
// run moved (the band then fits below it); false leaves the page as it is.
bool BandEngine::moveKeptRun(double bandHeight) {
    if (keeps_.empty() || inFooter_ || subreportDepth_ > 0 || plan_->page->endlessHeight ||
        page_ != int(out_->pages.size()) - 1)
        return false;
    const double room = printHeight_ - footerReserve_;
    for (size_t i = 0; i < keeps_.size(); ++i) {
        const KeepMark& k = keeps_[i];
        if (!k.armed || k.page != page_ || curY_ - k.y < 0.01)
            continue;
        const double top = freshPageTop(k);
        if (k.y <= top + 0.5 || top + (curY_ - k.y) + bandHeight > room + 0.01)
            continue;
        moveRun(i);
        return true;
    }
    return false;
}

// Moves the output of run `index` (and of the runs inside it) to a new page. Preconditions:
// the run started on the current page, which is the last one.
void BandEngine::moveRun(size_t index) {
    const KeepMark k = keeps_[index];
    auto& from = out_->pages[size_t(page_)].commands;
    std::vector<DrawCommand> moved(from.begin() + std::ptrdiff_t(k.command), from.end());
    from.resize(k.command);
    std::vector<OutlineEntry> outline(out_->outline.begin() + std::ptrdiff_t(k.outline),
                                      out_->outline.end());
    out_->outline.resize(k.outline);
    const double runHeight = curY_ - k.y;
    // Bands that the run registered for reprinting are in the moved output already.
    std::vector<Band*> later(reprint_.begin() + std::ptrdiff_t(k.reprint), reprint_.end());
    reprint_.resize(k.reprint);
    curY_ = k.y;
    finishPage();
    startPage(false);
    reprint_.insert(reprint_.end(), later.begin(), later.end());

    const double delta = curY_ - k.y;
    auto& to = out_->pages[size_t(page_)].commands;
    const size_t base = to.size();
    for (DrawCommand c : moved) {
        c.y += float(delta);
        to.push_back(c);
    }
    const size_t outlineBase = out_->outline.size();
    for (OutlineEntry e : outline) {
        e.page = page_;
        e.y += delta;
        out_->outline.push_back(e);
    }
    for (size_t a = k.anchors; a < anchorOrder_.size(); ++a)
        anchors_.insert(anchorOrder_[a], pageNo_);
    for (size_t j = index; j < keeps_.size(); ++j) {
        KeepMark& m = keeps_[j];
        m.page = page_;
        m.command = base + (m.command - k.command);
        m.outline = outlineBase + (m.outline - k.outline);
        m.y += delta;
    }
    for (DataNode* n : activeNodes_)
        if (n->column > 0 && n->rowY >= k.y - 0.01)
            n->rowY += delta;
    curY_ = k.y + delta + runHeight;
    bodyStarted_ = true;
}

} // namespace orv::reports
