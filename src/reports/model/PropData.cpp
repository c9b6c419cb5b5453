/*
 * Reads and writes a property stream kept as hexadecimal text: name/value pairs in which each
 * value starts with a one-byte type tag and may nest lists and collections. decodePropData
 * hex-decodes the text and reads pairs through a bounds-checked Reader until an empty name or the
 * end of the data. Any damage is thrown as Damaged and caught once, which records the byte
 * position while keeping the pairs already read. encodePropData writes the pairs back with the
 * same tags and returns uppercase hex. PropStream::find looks names up without regard to case.
 */
#include "reports/model/PropData.h"

#include <QtEndian>

#include <cstring>
#include <stdexcept>

namespace orv::reports {

namespace {

// A dedicated exception type, so decodePropData catches only parse damage and nothing else.
struct Damaged : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Holds a reference to the byte array, which must outlive the reader. Every read checks bounds and
// throws Damaged instead of reading past the end.
class Reader {
public:
    explicit Reader(const QByteArray& b) : b_(b) {}
    bool atEnd() const { return p_ >= b_.size(); }
    quint8 peek() const {
        if (atEnd())
            throw Damaged("unexpected end of data");
        return quint8(b_[p_]);
    }
    quint8 u8() {
        const quint8 v = peek();
        ++p_;
        return v;
    }
    QByteArray take(qint64 n) {
        // A negative length (for example from a corrupt count) is rejected like an overrun.
        if (n < 0 || p_ + n > b_.size())
            throw Damaged("unexpected end of data");
        QByteArray r = b_.mid(p_, n);
        p_ += n;
        return r;
    }
    // Copies sizeof(T) bytes through memcpy, so there is no alignment requirement, then converts
    // from little-endian.
    template <class T> T le() {
        const QByteArray raw = take(sizeof(T));
        T v;
        std::memcpy(&v, raw.constData(), sizeof(T));
        return qFromLittleEndian(v);
    }
    // One length byte, then that many Latin-1 bytes, so the text holds at most 255 characters.
    QString shortString() { return QString::fromLatin1(take(u8())); }
    qint64 pos() const { return p_; }

private:
    const QByteArray& b_;
    qint64 p_ = 0;
};

// x87 80-bit extended to double.
double extendedToDouble(const QByteArray& raw) {
    quint64 mantissa;
    std::memcpy(&mantissa, raw.constData(), 8);
    mantissa = qFromLittleEndian(mantissa);
    const quint16 se = qFromLittleEndian<quint16>(raw.constData() + 8);
    const int exponent = int(se & 0x7FFF) - 16383 - 63;
    const double v = std::ldexp(double(mantissa), exponent);
    return (se & 0x8000) ? -v : v;
}

PropValue readValue(Reader& r, int depth);

// Reads pairs until a 0 byte, which is consumed, or until the end of the data.
QList<PropPair> readPairs(Reader& r, int depth) {
    QList<PropPair> out;
    while (!r.atEnd() && r.peek() != 0) {
        PropPair p;
        p.name = r.shortString();
        p.value.append(readValue(r, depth + 1));
        out.append(p);
    }
    if (!r.atEnd())
        r.u8();
    return out;
}

PropValue readValue(Reader& r, int depth) {
    // Caps recursion, so deeply nested damaged data raises an error instead of exhausting the
    // stack.
    if (depth > 64)
        throw Damaged("nesting too deep");
    PropValue v;
    using T = PropValue::Type;
    const quint8 tag = r.u8();
    switch (tag) {
    case 1:
        v.type = T::List;
        // peek throws at the end of the data, so a list without its closing 0 is reported as
        // damaged.
        while (r.peek() != 0)
            v.items.append(readValue(r, depth + 1));
        r.u8();
        break;
    case 2:
        v.type = T::Int;
        v.integer = qint8(r.u8());
        break;
    case 3:
        v.type = T::Int;
        v.integer = r.le<qint16>();
        break;
    case 4:
        v.type = T::Int;
        v.integer = r.le<qint32>();
        break;
    case 5:
        v.type = T::Extended;
        v.bytes = r.take(10);
        // The raw 10 bytes are kept as well, so writeValue can write them back exactly.
        v.number = extendedToDouble(v.bytes);
        break;
    case 6:
    case 7:
        v.type = tag == 6 ? T::String : T::Ident;
        v.text = r.shortString();
        break;
    case 8:
        v.type = T::False;
        break;
    case 9:
        v.type = T::True;
        break;
    case 10:
        v.type = T::Binary;
        // The length is an unsigned 32-bit count of bytes; take rejects counts beyond the data.
        v.bytes = r.take(r.le<quint32>());
        break;
    case 11:
        v.type = T::Set;
        // Members are short strings; the first empty one ends the set.
        for (QString s = r.shortString(); !s.isEmpty(); s = r.shortString()) {
            PropValue m;
            m.type = T::Ident;
            m.text = s;
            v.items.append(m);
        }
        break;
    case 12:
        v.type = T::String;
        v.text = QString::fromLatin1(r.take(r.le<quint32>()));
        break;
    case 13:
        v.type = T::Nil;
        break;
    case 14:
        v.type = T::Collection;
        while (r.peek() != 0) {
            // A leading integer (tags 2 to 4) is the item's order value. It is read and dropped,
            // and writeValue does not write one back.
            if (r.peek() >= 2 && r.peek() <= 4)
                readValue(r, depth + 1); // the item's order value
            if (r.u8() != 1)
                throw Damaged("collection item without its property list");
            v.collection.append(readPairs(r, depth + 1));
        }
        r.u8();
        break;
    case 15: {
        v.type = T::Single;
        const quint32 bits = r.le<quint32>();
        float f;
        std::memcpy(&f, &bits, 4);
        v.number = f;
        break;
    }
    case 16:
        v.type = T::Currency;
        // Currency keeps the raw 64-bit integer without scaling.
        v.integer = r.le<qint64>();
        break;
    case 17:
    case 21: {
        v.type = tag == 17 ? T::Date : T::Double;
        const quint64 bits = r.le<quint64>();
        std::memcpy(&v.number, &bits, 8);
        break;
    }
    case 18: {
        v.type = T::WString;
        // The count is of UTF-16 units; it is widened before doubling so that a large count cannot
        // overflow ahead of the bounds check.
        const QByteArray raw = r.take(qint64(r.le<quint32>()) * 2);
        v.text =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData()), raw.size() / 2);
        break;
    }
    case 19:
        v.type = T::Int64;
        v.integer = r.le<qint64>();
        break;
    case 20:
        v.type = T::Utf8;
        v.text = QString::fromUtf8(r.take(r.le<quint32>()));
        break;
    default:
        throw Damaged("unknown value type " + std::to_string(tag));
    }
    return v;
}

void putU32(QByteArray& out, quint32 n) {
    char b[4];
    qToLittleEndian(n, b);
    out.append(b, 4);
}

void writeValue(QByteArray& out, const PropValue& v);

// Each name is written as one length byte and its Latin-1 bytes. No terminator is added here; the
// caller appends the 0 where the format needs one.
void writePairs(QByteArray& out, const QList<PropPair>& pairs) {
    for (const PropPair& p : pairs) {
        const QByteArray name = p.name.toLatin1();
        out.append(char(name.size()));
        out.append(name);
        writeValue(out, p.v());
    }
}

void writeValue(QByteArray& out, const PropValue& v) {
    using T = PropValue::Type;
    switch (v.type) {
    case T::List:
        out.append(char(1));
        for (const PropValue& i : v.items)
            writeValue(out, i);
        out.append(char(0));
        break;
    case T::Int:
        // The smallest tag that holds the value is used: 100 gives tag 2, 1000 gives tag 3 (bytes
        // E8 03), and 100000 gives tag 4.
        if (v.integer >= -128 && v.integer <= 127) {
            out.append(char(2));
            out.append(char(qint8(v.integer)));
        } else if (v.integer >= -32768 && v.integer <= 32767) {
            out.append(char(3));
            char b[2];
            qToLittleEndian(qint16(v.integer), b);
            out.append(b, 2);
        } else {
            out.append(char(4));
            putU32(out, quint32(qint32(v.integer)));
        }
        break;
    case T::String: {
        const QByteArray t = v.text.toLatin1();
        // Texts under 256 Latin-1 bytes use the short form (tag 6); longer ones use tag 12 with a
        // 32-bit length.
        if (t.size() < 256) {
            out.append(char(6));
            out.append(char(t.size()));
        } else {
            out.append(char(12));
            putU32(out, quint32(t.size()));
        }
        out.append(t);
        break;
    }
    case T::Ident: {
        const QByteArray t = v.text.toLatin1();
        out.append(char(7));
        out.append(char(t.size()));
        out.append(t);
        break;
    }
    case T::False:
        out.append(char(8));
        break;
    case T::True:
        out.append(char(9));
        break;
    case T::Binary:
        out.append(char(10));
        putU32(out, quint32(v.bytes.size()));
        out.append(v.bytes);
        break;
    case T::Collection:
        out.append(char(14));
        for (const QList<PropPair>& item : v.collection) {
            out.append(char(1));
            writePairs(out, item);
            out.append(char(0));
        }
        out.append(char(0));
        break;
    case T::Utf8: {
        const QByteArray t = v.text.toUtf8();
        out.append(char(20));
        putU32(out, quint32(t.size()));
        out.append(t);
        break;
    }
    case T::Extended:
        out.append(char(5));
        // The raw bytes kept from reading are written, padded or cut to 10, rather than number.
        out.append(v.bytes.leftJustified(10, '\0', true));
        break;
    case T::Double:
    case T::Date: {
        out.append(char(v.type == T::Date ? 17 : 21));
        quint64 bits;
        std::memcpy(&bits, &v.number, 8);
        char b[8];
        qToLittleEndian(bits, b);
        out.append(b, 8);
        break;
    }
    case T::Int64:
    case T::Currency: {
        out.append(char(v.type == T::Int64 ? 19 : 16));
        char b[8];
        qToLittleEndian(v.integer, b);
        out.append(b, 8);
        break;
    }
    case T::Single: {
        out.append(char(15));
        // The double is narrowed to float, matching the 4-byte form read as tag 15.
        const float f = float(v.number);
        quint32 bits;
        std::memcpy(&bits, &f, 4);
        putU32(out, bits);
        break;
    }
    case T::WString: {
        out.append(char(18));
        // The count is of UTF-16 units, matching how tag 18 is read.
        putU32(out, quint32(v.text.size()));
        for (QChar c : v.text) {
            char b[2];
            qToLittleEndian(c.unicode(), b);
            out.append(b, 2);
        }
        break;
    }
    case T::Set:
        out.append(char(11));
        for (const PropValue& m : v.items) {
            const QByteArray t = m.text.toLatin1();
            out.append(char(t.size()));
            out.append(t);
        }
        out.append(char(0));
        break;
    case T::Nil:
        out.append(char(13));
        break;
    }
}

} // namespace

// The text is later written with toLatin1, so it should hold Latin-1 characters only.
PropValue PropValue::ofString(const QString& latin1Text) {
    PropValue v;
    v.type = Type::String;
    v.text = latin1Text;
    return v;
}

PropValue PropValue::ofList(const QList<PropValue>& items) {
    PropValue v;
    v.type = Type::List;
    v.items = items;
    return v;
}

// Only the four text types give their text; numbers, booleans and every other type give an empty
// string.
QString PropValue::asText() const {
    switch (type) {
    case Type::String:
    case Type::Ident:
    case Type::WString:
    case Type::Utf8:
        return text;
    default:
        return QString();
    }
}

// Returns the first match, ignoring case. The pointer points into props and stays valid only while
// props is not changed.
const PropValue* PropStream::find(const QString& name) const {
    for (const PropPair& p : props)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p.v();
    return nullptr;
}

PropStream decodePropData(const QString& hex) {
    PropStream s;
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    // fromHex skips characters it cannot decode, so anything other than pairs of hex digits
    // (surrounding whitespace aside) makes the two counts differ.
    if (bytes.size() * 2 != hex.trimmed().size()) {
        s.error = QStringLiteral("the PropData value is not hexadecimal");
        return s;
    }
    Reader r(bytes);
    try {
        while (!r.atEnd()) {
            PropPair p;
            p.name = r.shortString();
            // A zero length byte ends the stream even if more bytes follow.
            if (p.name.isEmpty())
                break;
            p.value.append(readValue(r, 0));
            s.props.append(p);
        }
    } catch (const Damaged& e) {
        s.error = QStringLiteral("damaged PropData at byte %1: %2")
                      .arg(r.pos())
                      .arg(QString::fromLatin1(e.what()));
    }
    return s;
}

// No terminator follows the top-level pairs; decodePropData stops at the end of the data, so the
// output reads back the same way.
QString encodePropData(const QList<PropPair>& props) {
    QByteArray out;
    writePairs(out, props);
    return QString::fromLatin1(out.toHex().toUpper());
}

} // namespace orv::reports
