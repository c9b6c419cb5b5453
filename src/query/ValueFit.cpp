/*
 * Decides whether text typed into a form fits a column and, if it does, produces its SQL text. The
 * column-type tests choose the path. fitNumber reads whole numbers exactly and other numbers
 * through the regional reader, with a fixed decimal separator, and readsAsDateTime tries the
 * regional formats before the stored one. Each refusal is a ValueFault, which valueFaultText turns
 * into a message naming the field.
 */
#include "query/ValueFit.h"

#include "core/rtl/RtlDateFormat.h"
#include "core/rtl/RtlNumbers.h"
#include "db/Dialect.h"
#include "query/SqlDialect.h"

#include <cmath>
#include <limits>

namespace orv {

namespace {

// An optional sign followed by ASCII digits only.
bool isWholeNumberText(const QString& s) {
    // A sign alone, like the empty text, is not a whole number: i then equals the size, and the
    // digit loop would otherwise accept it.
    qsizetype i = s.startsWith(u'-') || s.startsWith(u'+') ? 1 : 0;
    if (i == s.size())
        return false;
    for (; i < s.size(); ++i)
        if (s[i] < u'0' || s[i] > u'9')
            return false;
    return true;
}

FittedValue fitted(const QString& sql) {
    return FittedValue{sql, ValueFault::None};
}

FittedValue fault(ValueFault f) {
    return FittedValue{QString(), f};
}

} // namespace

bool isIntegerColumn(const QString& fieldType) {
    // Only the exact type names count, so "int" or "BIGINT" is neither an integer nor a real
    // column here.
    return fieldType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
}

bool isRealColumn(const QString& fieldType) {
    return fieldType.compare(QLatin1String("REAL"), Qt::CaseInsensitive) == 0 ||
           fieldType.compare(QLatin1String("CURRENCY"), Qt::CaseInsensitive) == 0;
}

bool isDateTimeColumn(const QString& fieldType) {
    for (const char* type : {"DATE", "TIME", "DATETIME"})
        if (fieldType.compare(QLatin1String(type), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

IntegerWidth integerWidth(bool mySql) {
    return mySql ? IntegerWidth::Bits32 : IntegerWidth::Bits64;
}

ValueFault integerFault(qint64 v, IntegerWidth width) {
    // A 64-bit width never faults, since every qint64 already lies in its range.
    if (width == IntegerWidth::Bits32 &&
        (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()))
        return ValueFault::IntOutOfRange;
    return ValueFault::None;
}

FittedValue fitNumber(const QString& text, bool integerColumn, QChar decimal, IntegerWidth width) {
    const QString s = text.trimmed();
    // Both kinds of overflow report the range of the column's width: IntOutOfRange for 32 bits,
    // IntegerOutOfRange for 64.
    const ValueFault tooWide =
        width == IntegerWidth::Bits32 ? ValueFault::IntOutOfRange : ValueFault::IntegerOutOfRange;
    if (integerColumn && isWholeNumberText(s)) {
        bool ok = false;
        const qint64 v = s.toLongLong(&ok, 10);
        // toLongLong fails beyond 64 bits, e.g. on "99999999999999999999", which is then refused
        // rather than clamped.
        if (!ok)
            return fault(tooWide);
        return integerFault(v, width) == ValueFault::None ? fitted(QString::number(v))
                                                          : fault(tooWide);
    }
    FormatSettings fs;
    fs.DecimalSeparator = decimal;
    // The thousand separator is set to the other of ',' and '.', so neither can be mistaken for
    // the decimal separator.
    fs.ThousandSeparator = decimal == u',' ? u'.' : u',';
    double v = 0;
    if (!rtl::TryStrToFloat(s, v, fs) || !std::isfinite(v)) {
        // A number too large for a double reads nowhere; say so rather than "not a number".
        QString plain = s;
        // A '.' that is not the decimal separator cannot belong to a plain number, so such a text
        // is refused as not a number before any range check.
        if (decimal != u'.' && plain.contains(u'.'))
            return fault(ValueFault::NotANumber);
        plain.replace(decimal, u'.');
        // The text is spelt like a number yet did not read, so it lies beyond a double. "1E400"
        // gives RealOutOfRange in a real column and the width's fault in an integer column.
        return fault(isSqlDecimal(plain) ? (integerColumn ? tooWide : ValueFault::RealOutOfRange)
                                         : ValueFault::NotANumber);
    }
    if (!integerColumn)
        return fitted(sqlNumberText(v));
    // Decimals are cut toward zero, as a whole-number column stores them.
    const double whole = std::trunc(v);
    // The bounds are checked on the double before the cast, because the conversion is undefined
    // outside qint64. 2^63 itself has no qint64, hence the >=. "1E19" fails here, while "-12.9"
    // passes as -12.
    if (whole < -9223372036854775808.0 || whole >= 9223372036854775808.0 ||
        integerFault(static_cast<qint64>(whole), width) != ValueFault::None)
        return fault(tooWide);
    return fitted(QString::number(static_cast<qint64>(whole)));
}

bool readsAsDateTime(const QString& text, const FormatSettings& fs) {
    const QString s = text.trimmed();
    double t = 0;
    if (rtl::TryStrToDateTime(s, t, fs))
        return true;
    // The stored form; 0 is both "does not read" and the zero day itself.
    if (ParseStoredDateTime(s) != 0)
        return true;
    // A time on the zero day can also encode to 0. The date is swapped for a later day, so that a
    // valid time part then gives a nonzero value.
    return s.startsWith(QLatin1String("1899-12-30")) &&
           ParseStoredDateTime(QStringLiteral("1900-01-01") + s.mid(10)) != 0;
}

ValueFault textFault(const QString& text, bool mySql) {
    return !mySql && text.contains(QChar(0)) ? ValueFault::NulCharacter : ValueFault::None;
}

QString valueFaultText(const QString& field, const QString& value, ValueFault f) {
    QString shown = value;
    // NUL characters are shown as "#0" so that the quoted value stays readable in the message.
    shown.replace(QChar(0), QLatin1String("#0"));
    const QString head = QStringLiteral("The field \"%1\" cannot hold \"%2\": ").arg(field, shown);
    switch (f) {
    case ValueFault::None:
        return QString();
    case ValueFault::NotANumber:
        return head + QStringLiteral("it is not a number.");
    case ValueFault::NotAWholeNumber:
        return head + QStringLiteral("it is not a whole number.");
    case ValueFault::IntegerOutOfRange:
        return head + QStringLiteral("whole numbers go from -9223372036854775808 to "
                                     "9223372036854775807.");
    case ValueFault::IntOutOfRange:
        return head + QStringLiteral("whole numbers go from -2147483648 to 2147483647.");
    case ValueFault::RealOutOfRange:
        return head + QStringLiteral("the number is too large.");
    case ValueFault::NotADate:
        return head + QStringLiteral("it is not a valid date.");
    case ValueFault::NotATime:
        return head + QStringLiteral("it is not a valid time of day.");
    case ValueFault::NulCharacter:
        return head + QStringLiteral("the text holds a NUL character (#0).");
    }
    // Reached only for a value outside the enum's listed cases.
    return QString();
}

} // namespace orv
