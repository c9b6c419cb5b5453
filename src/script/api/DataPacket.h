// The client data set's XML data packet: what DataSetToXML and TClientDataSet.SaveToFile
// write, and what TClientDataSet.LoadFromFile reads.
//
//   <?xml version="1.0" encoding="UTF-8" standalone="yes"?>  <DATAPACKET Version="2.0">
//   <METADATA><FIELDS><FIELD attrname="id" fieldtype="i4" SUBTYPE="Autoinc"/>...</FIELDS>
//   <PARAMS/></METADATA><ROWDATA><ROW id="1" name="Smith"/>...</ROWDATA></DATAPACKET>
//
// One line, UTF-8. A null value is an attribute left out. Values: integers in decimal, floats
// with "." in their shortest exact form, booleans TRUE/FALSE, dates YYYYMMDD, date-times
// YYYYMMDDTHH:MM:SSmmm, times HH:MM:SSmmm, blobs (fieldtype bin.hex) as Base64.
//
// Field types come from the engine's column description, refined by tables.ini for columns of
// the project's own tables (SQLite keeps dates as text) and checked against the values: a
// column whose values do not all fit the type chosen falls back to a wider one (integer ->
// float -> text), so no value is lost.
#pragma once

#include "script/api/DataSetData.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace orv::scriptapi {

struct PacketField {
    QString name;      // attrname, also the attribute name in ROW
    QString fieldType; // "i4", "string.uni", "dateTime", "bin.hex" ...
    QString subtype;   // SUBTYPE, empty when none
    int width = 0;     // WIDTH, 0 when none
    int decimals = 0;  // DECIMALS of "fixed"
};

// The packet fields of `rows` (types as described above; names made valid XML names and
// unique, as the client data set makes them: a repeated name gets "_1", "_2" ...).
QList<PacketField> packetFields(const DataSetRows& rows);

// The whole packet of `rows` in UTF-8.
QByteArray writeDataPacket(const DataSetRows& rows);

// Rows read back from a packet (fields typed by their fieldtype); nullptr with the reason in
// `error` when the text is not a data packet.
std::shared_ptr<DataSetRows> readDataPacket(const QByteArray& xml, QString* error);

} // namespace orv::scriptapi
