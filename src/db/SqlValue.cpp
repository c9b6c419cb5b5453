/*
 * Implements a tagged value: each factory sets kind_ and fills only the members that kind uses
 * (DateTime fills both float_ and text_), and every conversion switches on kind_ to read the right
 * member. Numeric conversions report through an optional ok flag instead of failing, and Null
 * converts to zero, an empty text or an invalid QVariant.
 */
#include "db/SqlValue.h"

#include <cmath>

namespace orv {

SqlValue SqlValue::fromInteger(qint64 v) {
    SqlValue s;
    s.kind_ = Kind::Integer;
    s.int_ = v;
    return s;
}

SqlValue SqlValue::fromFloat(double v) {
    SqlValue s;
    s.kind_ = Kind::Float;
    s.float_ = v;
    return s;
}

SqlValue SqlValue::fromText(const QString& v) {
    SqlValue s;
    s.kind_ = Kind::Text;
    s.text_ = v;
    return s;
}

SqlValue SqlValue::fromBlob(const QByteArray& v) {
    SqlValue s;
    s.kind_ = Kind::Blob;
    s.bytes_ = v;
    return s;
}

SqlValue SqlValue::fromDateTime(double days, const QString& text) {
    SqlValue s;
    s.kind_ = Kind::DateTime;
    s.float_ = days;
    s.text_ = text;
    return s;
}

qint64 SqlValue::toInt64(bool* ok) const {
    bool good = true;
    qint64 result = 0;
    switch (kind_) {
    case Kind::Integer:
        result = int_;
        break;
    case Kind::Float:
    case Kind::DateTime:
        good = std::isfinite(float_);
        // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2; NaN and infinity give 0 with
        // ok false, since casting them to an integer is undefined.
        result = good ? static_cast<qint64>(std::trunc(float_)) : 0;
        break;
    case Kind::Text:
        // Surrounding spaces are dropped before parsing, so " 42 " gives 42, while "4.5" has no
        // integer reading and gives 0 with ok false.
        result = text_.trimmed().toLongLong(&good);
        break;
    case Kind::Blob:
        result = QString::fromUtf8(bytes_).trimmed().toLongLong(&good);
        break;
    case Kind::Null:
        good = false;
        break;
    }
    if (ok)
        *ok = good;
    return result;
}

double SqlValue::toDouble(bool* ok) const {
    bool good = true;
    double result = 0;
    switch (kind_) {
    case Kind::Integer:
        result = static_cast<double>(int_);
        break;
    case Kind::Float:
    case Kind::DateTime:
        // A DateTime yields its day count here, while toText gives the server's text instead.
        result = float_;
        break;
    case Kind::Text:
        result = text_.trimmed().toDouble(&good);
        break;
    case Kind::Blob:
        result = QString::fromUtf8(bytes_).trimmed().toDouble(&good);
        break;
    case Kind::Null:
        good = false;
        break;
    }
    if (ok)
        *ok = good;
    return result;
}

QString SqlValue::toText() const {
    switch (kind_) {
    case Kind::Integer:
        return QString::number(int_);
    case Kind::Float:
        // The shortest form that reads back to the same double: 0.1 prints as "0.1", not
        // "0.10000000000000001".
        return QString::number(float_, 'g', QLocale::FloatingPointShortest);
    case Kind::Text:
    case Kind::DateTime:
        return text_;
    case Kind::Blob:
        return QString::fromUtf8(bytes_);
    case Kind::Null:
        break;
    }
    return {};
}

QByteArray SqlValue::toBytes() const {
    return kind_ == Kind::Blob ? bytes_ : toText().toUtf8();
}

double SqlValue::toDateTimeDays() const {
    return kind_ == Kind::DateTime ? float_ : 0.0;
}

QVariant SqlValue::toVariant() const {
    switch (kind_) {
    case Kind::Integer:
        return QVariant(int_);
    case Kind::Float:
        return QVariant(float_);
    case Kind::Text:
        return QVariant(text_);
    case Kind::Blob:
        return QVariant(bytes_);
    case Kind::DateTime:
        // A DateTime becomes its day count as a double; the server's text is not carried over.
        return QVariant(float_);
    case Kind::Null:
        break;
    }
    return {};
}

} // namespace orv
