/*
 * Converts query results (DataSetRows) to an XML data packet and back. plan gives each column a
 * Kind and a PacketField. The starting kind comes from the schema's field type, then the engine's
 * column type, then the first non-null value. Each row's value then widens the kind until it fits,
 * and long text becomes a memo. writeDataPacket writes the FIELDS metadata and then one ROW
 * element per row, while packetFields returns the same field descriptions without any XML.
 * readDataPacket parses a packet back into rows, converting each attribute by the fieldtype and
 * SUBTYPE of its FIELD, and leaves the column infos default.
 */
#include "script/api/DataPacket.h"

#include "core/rtl/RtlDateTime.h"
#include "db/Dialect.h"
#include "db/Schema.h"

#include <QSet>
#include <QTime>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>

namespace orv::scriptapi {

namespace {

using T = ColumnInfo::Type;

// Longest text that stays a string field; longer texts make the column a memo.
constexpr int kMaxStringChars = 4000;

// Kinds only widen, never narrow: Int goes to BigInt, Int and the other numeric kinds go to Float,
// and any kind can end as Text, except that a blob value forces Blob from any kind.
enum class Kind { Int, BigInt, Float, Money, Fixed, Bool, Text, Memo, Blob, Date, Time, DateTime };

// A time of day as days: "hh:nn", "hh:nn:ss" or "hh:nn:ss.zzz".
std::optional<double> parseTime(const QString& text) {
    // Formats are tried longest first, on trimmed text; for example "12:30" fails the first two
    // and gives 45000000 ms / 86400000 = 0.520833 days.
    for (const char* f : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm"}) {
        const QTime t = QTime::fromString(text.trimmed(), QLatin1String(f));
        if (t.isValid())
            return t.msecsSinceStartOfDay() / 86400000.0;
    }
    return std::nullopt;
}

// The value as days since 1899-12-30, when it reads as a moment of `kind`.
std::optional<double> momentOf(const SqlValue& v, Kind kind) {
    // A DateTime value is used as it is; integers, floats and blobs never count as moments, only
    // Text is parsed.
    if (v.kind() == SqlValue::Kind::DateTime)
        return v.toDateTimeDays();
    if (v.kind() != SqlValue::Kind::Text)
        return std::nullopt;
    if (kind == Kind::Time)
        return parseTime(v.toText());
    const QString text = v.toText().trimmed();
    // Text shorter than ten characters cannot hold a full yyyy-mm-dd date, so it is rejected
    // before parsing.
    if (text.size() < 10)
        return std::nullopt;
    // A result of 0 is taken as a failed parse unless the text really starts with day 0 itself.
    const double days = ParseStoredDateTime(text);
    return days == 0 && !text.startsWith(QLatin1String("1899-12-30")) ? std::nullopt
                                                                      : std::optional(days);
}

bool fitsKind(const SqlValue& v, Kind kind) {
    // Null fits every kind, so nulls never widen a column.
    if (v.isNull())
        return true;
    switch (kind) {
    case Kind::Int:
        // Int takes only integers within 32 bits; a value such as 3000000000 fails here and plan
        // widens the column to BigInt.
        return v.kind() == SqlValue::Kind::Integer && v.toInt64() >= INT32_MIN &&
               v.toInt64() <= INT32_MAX;
    case Kind::BigInt:
    // Bool accepts any integer, not just 0 and 1; valueText writes every non-zero value as TRUE.
    case Kind::Bool:
        return v.kind() == SqlValue::Kind::Integer;
    case Kind::Float:
    case Kind::Money:
    case Kind::Fixed:
        return v.kind() == SqlValue::Kind::Integer || v.kind() == SqlValue::Kind::Float;
    case Kind::Date:
    case Kind::Time:
    case Kind::DateTime:
        return momentOf(v, kind).has_value();
    case Kind::Text:
    case Kind::Memo:
        // Text and Memo take numbers and date-times too, which valueText writes through toText.
        return v.kind() != SqlValue::Kind::Blob;
    case Kind::Blob:
        return true;
    }
    return true;
}

// The next wider kind when a value does not fit.
Kind widen(Kind kind, const SqlValue& v) {
    // Only Blob fits a blob value, so it goes straight there from any kind.
    if (v.kind() == SqlValue::Kind::Blob)
        return Kind::Blob;
    switch (kind) {
    case Kind::Int:
        // Widening moves one step per call: an integer outside 32 bits gives BigInt, a float gives
        // Float, and anything else drops through Float to Text.
        return v.kind() == SqlValue::Kind::Integer ? Kind::BigInt : widen(Kind::Float, v);
    case Kind::BigInt:
    case Kind::Bool:
    case Kind::Money:
    case Kind::Fixed:
        return widen(Kind::Float, v);
    case Kind::Float:
        return v.kind() == SqlValue::Kind::Float || v.kind() == SqlValue::Kind::Integer
                   ? Kind::Float
                   : Kind::Text;
    default:
        return Kind::Text;
    }
}

// The kind the engine (and for the project's own tables, tables.ini) gives a column.
Kind declaredKind(const ColumnInfo& info, int column, const DataSetRows& rows) {
    // For a column of a known table, the schema's type is read case-insensitively and takes
    // precedence over the engine's type for these five names.
    const QString schemaType =
        info.table.isEmpty() ? QString() : GetFieldType(info.table, info.column).toUpper();
    if (schemaType == QLatin1String("DATE"))
        return Kind::Date;
    if (schemaType == QLatin1String("TIME"))
        return Kind::Time;
    if (schemaType == QLatin1String("DATETIME"))
        return Kind::DateTime;
    if (schemaType == QLatin1String("BOOLEAN"))
        return Kind::Bool;
    if (schemaType == QLatin1String("CURRENCY"))
        return Kind::Money;
    switch (info.type) {
    case T::Integer:
        // An integer whose declared type contains BIG, such as BIGINT, starts as an i8 column.
        return info.declaredType.contains(QLatin1String("BIG"), Qt::CaseInsensitive) ? Kind::BigInt
                                                                                     : Kind::Int;
    case T::Float:
        return Kind::Float;
    case T::Decimal:
        // A decimal with a declared length becomes a fixed field carrying that width and scale;
        // without a length it is a float.
        return info.length > 0 ? Kind::Fixed : Kind::Float;
    case T::Text:
        return Kind::Text;
    case T::Blob:
        return Kind::Blob;
    case T::Date:
        return Kind::Date;
    case T::Time:
        return Kind::Time;
    case T::DateTime:
        return Kind::DateTime;
    case T::Unknown:
        break;
    }
    // An expression: the kind of its first value, widened by the others below.
    for (const auto& row : rows.rows) {
        // Only the first non-null value sets the starting kind; plan then widens it over all the
        // rows.
        const SqlValue& v = row[size_t(column)];
        switch (v.kind()) {
        case SqlValue::Kind::Null:
            continue;
        case SqlValue::Kind::Integer:
            return Kind::Int;
        case SqlValue::Kind::Float:
            return Kind::Float;
        case SqlValue::Kind::Blob:
            return Kind::Blob;
        case SqlValue::Kind::DateTime:
            return Kind::DateTime;
        case SqlValue::Kind::Text:
            return Kind::Text;
        }
    }
    // A computed column that is empty or entirely null is written as text.
    return Kind::Text;
}

// A name usable as an XML attribute name: characters outside the usual name characters
// become "_", and a name may not start with a digit, "-" or ".".
QString xmlName(const QString& name) {
    QString out;
    for (const QChar c : name) {
        const bool ok = c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.';
        out += ok ? c : QChar(u'_');
    }
    // For example "1st col" becomes "1st_col" and then "_1st_col"; an empty name becomes "_".
    if (out.isEmpty() || out[0].isDigit() || out[0] == u'-' || out[0] == u'.')
        out.prepend(u'_');
    return out;
}

struct ColumnPlan {
    PacketField field;
    Kind kind = Kind::Text;
};

QList<ColumnPlan> plan(const DataSetRows& rows) {
    QList<ColumnPlan> out;
    QSet<QString> used;
    for (int c = 0; c < rows.columns.size(); ++c) {
        // Columns beyond the infos list use a default ColumnInfo.
        const ColumnInfo info =
            size_t(c) < rows.infos.size() ? rows.infos[size_t(c)] : ColumnInfo{};
        Kind kind = declaredKind(info, c, rows);
        int longest = 0;
        for (const auto& row : rows.rows) {
            const SqlValue& v = row[size_t(c)];
            // The loop always ends: Text fits every non-blob value and Blob fits everything, and
            // the kind carries over to later rows, so it never narrows.
            while (!fitsKind(v, kind))
                kind = widen(kind, v);
            if (kind == Kind::Text || kind == Kind::Memo)
                longest = std::max(longest, int(v.toText().size()));
        }
        // The declared length counts as well, so a column declared 5000 characters long becomes a
        // memo even when every value is short.
        if (kind == Kind::Text && std::max(longest, info.length) > kMaxStringChars)
            kind = Kind::Memo;

        ColumnPlan p;
        p.kind = kind;
        QString name = xmlName(rows.columns[c]);
        // Names are compared in lower case and repeats get a numeric suffix: "id" then "ID" gives
        // "id" and "ID_1", and a further "Id" gives "Id_2".
        for (int n = 1; used.contains(name.toLower()); ++n)
            name = xmlName(rows.columns[c]) + u'_' + QString::number(n);
        used.insert(name.toLower());
        p.field.name = name;
        switch (kind) {
        case Kind::Int:
            p.field.fieldType = QStringLiteral("i4");
            // Only Int columns get the Autoinc subtype; an auto-increment column that widened to
            // BigInt has none.
            if (info.autoIncrement)
                p.field.subtype = QStringLiteral("Autoinc");
            break;
        case Kind::BigInt:
            p.field.fieldType = QStringLiteral("i8");
            break;
        case Kind::Float:
            p.field.fieldType = QStringLiteral("r8");
            break;
        case Kind::Money:
            p.field.fieldType = QStringLiteral("r8");
            p.field.subtype = QStringLiteral("Money");
            break;
        case Kind::Fixed:
            p.field.fieldType = QStringLiteral("fixed");
            p.field.width = info.length;
            p.field.decimals = info.decimals;
            break;
        case Kind::Bool:
            p.field.fieldType = QStringLiteral("boolean");
            break;
        case Kind::Text:
            p.field.fieldType = QStringLiteral("string.uni");
            // The width is twice the longest character count, at least 2; a longest value of 10
            // characters with no declared length gives WIDTH 20.
            p.field.width = 2 * std::max({longest, info.length, 1});
            break;
        case Kind::Memo:
            p.field.fieldType = QStringLiteral("bin.hex");
            p.field.subtype = QStringLiteral("WideText");
            break;
        case Kind::Blob:
            p.field.fieldType = QStringLiteral("bin.hex");
            p.field.subtype =
                GetFieldType(info.table, info.column).compare("IMAGE", Qt::CaseInsensitive) == 0
                    ? QStringLiteral("Graphics")
                    : QStringLiteral("Binary");
            break;
        case Kind::Date:
            p.field.fieldType = QStringLiteral("date");
            break;
        case Kind::Time:
            p.field.fieldType = QStringLiteral("time");
            break;
        case Kind::DateTime:
            p.field.fieldType = QStringLiteral("dateTime");
            break;
        }
        out.append(p);
    }
    return out;
}

// Text for an attribute value between double quotes. Characters XML 1.0 cannot carry at all
// (control characters other than tab and line breaks, lone surrogates) become U+FFFD.
void appendEscaped(QString& out, const QString& text) {
    // Tab, line feed and carriage return are written as character references, because XML
    // attribute normalisation would otherwise turn them into spaces when the packet is read.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            continue;
        case u'<':
            out += QLatin1String("&lt;");
            continue;
        case u'>':
            out += QLatin1String("&gt;");
            continue;
        case u'"':
            out += QLatin1String("&quot;");
            continue;
        case u'\t':
            out += QLatin1String("&#9;");
            continue;
        case u'\n':
            out += QLatin1String("&#10;");
            continue;
        case u'\r':
            out += QLatin1String("&#13;");
            continue;
        default:
            break;
        }
        // A valid surrogate pair is copied whole, and the index skips its second half; a lone
        // surrogate, a control character, U+FFFE or U+FFFF becomes U+FFFD.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.unicode() < 0x20 || c.isSurrogate() || c.unicode() >= 0xFFFE) {
            out += QChar(0xFFFD);
        } else {
            out += c;
        }
    }
}

QString momentText(double days, Kind kind) {
    const QDateTime dt = rtl::ToQDateTime(days);
    // Milliseconds follow the seconds with no separator, as in "12:30:05250", a layout that
    // readValue's fixed offsets expect.
    const QString time = dt.time().toString(QStringLiteral("HH:mm:ss")) +
                         QStringLiteral("%1").arg(dt.time().msec(), 3, 10, QChar(u'0'));
    if (kind == Kind::Time)
        return time;
    const QString date = dt.date().toString(QStringLiteral("yyyyMMdd"));
    // Dates are yyyyMMdd, and date-times join that date and the time with "T".
    return kind == Kind::Date ? date : date + u'T' + time;
}

QString floatText(double v) {
    // The shortest text that reads back as the same double, for example 0.1 as "0.1".
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// The attribute text of `v` in a column of `kind` (`v` fits the kind; not null).
QString valueText(const SqlValue& v, Kind kind) {
    switch (kind) {
    case Kind::Int:
    case Kind::BigInt:
        return QString::number(v.toInt64());
    case Kind::Float:
    case Kind::Money:
    case Kind::Fixed:
        // Integers in a float, money or fixed column are written without a decimal point.
        return v.kind() == SqlValue::Kind::Integer ? QString::number(v.toInt64())
                                                   : floatText(v.toDouble());
    case Kind::Bool:
        return v.toInt64() != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Kind::Date:
    case Kind::Time:
    case Kind::DateTime:
        // plan already checked this value with fitsKind, so momentOf yields a value here.
        return momentText(*momentOf(v, kind), kind);
    case Kind::Memo: {
        const QString text = v.toText();
        // A memo is stored as UTF-16 little-endian bytes in base64; "A" gives the bytes 41 00 and
        // the text "QQA=".
        QByteArray utf16(text.size() * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            utf16[2 * i] = char(text[i].unicode() & 0xFF);
            utf16[2 * i + 1] = char(text[i].unicode() >> 8);
        }
        return QString::fromLatin1(utf16.toBase64());
    }
    case Kind::Blob:
        return QString::fromLatin1(v.toBytes().toBase64());
    case Kind::Text:
        break;
    }
    return v.toText();
}

} // namespace

// Uses the same plan as writeDataPacket, so the names and types match the ones written.
QList<PacketField> packetFields(const DataSetRows& rows) {
    QList<PacketField> out;
    for (const ColumnPlan& p : plan(rows))
        out.append(p.field);
    return out;
}

QByteArray writeDataPacket(const DataSetRows& rows) {
    const QList<ColumnPlan> columns = plan(rows);
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>  "
                               "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    for (const ColumnPlan& c : columns) {
        x += QStringLiteral("<FIELD attrname=\"");
        appendEscaped(x, c.field.name);
        x += QStringLiteral("\" fieldtype=\"") + c.field.fieldType + u'"';
        // DECIMALS is written only for fixed fields, and WIDTH only when it is positive: for
        // string and fixed fields.
        if (c.kind == Kind::Fixed)
            x += QStringLiteral(" DECIMALS=\"%1\"").arg(c.field.decimals);
        if (c.field.width > 0)
            x += QStringLiteral(" WIDTH=\"%1\"").arg(c.field.width);
        if (!c.field.subtype.isEmpty())
            x += QStringLiteral(" SUBTYPE=\"") + c.field.subtype + u'"';
        x += QStringLiteral("/>");
    }
    x += QStringLiteral("</FIELDS><PARAMS/></METADATA><ROWDATA>");
    for (const auto& row : rows.rows) {
        x += QStringLiteral("<ROW");
        for (int c = 0; c < columns.size(); ++c) {
            const SqlValue& v = row[size_t(c)];
            // A null value gets no attribute, so on reading that cell keeps the row's
            // default-constructed SqlValue.
            if (v.isNull())
                continue;
            // The name needs no escaping: xmlName left only letters, digits, "_", "-" and ".".
            x += u' ' + columns[c].field.name + QStringLiteral("=\"");
            appendEscaped(x, valueText(v, columns[c].kind));
            x += u'"';
        }
        x += QStringLiteral("/>");
    }
    x += QStringLiteral("</ROWDATA></DATAPACKET>");
    return x.toUtf8();
}

namespace {

// A value of a packet attribute as the field type says.
SqlValue readValue(const QString& text, const QString& type, const QString& subtype) {
    // Covers i4, i8 and the unsigned "ui" types; text that is not a number reads as 0.
    if (type.startsWith(u'i') || type.startsWith(QLatin1String("ui")))
        return SqlValue::fromInteger(text.toLongLong());
    // Money fields are r8 and come back as plain floats; the startsWith test also accepts longer
    // type names that begin with "fixed".
    if (type == QLatin1String("r8") || type.startsWith(QLatin1String("fixed")))
        return SqlValue::fromFloat(text.toDouble());
    if (type == QLatin1String("boolean"))
        return SqlValue::fromInteger(text.compare("TRUE", Qt::CaseInsensitive) == 0 ? 1 : 0);
    if (type == QLatin1String("date") || type == QLatin1String("dateTime") ||
        type == QLatin1String("SQLdateTime") || type == QLatin1String("time")) {
        double days = 0;
        // A date-time holds the date in its first 8 characters and the time after the "T" at index
        // 8; "12:30:05250" gives 45005250 ms, about 0.5209 days.
        QString date = type == QLatin1String("time") ? QString() : text.left(8);
        QString time = type == QLatin1String("time") ? text : text.mid(9);
        if (!date.isEmpty()) {
            rtl::TryEncodeDate(date.left(4).toInt(), date.mid(4, 2).toInt(), date.mid(6, 2).toInt(),
                               days);
        }
        if (time.size() >= 8) {
            const double ms = time.left(2).toInt() * 3600000.0 + time.mid(3, 2).toInt() * 60000.0 +
                              time.mid(6, 2).toInt() * 1000.0 + time.mid(8).toInt();
            days = rtl::ComposeDateTime(days, ms / 86400000.0);
        }
        // The original attribute text is kept alongside the day count.
        return SqlValue::fromDateTime(days, text);
    }
    if (type == QLatin1String("bin.hex")) {
        const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
        if (subtype == QLatin1String("WideText")) {
            // Little-endian byte pairs are decoded back to characters; an odd trailing byte is
            // dropped by the halving.
            QString out(bytes.size() / 2, Qt::Uninitialized);
            for (qsizetype i = 0; i < out.size(); ++i)
                out[i] = QChar(char16_t(uchar(bytes[2 * i]) | (uchar(bytes[2 * i + 1]) << 8)));
            return SqlValue::fromText(out);
        }
        // The subtype "Text" is read as Latin-1 bytes; any other bin.hex subtype stays a blob.
        if (subtype == QLatin1String("Text"))
            return SqlValue::fromText(QString::fromLatin1(bytes));
        return SqlValue::fromBlob(bytes);
    }
    // Every other type, string.uni included, stays as text.
    return SqlValue::fromText(text);
}

} // namespace

std::shared_ptr<DataSetRows> readDataPacket(const QByteArray& xml, QString* error) {
    auto rows = std::make_shared<DataSetRows>();
    QStringList types, subtypes;
    QXmlStreamReader r(xml);
    bool sawPacket = false;
    while (!r.atEnd()) {
        // Only start elements are examined; columns come from the FIELD elements in order, and ROW
        // attributes are matched to them by attrname.
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = r.name();
        if (name == QLatin1String("DATAPACKET")) {
            sawPacket = true;
        } else if (name == QLatin1String("FIELD")) {
            const auto a = r.attributes();
            rows->columns << a.value(QLatin1String("attrname")).toString();
            types << a.value(QLatin1String("fieldtype")).toString();
            subtypes << a.value(QLatin1String("SUBTYPE")).toString();
            rows->infos.push_back({});
        } else if (name == QLatin1String("ROW")) {
            const auto a = r.attributes();
            // Each row is sized to the columns seen so far.
            std::vector<SqlValue> row(size_t(rows->columns.size()));
            for (int c = 0; c < rows->columns.size(); ++c)
                if (a.hasAttribute(rows->columns[c]))
                    row[size_t(c)] =
                        readValue(a.value(rows->columns[c]).toString(), types[c], subtypes[c]);
            rows->rows.push_back(std::move(row));
        }
    }
    // Both malformed XML and XML with no DATAPACKET element fail; `error` is written only in this
    // case.
    if (r.hasError() || !sawPacket) {
        *error = r.hasError() ? QStringLiteral("Not a valid data packet: %1 (line %2, column %3)")
                                    .arg(r.errorString())
                                    .arg(r.lineNumber())
                                    .arg(r.columnNumber())
                              : QStringLiteral("Not a valid data packet: no DATAPACKET element");
        return nullptr;
    }
    rows->active = true;
    rows->first();
    return rows;
}

} // namespace orv::scriptapi
