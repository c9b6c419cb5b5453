// Laying out one print of a band (objects' data, stretching, shifting) and turning the placed
// objects into drawing commands, with page breaks and splitting of tall bands.
#include "reports/engine/BandEngine.h"

#include "reports/engine/QrCode.h"
#include "reports/engine/RichText.h"
#include "reports/engine/draw/BarcodeDraw.h"
#include "reports/engine/draw/FillDraw.h"
#include "reports/engine/draw/MarkedHtml.h"
#include "reports/engine/draw/RichDraw.h"
#include "reports/engine/draw/RichLayout.h"

#include "core/rtl/Rtl.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace orv::reports {

namespace {

// True for the bands that make up the page body; page and column headers and footers and the
// overlay return false, so printBand never breaks pages for them and does not count them as body
// output.
bool isBody(const Band* b) {
    switch (b->bandKind) {
    case BandKind::PageHeader:
    case BandKind::PageFooter:
    case BandKind::ColumnHeader:
    case BandKind::ColumnFooter:
    case BandKind::Overlay:
        return false;
    default:
        return true;
    }
}

// Dot-matrix objects print with a fixed-pitch face: only the family and the style hint change, and
// size and style stay as toQFont gave them.
QFont qfontOf(const ReportFont& f, bool dotMatrix) {
    QFont q = f.toQFont();
    if (dotMatrix) {
        q.setFamily(QStringLiteral("Courier New"));
        q.setStyleHint(QFont::Monospace);
    }
    return q;
}

// Only numeric zeros count, an integer 0 or a float exactly 0; null, empty and string values such
// as "0" are not zero, so HideZeros leaves them shown.
bool isZero(const Value& v) {
    return (v.isInt() && v.rawInt() == 0) || (v.isFloat() && v.rawFloat() == 0);
}

} // namespace

// Line pitch used for wrapping, stretching and splitting memos: the font's full height plus the
// extra spacing. For example, a 14.5 px font height with spacing 2 gives 16.5 px per line.
double lineHeightOf(const QFont& font, double lineSpacing) {
    return QFontMetricsF(font).height() + lineSpacing;
}

QStringList wrapText(const QString& text, const QFont& font, double width, bool wordWrap,
                     QList<bool>* paragraphEnds) {
    QStringList out;
    QString t = text;
    // CRLF is folded first so it becomes one break; replacing lone CR first would turn CRLF into
    // two breaks and an empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    const QStringList paragraphs = t.split(u'\n');
    const QFontMetricsF fm(font);
    for (const QString& para : paragraphs) {
        // A paragraph that fits stays one line. So does any paragraph when wrapping is off or the
        // width is not positive, however wide it is.
        if (!wordWrap || width <= 0 || fm.horizontalAdvance(para) <= width) {
            out << para;
            if (paragraphEnds)
                paragraphEnds->append(true);
            continue;
        }
        QString line;
        // Words split on single spaces only, so runs of spaces give empty words that rejoin as
        // extra spaces; the line grows while the candidate with the next word still fits.
        const QStringList words = para.split(u' ');
        for (int w = 0; w < words.size(); ++w) {
            QString word = words[w];
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            if (fm.horizontalAdvance(candidate) <= width) {
                line = candidate;
                continue;
            }
            // The next word does not fit, so the line so far is emitted as a wrapped line (not a
            // paragraph end) and the word is handled on its own.
            if (!line.isEmpty()) {
                out << line;
                if (paragraphEnds)
                    paragraphEnds->append(false);
                line.clear();
            }
            // A word wider than the line is broken inside.
            while (fm.horizontalAdvance(word) > width && word.size() > 1) {
                // n grows while the first n+1 characters fit, so each piece is the longest prefix
                // that fits but at least one character, which keeps the loop moving even when one
                // character is wider than the line.
                int n = 1;
                while (n < word.size() && fm.horizontalAdvance(word.left(n + 1)) <= width)
                    ++n;
                out << word.left(n);
                if (paragraphEnds)
                    paragraphEnds->append(false);
                word = word.mid(n);
            }
            // What is left of the word opens the next line; it either fits or is a single
            // character.
            line = word;
        }
        // The last line of a paragraph is always emitted, even when empty, and ends the paragraph;
        // an empty paragraph therefore gives one empty line.
        out << line;
        if (paragraphEnds)
            paragraphEnds->append(true);
    }
    // Text ending in a break would end with an empty line from the final split. For example, "a\n"
    // splits into "a" and "", and that trailing line and its flag are dropped so the memo is not
    // one line taller.
    if (!out.isEmpty() && out.size() > 1 && out.last().isEmpty() && t.endsWith(u'\n')) {
        out.removeLast();
        if (paragraphEnds)
            paragraphEnds->removeLast();
    }
    return out;
}

// Builds a memo's printed text for the current record. A bound field is read and formatted
// directly; otherwise the plan's segments are joined, with each expression evaluated. The last
// value goes to memoValues_ for memoValue(), and *macros is set when page placeholders were
// inserted.
QString BandEngine::memoText(MemoView* memo, bool* macros) {
    *macros = false;
    const FormatSettings& fs = opt_.format;
    // A memo bound to both a data set and a field bypasses its text and expressions entirely.
    if (!memo->dataField.isEmpty() && !memo->dataSetName.isEmpty()) {
        ReportDataSet* ds = resolveData(memo->dataSetName);
        // A data set name that does not resolve prints nothing.
        if (!ds)
            return QString();
        const int f = ds->fieldIndex(memo->dataField);
        const Value v = ds->value(f);
        memoValues_.insert(memo, v);
        // HideZeros empties the whole text, but the value was already recorded above.
        if (memo->hideZeros && isZero(v))
            return QString();
        const FieldKind k = ds->fieldKind(f);
        // The text format converts by the field's kind, so dates and date-times print as such; any
        // other display format goes through formatValue, which receives only the date flag.
        if (memo->displayFormat.kind == DisplayFormat::Text)
            return valueToText(v, fs, k == FieldKind::Date, k == FieldKind::DateTime);
        return formatValue(v, memo->displayFormat, fs, k == FieldKind::Date);
    }
    // A memo without a registered plan prints its text literally.
    auto it = memoPlans_.find(memo);
    if (it == memoPlans_.end())
        return memo->text;
    MemoPlan& plan = *it;
    // The plan keeps the text it was built from, so a script that assigns Text between prints
    // causes a new segmentation here.
    if (plan.source != memo->text) {
        // The script changed the text: expressions compiled before are reused by their text.
        QHash<QString, int> known;
        // Compiled ids are keyed by expression text, so an expression that was also in the
        // previous text keeps its id.
        for (size_t i = 0; i < plan.segments.size(); ++i)
            if (plan.exprIds[i] >= 0)
                known.insert(plan.segments[i].text, plan.exprIds[i]);
        plan.source = memo->text;
        // With expressions disabled, the whole text becomes one literal segment.
        plan.segments = memo->allowExpressions ? splitExpressions(memo->text)
                                               : std::vector<TextSegment>{{false, memo->text, {}}};
        plan.exprIds.clear();
        for (TextSegment& s : plan.segments) {
            const int id = s.isExpression ? known.value(s.text, -1) : -1;
            // An expression that was not in the previous plan has no compiled id and cannot be
            // evaluated in the run. It prints literally with its brackets, so a new [Foo] prints
            // as "[Foo]".
            if (s.isExpression && id < 0) {
                s.isExpression = false;
                s.text = u'[' + s.text + u']';
            }
            plan.exprIds.push_back(id);
        }
    }
    QString out;
    for (size_t i = 0; i < plan.segments.size(); ++i) {
        const TextSegment& s = plan.segments[i];
        if (!s.isExpression) {
            out += s.text;
            continue;
        }
        const CompiledExpression& e = script_.expression(plan.exprIds[i]);
        if (e.kind == CompiledExpression::Sys) {
            const SysVar sv = SysVar(e.ref);
            // Page numbers and copy names are filled in when the page is drawn.
            if (sv == SysVar::PageNo || sv == SysVar::TotalPagesNo || sv == SysVar::CopyName ||
                (sv == SysVar::TotalPages && !report_.doublePass)) {
                // One placeholder character per variable goes into the text, and *macros marks the
                // drawing command so the placeholder is filled in for each page.
                out += QChar(sv == SysVar::PageNo     ? kPageMacro
                             : sv == SysVar::CopyName ? kCopyNameMacro
                                                      : kTotalPagesMacro);
                *macros = true;
                continue;
            }
        }
        const Value v = script_.evaluate(plan.exprIds[i]);
        // A script error is reported through fail with the memo's name in front of the message.
        if (script_.failed())
            fail(QStringLiteral("%1: %2").arg(memo->name, script_.lastError()));
        memoValues_.insert(memo, v);
        // With HideZeros a zero value drops only its own segment; the literal text around it
        // stays.
        if (memo->hideZeros && isZero(v))
            continue;
        bool isDate = false, isDateTime = false;
        // Field expressions take their date flags from the kind of their data set field.
        // fieldSets_ and fieldIndexes_ are indexed by the expression's ref, and a ref without a
        // data set leaves both flags false.
        if (e.kind == CompiledExpression::Field && size_t(e.ref) < fieldSets_.size() &&
            fieldSets_[size_t(e.ref)]) {
            const FieldKind k = fieldSets_[size_t(e.ref)]->fieldKind(fieldIndexes_[size_t(e.ref)]);
            isDate = k == FieldKind::Date;
            isDateTime = k == FieldKind::DateTime;
        } else if (e.kind == CompiledExpression::Sys && e.ref == int(SysVar::Date)) {
            isDate = true;
        } else if (e.kind == CompiledExpression::Sys && e.ref == int(SysVar::Time)) {
            // Time is formatted directly as a time string and skips both format tags and the
            // display format.
            out += rtl::TimeToStr(v.rawFloat(), opt_.format);
            continue;
        }
        // Precedence: the segment's format tag, then the memo's display format, then plain
        // conversion with the date flags.
        if (!s.formatTag.isEmpty())
            out += formatWithTag(v, s.formatTag, fs);
        else if (memo->displayFormat.kind != DisplayFormat::Text)
            out += formatValue(v, memo->displayFormat, fs, isDate);
        else
            out += valueToText(v, fs, isDate, isDateTime);
    }
    return out;
}

// Fills an object's data into p for this print: text lines, font, fill and text style for text
// objects; bars or modules for barcodes; the image for pictures; the state for check boxes. It may
// change p.w and p.h, which layoutBand then uses for shifting and stretching.
void BandEngine::layoutObject(ReportComponent* c, Placed& p) {
    const FormatSettings& fs = opt_.format;
    switch (c->kind) {
    case ObjectKind::Memo:
    case ObjectKind::Rich: {
        // Rich views keep these gaps unless set below, and always keep this spacing; memos take
        // all three from their own properties.
        double gapX = 2, gapY = 1, spacing = 2;
        bool wordWrap = true, dmp = false;
        QString text;
        if (c->kind == ObjectKind::Memo) {
            auto* m = static_cast<MemoView*>(c);
            text = memoText(m, &p.macros);
            gapX = m->gapX;
            gapY = m->gapY;
            spacing = m->lineSpacing;
            // Rotated memos never wrap.
            wordWrap = m->wordWrap && m->rotation == 0;
            dmp = m->dotMatrix;
            p.font = effectiveFontOf(c);
            p.fill = c->color;
            // The memo's highlight condition, if it has one. An empty, null or false result, or a
            // script error, keeps the normal font and fill.
            const int hl = exprOf_.value(m, -1);
            if (hl >= 0) {
                const Value v = script_.evaluate(hl);
                if (!script_.failed() && !v.isNull() && !v.isEmpty() && toBool(v)) {
                    p.font = m->highlightFont;
                    // Only the low four style bits of the highlight font are kept.
                    p.font.style &= 15;
                    p.fill = m->highlightColor;
                }
            }
        } else {
            auto* r = static_cast<RichView*>(c);
            gapX = r->gapX;
            gapY = r->gapY;
            p.font = effectiveFontOf(c);
            p.fill = c->color;
            // Rich text prints as its plain text, expressions evaluated like a memo's.
            if (MemoView* m = richMemos_.value(r, nullptr)) {
                p.font = m->font;
                text = memoText(m, &p.macros);
            }
        }
        const QFont qf = qfontOf(p.font, dmp);
        auto* memo = c->kind == ObjectKind::Memo ? static_cast<MemoView*>(c) : nullptr;
        p.lineHeight = lineHeightOf(qf, spacing);
        // Rich views always, and memos with HTML tags unless dot-matrix, become one HTML block in
        // the prepared report. p.content indexes that block and p.lines stays empty.
        if (c->kind == ObjectKind::Rich || (memo && memo->allowHTMLTags && !dmp)) {
            // Formatted text: laid out as a whole by Qt's rich text (not split over pages).
            const QString html =
                memo ? memoTextToHtml(text, memo->hAlign, wordWrap) : finishMarkedHtml(text);
            p.content = int(out_->addText(html));
            // Both stretch modes take the text's height first (smMaxHeight then reaches down
            // to the band's bottom): a letter in a rich text object grows its stretched band.
            if (c->stretchMode != 0)
                p.h = richTextHeight(html, qf, p.w - 2 * gapX) + 2 * gapY;
        } else {
            // AutoWidth sets the width to the unwrapped text plus both horizontal gaps, before
            // wrapping uses that width.
            if (memo && memo->autoWidth)
                p.w = QFontMetricsF(qf).horizontalAdvance(text) + 2 * gapX;
            // Wrapping uses the inner width, which is the width minus both horizontal gaps.
            p.lines = wrapText(text, qf, p.w - 2 * gapX, wordWrap, &p.paragraphEnds);
            // Stretch mode 1 sizes the memo to its lines and may shrink it as well as grow it. For
            // example, 3 lines of 16.5 px with gapY 1 give 3*16.5+2 = 51.5 px. Mode 2 is applied
            // later, in layoutBand.
            if (c->stretchMode == 1)
                p.h = p.lines.size() * p.lineHeight + 2 * gapY;
        }
        TextStyle ts;
        ts.font = qf;
        ts.color = toQColor(p.font.color);
        if (c->kind == ObjectKind::Memo) {
            auto* m = static_cast<MemoView*>(c);
            // hAlign values 0 to 2 pass through and any other value maps to 3; vAlign 0 and 1 pass
            // through and any other value maps to 2.
            ts.hAlign = m->hAlign == 0 ? 0 : m->hAlign == 1 ? 1 : m->hAlign == 2 ? 2 : 3;
            ts.vAlign = m->vAlign == 0 ? 0 : m->vAlign == 1 ? 1 : 2;
            ts.rotation = m->rotation;
            ts.clip = m->clipped;
        }
        ts.gapX = gapX;
        ts.gapY = gapY;
        ts.lineSpacing = spacing;
        // Text styles are pooled in the prepared report; p.textStyle carries the index to
        // emitObject.
        p.textStyle = out_->textStyle(ts);
        break;
    }
    case ObjectKind::Barcode: {
        auto* b = static_cast<BarcodeView*>(c);
        const int id = exprOf_.value(b, -1);
        QString text = b->text;
        // A bound field wins over the expression, and the expression wins over the static text. A
        // data set that does not resolve keeps the static text.
        if (!b->dataField.isEmpty() && !b->dataSetName.isEmpty()) {
            if (ReportDataSet* ds = resolveData(b->dataSetName))
                text = valueToText(ds->value(ds->fieldIndex(b->dataField)), fs);
        } else if (id >= 0) {
            text = valueToText(script_.evaluate(id), fs);
        }
        p.lines = QStringList{text};
        p.font = effectiveFontOf(c);
        TextStyle ts;
        ts.font = qfontOf(p.font, false);
        ts.color = Qt::black;
        ts.hAlign = 2;
        ts.vAlign = 1;
        p.textStyle = out_->textStyle(ts);
        // The line height is kept for emitLinearBarcode, which draws the readable text under the
        // bars.
        p.lineHeight = lineHeightOf(ts.font, 0);
        if (text.isEmpty())
            break; // nothing is drawn and the size stays
        QString err;
        // placeLinearBarcode may resize p.w and p.h. On failure p.content is negative, the message
        // is added to problems_ with the object's source line, and emitObject falls back to the
        // plain text.
        p.content = placeLinearBarcode(*out_, *b, text, &p.w, &p.h, &err);
        if (p.content < 0)
            problems_.append({b->sourceLine, b->name + ": " + err, false});
        break;
    }
    case ObjectKind::Barcode2D:
    case ObjectKind::QRcode: {
        auto* b = static_cast<Barcode2DView*>(c);
        QString text = b->text;
        const int id = exprOf_.value(b, -1);
        if (!b->dataField.isEmpty() && !b->dataSetName.isEmpty()) {
            if (ReportDataSet* ds = resolveData(b->dataSetName))
                text = valueToText(ds->value(ds->fieldIndex(b->dataField)), fs);
        } else if (id >= 0) {
            text = valueToText(script_.evaluate(id), fs);
        }
        p.lines = QStringList{text};
        if (text.isEmpty())
            break; // nothing is drawn and the size stays
        // QR objects use their own margin; other 2D codes use the quiet zone.
        const int margin = b->qrObject ? b->qrMargin : b->quietZone;
        QString err;
        ModuleMatrix m = encodeQr(text, b->encoding, b->errorLevel, margin, &err);
        // A failed encoding gives size 0. The problem is recorded and p.textStyle stays -1, so
        // only fill and frame are drawn.
        if (m.size == 0) {
            problems_.append({b->sourceLine, b->name + ": " + err, false});
            break;
        }
        // Both sides equal modules × pixel size × zoom. QR objects ignore zoom, and a non-positive
        // zoom counts as 1; for example, 25 modules of 2 px at zoom 1.5 give 75.
        const double scale = b->qrObject ? 1.0 : b->zoom;
        p.w = p.h = m.size * b->pixelSize * (scale > 0 ? scale : 1);
        out_->modules.push_back(std::move(m));
        // For 2D codes p.textStyle is the index into the prepared report's module matrices.
        p.textStyle = int(out_->modules.size() - 1);
        break;
    }
    case ObjectKind::Cross:
        layoutCross(static_cast<CrossView*>(c), p);
        break;
    case ObjectKind::Chart:
        layoutChart(static_cast<ChartView*>(c), p);
        break;
    case ObjectKind::CheckBox: {
        auto* cb = static_cast<CheckBoxView*>(c);
        bool checked = cb->checked;
        const int id = exprOf_.value(cb, -1);
        Value v;
        if (!cb->dataField.isEmpty() && !cb->dataSetName.isEmpty()) {
            if (ReportDataSet* ds = resolveData(cb->dataSetName))
                v = ds->value(ds->fieldIndex(cb->dataField));
        } else if (id >= 0) {
            v = script_.evaluate(id);
        }
        // An empty value keeps the design-time Checked. Booleans, nonzero numbers and the strings
        // True (any case) or 1 check the box; anything else unchecks it.
        if (!v.isEmpty()) {
            checked = v.isBool()     ? v.rawBool()
                      : v.isNumber() ? (v.isInt() ? v.rawInt() != 0 : v.rawFloat() != 0)
                      : v.isString() ? (v.rawString().compare("True", Qt::CaseInsensitive) == 0 ||
                                        v.rawString() == QLatin1String("1"))
                                     : false;
        }
        // p.macros carries the checked state to emitObject.
        p.macros = checked;
        break;
    }
    case ObjectKind::Picture: {
        auto* pic = static_cast<PictureView*>(c);
        QByteArray bytes = pic->picture.data;
        if (!pic->dataField.isEmpty() && !pic->dataSetName.isEmpty()) {
            if (ReportDataSet* ds = resolveData(pic->dataSetName)) {
                const Value v = ds->value(ds->fieldIndex(pic->dataField));
                // A field value becomes picture bytes only when it is a string, through Latin-1 so
                // each character maps to one byte; other kinds give no picture.
                bytes = v.isString() ? v.rawString().toLatin1() : QByteArray();
            }
        } else if (!pic->fileLink.isEmpty()) {
            QString path = pic->fileLink;
            // Backslash separators are turned into slashes, which QFile accepts on every platform.
            path.replace(u'\\', u'/');
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                bytes = f.readAll();
        }
        // Missing or undecodable data leaves p.textStyle at -1 and the design size, so emitObject
        // draws only fill and frame.
        if (bytes.isEmpty())
            break;
        const QImage img = QImage::fromData(bytes);
        if (img.isNull())
            break;
        out_->images.push_back(img);
        // For pictures p.textStyle is the index into the prepared report's images, and AutoSize
        // takes the image's pixel size.
        p.textStyle = int(out_->images.size() - 1);
        if (pic->autoSize) {
            p.w = img.width();
            p.h = img.height();
        }
        break;
    }
    default:
        break;
    }
}

// Lays out one print of a band. It runs each component's OnBeforePrint and skips hidden or
// non-printable ones. It places the rest by alignment and fills their data, then shifts objects
// below grown ones. Finally it writes the printed height to *height.
std::vector<Placed> BandEngine::layoutBand(Band* band, double* height) {
    std::vector<Placed> out;
    const double bandW = band->width > 0 ? band->width : printWidth_;
    for (auto& child : band->children) {
        auto* c = dynamic_cast<ReportComponent*>(child.get());
        if (!c)
            continue;
        // Events run before the visibility test, so a script can hide or show the object for this
        // print only.
        callEvent(c->onBeforePrint, c);
        if (opt_.beforePrint)
            opt_.beforePrint(*c);
        if (!c->visible || !c->printable)
            continue;
        Placed p;
        p.obj = c;
        p.x = c->left;
        p.y = c->top;
        p.w = c->width;
        p.h = c->height;
        // Align 2 puts the object at the right, 3 centres it horizontally, 4 gives it full width,
        // 5 puts it at the bottom and 6 covers the whole band; other values keep the design
        // position.
        switch (c->align) {
        case 2:
            p.x = bandW - p.w;
            break;
        case 3:
            p.x = (bandW - p.w) / 2;
            break;
        case 4:
            p.x = 0;
            p.w = bandW;
            break;
        case 5:
            p.y = band->height - p.h;
            break;
        case 6:
            p.x = p.y = 0;
            p.w = bandW;
            p.h = band->height;
            break;
        default:
            break;
        }
        // The position and height after alignment are kept, so shifting can tell which objects
        // grew or moved.
        p.origY = p.y;
        p.origH = p.h;
        layoutObject(c, p);
        callEvent(c->onAfterData, c);
        out.push_back(std::move(p));
    }
    // Objects below a stretched object move down with it.
    std::vector<size_t> order(out.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Objects are visited top to bottom by original top, stable for ties, so each object's shift
    // is final before the objects below it use it.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return out[a].origY < out[b].origY; });
    for (size_t oi = 0; oi < order.size(); ++oi) {
        Placed& p = out[order[oi]];
        // Shift mode 1 never moves.
        if (p.obj->shiftMode == 1)
            continue;
        double delta = 0;
        for (size_t oj = 0; oj < oi; ++oj) {
            const Placed& q = out[order[oj]];
            // Only objects that grew or moved push others down.
            if (q.h == q.origH && q.y == q.origY)
                continue;
            const bool overlapX = q.x < p.x + p.w && p.x < q.x + q.w;
            // q pushes p only when they overlap horizontally and q originally ended at or above
            // p's top, with half a pixel of slack.
            if (!overlapX || q.origY + q.origH > p.origY + 0.5)
                continue;
            // Take q designed at 10..30 and grown to 10..60, with p at 40. Mode 0 moves p by q's
            // growth, 30. The other mode moves p just below q's new bottom, 20, taking up the gap
            // between them.
            if (p.obj->shiftMode == 0)
                delta = std::max(delta, (q.y + q.h) - (q.origY + q.origH));
            else
                delta = std::max(delta, q.y + q.h - p.origY);
        }
        // delta starts at 0, so no object ever moves up.
        p.y = p.origY + delta;
    }
    // Only a stretched band grows to its lowest object, and it never drops below its design
    // height.
    double h = band->height;
    if (band->stretched)
        for (const Placed& p : out)
            h = std::max(h, p.y + p.h);
    // Stretch mode 2 extends objects down to the band's final bottom after shifting; they are
    // never shortened.
    for (Placed& p : out)
        if (p.obj->stretchMode == 2)
            p.h = std::max(p.h, h - p.y);
    *height = h;
    return out;
}

// Turns one placed object into drawing commands on the current output page, with the band origin
// at (x, y). firstLine and lineCount select a slice of a memo's wrapped lines when a band is
// split.
void BandEngine::emitObject(const Placed& p, double x, double y, int firstLine, int lineCount) {
    PreparedPage& page = out_->pages[size_t(page_)];
    auto& cmds = page.commands;
    const ReportComponent* c = p.obj;
    const float X = float(x + p.x), Y = float(y + p.y), W = float(p.w), H = float(p.h);
    // clDefault pens draw black; pens are pooled in the prepared report by their attributes.
    const auto pen = [&](TColor color, double width, int style) {
        return out_->pen({toQColor(color == clDefault ? clBlack : color), width, style});
    };
    const auto fill = [&](TColor color, int pattern) {
        emitBackground(*out_, cmds, *c, QRectF(X, Y, W, H), color, pattern);
    };
    // The shadow comes first, and the frame only when a frame type is set; objects call this after
    // their content so the frame lies on top.
    const auto frame = [&] {
        emitShadow(*out_, cmds, *c, QRectF(X, Y, W, H));
        if (c->frame.typ == 0)
            return;
        DrawCommand d{CmdKind::Frame};
        d.x = X;
        d.y = Y;
        d.w = W;
        d.h = H;
        d.style = pen(c->frame.color, c->frame.width, int(c->frame.style));
        d.data = std::uint32_t(c->frame.typ);
        cmds.push_back(d);
    };
    switch (c->kind) {
    case ObjectKind::Memo:
    case ObjectKind::Rich: {
        fill(p.fill, c->brushStyle);
        // Formatted text is drawn whole from its pooled HTML; the line slice does not apply.
        if (p.content >= 0) {
            emitRichText(cmds, QRectF(X, Y, W, H), p.textStyle, std::uint32_t(p.content), p.macros);
            frame();
            break;
        }
        // A negative lineCount means all lines from firstLine on.
        const int n = lineCount < 0 ? int(p.lines.size()) - firstLine : lineCount;
        QString text;
        for (int i = firstLine; i < firstLine + n && i < p.lines.size(); ++i) {
            if (i > firstLine)
                text += p.paragraphEnds.value(i - 1, true) ? QChar(u'\n') : QChar(kSoftBreak);
            text += p.lines[i];
        }
        // An empty slice or a missing style draws no text, only fill and frame.
        if (!text.isEmpty() && p.textStyle >= 0) {
            DrawCommand d{CmdKind::Text};
            d.x = X;
            d.y = Y;
            d.w = W;
            d.h = H;
            // Flag 1 marks text that carries page placeholders.
            d.flags = p.macros ? 1 : 0;
            d.style = std::uint16_t(p.textStyle);
            d.data = out_->addText(text);
            cmds.push_back(d);
        }
        frame();
        break;
    }
    case ObjectKind::Line: {
        DrawCommand d{CmdKind::Line};
        d.x = X;
        d.y = Y;
        d.w = W;
        d.h = H;
        d.style = pen(c->frame.color, c->frame.width, int(c->frame.style));
        cmds.push_back(d);
        break;
    }
    case ObjectKind::Shape: {
        const auto* s = static_cast<const ShapeView*>(c);
        // Shape 2 draws an ellipse; any other shape draws a polygon, with the shape number in
        // data.
        DrawCommand d{s->shape == 2 ? CmdKind::Ellipse : CmdKind::Polygon};
        d.x = X;
        d.y = Y;
        d.w = W;
        d.h = H;
        d.style = pen(c->frame.color, c->frame.width, int(c->frame.style));
        d.data = std::uint32_t(s->shape);
        // Without a fill colour, aux holds all bits set instead of a brush index.
        d.aux = c->color == clNone ? 0xFFFFFFFF : out_->brush({toQColor(c->color), c->brushStyle});
        cmds.push_back(d);
        break;
    }
    case ObjectKind::Gradient: {
        const auto* g = static_cast<const GradientView*>(c);
        // Each gradient print adds its own entry, and data indexes it.
        out_->gradients.push_back(
            {toQColor(g->beginColor), toQColor(g->endColor), g->gradientStyle});
        DrawCommand d{CmdKind::Gradient};
        d.x = X;
        d.y = Y;
        d.w = W;
        d.h = H;
        d.data = std::uint32_t(out_->gradients.size() - 1);
        cmds.push_back(d);
        frame();
        break;
    }
    case ObjectKind::Picture: {
        fill(c->color, 0);
        if (p.textStyle >= 0) {
            const auto* pic = static_cast<const PictureView*>(c);
            const QImage& img = out_->images[size_t(p.textStyle)];
            double w = W, h = H;
            // Unstretched pictures draw at most at their pixel size, clipped to the object.
            // Stretched ones fill the box, or with KeepAspectRatio scale by the smaller ratio: a
            // 200×100 image in a 100×100 box gets scale 0.5 and draws at 100×50.
            if (!pic->stretched) {
                w = std::min<double>(W, img.width());
                h = std::min<double>(H, img.height());
            } else if (pic->keepAspectRatio && img.width() > 0 && img.height() > 0) {
                const double s = std::min(W / img.width(), H / img.height());
                w = img.width() * s;
                h = img.height() * s;
            }
            DrawCommand d{CmdKind::Image};
            d.x = float(pic->center ? X + (W - w) / 2 : X);
            d.y = float(pic->center ? Y + (H - h) / 2 : Y);
            d.w = float(w);
            d.h = float(h);
            d.data = std::uint32_t(p.textStyle);
            cmds.push_back(d);
        }
        frame();
        break;
    }
    case ObjectKind::Barcode2D:
    case ObjectKind::QRcode:
        fill(c->color, 0);
        // Modules are drawn only when encoding succeeded and the text is not empty.
        if (p.textStyle >= 0 && !p.lines.value(0).isEmpty()) {
            DrawCommand d{CmdKind::Modules};
            d.x = X;
            d.y = Y;
            d.w = W;
            d.h = H;
            d.data = std::uint32_t(p.textStyle);
            cmds.push_back(d);
        }
        frame();
        break;
    case ObjectKind::Barcode: {
        fill(c->color, 0);
        const auto* b = static_cast<const BarcodeView*>(c);
        // With bars, emitLinearBarcode draws bars and text; without bars, ShowText prints only the
        // text.
        if (p.content >= 0)
            emitLinearBarcode(*out_, cmds, *b, p.content, p.textStyle, QRectF(X, Y, W, H),
                              p.lineHeight);
        else if (b->showText && p.textStyle >= 0 && !p.lines.value(0).isEmpty()) {
            DrawCommand d{CmdKind::Text};
            d.x = X;
            d.y = Y;
            d.w = W;
            d.h = H;
            d.style = std::uint16_t(p.textStyle);
            d.data = out_->addText(p.lines.value(0));
            cmds.push_back(d);
        }
        frame();
        break;
    }
    case ObjectKind::Chart:
        fill(c->color, c->brushStyle);
        if (p.content >= 0) {
            DrawCommand d{CmdKind::Picture};
            d.x = X;
            d.y = Y;
            d.w = W;
            d.h = H;
            d.data = std::uint32_t(p.content);
            cmds.push_back(d);
        }
        frame();
        break;
    case ObjectKind::Cross:
        // Cross-tabs draw their laid-out table from crossTables_ at the object's position, with no
        // fill or frame of their own.
        if (p.content >= 0)
            emitCrossTable(*out_, cmds, crossTables_[size_t(p.content)], effectiveFontOf(c),
                           QPointF(X, Y));
        break;
    case ObjectKind::CheckBox: {
        fill(c->color, 0);
        const auto* cb = static_cast<const CheckBoxView*>(c);
        const int style =
            p.macros ? cb->checkStyle : (cb->uncheckStyle == 0 ? -1 : cb->uncheckStyle);
        if (style >= 0) {
            TextStyle ts;
            ts.font = QFont(QStringLiteral("DejaVu Sans"));
            // The mark is 80% of the smaller side and at least 4 px, so a 20×15 box gives 12 px.
            ts.font.setPixelSize(std::max(4, int(std::min(W, H) * 0.8)));
            ts.color = toQColor(cb->checkColor);
            ts.hAlign = 2;
            ts.vAlign = 2;
            ts.gapX = ts.gapY = 0;
            static const QString checked[] = {QStringLiteral("\u2715"), QStringLiteral("\u2713"),
                                              QStringLiteral("\u2573"), QStringLiteral("+")};
            static const QString unchecked[] = {QString(), QStringLiteral("\u2715"),
                                                QStringLiteral("\u2573"), QStringLiteral("\u2212")};
            // style & 3 keeps the index inside the four-entry tables.
            const QString mark = p.macros ? checked[style & 3] : unchecked[style & 3];
            DrawCommand d{CmdKind::Text};
            d.x = X;
            d.y = Y;
            d.w = W;
            d.h = H;
            d.style = out_->textStyle(ts);
            d.data = out_->addText(mark);
            cmds.push_back(d);
        }
        frame();
        break;
    }
    default:
        fill(c->color, c->brushStyle);
        frame();
        break;
    }
}

// Emits every placed object except subreports, which runSubreports prints. With clipTop below 0
// everything is drawn. Otherwise only what belongs to the band part from clipTop to clipBottom, in
// band coordinates, is drawn; printBand uses this to split a tall band over pages.
void BandEngine::emitPlaced(const std::vector<Placed>& placed, double x, double y, double clipTop,
                            double clipBottom) {
    for (const Placed& p : placed) {
        if (p.obj->kind == ObjectKind::Subreport)
            continue;
        if (clipTop < 0) {
            emitObject(p, x, y);
            continue;
        }
        const double top = p.y, bottom = p.y + p.h;
        const bool isText = p.obj->kind == ObjectKind::Memo || p.obj->kind == ObjectKind::Rich;
        // Non-text objects, and text without wrapped lines, go whole into the part where their top
        // lies, so each prints exactly once.
        if (!isText || p.lines.isEmpty()) {
            if (top >= clipTop && top < clipBottom)
                emitObject(p, x, y);
            continue;
        }
        // A memo wholly outside the part is skipped, and one wholly inside is drawn unchanged.
        if (bottom <= clipTop || top >= clipBottom)
            continue;
        if (top >= clipTop && bottom <= clipBottom) {
            emitObject(p, x, y);
            continue;
        }
        // A memo across the cut: the lines whose bottom lies in this part.
        const double gap =
            p.h - p.lines.size() * p.lineHeight > 0 ? (p.h - p.lines.size() * p.lineHeight) / 2 : 0;
        int first = -1, count = 0;
        for (int i = 0; i < p.lines.size(); ++i) {
            const double lt = top + gap + i * p.lineHeight;
            if (lt >= clipTop - 0.5 && lt + p.lineHeight <= clipBottom + 0.5) {
                if (first < 0)
                    first = i;
                ++count;
            }
        }
        if (first < 0)
            continue;
        // The piece is the memo's box clipped to the part, so fill and frame cover only this
        // piece.
        Placed part = p;
        part.y = std::max(top, clipTop);
        part.h = std::min(bottom, clipBottom) - part.y;
        emitObject(part, x, y, first, count);
    }
}

// Objects placed on a page outside any band are laid out at their design position, without
// shifting or stretching.
void BandEngine::emitFreeObjects(PagePlan& plan) {
    if (plan.freeObjects.empty())
        return;
    Band holder(QStringLiteral("TfrxOverlay"), BandKind::Overlay);
    std::vector<Placed> placed;
    for (ReportComponent* c : plan.freeObjects) {
        // A cross-tab or chart on a page prints once, on the page's first sheet.
        if (!c->visible || ((c->kind == ObjectKind::Cross || c->kind == ObjectKind::Chart) &&
                            crossesPrinted_.contains(c)))
            continue;
        if (c->kind == ObjectKind::Cross || c->kind == ObjectKind::Chart)
            crossesPrinted_.insert(c);
        callEvent(c->onBeforePrint, c);
        Placed p;
        p.obj = c;
        p.x = c->left;
        p.y = c->top;
        p.w = c->width;
        p.h = c->height;
        p.origY = p.y;
        p.origH = p.h;
        layoutObject(c, p);
        placed.push_back(std::move(p));
    }
    // They are drawn relative to the printable area's top-left, independent of curY_.
    emitPlaced(placed, marginLeft_, marginTop_);
}

// Prints each subreport object of a band print. Each one runs its target page's title, data nodes
// and summary from the object's position. Output then continues below the furthest point any of
// them reached.
void BandEngine::runSubreports(Band* band, const std::vector<Placed>& placed, double bandY) {
    double maxY = curY_;
    int maxPage = page_;
    for (const Placed& p : placed) {
        // Nesting deeper than eight levels is not followed, which stops a page that embeds itself
        // from recursing without end.
        if (p.obj->kind != ObjectKind::Subreport || subreportDepth_ > 8)
            continue;
        const QString target = static_cast<const SubreportView*>(p.obj)->page;
        PagePlan* sub = nullptr;
        // Page names match regardless of case; with duplicates, the last matching plan is used.
        for (auto& plan : plans_)
            if (plan->page->name.compare(target, Qt::CaseInsensitive) == 0)
                sub = plan.get();
        if (!sub)
            continue;
        const int startPage = page_;
        const double savedX = curX_;
        // Output starts at the object's place: its top within the band, and its left added to the
        // current x offset.
        curY_ = bandY + p.y;
        curX_ = savedX + p.x;
        ++subreportDepth_;
        if (sub->title)
            printBand(sub->title);
        for (DataNode* n : sub->roots)
            printDataNode(*n);
        if (sub->summary)
            printBand(sub->summary);
        --subreportDepth_;
        // The furthest point is the later page, or on the same page the greater y.
        if (page_ > maxPage || (page_ == maxPage && curY_ > maxY)) {
            maxPage = page_;
            maxY = curY_;
        }
        curX_ = savedX;
        // When a subreport ran onto further pages, the next one starts back on the page where this
        // one began so they stand side by side; the last one keeps its page.
        if (page_ != startPage && &p != &placed.back())
            page_ = startPage; // side by side: the next one starts where this one started
    }
    (void)band;
    // Output resumes at the furthest point reached, never above the band's own bottom.
    page_ = maxPage;
    curY_ = std::max(maxY, curY_);
}

// Prints one band at curY_: events, layout, band columns, page breaks (moving kept runs or
// splitting), drawing, subreports, outline and the child band. Returns false only when the band is
// invisible.
bool BandEngine::printBand(Band* band, DataNode* node) {
    checkCancel();
    callEvent(band->onBeforePrint, band);
    if (opt_.beforePrint)
        opt_.beforePrint(*band);
    const auto printChild = [&] {
        if (band->child.isEmpty())
            return;
        // The child is looked up by name and is printed only when it is a band other than this
        // one.
        ReportObject* c = report_.find(band->child);
        if (c && c->kind == ObjectKind::Band && c != band)
            printBand(static_cast<Band*>(c));
    };
    if (!band->visible) {
        // An invisible band prints nothing, and prints its child only with PrintChildIfInvisible.
        if (band->printChildIfInvisible)
            printChild();
        return false;
    }
    // KeepChild: the band and its child chain stay on one page.
    struct KeepScope {
        BandEngine* engine;
        int id;
        // The destructor ends the keep on every return, after the child has printed, so the run
        // covers the band and its child chain; an id of -1 matches no mark.
        ~KeepScope() { engine->endKeep(id); }
    } childKeep{this, band->keepChild && !band->child.isEmpty() ? beginKeep() : -1};
    double h = 0;
    std::vector<Placed> placed = layoutBand(band, &h);
    callEvent(band->onAfterCalcHeight, band);
    // Bands printed while inFooter_ is set are not body, so footers never trigger page breaks.
    const bool body = isBody(band) && !inFooter_;
    const double bandX = marginLeft_ + curX_;

    // Records side by side in band columns.
    if (node && band->columns > 1) {
        const double cellW =
            band->columnWidth > 0 ? band->columnWidth : printWidth_ / band->columns;
        if (node->column > 0) {
            // Column n sits n cells plus n gaps to the right; cells of 200 with a gap of 10 put
            // column 2 at 420.
            emitPlaced(placed, bandX + node->column * (cellW + band->columnGap),
                       marginTop_ + node->rowY);
            node->rowHeight = std::max(node->rowHeight, h);
            curY_ = node->rowY + node->rowHeight;
            // The column wraps to 0 after the last one, so the next record starts a new row.
            node->column = (node->column + 1) % band->columns;
            afterBandPrinted(band);
            return true;
        }
    }
    // StartNewPage breaks only once body output exists on this page, so a band that is already
    // first on its page does not leave a blank page.
    if (body && band->startNewPage && bodyStarted_)
        newPage();
    const double room = printHeight_ - footerReserve_;
    if (body && curY_ + h > room + 0.01) {
        // A band taller than the whole room less a pixel can never fit on one page, so it is split
        // rather than kept together or moved.
        const bool tooTall = h > room - 1;
        if (!tooTall && moveKeptRun(h)) {
            // the run this band belongs to went to a new page, and the band fits below it
        } else if (!band->allowSplit && !tooTall) {
            // A band that may not split but fits on an empty page moves there whole.
            newPage();
        } else {
            // Print the part that fits, then the rest on the next pages (never lose text).
            double offset = 0;
            // Each round emits the part from offset to cut on the current page and then starts a
            // new page, until the rest fits.
            while (curY_ + (h - offset) > printHeight_ - footerReserve_ + 0.01) {
                double cut = offset + (printHeight_ - footerReserve_ - curY_);
                // With less than a pixel left, a new page is started first.
                if (cut - offset < 1) {
                    newPage();
                    continue;
                }
                // The cut moves up so no plain memo line is sliced. A memo at 0 with 16 px lines
                // and no gap, cut at 50, fits 3 lines, so the cut moves to 48.
                for (const Placed& p : placed)
                    if ((p.obj->kind == ObjectKind::Memo || p.obj->kind == ObjectKind::Rich) &&
                        p.y < cut && p.y + p.h > cut && p.lineHeight > 0) {
                        if (p.content >= 0) {
                            // Formatted text is not split: it moves to the next part whole
                            // (unless it starts this part: then it is cut off).
                            if (p.y > offset + 0.5)
                                cut = std::min(cut, p.y);
                            continue;
                        }
                        const double gap = std::max(0.0, (p.h - p.lines.size() * p.lineHeight) / 2);
                        const int fit = int((cut - p.y - gap) / p.lineHeight);
                        cut = std::min(cut, std::max(p.y, p.y + gap + fit * p.lineHeight));
                    }
                // If lowering the cut leaves no progress, as with a memo line or formatted text
                // right at the part's start, the full room is used, so the loop always advances.
                if (cut <= offset + 0.5)
                    cut = offset + (printHeight_ - footerReserve_ - curY_);
                // The band is drawn shifted up by offset, so band y equal to offset lands at curY_
                // on this page.
                emitPlaced(placed, bandX, marginTop_ + curY_ - offset, offset, cut);
                offset = cut;
                newPage();
            }
            emitPlaced(placed, bandX, marginTop_ + curY_ - offset, offset, 1e18);
            // Only the last part's height is added to curY_.
            curY_ += h - offset;
            bodyStarted_ = true;
            afterBandPrinted(band);
            printChild();
            return true;
        }
    }
    const double bandY = curY_;
    emitPlaced(placed, bandX, marginTop_ + curY_);
    // The first cell of a row records the row's top and height, and the next record goes to column
    // 1.
    if (node && band->columns > 1) {
        node->rowY = curY_;
        node->rowHeight = h;
        node->column = 1 % band->columns;
    }
    curY_ += h;
    // Subreports start from the band's top and may move page_ and curY_ further down.
    runSubreports(band, placed, bandY);
    if (body)
        bodyStarted_ = true;
    for (Placed& p : placed)
        callEvent(p.obj->onAfterPrint, p.obj);
    callEvent(band->onAfterPrint, band);
    // Outline entries are added only in the final pass, at the band's top on its page and at the
    // current depth.
    if (const int outline = outlineExprOf_.value(band, -1); outline >= 0 && finalPass_) {
        const Value v = script_.evaluate(outline);
        if (script_.failed())
            fail(QStringLiteral("%1.OutlineText: %2").arg(band->name, script_.lastError()));
        out_->outline.push_back({valueToText(v, opt_.format), page_, bandY, outlineDepth_});
    }
    afterBandPrinted(band);
    printChild();
    return true;
}

} // namespace orv::reports
