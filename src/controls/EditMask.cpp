#include "controls/EditMask.h"

#include <QStringList>

namespace orv {

namespace {

// Characters that mean something to Qt's mask and must be escaped when literal.
bool isQtMaskSpecial(QChar c) {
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
        default:
            appendLiteral(out, c);
            break;
        }
    }
    if (out.isEmpty())
        return result;
    result.mask = out + QLatin1Char(';') + blank;
    return result;
}

} // namespace orv
