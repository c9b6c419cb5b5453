// The run-time library of dates, numbers and strings with Delphi's conventions, used by the
// script's standard library and by every place that turns values into text the way project
// scripts expect. Pure functions in namespace orv::rtl; regional formats come in as a
// FormatSettings (usually orv::formatSettings()).
#pragma once

#include "core/rtl/RtlDateFormat.h"
#include "core/rtl/RtlDateTime.h"
#include "core/rtl/RtlFormat.h"
#include "core/rtl/RtlMessages.h"
#include "core/rtl/RtlNumbers.h"
#include "core/rtl/RtlStrings.h"
