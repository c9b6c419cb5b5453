/*
 * Wraps tagged memo text in an aligned div of Qt rich-text HTML, and appends RichText commands
 * that refer to pooled HTML text by id.
 */
#include "reports/engine/draw/RichDraw.h"

#include "reports/engine/draw/MarkedHtml.h"

namespace orv::reports {

QString memoTextToHtml(const QString& text, int hAlign, bool wordWrap) {
    // hAlign outside 0–3 is clamped: 5 becomes justify and -1 becomes left.
    static const char* const aligns[] = {"left", "right", "center", "justify"};
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // white-space "pre" keeps the spaces and breaks only at newlines; "pre-wrap" also wraps at
    // words.
    return QStringLiteral("<div align=\"%1\" style=\"white-space:%2\">")
               .arg(QLatin1String(aligns[std::clamp(hAlign, 0, 3)]),
                    wordWrap ? QStringLiteral("pre-wrap") : QStringLiteral("pre")) +
           finishMarkedHtml(memoTagsToMarkedHtml(t)) + QStringLiteral("</div>");
}

void emitRichText(std::vector<DrawCommand>& cmds, const QRectF& box, int textStyle,
                  std::uint32_t textId, bool macros) {
    DrawCommand d{CmdKind::RichText};
    d.x = float(box.x());
    d.y = float(box.y());
    d.w = float(box.width());
    d.h = float(box.height());
    // Bit 1 of flags tells the drawing side that the text holds page-number macros.
    d.flags = macros ? 1 : 0;
    d.style = std::uint16_t(textStyle);
    d.data = textId;
    cmds.push_back(d);
}

} // namespace orv::reports
