// The binary property streams that templates store as hexadecimal "PropData" attributes: a
// sequence of (name, value) pairs, each value a one-byte type tag and its payload (Delphi's
// binary form encoding). Decoding never throws: a damaged stream yields what was read before
// the damage and an error text.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace orv::reports {

struct PropValue;

struct PropPair {
    QString name;
    QList<PropValue> value; // exactly one element (a list keeps the type complete)
    const PropValue& v() const { return value.front(); }
};

struct PropValue {
    enum class Type {
        List,
        Int,
        Extended,
        String,
        Ident,
        False,
        True,
        Binary,
        Set,
        Nil,
        Collection,
        Single,
        Currency,
        Date,
        WString,
        Int64,
        Utf8,
        Double
    };
    Type type = Type::Nil;
    qint64 integer = 0;     // Int, Int64, Currency (scaled by 10 000)
    double number = 0;      // Extended, Single, Date, Double
    QString text;           // String, Ident, WString, Utf8; String keeps its bytes as Latin-1
    QByteArray bytes;       // Binary; Extended keeps its 10 raw bytes here too
    QList<PropValue> items; // List; Set members as Ident values
    // Collection: one property list per item (the optional order value is dropped).
    QList<QList<PropPair>> collection;

    static PropValue ofString(const QString& latin1Text);
    static PropValue ofList(const QList<PropValue>& items);
    // The text of String, Ident, WString or Utf8 values; empty otherwise.
    QString asText() const;
};

struct PropStream {
    QList<PropPair> props;
    QString error; // empty when the whole stream was read

    const PropValue* find(const QString& name) const; // letter case ignored
};

// Decodes the hexadecimal text of a PropData attribute.
PropStream decodePropData(const QString& hex);
// Encodes properties back into the hexadecimal text (upper-case digits).
QString encodePropData(const QList<PropPair>& props);

} // namespace orv::reports
