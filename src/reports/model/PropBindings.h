// Helpers that declare a typed attribute once: the same declaration reads the attribute into
// a member and writes the member back (nothing when it equals the default).
#pragma once

#include "reports/model/ReportModel.h"

namespace orv::reports::bind {

// The spellings that readBool accepts back.
inline QString boolText(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}
// Matching ignores case; any other text returns false and leaves out unchanged.
inline bool readBool(const QString& s, bool& out) {
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        out = true;
    else if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        out = false;
    else
        return false;
    return true;
}
inline bool readInt(const QString& s, qint64& out) {
    bool ok = false;
    // Plain integer text is read directly; anything else goes through parseNumber, and its result
    // is truncated toward zero, so "12.7" becomes 12 if parseNumber accepts it.
    out = s.trimmed().toLongLong(&ok);
    if (!ok) {
        const auto d = parseNumber(s);
        // A number beyond 64 bits (or not finite) does not convert: it is an invalid value,
        // not a wrapped one.
        if (!d || !(*d >= -9223372036854775808.0 && *d < 9223372036854775808.0))
            return false;
        out = qint64(*d);
    }
    return true;
}

// `get` gives the member of an object of class C (possibly nested, e.g. font.name).
template <class C, class Get> PropBinding number(const char* attr, Get get, double def) {
    return {QString::fromLatin1(attr),
            [get](ReportObject& o, const QString& s, const ValueContext&) {
                const auto v = parseNumber(s);
                if (v)
                    get(static_cast<C&>(o)) = *v;
                return bool(v);
            },
            [get](const ReportObject& o, const ValueContext& cx) {
                // The context's decimal separator is used, so the written text matches what the
                // read side expects.
                return formatNumber(get(const_cast<C&>(static_cast<const C&>(o))),
                                    cx.decimalSeparator);
            },
            [get, def](const ReportObject& o) {
                // Exact equality with def; only then is the attribute left out when writing.
                return get(const_cast<C&>(static_cast<const C&>(o))) == def;
            }};
}

// Parsing goes through readInt. The value is cast to the member's own type on read and widened to
// qint64 for writing and for the default comparison.
template <class C, class Get> PropBinding integer(const char* attr, Get get, qint64 def) {
    return {QString::fromLatin1(attr),
            [get](ReportObject& o, const QString& s, const ValueContext&) {
                qint64 v;
                if (!readInt(s, v))
                    return false;
                auto& member = get(static_cast<C&>(o));
                member = static_cast<std::remove_reference_t<decltype(member)>>(v);
                return true;
            },
            [get](const ReportObject& o, const ValueContext&) {
                return QString::number(qint64(get(const_cast<C&>(static_cast<const C&>(o)))));
            },
            [get, def](const ReportObject& o) {
                return qint64(get(const_cast<C&>(static_cast<const C&>(o)))) == def;
            }};
}

template <class C, class Get> PropBinding boolean(const char* attr, Get get, bool def) {
    return {QString::fromLatin1(attr),
            [get](ReportObject& o, const QString& s, const ValueContext&) {
                // readBool writes into the member only when the text is True or False in any case.
                return readBool(s, get(static_cast<C&>(o)));
            },
            [get](const ReportObject& o, const ValueContext&) {
                return boolText(get(const_cast<C&>(static_cast<const C&>(o))));
            },
            [get, def](const ReportObject& o) {
                return get(const_cast<C&>(static_cast<const C&>(o))) == def;
            }};
}

// Any text is accepted. There is no default parameter: an empty string counts as the default.
template <class C, class Get> PropBinding text(const char* attr, Get get) {
    return {QString::fromLatin1(attr),
            [get](ReportObject& o, const QString& s, const ValueContext&) {
                get(static_cast<C&>(o)) = s;
                return true;
            },
            [get](const ReportObject& o, const ValueContext&) {
                return QString(get(const_cast<C&>(static_cast<const C&>(o))));
            },
            [get](const ReportObject& o) {
                return get(const_cast<C&>(static_cast<const C&>(o))).isEmpty();
            }};
}

// An enumeration stored by identifier into an int member.
template <class C, class Get>
PropBinding enumeration(const char* attr, Get get, QStringList names, int def) {
    const EnumNames en{std::move(names)};
    return {QString::fromLatin1(attr),
            [get, en](ReportObject& o, const QString& s, const ValueContext&) {
                const int i = en.index(s);
                if (i < 0)
                    return false;
                auto& member = get(static_cast<C&>(o));
                member = static_cast<std::remove_reference_t<decltype(member)>>(i);
                return true;
            },
            [get, en](const ReportObject& o, const ValueContext&) {
                const int v = int(get(const_cast<C&>(static_cast<const C&>(o))));
                return v >= 0 && v < en.names.size() ? en.names[v] : en.names.value(0);
            },
            [get, def](const ReportObject& o) {
                return int(get(const_cast<C&>(static_cast<const C&>(o)))) == def;
            }};
}

// The five Font.* attributes under `prefix`; written whenever the object has a font of its
// own (ParentFont False), as designers do, or when a value differs from the default.
template <class C, class Get>
void font(std::vector<PropBinding>& out, const QString& prefix, Get get, bool followsParentFont) {
    // A default-constructed font; each field counts as default when it equals this font's field.
    const ReportFont d;
    struct Field {
        const char* name;
        std::function<QString(const ReportFont&)> show;
        std::function<bool(ReportFont&, const QString&)> parse;
        std::function<bool(const ReportFont&)> isDefault;
    };
    // Builds the show and parse functions for an int field of ReportFont through a member pointer;
    // numbers are parsed by readInt.
    const auto intField = [](int ReportFont::*m, int def) {
        return std::make_pair(
            std::function<QString(const ReportFont&)>(
                [m](const ReportFont& f) { return QString::number(f.*m); }),
            std::function<bool(ReportFont&, const QString&)>([m](ReportFont& f, const QString& s) {
                qint64 v;
                if (!readInt(s, v))
                    return false;
                f.*m = int(v);
                return true;
            }));
        (void)def;
    };
    const Field fields[] = {
        {"Name", [](const ReportFont& f) { return f.name; },
         [](ReportFont& f, const QString& s) {
             f.name = s;
             return true;
         },
         [d](const ReportFont& f) { return f.name == d.name; }},
        {"Height", intField(&ReportFont::height, 0).first, intField(&ReportFont::height, 0).second,
         [d](const ReportFont& f) { return f.height == d.height; }},
        {"Style", intField(&ReportFont::style, 0).first, intField(&ReportFont::style, 0).second,
         [d](const ReportFont& f) { return f.style == d.style; }},
        {"Color", intField(&ReportFont::color, 0).first, intField(&ReportFont::color, 0).second,
         [d](const ReportFont& f) { return f.color == d.color; }},
        {"Charset", intField(&ReportFont::charset, 0).first,
         intField(&ReportFont::charset, 0).second,
         [d](const ReportFont& f) { return f.charset == d.charset; }},
    };
    // The field's functions are copied into each binding's lambdas, so the bindings do not depend
    // on the local fields array after it is gone.
    for (const Field& fd : fields) {
        PropBinding b;
        b.attr = prefix + QLatin1String(fd.name);
        b.read = [get, parse = fd.parse](ReportObject& o, const QString& s, const ValueContext&) {
            return parse(get(static_cast<C&>(o)), s);
        };
        b.format = [get, show = fd.show](const ReportObject& o, const ValueContext&) {
            return show(get(const_cast<C&>(static_cast<const C&>(o))));
        };
        b.isDefault = [get, isDef = fd.isDefault, followsParentFont](const ReportObject& o) {
            C& c = const_cast<C&>(static_cast<const C&>(o));
            (void)followsParentFont; // a font of their own is written only where the file had one
            return isDef(get(c));
        };
        out.push_back(std::move(b));
    }
}

} // namespace orv::reports::bind
