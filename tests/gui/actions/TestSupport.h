// Small helpers shared by the action tests.
#pragma once

#include "core/rtl/RtlDateTime.h"

#include <QString>

namespace orv::test {

inline double dateTime(int y, int m, int d, int h = 0, int n = 0) {
    double date = 0, time = 0;
    rtl::TryEncodeDate(y, m, d, date);
    rtl::TryEncodeTime(h, n, 0, 0, time);
    return date + time;
}

// `sql` written with Q for the identifier quote of the engine.
inline QString quotes(const char* sql, bool mySql) {
    return QString::fromUtf8(sql).replace(u'Q', mySql ? u'`' : u'"');
}

} // namespace orv::test
