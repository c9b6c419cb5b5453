/*
 * Builds the user-facing texts of conversion, encoding and format errors from fixed English
 * templates; each function only fills its arguments into one template.
 */
#include "core/rtl/RtlMessages.h"

namespace orv::rtl {

QString ConvertErrorMessage(ConvertError kind, const QString& text) {
    // Integer starts out as the default wording, so its case below only breaks.
    const char* what = "integer value";
    switch (kind) {
    case ConvertError::Integer:
        break;
    case ConvertError::Float:
        what = "floating point value";
        break;
    case ConvertError::Date:
        what = "date";
        break;
    case ConvertError::Time:
        what = "time";
        break;
    case ConvertError::DateTime:
        what = "date and time";
        break;
    case ConvertError::Boolean:
        what = "boolean value";
        break;
    }
    // The two-argument arg fills %1 and %2 in a single pass, so a "%2" inside `text` is kept
    // literally and not replaced by the kind's wording.
    return QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1StringView(what));
}

QString DateEncodeErrorMessage() {
    return QStringLiteral("Invalid argument to date encode");
}

QString TimeEncodeErrorMessage() {
    return QStringLiteral("Invalid argument to time encode");
}

QString InvalidFormatMessage(const QString& fmt) {
    return QStringLiteral("Format '%1' invalid or incompatible with argument").arg(fmt);
}

QString ArgumentMissingMessage(const QString& fmt) {
    return QStringLiteral("No argument for format '%1'").arg(fmt);
}

} // namespace orv::rtl
