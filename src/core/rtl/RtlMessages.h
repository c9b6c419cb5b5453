// The texts of conversion errors, worded as Delphi words them, because project scripts show
// them to users and sometimes compare them (ExceptionMessage).
#pragma once

#include <QString>

namespace orv::rtl {

enum class ConvertError { Integer, Float, Date, Time, DateTime, Boolean };

// "'<text>' is not a valid integer value" (floating point value, date, time, date and time,
// boolean value).
QString ConvertErrorMessage(ConvertError kind, const QString& text);

// "Invalid argument to date encode" / "Invalid argument to time encode".
QString DateEncodeErrorMessage();
QString TimeEncodeErrorMessage();

// "Format '<fmt>' invalid or incompatible with argument" / "No argument for format '<fmt>'".
QString InvalidFormatMessage(const QString& fmt);
QString ArgumentMissingMessage(const QString& fmt);

} // namespace orv::rtl
