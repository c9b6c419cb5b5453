#include "reports/engine/draw/LinearBarcode.h"

#include <zint.h>

#include <algorithm>
#include <memory>

namespace orv::reports {

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// How a bar type is encoded: the zint symbology, its option_2 and the input fix-up.
struct Encoding {
    int symbology = 0;
    int option2 = 0;
    int inputMode = DATA_MODE;
    QString input;
};

QString digitsOnly(const QString& text) {
    QString out;
    for (QChar c : text)
        if (c.isDigit())
            out += c;
    return out;
}

// `n` digits: leading zeros added, or the first `n` kept (a check digit the caller wrote is
// dropped and computed again).
QString fitDigits(const QString& text, int n) {
    const QString d = digitsOnly(text);
    return d.size() >= n ? d.left(n) : QString(n - d.size(), u'0') + d;
}

bool isCodabarGuard(QChar c) {
    const char16_t u = c.toUpper().unicode();
    return u == u'A' || u == u'B' || u == u'C' || u == u'D';
}

// Maps a template bar type to zint's symbology; false for an unknown type.
bool encodingFor(const QString& type, const QString& text, bool checkSum, Encoding* e) {
    e->input = text;
    const QString t = type.toLower();
    if (t == "bccode_2_5_interleaved") {
        e->symbology = BARCODE_C25INTER;
        e->option2 = checkSum ? 1 : 0;
    } else if (t == "bccode_2_5_industrial") {
        e->symbology = BARCODE_C25IND;
        e->option2 = checkSum ? 1 : 0;
    } else if (t == "bccode_2_5_matrix") {
        e->symbology = BARCODE_C25STANDARD;
        e->option2 = checkSum ? 1 : 0;
    } else if (t == "bccode39") {
        e->symbology = BARCODE_CODE39;
        e->option2 = checkSum ? 1 : 0;
    } else if (t == "bccode39extended") {
        e->symbology = BARCODE_EXCODE39;
        e->option2 = checkSum ? 1 : 0;
    } else if (t == "bccode128b") {
        e->symbology = BARCODE_CODE128B;
    } else if (t == "bccode128a" || t == "bccode128c" || t == "bccode128") {
        // zint picks the code sets itself; the bars decode to the same text.
        e->symbology = BARCODE_CODE128;
    } else if (t == "bccode93" || t == "bccode93extended") {
        e->symbology = BARCODE_CODE93;
    } else if (t == "bccodemsi") {
        e->symbology = BARCODE_MSI_PLESSEY;
        e->option2 = 1; // modulo-10 check digit, as the designer measures the symbol
    } else if (t == "bccodepostnet") {
        e->symbology = BARCODE_POSTNET;
        e->input = digitsOnly(text);
    } else if (t == "bccodecodabar") {
        e->symbology = BARCODE_CODABAR;
        e->option2 = checkSum ? 1 : 0;
        if (text.isEmpty() || !isCodabarGuard(text.front()) || !isCodabarGuard(text.back()))
            e->input = u'A' + text + u'B';
    } else if (t == "bccodeean8") {
        e->symbology = BARCODE_EANX;
        e->input = fitDigits(text, 7);
    } else if (t == "bccodeean13") {
        e->symbology = BARCODE_EANX;
        e->input = fitDigits(text, 12);
    } else if (t == "bccodeupc_a") {
        e->symbology = BARCODE_UPCA;
        e->input = fitDigits(text, 11);
    } else if (t == "bccodeupc_e0" || t == "bccodeupc_e1") {
        e->symbology = BARCODE_UPCE;
        e->input = (t.endsWith(u'1') ? u'1' : u'0') + fitDigits(text, 6);
    } else if (t == "bccodeupc_supp2") {
        e->symbology = BARCODE_EANX;
        e->input = fitDigits(text, 2);
    } else if (t == "bccodeupc_supp5") {
        e->symbology = BARCODE_EANX;
        e->input = fitDigits(text, 5);
    } else if (t == "bccodeean128a" || t == "bccodeean128b" || t == "bccodeean128c") {
        e->symbology = BARCODE_GS1_128;
        e->inputMode = GS1_MODE | GS1NOCHECK_MODE;
        if (text.startsWith(u'('))
            e->inputMode |= GS1PARENS_MODE;
        else if (!text.startsWith(u'[') && text.size() >= 2)
            // No application identifiers written: the text follows one FNC1 as it stands
            // (the brackets only tell zint where the FNC1 goes).
            e->input = u'[' + text.left(2) + u']' + text.mid(2);
    } else {
        return false;
    }
    return true;
}

// Symbologies made of narrow and wide elements only, whose wide elements take the template's
// WideBarRatio rather than zint's fixed ratio.
bool hasTwoWidths(int symbology) {
    switch (symbology) {
    case BARCODE_C25INTER:
    case BARCODE_C25IND:
    case BARCODE_C25STANDARD:
    case BARCODE_CODE39:
    case BARCODE_EXCODE39:
    case BARCODE_CODABAR:
        return true;
    default:
        return false;
    }
}

// Redraws a two-width pattern with wide elements (bars and spaces) `ratio` modules wide.
void applyWideRatio(BarPattern& p, double ratio) {
    std::sort(p.bars.begin(), p.bars.end(),
              [](const QRectF& a, const QRectF& b) { return a.x() < b.x(); });
    const auto width = [ratio](double w) { return w > 1.5 ? ratio : 1.0; };
    double x = 0, previousEnd = 0;
    for (QRectF& bar : p.bars) {
        if (bar.x() > previousEnd + 0.01)
            x += width(bar.x() - previousEnd);
        previousEnd = bar.right();
        bar.moveLeft(x);
        bar.setWidth(width(bar.width()));
        x += bar.width();
    }
    p.modules = x;
}

} // namespace

BarPattern encodeLinearBarcode(const QString& barType, const QString& text, bool checkSum,
                               double wideBarRatio, QString* error) {
    BarPattern out;
    Encoding e;
    if (!encodingFor(barType, text, checkSum, &e)) {
        if (error)
            *error = QStringLiteral("the bar type \"%1\" is not supported").arg(barType);
        return out;
    }
    if (e.input.isEmpty()) {
        if (error)
            *error = QStringLiteral("no text to encode");
        return out;
    }
    Symbol sym(ZBarcode_Create());
    if (!sym) {
        if (error)
            *error = QStringLiteral("out of memory");
        return out;
    }
    sym->symbology = e.symbology;
    sym->option_2 = e.option2;
    sym->input_mode = e.inputMode;
    sym->output_options = BARCODE_NO_QUIET_ZONES;
    sym->show_hrt = 1; // fills sym->text; the strings of the vector output are not used
    sym->guard_descent = 0;
    const QByteArray data = e.inputMode == DATA_MODE ? e.input.toLatin1() : e.input.toUtf8();
    const int rc = ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                   int(data.size()));
    if (rc >= ZINT_ERROR || ZBarcode_Buffer_Vector(sym.get(), 0) >= ZINT_ERROR || !sym->vector) {
        if (error)
            *error = QString::fromLatin1(sym->errtxt);
        return out;
    }
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const zint_vector_rect* r = sym->vector->rectangles; r; r = r->next) {
        minX = std::min<double>(minX, r->x);
        maxX = std::max<double>(maxX, r->x + r->width);
        minY = std::min<double>(minY, r->y);
        maxY = std::max<double>(maxY, r->y + r->height);
    }
    if (maxX <= minX || maxY <= minY || sym->width <= 0) {
        if (error)
            *error = QStringLiteral("the symbol has no bars");
        return out;
    }
    // Bars start and end every symbol, so the bars' extent is the symbol's width in modules.
    out.modules = sym->width;
    const double unit = (maxX - minX) / sym->width;
    const double height = maxY - minY;
    for (const zint_vector_rect* r = sym->vector->rectangles; r; r = r->next)
        out.bars.emplace_back((r->x - minX) / unit, (r->y - minY) / height, r->width / unit,
                              r->height / height);
    if (hasTwoWidths(e.symbology) && wideBarRatio >= 1)
        applyWideRatio(out, wideBarRatio);
    out.humanText = QString::fromUtf8(reinterpret_cast<const char*>(sym->text));
    const bool eanUpc =
        e.symbology == BARCODE_EANX || e.symbology == BARCODE_UPCA || e.symbology == BARCODE_UPCE;
    if (out.humanText.isEmpty() || !eanUpc)
        out.humanText = text;
    return out;
}

} // namespace orv::reports
