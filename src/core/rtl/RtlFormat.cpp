/*
 * Scans fmt for '%', copies the text between specifiers, and hands each specifier to a single
 * SpecReader. That reader keeps the argument cursor across specifiers, so each one continues after
 * the arguments already taken or after an explicit index. The reader parses index, '-', width,
 * precision and type in that order, converts one argument by its type letter and pads it. The
 * first error drops the whole result.
 */
#include "core/rtl/RtlFormat.h"

#include "core/rtl/RtlMessages.h"
#include "core/rtl/RtlNumbers.h"

#include <limits>
#include <optional>

namespace orv::rtl {

namespace {

// Missing and Invalid pick which of the two error messages Format returns.
enum class FormatError { None, Invalid, Missing };

// Widths and precisions beyond this are taken as this: enough for any text, and a typo such as
// "%99999999d" cannot ask for gigabytes of padding.
constexpr int MaxWidth = 100000;

// One "%..." specifier being read and applied. Consumes arguments in order, starting at
// `next`, which an index "n:" moves.
class SpecReader {
public:
    SpecReader(const QString& fmt, const std::vector<FormatArg>& args, const FormatSettings& fs)
        : fmt_(fmt), args_(args), fs_(fs) {}

    // Reads the specifier starting after the '%' at `pos` and appends its text to `out`.
    // Leaves `pos` after the type letter. Returns the first error met.
    FormatError apply(qsizetype& pos, QString& out) {
        // The first number may be an index or a width. Only a following ':' makes it an index.
        std::optional<int> number;
        bool left = false;
        if (!readNumber(pos, number))
            return error_;
        if (number && pos < fmt_.size() && fmt_[pos] == u':') {
            // An index may also come from "*"; a negative one is taken as 0.
            next_ = qMax(0, *number);
            ++pos;
            number.reset();
        }
        // '-' and width are read only when no width was read yet, so "%5-d" ends at type '-' and
        // fails as Invalid.
        if (!number) {
            if (pos < fmt_.size() && fmt_[pos] == u'-') {
                left = true;
                ++pos;
            }
            if (!readNumber(pos, number))
                return error_;
        }
        int width = number.value_or(0);
        if (width < 0) { // a negative width from "*" pads on the right
            left = true;
            width = -width;
        }
        std::optional<int> precision;
        if (pos < fmt_.size() && fmt_[pos] == u'.') {
            ++pos;
            if (!readNumber(pos, precision))
                return error_;
            if (!precision) // "." alone means no decimals
                precision = 0;
            else if (*precision < 0)
                precision.reset();
        }
        if (pos >= fmt_.size())
            return FormatError::Invalid;
        const QChar type = fmt_[pos++].toLower();
        // Taken after any "*" arguments for width and precision, so those come first in the
        // argument list.
        const FormatArg* arg = nextArg();
        if (!arg)
            return FormatError::Missing;
        QString text;
        if (!convert(type, *arg, precision.value_or(-1), text))
            return FormatError::Invalid;
        // Padding only widens: a text longer than width is kept whole.
        if (text.size() < width)
            text = left ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
        return FormatError::None;
    }

private:
    // Reads digits or "*" (taking an integer argument) at `pos` into `value`; leaves it empty
    // when neither is there. False with error_ set when "*" finds no integer argument.
    bool readNumber(qsizetype& pos, std::optional<int>& value) {
        if (pos < fmt_.size() && fmt_[pos] == u'*') {
            ++pos;
            const FormatArg* arg = nextArg();
            if (!arg) {
                error_ = FormatError::Missing;
                return false;
            }
            const auto* v = std::get_if<qint64>(&arg->value);
            if (!v) {
                error_ = FormatError::Invalid;
                return false;
            }
            value = int(qBound(qint64(-MaxWidth), *v, qint64(MaxWidth)));
            return true;
        }
        if (pos < fmt_.size() && fmt_[pos] >= u'0' && fmt_[pos] <= u'9') {
            int n = 0;
            while (pos < fmt_.size() && fmt_[pos] >= u'0' && fmt_[pos] <= u'9') {
                // Clamping inside the loop keeps a long run of digits from overflowing int.
                n = qMin(n * 10 + (fmt_[pos].unicode() - u'0'), MaxWidth);
                ++pos;
            }
            value = n;
        }
        return true;
    }

    const FormatArg* nextArg() {
        if (next_ >= int(args_.size()))
            return nullptr;
        return &args_[size_t(next_++)];
    }

    // Unsigned reading of an integer argument: negative values of 32-bit range as an Integer.
    static quint64 unsignedValue(qint64 v) {
        // Example: -1 is written as 4294967295. Values below the 32-bit range go through the plain
        // 64-bit conversion.
        if (v < 0 && v >= std::numeric_limits<qint32>::min())
            return quint32(v);
        return quint64(v);
    }

    // A precision of -1 (none) never pads.
    static QString zeroPadded(QString digits, int precision) {
        if (digits.size() < precision)
            digits.prepend(QString(precision - digits.size(), u'0'));
        return digits;
    }

    bool convert(QChar type, const FormatArg& arg, int precision, QString& text) const {
        const auto* integer = std::get_if<qint64>(&arg.value);
        const auto* real = std::get_if<double>(&arg.value);
        switch (type.unicode()) {
        case u'd':
            if (!integer)
                return false;
            text = zeroPadded(
                QString::number(*integer < 0 ? 0 - quint64(*integer) : quint64(*integer)),
                precision);
            if (*integer < 0)
                text.prepend(u'-');
            return true;
        case u'u':
            if (!integer)
                return false;
            text = zeroPadded(QString::number(unsignedValue(*integer)), precision);
            return true;
        case u'x':
            if (!integer)
                return false;
            text = zeroPadded(QString::number(unsignedValue(*integer), 16).toUpper(), precision);
            return true;
        case u'e':
        case u'f':
        case u'g':
        case u'n':
        case u'm':
            if (!real)
                return false;
            text = convertFloat(type, *real, precision);
            return true;
        case u'p': {
            const auto* pointer = std::get_if<FormatPointer>(&arg.value);
            if (!pointer)
                return false;
            // Padded to two hex digits per pointer byte, so the width follows sizeof(void*).
            text = zeroPadded(QString::number(quint64(pointer->value), 16).toUpper(),
                              int(sizeof(void*) * 2));
            return true;
        }
        case u's': {
            const auto* string = std::get_if<QString>(&arg.value);
            if (!string)
                return false;
            // With no precision (-1) the whole string is kept.
            text = precision >= 0 ? string->left(precision) : *string;
            return true;
        }
        default:
            return false;
        }
    }

    QString convertFloat(QChar type, double v, int precision) const {
        switch (type.unicode()) {
        case u'e':
            // Defaults when no precision is given: 15 for e and g, 2 for f and n,
            // fs.CurrencyDecimals for m. f, n and m pass 18 as the digit count and the precision
            // as the decimals.
            return FloatToStrF(v, FloatFormat::Exponent, precision < 0 ? 15 : precision, 3, fs_);
        case u'f':
            return FloatToStrF(v, FloatFormat::Fixed, 18, precision < 0 ? 2 : precision, fs_);
        case u'g':
            return FloatToStrF(v, FloatFormat::General, precision < 0 ? 15 : precision, 0, fs_);
        case u'n':
            return FloatToStrF(v, FloatFormat::Number, 18, precision < 0 ? 2 : precision, fs_);
        // convert calls this only for e, f, g, n and m, so this branch is reached only by 'm'.
        default:
            return FloatToStrF(v, FloatFormat::Currency, 18,
                               precision < 0 ? fs_.CurrencyDecimals : precision, fs_);
        }
    }

    const QString& fmt_;
    const std::vector<FormatArg>& args_;
    const FormatSettings& fs_;
    // Argument cursor shared by all specifiers, since Format builds one reader for the whole text.
    int next_ = 0;
    // Set only by readNumber; apply returns it when readNumber fails.
    FormatError error_ = FormatError::None;
};

} // namespace

QString Format(const QString& fmt, const std::vector<FormatArg>& args, const FormatSettings& fs,
               QString* error) {
    // Cleared first, so a successful call leaves no earlier message behind.
    if (error)
        error->clear();
    SpecReader reader(fmt, args, fs);
    QString out;
    qsizetype pos = 0;
    while (pos < fmt.size()) {
        const qsizetype percent = fmt.indexOf(u'%', pos);
        if (percent < 0) {
            out += QStringView(fmt).mid(pos);
            break;
        }
        out += QStringView(fmt).mid(pos, percent - pos);
        pos = percent + 1;
        if (pos < fmt.size() && fmt[pos] == u'%') {
            out += u'%';
            ++pos;
            continue;
        }
        // A '%' at the very end reaches apply with pos at the end and fails as Invalid.
        const FormatError failure = reader.apply(pos, out);
        if (failure != FormatError::None) {
            if (error)
                *error = failure == FormatError::Missing ? ArgumentMissingMessage(fmt)
                                                         : InvalidFormatMessage(fmt);
            // Text already built for earlier specifiers is discarded as well.
            return {};
        }
    }
    return out;
}

} // namespace orv::rtl
