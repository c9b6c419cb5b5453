/*
 * Turns a report object's background and drop-shadow settings into Fill and Gradient draw commands
 * appended to the caller's list. emitBackground chooses by the FillType extra value and reads the
 * Fill.* values through colorAttr and enumAttr. If FillType is none of the three kinds it knows,
 * it uses the colour and pattern passed in. Every rectangle becomes a command through boxCommand,
 * and solid adds the brush from the PreparedReport. Gradients are kept in out.gradients and
 * referred to by index, so a gradient must be pushed before its command.
 */
#include "reports/engine/draw/FillDraw.h"

#include <QStringList>

namespace orv::reports {

namespace {

// Copies the rectangle into the command's float fields; every fill in this file goes through here.
DrawCommand boxCommand(CmdKind kind, const QRectF& r) {
    DrawCommand d{kind};
    d.x = float(r.x());
    d.y = float(r.y());
    d.w = float(r.width());
    d.h = float(r.height());
    return d;
}

// The colour and hatch pattern go to out.brush together, and the value it returns becomes the
// command's style.
void solid(PreparedReport& out, std::vector<DrawCommand>& cmds, const QRectF& r, QColor color,
           int pattern = 0) {
    DrawCommand d = boxCommand(CmdKind::Fill, r);
    d.style = out.brush({color, pattern});
    cmds.push_back(d);
}

// Colours are stored as integer extra values. An absent, empty or non-numeric value gives
// `fallback`.
TColor colorAttr(const ReportComponent& c, const char* name, TColor fallback) {
    bool ok = false;
    const int v = c.extraValue(QLatin1String(name)).toInt(&ok);
    return ok ? TColor(v) : fallback;
}

// Gives the value's position in `names`. An absent or unlisted name counts as 0, the first entry
// of the list.
int enumAttr(const ReportComponent& c, const char* name, const QStringList& names) {
    const int i = names.indexOf(c.extraValue(QLatin1String(name)));
    return i < 0 ? 0 : i;
}

} // namespace

void emitBackground(PreparedReport& out, std::vector<DrawCommand>& cmds, const ReportComponent& c,
                    const QRectF& box, TColor color, int pattern) {
    const QString fillType = c.extraValue(QStringLiteral("FillType"));
    if (fillType == u"ftGradient") {
        static const QStringList styles = {"gsHorizontal", "gsVertical",   "gsElliptic",
                                           "gsRectangle",  "gsVertCenter", "gsHorizCenter"};
        // The colours default to white at the start and black at the end. An unknown GradientStyle
        // becomes gsHorizontal.
        out.gradients.push_back({toQColor(colorAttr(c, "Fill.StartColor", clWhite)),
                                 toQColor(colorAttr(c, "Fill.EndColor", clBlack)),
                                 enumAttr(c, "Fill.GradientStyle", styles)});
        DrawCommand d = boxCommand(CmdKind::Gradient, box);
        // The command refers to the gradient it just pushed by that gradient's index in the pool.
        d.data = std::uint32_t(out.gradients.size() - 1);
        cmds.push_back(d);
        return;
    }
    if (fillType == u"ftGlass") {
        // A base colour and its lighter half (by Fill.Blend) towards the light.
        const QColor base = toQColor(colorAttr(c, "Fill.Color", clWhite));
        bool ok = false;
        // A blend written with a decimal comma, such as "0,4", fails the first parse and is parsed
        // again as "0.4". If both parses fail, 0.25 is used.
        double blend = c.extraValue(QStringLiteral("Fill.Blend")).toDouble(&ok);
        if (!ok)
            blend = c.extraValue(QStringLiteral("Fill.Blend")).replace(u',', u'.').toDouble(&ok);
        if (!ok)
            blend = 0.25;
        // Each channel moves towards 255 by `blend`. For example, red 100 with blend 0.25 gives
        // 100 + 155 × 0.25 = 138.75, which is truncated to 138.
        const QColor light(int(base.red() + (255 - base.red()) * blend),
                           int(base.green() + (255 - base.green()) * blend),
                           int(base.blue() + (255 - base.blue()) * blend));
        solid(out, cmds, box, base);
        static const QStringList directions = {"gdVertical", "gdHorizontal", "gdVerticalCenter",
                                               "gdHorizontalCenter"};
        const int dir = enumAttr(c, "Fill.Direction", directions);
        // gdVertical takes the top half and gdHorizontal the left half. The two centre directions
        // take the middle band: a box at y 0, 40 high, with gdVerticalCenter lights y 10 to 30.
        QRectF half = box;
        if (dir == 0)
            half.setHeight(box.height() / 2);
        else if (dir == 1)
            half.setWidth(box.width() / 2);
        else if (dir == 2)
            half = QRectF(box.x(), box.y() + box.height() / 4, box.width(), box.height() / 2);
        else
            half = QRectF(box.x() + box.width() / 4, box.y(), box.width() / 2, box.height());
        solid(out, cmds, half, light);
        return;
    }
    if (fillType == u"ftBrush") {
        static const QStringList styles = {"bsSolid",    "bsClear",     "bsHorizontal",
                                           "bsVertical", "bsFDiagonal", "bsBDiagonal",
                                           "bsCross",    "bsDiagCross"};
        const TColor back = colorAttr(c, "Fill.BackColor", clNone);
        const int style = enumAttr(c, "Fill.Style", styles);
        // The background is drawn only when Fill.BackColor holds a colour.
        if (back != clNone)
            solid(out, cmds, box, toQColor(back));
        if (style >= 2) // the hatch in the fore colour over the background
            solid(out, cmds, box, toQColor(colorAttr(c, "Fill.ForeColor", clBlack)), style);
        else if (back == clNone && color != clNone && pattern != 1)
            solid(out, cmds, box, toQColor(color), pattern);
        return;
    }
    // This is the path with no FillType, or an unknown one. Here too pattern 1 draws nothing, and
    // so does clNone.
    if (color != clNone && pattern != 1)
        solid(out, cmds, box, toQColor(color), pattern);
}

void emitShadow(PreparedReport& out, std::vector<DrawCommand>& cmds, const ReportComponent& c,
                const QRectF& box) {
    if (!c.frame.dropShadow || c.frame.shadowWidth <= 0)
        return;
    // The strips touch at the corner. For a 100×50 box at 0,0 with s = 4, the right strip covers x
    // 100–104, y 4–54, and the bottom strip covers x 4–100, y 50–54.
    const double s = c.frame.shadowWidth;
    // A shadow colour left at clDefault is drawn black.
    const QColor color = toQColor(c.frame.shadowColor == clDefault ? clBlack : c.frame.shadowColor);
    solid(out, cmds, QRectF(box.right(), box.top() + s, s, box.height()), color);
    solid(out, cmds, QRectF(box.left() + s, box.bottom(), box.width() - s, s), color);
}

} // namespace orv::reports
