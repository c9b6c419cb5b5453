// One value of a result row, with the type the engine reported for it.
//
// SQLite reports a storage class per value (null, integer, float, text, blob); MySQL reports a
// type per column, and date/time columns arrive as date-time values. SqlValue keeps that kind so
// callers can tell a number from a text that looks like one, and converts on request.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace orv {

class SqlValue {
public:
    enum class Kind { Null, Integer, Float, Text, Blob, DateTime };

    SqlValue() = default;
    static SqlValue fromInteger(qint64 v);
    static SqlValue fromFloat(double v);
    static SqlValue fromText(const QString& v);
    static SqlValue fromBlob(const QByteArray& v);
    // A date-time as days since 1899-12-30 (the fraction is the time of day); `text` is how
    // the server wrote it ("2024-05-01 10:00:00", "0000-00-00"), kept for toText().
    static SqlValue fromDateTime(double days, const QString& text);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }

    // Integer value: integers as they are, floats truncated toward zero, texts parsed as a
    // decimal integer; `ok` (optional) is false when the value has no integer reading.
    qint64 toInt64(bool* ok = nullptr) const;
    // Float value: numbers as they are, date-times as their day count, texts parsed with "."
    // as the decimal separator; `ok` is false when there is none.
    double toDouble(bool* ok = nullptr) const;
    // Text value: integers in decimal, floats in the shortest exact form with ".", texts as
    // they are, blobs as UTF-8, date-times as the server wrote them, null as an empty text.
    QString toText() const;
    // Bytes: blobs as they are, everything else as the UTF-8 of toText().
    QByteArray toBytes() const;
    // Date-time value as days since 1899-12-30; 0 for null and for values that are not dates.
    double toDateTimeDays() const;
    // The value as a QVariant (null: an invalid QVariant).
    QVariant toVariant() const;

    bool operator==(const SqlValue& other) const = default;

private:
    Kind kind_ = Kind::Null;
    qint64 int_ = 0;
    double float_ = 0;
    QString text_;
    QByteArray bytes_;
};

} // namespace orv
