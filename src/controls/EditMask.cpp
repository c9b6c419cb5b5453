/*
 * Translates designer edit masks into Qt input masks and reads values back from masked edits.
 * convertEditMask splits the keep-literals flag and blank off the right, then maps each mask
 * character to its Qt counterpart, escaping literals that Qt would treat as special. maskLayout
 * re-reads a Qt mask into one entry per shown position. emptyMaskText and maskValueText use that
 * layout to tell typed characters from literals.
 */
#include "controls/EditMask.h"

#include <QStringList>

namespace orv {

namespace {

// Characters that mean something to Qt's mask and must be escaped when literal.
bool isQtMaskSpecial(QChar c) {
    // Includes Qt's escape and ';' as well as its input and case characters, so a designer literal
    // 'D' comes out as "\D" instead of becoming an input position.
    return QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\;").contains(c);
}

void appendLiteral(QString& out, QChar c) {
    if (isQtMaskSpecial(c))
        out += QLatin1Char('\\');
    out += c;
}

} // namespace

QtEditMask convertEditMask(const QString& designerMask, QChar dateSeparator, QChar timeSeparator) {
    QtEditMask result;
    if (designerMask.isEmpty())
        return result;
    // The mask itself may contain an escaped ';', so split by hand from the right.
    QString body = designerMask;
    QChar blank = QLatin1Char('_');
    QStringList tail;
    // At most two fields are split off, and a ';' preceded by '\' ends the split so it stays in
    // the mask. Example: "!99;1;_" gives body "!99" and tail ["1", "_"].
    for (int k = 0; k < 2; ++k) {
        const int semi = body.lastIndexOf(QLatin1Char(';'));
        if (semi < 0 || (semi > 0 && body.at(semi - 1) == QLatin1Char('\\')))
            break;
        tail.prepend(body.mid(semi + 1));
        body.truncate(semi);
    }
    if (!tail.isEmpty())
        result.keepLiterals = tail.at(0).trimmed() != QLatin1String("0");
    if (tail.size() > 1 && !tail.at(1).isEmpty())
        blank = tail.at(1).at(0);

    QString out;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        switch (c.unicode()) {
        // The designer and Qt swap 0 and 9: the designer's required digit is Qt's '9', and its
        // optional digit is Qt's '0'.
        case '0':
            out += QLatin1Char('9');
            break;
        case '9':
            out += QLatin1Char('0');
            break;
        case '#':
            out += QLatin1Char('#');
            break;
        case 'L':
            out += QLatin1Char('A');
            break;
        case 'l':
            out += QLatin1Char('a');
            break;
        case 'A':
            out += QLatin1Char('N');
            break;
        case 'a':
            out += QLatin1Char('n');
            break;
        case 'C':
            out += QLatin1Char('X');
            break;
        case 'c':
            out += QLatin1Char('x');
            break;
        case '>':
            out += QLatin1Char('>');
            break;
        case '!':
            break;
        case '<':
            // "<>" is read as a single token, Qt's '!', which ends case conversion.
            if (i + 1 < body.size() && body.at(i + 1) == QLatin1Char('>')) {
                out += QLatin1Char('!');
                ++i;
            } else {
                out += QLatin1Char('<');
            }
            break;
        case '\\':
            if (i + 1 < body.size())
                appendLiteral(out, body.at(++i));
            break;
        case ':':
            appendLiteral(out, timeSeparator);
            break;
        case '/':
            appendLiteral(out, dateSeparator);
            break;
        case '_':
            // The designer's "_" stands for a space that the caret skips.
            out += QLatin1Char(' ');
            break;
        default:
            appendLiteral(out, c);
            break;
        }
    }
    // A body that yields nothing, such as "!" alone, sets no Qt mask, though keepLiterals is still
    // returned.
    if (out.isEmpty())
        return result;
    result.mask = out + QLatin1Char(';') + blank;
    return result;
}

MaskLayout maskLayout(const QString& qtMask) {
    MaskLayout layout;
    if (qtMask.isEmpty())
        return layout;
    // The blank follows the last ';' unless that ';' is escaped.
    QString body = qtMask;
    const int semi = body.lastIndexOf(QLatin1Char(';'));
    // Uses the same escaped-';' rule as convertEditMask; without an unescaped ';' the whole text
    // is the mask and the blank stays '_'.
    if (semi >= 0 && (semi == 0 || body.at(semi - 1) != QLatin1Char('\\'))) {
        if (semi + 1 < body.size())
            layout.blank = body.at(semi + 1);
        body.truncate(semi);
    }
    static const QString inputs = QStringLiteral("AaNnXx90Dd#HhBb");
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c == QLatin1Char('\\')) {
            if (i + 1 < body.size())
                layout.literals += body.at(++i);
        } else if (c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('!')) {
            continue; // case switches take no position
        } else if (inputs.contains(c)) {
            // A null QChar marks an input position: "(99)" gives '(', null, null, ')'.
            layout.literals += QChar();
        } else {
            layout.literals += c;
        }
    }
    return layout;
}

QString emptyMaskText(const MaskLayout& layout) {
    QString out = layout.literals;
    for (QChar& c : out)
        if (c.isNull())
            c = layout.blank;
    return out;
}

QString maskValueText(const QString& shown, const MaskLayout& layout, bool keepLiterals) {
    if (layout.isEmpty() || shown.size() != layout.literals.size())
        return shown;
    QString out;
    for (int i = 0; i < shown.size(); ++i) {
        const bool input = layout.literals.at(i).isNull();
        const QChar c = shown.at(i);
        if (keepLiterals)
            out += input && c == layout.blank ? QLatin1Char(' ') : c;
        else if (input && c != layout.blank)
            out += c;
    }
    if (keepLiterals) {
        while (out.endsWith(QLatin1Char(' ')))
            out.chop(1);
    }
    return out;
}

} // namespace orv
