// Conversions between numbers, strings, dates and variants; Format and friends; the variant
// helpers and constants.
#include "script/stdlib/StandardLibrary.h"
#include "script/stdlib/StdHelpers.h"

#include "core/rtl/Rtl.h"

namespace orv::script::std_detail {

namespace {

// Every conversion below asks for the settings on each call, so separators and date order follow
// whatever formatSettings() returns at that moment.
const FormatSettings& fs() {
    return formatSettings();
}

// Shared by StrToDate, StrToTime and StrToDateTime: the caller passes the parser that decides
// which part is read, and a failed parse raises EConvertError quoting the input, so d is returned
// only after the parser succeeded.
double strToDate(const QString& s, bool (*parse)(const QString&, double&, const FormatSettings&)) {
    double d;
    if (!parse(s, d, fs()))
        convertError("'" + s + "' is not a valid date and time");
    return d;
}

// Format's arguments: each element of the open array as the argument type Delphi would see.
std::vector<rtl::FormatArg> formatArgs(const Value& arr) {
    std::vector<rtl::FormatArg> out;
    // Anything but an array yields no arguments at all instead of an error.
    if (!arr.isArray())
        return out;
    for (const Value& v : arr.rawArray()->items) {
        switch (v.kind()) {
        case Value::Int:
            // Integers of any width go over as 64-bit values.
            out.emplace_back(qint64(v.rawInt()));
            break;
        case Value::Float:
            out.emplace_back(v.rawFloat());
            break;
        case Value::Str:
            out.emplace_back(v.rawString());
            break;
        case Value::Bool:
            out.emplace_back(v.rawBool());
            break;
        case Value::Object:
            // An object goes over as its address, for a pointer conversion.
            out.emplace_back(rtl::FormatPointer{quintptr(v.rawObject())});
            break;
        default:
            // An entry is still added so that every later argument keeps its index.
            out.emplace_back(false);
            break; // Null/Unassigned fit no conversion
        }
    }
    return out;
}

// Maps a value's kind to the VarType code of the var constants registered below: an Int that
// survives truncation to 32 bits is varInteger (3) and a wider one varInt64 (0x14 = 20), so 5
// gives 3 and 5000000000 gives 20; a string is varUString (0x0102 = 258), an array varArray
// combined with varVariant (0x200C = 8192 + 12) and an object varDispatch (9).
int varTypeOf(const Value& v) {
    switch (v.kind()) {
    case Value::Empty:
        return 0;
    case Value::Null:
        return 1;
    case Value::Int:
        return v.rawInt() == std::int32_t(v.rawInt()) ? 3 : 0x14;
    case Value::Float:
        return 5;
    case Value::Bool:
        return 0x0B;
    case Value::Str:
        return 0x0102;
    case Value::Array:
        return 0x200C;
    case Value::Object:
        return 9;
    }
    // Reached only for a kind the switch does not list, which is reported as varEmpty.
    return 0;
}

} // namespace

QString formatValues(const QString& fmt, const Value& args) {
    QString err;
    // rtl::Format reports a problem with the format or its arguments through err, which is raised
    // here as an EConvertError instead of returning the string.
    QString s = rtl::Format(fmt, formatArgs(args), fs(), &err);
    if (!err.isEmpty())
        convertError(err);
    return s;
}

void installConversions(ScriptRegistry& r) {
    r.addFunction("function IntToStr(i: Int64): String",
                  [](NativeCall& c) { return str(rtl::IntToStr(I(c, 0))); });
    r.addFunction("function StrToInt(const S: String): Integer", [](NativeCall& c) {
        qint64 v;
        // The text is read as 64 bits and then must survive truncation to 32, so '3000000000'
        // parses but still raises, being outside Integer's range.
        if (!rtl::TryStrToInt(S(c, 0), v) || v != std::int32_t(v))
            convertError("'" + S(c, 0) + "' is not a valid integer value");
        return num(v);
    });
    r.addFunction("function StrToInt64(const S: String): Int64", [](NativeCall& c) {
        qint64 v;
        if (!rtl::TryStrToInt(S(c, 0), v))
            convertError("'" + S(c, 0) + "' is not a valid integer value");
        return num(v);
    });
    r.addFunction(
        "function StrToIntDef(const S: String; Default: Integer): Integer", [](NativeCall& c) {
            qint64 v;
            // Text that is not a number and a number outside Integer's range both give Default.
            return num(rtl::TryStrToInt(S(c, 0), v) && v == std::int32_t(v) ? v : I(c, 1));
        });
    r.addFunction("function StrToInt64Def(const S: String; Default: Int64): Int64",
                  [](NativeCall& c) {
                      qint64 v;
                      return num(rtl::TryStrToInt(S(c, 0), v) ? v : I(c, 1));
                  });
    r.addFunction("function TryStrToInt(const S: String; var Value: Integer): Boolean",
                  [](NativeCall& c) {
                      qint64 v;
                      const bool ok = rtl::TryStrToInt(S(c, 0), v) && v == std::int32_t(v);
                      // The var parameter is written only on success; on failure the caller's
                      // variable keeps its old value.
                      if (ok)
                          c.arg(1) = num(v);
                      return boolean(ok);
                  });
    r.addFunction("function FloatToStr(e: Extended): String",
                  [](NativeCall& c) { return str(rtl::FloatToStr(F(c, 0), fs())); });
    r.addFunction("function CurrToStr(e: Currency): String",
                  [](NativeCall& c) { return str(rtl::CurrToStr(F(c, 0), fs())); });
    r.addEnum("TFloatFormat", {"ffGeneral", "ffExponent", "ffFixed", "ffNumber", "ffCurrency"});
    r.addFunction("function FloatToStrF(Value: Extended; Format: TFloatFormat; Precision, Digits: "
                  "Integer): String",
                  [](NativeCall& c) {
                      // The enum's ordinal is cast straight to rtl::FloatFormat, so the names
                      // above must stay in that enum's order; an out-of-range ordinal is clamped,
                      // e.g. 7 becomes 4 (ffCurrency) and -1 becomes 0 (ffGeneral).
                      const auto f = rtl::FloatFormat(std::clamp<std::int64_t>(I(c, 1), 0, 4));
                      return str(rtl::FloatToStrF(F(c, 0), f, int(I(c, 2)), int(I(c, 3)), fs()));
                  });
    r.addFunction("function StrToFloat(const S: String): Extended", [](NativeCall& c) {
        double d;
        if (!rtl::TryStrToFloat(S(c, 0), d, fs()))
            convertError("'" + S(c, 0) + "' is not a valid floating point value");
        return flt(d);
    });
    r.addFunction("function StrToFloatDef(const S: String; Default: Extended): Extended",
                  [](NativeCall& c) {
                      double d;
                      return flt(rtl::TryStrToFloat(S(c, 0), d, fs()) ? d : F(c, 1));
                  });
    // Currency is carried as a plain float: the text is parsed exactly as in StrToFloat, with no
    // extra rounding here.
    r.addFunction("function StrToCurr(const S: String): Currency", [](NativeCall& c) {
        double d;
        if (!rtl::TryStrToFloat(S(c, 0), d, fs()))
            convertError("'" + S(c, 0) + "' is not a valid floating point value");
        return flt(d);
    });
    r.addFunction("function TryStrToFloat(const S: String; var Value: Extended): Boolean",
                  [](NativeCall& c) {
                      double d;
                      const bool ok = rtl::TryStrToFloat(S(c, 0), d, fs());
                      if (ok)
                          c.arg(1) = flt(d);
                      return boolean(ok);
                  });
    r.addFunction("function IntToHex(Value: Int64; Digits: Integer): String",
                  [](NativeCall& c) { return str(rtl::IntToHex(I(c, 0), int(I(c, 1)))); });
    r.addFunction("function BoolToStr(B: Boolean; UseBoolStrs: Boolean = False): String",
                  [](NativeCall& c) { return str(rtl::BoolToStr(B(c, 0), B(c, 1))); });
    r.addFunction("function StrToBool(const S: String): Boolean", [](NativeCall& c) {
        // Accepted forms, after trimming: True or False in any case, or any number, where non-zero
        // is true; so ' 0.5 ' gives True and '0' gives False, while the error quotes the untrimmed
        // text.
        const QString s = S(c, 0).trimmed();
        if (s.compare("true", Qt::CaseInsensitive) == 0)
            return boolean(true);
        if (s.compare("false", Qt::CaseInsensitive) == 0)
            return boolean(false);
        double d;
        if (rtl::TryStrToFloat(s, d, fs()))
            return boolean(d != 0);
        convertError("'" + S(c, 0) + "' is not a valid boolean value");
    });
    r.addFunction("function VarToStr(const V: Variant): String", [](NativeCall& c) {
        // Null becomes an empty string; every other value, Empty included, goes through toString.
        return str(c.arg(0).isNull() ? QString() : toString(c.arg(0)));
    });
    r.addFunction("function VarToStrDef(const V: Variant; const ADefault: String): String",
                  [](NativeCall& c) {
                      // Unlike VarToStr, an Empty value also falls back to the default.
                      return str(c.arg(0).isNull() || c.arg(0).isEmpty() ? S(c, 1)
                                                                         : toString(c.arg(0)));
                  });
    r.addFunction("function DateToStr(D: TDateTime): String",
                  [](NativeCall& c) { return str(rtl::DateToStr(F(c, 0), fs())); });
    r.addFunction("function TimeToStr(D: TDateTime): String",
                  [](NativeCall& c) { return str(rtl::TimeToStr(F(c, 0), fs())); });
    r.addFunction("function DateTimeToStr(D: TDateTime): String",
                  [](NativeCall& c) { return str(rtl::DateTimeToStr(F(c, 0), fs())); });
    r.addFunction("function StrToDate(const S: String): TDateTime",
                  [](NativeCall& c) { return flt(strToDate(S(c, 0), rtl::TryStrToDate)); });
    r.addFunction("function StrToTime(const S: String): TDateTime",
                  [](NativeCall& c) { return flt(strToDate(S(c, 0), rtl::TryStrToTime)); });
    r.addFunction("function StrToDateTime(const S: String): TDateTime",
                  [](NativeCall& c) { return flt(strToDate(S(c, 0), rtl::TryStrToDateTime)); });
    r.addFunction("function StrToDateDef(const S: String; Default: TDateTime): TDateTime",
                  [](NativeCall& c) {
                      double d;
                      // A failed parse returns Default instead of raising.
                      return flt(rtl::TryStrToDate(S(c, 0), d, fs()) ? d : F(c, 1));
                  });
    r.addFunction("function ValidInt(cInt: String): Boolean", [](NativeCall& c) {
        qint64 v;
        // Same rule as StrToInt: the value must fit in 32 bits, so '3000000000' is not valid.
        return boolean(rtl::TryStrToInt(S(c, 0), v) && v == std::int32_t(v));
    });
    r.addFunction("function ValidFloat(cFlt: String): Boolean", [](NativeCall& c) {
        double d;
        return boolean(rtl::TryStrToFloat(S(c, 0), d, fs()));
    });
    r.addFunction("function ValidDate(cDate: String): Boolean", [](NativeCall& c) {
        double d;
        return boolean(rtl::TryStrToDate(S(c, 0), d, fs()));
    });
    r.addFunction("function Format(const Fmt: String; const Args: array of const): String",
                  [](NativeCall& c) { return str(formatValues(S(c, 0), c.arg(1))); });
    r.addFunction("function FormatFloat(const Fmt: String; Value: Extended): String",
                  [](NativeCall& c) { return str(rtl::FormatFloat(S(c, 0), F(c, 1), fs())); });
    // FormatCurr is formatted exactly as FormatFloat, the Currency value being a float too.
    r.addFunction("function FormatCurr(const Fmt: String; Value: Currency): String",
                  [](NativeCall& c) { return str(rtl::FormatFloat(S(c, 0), F(c, 1), fs())); });
    r.addFunction("function FormatDateTime(const Fmt: String; DateTime: TDateTime): String",
                  [](NativeCall& c) { return str(rtl::FormatDateTime(S(c, 0), F(c, 1), fs())); });

    // Variants.
    const char* varConsts[][2] = {
        {"varEmpty", "0"},    {"varNull", "1"},      {"varSmallint", "2"},  {"varInteger", "3"},
        {"varSingle", "4"},   {"varDouble", "5"},    {"varCurrency", "6"},  {"varDate", "7"},
        {"varOleStr", "8"},   {"varDispatch", "9"},  {"varError", "10"},    {"varBoolean", "11"},
        {"varVariant", "12"}, {"varUnknown", "13"},  {"varShortInt", "16"}, {"varByte", "17"},
        {"varWord", "18"},    {"varLongWord", "19"}, {"varInt64", "20"},    {"varStrArg", "72"},
        {"varString", "256"}, {"varAny", "257"},     {"varUString", "258"}, {"varTypeMask", "4095"},
        {"varArray", "8192"}, {"varByRef", "16384"}};
    // Each value is written as text and parsed to an integer at registration, e.g. '8192' for
    // varArray; these are the codes VarType returns.
    for (auto& v : varConsts)
        r.addConstant(v[0], num(QString(v[1]).toLongLong()), "Integer");
    r.addFunction("function VarIsNull(const V: Variant): Boolean",
                  [](NativeCall& c) { return boolean(c.arg(0).isNull()); });
    r.addFunction("function VarIsEmpty(const V: Variant): Boolean",
                  [](NativeCall& c) { return boolean(c.arg(0).isEmpty()); });
    // Clear and empty are the same test here.
    r.addFunction("function VarIsClear(const V: Variant): Boolean",
                  [](NativeCall& c) { return boolean(c.arg(0).isEmpty()); });
    r.addFunction("function VarIsArray(const V: Variant): Boolean",
                  [](NativeCall& c) { return boolean(c.arg(0).isArray()); });
    r.addFunction("function VarType(const V: Variant): Integer",
                  [](NativeCall& c) { return num(varTypeOf(c.arg(0))); });
    r.addFunction(
        "function VarArrayCreate(const Bounds: array of const; VarType: Integer): Variant",
        [](NativeCall& c) {
            // Bounds come as a flat list of low/high pairs, one pair per dimension, and each
            // dimension is stored as its low bound and element count: [1, 10] gives (1, 10), [0,
            // -1] gives the empty dimension (0, 0), and [5, 3] raises, as does a pair whose high
            // minus low exceeds 10,000,000; every element starts as an empty Value whatever
            // VarType is given.
            std::vector<std::pair<int, int>> dims;
            const Value& b = c.arg(0);
            // The conditional yields a temporary, a copy of the items when b is an array, which
            // this reference keeps alive.
            const auto& items = b.isArray() ? b.rawArray()->items : std::vector<Value>{};
            // An empty, single or odd-length list has no complete last pair, e.g. [1, 10, 3].
            if (items.size() < 2 || items.size() % 2)
                raiseError("EVariantError", "VarArrayCreate needs pairs of bounds");
            for (size_t i = 0; i + 1 < items.size(); i += 2) {
                const std::int64_t lo = toInt(items[i]), hi = toInt(items[i + 1]);
                if (hi < lo - 1 || hi - lo > 10'000'000)
                    raiseError("EVariantError", "Invalid bounds for VarArrayCreate");
                dims.emplace_back(int(lo), int(hi - lo + 1));
            }
            return makeArray(dims, Value());
        });
    r.addFunction("function VarArrayOf(const Values: array of const): Variant",
                  [](NativeCall& c) { return c.arg(0); });
    // Builds the two bound functions: Dim is 1-based, and the high bound is low + count - 1, so a
    // dimension stored as (1, 10) gives 1 and 10, while the empty (0, 0) gives 0 and -1.
    auto bound = [](bool high) {
        return [high](NativeCall& c) {
            const Value& a = c.arg(0);
            const std::int64_t dim = I(c, 1);
            if (!a.isArray() || dim < 1 || dim > std::int64_t(a.rawArray()->dims.size()))
                raiseError("EVariantError", "Invalid array dimension");
            const auto [lo, count] = a.rawArray()->dims[size_t(dim - 1)];
            return num(high ? std::int64_t(lo) + count - 1 : lo);
        };
    };
    r.addFunction("function VarArrayHighBound(const A: Variant; Dim: Integer): Integer",
                  bound(true));
    r.addFunction("function VarArrayLowBound(const A: Variant; Dim: Integer): Integer",
                  bound(false));
    r.addFunction("function VarArrayDimCount(const A: Variant): Integer", [](NativeCall& c) {
        // A value that is not an array has zero dimensions rather than raising.
        return num(c.arg(0).isArray() ? std::int64_t(c.arg(0).rawArray()->dims.size()) : 0);
    });
}

} // namespace orv::script::std_detail
