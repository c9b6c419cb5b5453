// Maths, dates and times, and the small system routines (Random, Sleep, files, exceptions).
#include "script/stdlib/StandardLibrary.h"
#include "script/stdlib/StdHelpers.h"

#include "core/rtl/Rtl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <cmath>

namespace orv::script::std_detail {

namespace {

// Turns a NaN result into EInvalidOp and an infinite one into EOverflow. For example, Ln(0) yields
// NaN from its lambda and raises EInvalidOp, while Exp(1000) overflows to infinity and raises
// EOverflow.
double checked(double v) {
    if (std::isnan(v))
        raiseError("EInvalidOp", "Invalid floating point operation");
    if (std::isinf(v))
        raiseError("EOverflow", "Floating point overflow");
    return v;
}

// Shared by Round, Ceil and Floor. EInvalidOp is raised whenever rtl::TryRound reports failure.
std::int64_t roundChecked(double v) {
    qint64 out;
    if (!rtl::TryRound(v, out))
        raiseError("EInvalidOp", "Invalid floating point operation");
    return out;
}

QRandomGenerator& rng() {
    // Because the seed is fixed, each run produces the same sequence until Randomize is called.
    static QRandomGenerator g(1); // fixed seed until Randomize, as in Delphi
    return g;
}

// fn is a plain function pointer, so each captureless lambda passed below converts to it. Every
// result passes through checked().
void unary(ScriptRegistry& r, const char* name, double (*fn)(double)) {
    r.addFunction(QString("function %1(X: Extended): Extended").arg(name),
                  [fn](NativeCall& c) { return flt(checked(fn(F(c, 0)))); });
}

// Reads year, month and day from the first three arguments, so EncodeDateTime can reuse it with
// the same argument layout.
double encodeDate(const NativeCall& c) {
    double d;
    if (!rtl::TryEncodeDate(int(I(c, 0)), int(I(c, 1)), int(I(c, 2)), d))
        convertError("Invalid argument to date encode");
    return d;
}

} // namespace

void installMathAndDates(ScriptRegistry& r) {
    r.addFunction("function Round(X: Extended): Int64",
                  [](NativeCall& c) { return num(roundChecked(F(c, 0))); });
    r.addFunction("function Trunc(X: Extended): Int64", [](NativeCall& c) {
        qint64 out;
        if (!rtl::TryTrunc(F(c, 0), out))
            raiseError("EInvalidOp", "Invalid floating point operation");
        return num(out);
    });
    r.addFunction("function Int(X: Extended): Extended",
                  [](NativeCall& c) { return flt(rtl::Int(F(c, 0))); });
    r.addFunction("function Frac(X: Extended): Extended",
                  [](NativeCall& c) { return flt(rtl::Frac(F(c, 0))); });
    r.addFunction("function Ceil(X: Extended): Int64",
                  [](NativeCall& c) { return num(roundChecked(std::ceil(F(c, 0)))); });
    r.addFunction("function Floor(X: Extended): Int64",
                  [](NativeCall& c) { return num(roundChecked(std::floor(F(c, 0)))); });
    r.addFunction("function Sqrt(X: Extended): Extended", [](NativeCall& c) {
        // Raises for negative input directly, with the same error checked() would give for the NaN
        // that sqrt would return.
        if (F(c, 0) < 0)
            raiseError("EInvalidOp", "Invalid floating point operation");
        return flt(std::sqrt(F(c, 0)));
    });
    unary(r, "Sin", [](double x) { return std::sin(x); });
    unary(r, "Cos", [](double x) { return std::cos(x); });
    unary(r, "Tan", [](double x) { return std::tan(x); });
    unary(r, "ArcTan", [](double x) { return std::atan(x); });
    unary(r, "ArcSin", [](double x) { return std::asin(x); });
    unary(r, "ArcCos", [](double x) { return std::acos(x); });
    unary(r, "Exp", [](double x) { return std::exp(x); });
    // Non-positive input is mapped to NaN, so checked() raises EInvalidOp. ArcSin and ArcCos
    // outside [-1, 1] reach the same error through the NaN that std::asin and std::acos return.
    unary(r, "Ln", [](double x) { return x > 0 ? std::log(x) : NAN; });
    unary(r, "Log10", [](double x) { return x > 0 ? std::log10(x) : NAN; });
    unary(r, "Log2", [](double x) { return x > 0 ? std::log2(x) : NAN; });
    r.addFunction("function ArcTan2(Y, X: Extended): Extended",
                  [](NativeCall& c) { return flt(std::atan2(F(c, 0), F(c, 1))); });
    r.addFunction("function Power(Base, Exponent: Extended): Extended",
                  [](NativeCall& c) { return flt(checked(std::pow(F(c, 0), F(c, 1)))); });
    r.addFunction("function IntPower(Base: Extended; Exponent: Integer): Extended",
                  [](NativeCall& c) { return flt(checked(std::pow(F(c, 0), double(I(c, 1))))); });
    r.addFunction("function Pi: Extended", [](NativeCall&) { return flt(M_PI); });
    r.addFunction("function Sign(X: Variant): Integer", [](NativeCall& c) {
        const double v = F(c, 0);
        return num(v < 0 ? -1 : v > 0 ? 1 : 0);
    });
    auto minMax = [](bool max) {
        return [max](NativeCall& c) {
            // On a tie, Max and Min both return the first argument, because max tests cmp >= 0 and
            // min tests cmp <= 0. The chosen argument is returned as the original Value, not
            // converted.
            const int cmp = compareValues(c.arg(0), c.arg(1));
            return (max ? cmp >= 0 : cmp <= 0) ? c.arg(0) : c.arg(1);
        };
    };
    r.addFunction("function Min(A, B: Variant): Variant", minMax(false));
    r.addFunction("function Max(A, B: Variant): Variant", minMax(true));
    r.addFunction("function Random(Range: Integer = -1): Variant", [](NativeCall& c) {
        // With the default -1 the result is a float in [0, 1). Range 0 gives 0, and a positive n
        // gives an integer from 0 to n - 1.
        const std::int64_t range = I(c, 0);
        if (range < 0)
            return flt(rng().generateDouble());
        return num(range == 0 ? 0 : std::int64_t(rng().bounded(quint64(range))));
    });
    r.addFunction("function RandomRange(AFrom, ATo: Integer): Integer", [](NativeCall& c) {
        std::int64_t a = I(c, 0), b = I(c, 1);
        // The bounds are swapped into order, and the result lies in [low, high): RandomRange(5, 2)
        // returns 2, 3 or 4. Equal bounds return that value.
        if (a > b)
            std::swap(a, b);
        return num(a == b ? a : a + std::int64_t(rng().bounded(quint64(b - a))));
    });
    r.addFunction("procedure Randomize", [](NativeCall&) {
        // Reseeds the shared generator from the system generator, ending the repeatable sequence.
        rng().seed(QRandomGenerator::system()->generate());
        return Value();
    });

    // Dates.
    r.addFunction("function Now: TDateTime", [](NativeCall&) { return flt(rtl::Now()); });
    r.addFunction("function Date: TDateTime", [](NativeCall&) { return flt(rtl::Date()); });
    r.addFunction("function Time: TDateTime", [](NativeCall&) { return flt(rtl::Time()); });
    r.addFunction("function EncodeDate(Year, Month, Day: Word): TDateTime",
                  [](NativeCall& c) { return flt(encodeDate(c)); });
    r.addFunction("function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime", [](NativeCall& c) {
        double t;
        if (!rtl::TryEncodeTime(int(I(c, 0)), int(I(c, 1)), int(I(c, 2)), int(I(c, 3)), t))
            convertError("Invalid argument to time encode");
        return flt(t);
    });
    r.addFunction(
        "function EncodeDateTime(Year, Month, Day, Hour, Minute, Second, MilliSecond: Word): "
        "TDateTime",
        [](NativeCall& c) {
            double t;
            // The time part is validated before the date, so bad values in both raise the
            // time-encode error.
            if (!rtl::TryEncodeTime(int(I(c, 3)), int(I(c, 4)), int(I(c, 5)), int(I(c, 6)), t))
                convertError("Invalid argument to time encode");
            return flt(rtl::ComposeDateTime(encodeDate(c), t));
        });
    r.addFunction("procedure DecodeDate(const DateTime: TDateTime; var Year, Month, Day: Word)",
                  [](NativeCall& c) {
                      int y, m, d;
                      rtl::DecodeDate(F(c, 0), y, m, d);
                      // Results are returned through the var parameters, written back into the
                      // call's argument slots.
                      c.arg(1) = num(y);
                      c.arg(2) = num(m);
                      c.arg(3) = num(d);
                      return Value();
                  });
    r.addFunction("procedure DecodeTime(const DateTime: TDateTime; var Hour, Min, Sec, MSec: Word)",
                  [](NativeCall& c) {
                      int h, n, s, ms;
                      rtl::DecodeTime(F(c, 0), h, n, s, ms);
                      c.arg(1) = num(h);
                      c.arg(2) = num(n);
                      c.arg(3) = num(s);
                      c.arg(4) = num(ms);
                      return Value();
                  });
    r.addFunction("function DayOfWeek(const DateTime: TDateTime): Integer",
                  [](NativeCall& c) { return num(rtl::DayOfWeek(F(c, 0))); });
    r.addFunction(
        "function IncMonth(const DateTime: TDateTime; NumberOfMonths: Integer = 1): TDateTime",
        [](NativeCall& c) { return flt(rtl::IncMonth(F(c, 0), int(I(c, 1)))); });
    r.addFunction("function IncDay(const AValue: TDateTime; ANumberOfDays: Integer = 1): TDateTime",
                  [](NativeCall& c) { return flt(F(c, 0) + double(I(c, 1))); });
    r.addFunction(
        "function IncYear(const AValue: TDateTime; ANumberOfYears: Integer = 1): TDateTime",
        [](NativeCall& c) { return flt(rtl::IncMonth(F(c, 0), int(I(c, 1) * 12))); });
    r.addFunction("function IsLeapYear(Year: Word): Boolean",
                  [](NativeCall& c) { return boolean(rtl::IsLeapYear(int(I(c, 0)))); });
    r.addFunction("function DaysInMonth(nYear, nMonth: Integer): Integer",
                  [](NativeCall& c) { return num(rtl::DaysInMonth(int(I(c, 0)), int(I(c, 1)))); });
    // Decodes all seven fields and returns the one at index which. The names in parts follow the
    // same order as DecodeDateTime's outputs, from year down to millisecond.
    auto part = [](int which) {
        return [which](NativeCall& c) {
            int v[7];
            rtl::DecodeDateTime(F(c, 0), v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
            return num(v[which]);
        };
    };
    const char* parts[] = {"YearOf",   "MonthOf",  "DayOf",        "HourOf",
                           "MinuteOf", "SecondOf", "MilliSecondOf"};
    for (int i = 0; i < 7; ++i)
        r.addFunction(QString("function %1(const AValue: TDateTime): Integer").arg(parts[i]),
                      part(i));
    r.addFunction("function DateOf(const AValue: TDateTime): TDateTime",
                  [](NativeCall& c) { return flt(rtl::Int(F(c, 0))); });
    r.addFunction("function TimeOf(const AValue: TDateTime): TDateTime",
                  [](NativeCall& c) { return flt(std::fabs(rtl::Frac(F(c, 0)))); });
    r.addFunction("function DaysBetween(const ANow, AThen: TDateTime): Integer", [](NativeCall& c) {
        // The absolute difference is truncated, so partial days are dropped: 2.5 gives 2. The 1e-9
        // makes a value like 2.9999999995, short of 3 only by rounding error, count as 3.
        return num(std::int64_t(std::fabs(F(c, 0) - F(c, 1)) + 1e-9));
    });

    // System.
    r.addFunction("procedure RaiseException(const Msg: String)",
                  [](NativeCall& c) -> Value { raiseError("Exception", S(c, 0)); });
    r.addFunction("procedure Abort",
                  [](NativeCall&) -> Value { raiseError("EAbort", "Operation aborted"); });
    r.addFunction("procedure Sleep(Milliseconds: Integer)", [](NativeCall& c) {
        // The wait is clamped to between 0 and 600000 ms and blocks the calling thread for that
        // long.
        QThread::msleep(quint64(std::clamp<std::int64_t>(I(c, 0), 0, 600000)));
        return Value();
    });
    r.addFunction("function GetTickCount: Cardinal", [](NativeCall&) {
        // The timer starts on the first call, so the count is measured from first use. Masking to
        // 32 bits makes it wrap like a Cardinal after about 49.7 days.
        static QElapsedTimer t = [] {
            QElapsedTimer e;
            e.start();
            return e;
        }();
        return num(t.elapsed() & 0xFFFFFFFF);
    });
    r.addFunction("function FileExists(const FileName: String): Boolean",
                  [](NativeCall& c) { return boolean(QFileInfo(S(c, 0)).isFile()); });
    r.addFunction("function DirectoryExists(const Directory: String): Boolean",
                  [](NativeCall& c) { return boolean(QFileInfo(S(c, 0)).isDir()); });
    // mkpath also creates any missing parent directories.
    r.addFunction("function ForceDirectories(const Dir: String): Boolean",
                  [](NativeCall& c) { return boolean(QDir().mkpath(S(c, 0))); });
    r.addFunction("function DeleteFile(const FileName: String): Boolean",
                  [](NativeCall& c) { return boolean(QFile::remove(S(c, 0))); });
    r.addFunction("function RenameFile(const OldName, NewName: String): Boolean",
                  [](NativeCall& c) { return boolean(QFile::rename(S(c, 0), S(c, 1))); });
    r.addFunction("function GetCurrentDir: String",
                  [](NativeCall&) { return str(QDir::currentPath()); });
    r.addFunction("procedure FreeAndNil(var Obj: TObject)", [](NativeCall& c) {
        // The variable is set to nil whether or not it held an object.
        if (ObjBox* box = toObject(c.arg(0)))
            box->destroy();
        c.arg(0) = Value::nil();
        return Value();
    });
}

} // namespace orv::script::std_detail

namespace orv::script {

void installSystemFunctions(ScriptRegistry& r) {
    std_detail::installConversions(r);
    std_detail::installStrings(r);
    std_detail::installMathAndDates(r);
    // Exception.CreateFmt needs Format, so it is added here rather than in the engine core.
    const_cast<ScriptClass*>(r.findClass("Exception"))
        ->constructor("constructor CreateFmt(const Msg: String; const Args: array of const)",
                      [](NativeCall& c) {
                          // Formats the message first, then reuses the caller's call with a single
                          // argument so that Create builds the exception. message stays alive in
                          // this scope for the whole delegated call.
                          Value message = Value::fromString(
                              std_detail::formatValues(toString(c.arg(0)), c.arg(1)));
                          NativeCall create = c;
                          create.args = &message;
                          create.argc = 1;
                          return c.cls->findMember("Create")->call(create);
                      });
}

} // namespace orv::script
