/*
 * Rewrites report expression syntax into plain script and turns expression values into text.
 * Rewriter makes one pass over the text. It copies the text to the output and replaces angle
 * references, DS."Field" pairs, system and report variables, and SUM/AVG/MIN/MAX/COUNT calls with
 * OrvField, OrvSys, OrvVar and OrvAgg calls. The numbers in those calls index the ReferenceTable
 * that collects the references. Each replacement records a column shift for its line, so
 * originalColumn can map error positions back to the source. splitExpressions cuts memo text into
 * literal and bracketed expression segments, and formatWithTag and formatValue render values by
 * numeric, date-time or Boolean formats.
 */
#include "reports/engine/ExpressionText.h"

#include "core/rtl/Rtl.h"

#include <QRegularExpression>

namespace orv::reports {

using script::Value;

namespace {

bool isIdentStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Index just past the string literal starting at `i` (a quote), or text.size().
qsizetype skipString(const QString& t, qsizetype i) {
    // The scan starts after the opening quote. A doubled quote '' is an escaped quote inside the
    // literal, not its end, so 'it''s' is skipped as one string.
    ++i;
    while (i < t.size()) {
        if (t[i] == u'\'') {
            if (i + 1 < t.size() && t[i + 1] == u'\'') {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

// Index of the ')' matching the '(' at `open` on the same line, or -1.
qsizetype matchParen(const QString& t, qsizetype open) {
    // Depth starts at 0, and the '(' at `open` raises it to 1. Quoted strings are skipped so their
    // parentheses do not count, and a line break ends the search.
    int depth = 0;
    for (qsizetype i = open; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'\n')
            return -1;
        if (c == u'\'') {
            i = skipString(t, i) - 1;
            continue;
        }
        if (c == u'(')
            ++depth;
        else if (c == u')' && --depth == 0)
            return i;
    }
    return -1;
}

// Top-level comma-separated arguments of "(...)".
QStringList splitArgs(const QString& inner) {
    // Parentheses and brackets raise the depth, so commas inside nested calls or indexes do not
    // split. For "a, f(b, c), 'x,y'" the result is "a", "f(b, c)" and "'x,y'". An empty input
    // yields one empty argument.
    QStringList out;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        if (c == u'\'') {
            i = skipString(inner, i) - 1;
            continue;
        }
        if (c == u'(' || c == u'[')
            ++depth;
        else if (c == u')' || c == u']')
            --depth;
        else if (c == u',' && depth == 0) {
            out << inner.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    out << inner.mid(start).trimmed();
    return out;
}

// The order must match SysVar, because a name's position here is the number passed to OrvSys;
// "PAGE#" is 1.
const QStringList kSysVars = {"PAGE",  "PAGE#",     "TOTALPAGES", "TOTALPAGES#", "LINE",
                              "LINE#", "COPYNAME#", "DATE",       "TIME"};

// step consumes one construct at a time and either copies it with copy or emits its rewritten form
// with replace. t_ is a reference, so a Rewriter lives only for the single run call made by
// rewriteReportSyntax.
class Rewriter {
public:
    Rewriter(const QString& text, bool script, ReferenceTable& refs, const QString& context)
        : t_(text), script_(script), refs_(refs), context_(context) {}

    RewriteResult run() {
        // There is one shift list per input line, indexed by line_ as copy counts line breaks.
        res_.shifts.resize(t_.count(u'\n') + 1);
        qsizetype i = 0;
        while (i < t_.size())
            i = step(i);
        res_.text = out_;
        return res_;
    }

private:
    // Line tracking happens only here: each '\n' advances line_, records where the new line starts
    // and resets the shift.
    void copy(qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k) {
            if (t_[k] == u'\n') {
                ++line_;
                lineStart_ = k + 1;
                shift_ = 0;
            }
            out_ += t_[k];
        }
    }
    // The shift is cumulative within the line and is stored with the 1-based original column of
    // the change. Example: "<Page#>" (7 chars) at column 6 becoming "OrvSys(1)" (9 chars) records
    // (6, 2).
    void replace(qsizetype from, qsizetype to, const QString& with) {
        out_ += with;
        shift_ += int(with.size() - (to - from));
        res_.shifts[line_].append({int(from - lineStart_) + 1, shift_});
    }

    qsizetype step(qsizetype i) {
        const QChar c = t_[i];
        if (script_) {
            // In script mode, comments are copied untouched so references inside them stay as
            // written. // runs to the line end; {…} and (*…*) run to their closer, or to the end
            // of the text when unclosed.
            if (c == u'/' && i + 1 < t_.size() && t_[i + 1] == u'/') {
                const qsizetype e = t_.indexOf(u'\n', i);
                const qsizetype end = e < 0 ? t_.size() : e;
                copy(i, end);
                return end;
            }
            if (c == u'{' || (c == u'(' && i + 1 < t_.size() && t_[i + 1] == u'*')) {
                const QString close = c == u'{' ? QStringLiteral("}") : QStringLiteral("*)");
                const qsizetype e = t_.indexOf(close, i + 1);
                const qsizetype end = e < 0 ? t_.size() : e + close.size();
                copy(i, end);
                return end;
            }
        }
        // String literals are copied whole, so quoted text is never taken for a reference.
        if (c == u'\'') {
            const qsizetype end = skipString(t_, i);
            copy(i, end);
            return end;
        }
        if (c == u'<') {
            const qsizetype end = angleReference(i);
            if (end > 0)
                return end;
        }
        // A name is examined only at its start and never after '.', so member access such as
        // Obj.Page stays as written.
        if (isIdentStart(c) && (i == 0 || (!isIdentChar(t_[i - 1]) && t_[i - 1] != u'.'))) {
            const qsizetype end = word(i);
            if (end > 0)
                return end;
            qsizetype e = i;
            while (e < t_.size() && isIdentChar(t_[e]))
                ++e;
            copy(i, e);
            return e;
        }
        copy(i, i + 1);
        return i + 1;
    }

    // "<...>" at i: a reference replaced in place; returns the index after it, or 0.
    qsizetype angleReference(qsizetype i) {
        // Example "<SUM(<DS."A">, MasterData1)>": the text from the name through the matching ')'
        // is rewritten on its own in expression mode, which also handles nested references. The
        // whole span, both angle brackets included, becomes its result.
        if (i + 1 >= t_.size() || !isIdentStart(t_[i + 1]))
            return 0;
        // <Func(...)>
        qsizetype k = i + 1;
        while (k < t_.size() && isIdentChar(t_[k]))
            ++k;
        if (k < t_.size() && t_[k] == u'(') {
            const qsizetype close = matchParen(t_, k);
            if (close > 0 && close + 1 < t_.size() && t_[close + 1] == u'>') {
                ReferenceTable& refs = refs_;
                const QString inner = t_.mid(i + 1, close - i);
                RewriteResult sub = rewriteReportSyntax(inner, false, refs, context_);
                replace(i, close + 2, sub.text);
                return close + 2;
            }
        }
        // Other forms must close with '>' on the same line. Otherwise the '<' is an operator, and
        // returning 0 lets step copy it as one character.
        const qsizetype gt = t_.indexOf(u'>', i + 1);
        const qsizetype nl = t_.indexOf(u'\n', i + 1);
        if (gt < 0 || (nl >= 0 && nl < gt))
            return 0;
        const QString inner = t_.mid(i + 1, gt - i - 1);
        static const QRegularExpression field(QStringLiteral("^([^\"<>]+)\\.\"([^\"]*)\"$"));
        const auto m = field.match(inner);
        if (m.hasMatch()) {
            const int f = refs_.fieldIndex(m.captured(1).trimmed(), m.captured(2));
            replace(i, gt + 1, QStringLiteral("OrvField(%1)").arg(f));
            return gt + 1;
        }
        // A name is letters, digits, underscores and spaces with an optional trailing '#', which
        // admits both "Page#" and "My Var".
        static const QRegularExpression name(QStringLiteral("^[A-Za-z_][\\w ]*#?$"));
        if (!name.match(inner).hasMatch())
            return 0;
        const QString n = inner.trimmed();
        const int sys = sysVarIndex(n);
        if (sys >= 0) {
            replace(i, gt + 1, QStringLiteral("OrvSys(%1)").arg(sys));
            return gt + 1;
        }
        if (n.contains(u' ') && !(refs_.isVariable && refs_.isVariable(n)))
            return 0; // "a<b and c>d" is a comparison, not a name
        // A single-word name not matched above becomes a report variable; variableIndex adds it to
        // the table when it is new.
        replace(i, gt + 1, QStringLiteral("OrvVar(%1)").arg(refs_.variableIndex(n)));
        return gt + 1;
    }

    bool scriptName(const QString& w) const { return refs_.isScriptName && refs_.isScriptName(w); }

    // A name at i: field reference, system variable, aggregate or report variable.
    qsizetype word(qsizetype i) {
        // DS."Field", the data set name possibly with spaces
        static const QRegularExpression bare(
            QStringLiteral("\\G([A-Za-z_][\\w ]*?)\\s*\\.\"([^\"\\n]*)\""));
        // \G with AnchorAtOffsetMatchOption makes the match start exactly at i. The lazy data set
        // name may hold spaces, so "Order Lines."Qty"" is taken only when isDataSet accepts "Order
        // Lines"; a one-word name needs no check.
        const auto m = bare.match(t_, i, QRegularExpression::NormalMatch,
                                  QRegularExpression::AnchorAtOffsetMatchOption);
        if (m.hasMatch()) {
            const QString ds = m.captured(1).trimmed();
            if (!ds.contains(u' ') || (refs_.isDataSet && refs_.isDataSet(ds))) {
                const int f = refs_.fieldIndex(ds, m.captured(2));
                replace(i, m.capturedEnd(0), QStringLiteral("OrvField(%1)").arg(f));
                return m.capturedEnd(0);
            }
        }
        qsizetype e = i;
        while (e < t_.size() && isIdentChar(t_[e]))
            ++e;
        const QString w = t_.mid(i, e - i);
        // Only a '#' directly after the word forms a system variable such as Line#, and this
        // applies in script mode too.
        if (e < t_.size() && t_[e] == u'#') {
            const int sys = sysVarIndex(w + u'#');
            if (sys >= 0) {
                replace(i, e + 1, QStringLiteral("OrvSys(%1)").arg(sys));
                return e + 1;
            }
        }
        // Spaces or tabs between the name and '(' still make it a call. Names known to the script
        // are left alone, so a script routine called Sum stays a call to that routine.
        qsizetype p = e;
        while (p < t_.size() && (t_[p] == u' ' || t_[p] == u'\t'))
            ++p;
        const bool call = p < t_.size() && t_[p] == u'(';
        if (call && !scriptName(w)) {
            const qsizetype agg = aggregate(i, w, p);
            if (agg > 0)
                return agg;
        }
        // Bare system and report variable names count as references only in a single expression.
        if (!script_ && !call && !scriptName(w)) {
            const int sys = sysVarIndex(w);
            if (sys >= 0) {
                replace(i, e, QStringLiteral("OrvSys(%1)").arg(sys));
                return e;
            }
            if (refs_.isVariable && refs_.isVariable(w)) {
                replace(i, e, QStringLiteral("OrvVar(%1)").arg(refs_.variableIndex(w)));
                return e;
            }
        }
        return 0;
    }

    qsizetype aggregate(qsizetype i, const QString& w, qsizetype open) {
        const QString fn = w.toUpper();
        static const QStringList names = {"SUM", "AVG", "MIN", "MAX", "COUNT"};
        if (!names.contains(fn))
            return 0;
        const qsizetype close = matchParen(t_, open);
        if (close < 0)
            return 0;
        // "SUM()" splits into one empty argument, is rejected below, and its text stays unchanged.
        const QStringList args = splitArgs(t_.mid(open + 1, close - open - 1));
        const auto isBand = [&](const QString& s) {
            return refs_.isDataBand && refs_.isDataBand(s);
        };
        AggregateRef a;
        a.function = fn;
        a.context = context_;
        // COUNT takes (Band[, Flags]) and has no argument expression; the others take (expr[,
        // Band[, Flags]]). Flags that are not integers read as 0.
        if (fn == QLatin1String("COUNT")) {
            if (args.size() > 2 || args.value(0).isEmpty())
                return 0;
            a.band = args.value(0);
            a.flags = args.value(1).toInt();
        } else {
            if (args.size() > 3 || args.value(0).isEmpty())
                return 0;
            if ((fn == QLatin1String("MIN") || fn == QLatin1String("MAX")) && args.size() >= 2 &&
                !isBand(args[1]))
                return 0; // Min(a, b) of two numbers
            a.argument = args[0];
            a.band = args.value(1);
            a.flags = args.value(2).toInt();
        }
        refs_.aggregates.push_back(a);
        // The aggregate's number is its position in refs_.aggregates, so numbers keep growing
        // across rewrites that share the table.
        replace(i, close + 1, QStringLiteral("OrvAgg(%1)").arg(int(refs_.aggregates.size()) - 1));
        return close + 1;
    }

    const QString& t_;
    bool script_;
    ReferenceTable& refs_;
    QString context_;
    QString out_;
    RewriteResult res_;
    int line_ = 0;
    qsizetype lineStart_ = 0;
    int shift_ = 0;
};

// Reports through `ok` whether the value is numeric. Strings count when they parse after trimming,
// null and empty count as 0, and any other kind fails.
double toDouble(const Value& v, bool* ok) {
    *ok = true;
    switch (v.kind()) {
    case Value::Int:
        return double(v.rawInt());
    case Value::Float:
        return v.rawFloat();
    case Value::Bool:
        return v.rawBool() ? 1 : 0;
    case Value::Str: {
        bool good = false;
        const double d = v.rawString().trimmed().toDouble(&good);
        *ok = good;
        return d;
    }
    default:
        *ok = v.isNull() || v.isEmpty();
        return 0;
    }
}

// Accepts a comma as the precision separator: "%8,2f" becomes "%8.2f" and "%-8,3n" becomes
// "%-8.3n".
QString fixCommaPrecision(QString fmt) {
    static const QRegularExpression re(QStringLiteral("%(-?\\d*),(\\d+)"));
    return fmt.replace(re, QStringLiteral("%\\1.\\2"));
}

QString formatNumeric(const Value& v, const QString& fmtIn, const FormatSettings& fs) {
    bool ok = false;
    const double d = toDouble(v, &ok);
    // Null and empty values print as nothing; a value that is not numeric is written unformatted.
    if (!ok || v.isNull() || v.isEmpty())
        return v.isNull() || v.isEmpty() ? QString() : valueToText(v, fs);
    const QString fmt = fixCommaPrecision(fmtIn);
    if (fmt.contains(u'%')) {
        // The last character is the conversion letter. "%5d" therefore rounds the value to an
        // integer first, while "%5.2f" passes it as a double. A formatting error falls back to the
        // plain text.
        const QChar type = fmt.trimmed().isEmpty() ? u'f' : fmt.trimmed().back().toLower();
        QString err;
        QString out;
        if (type == u'd' || type == u'u' || type == u'x')
            out = rtl::Format(fmt, {rtl::FormatArg(qint64(rtl::Round(d)))}, fs, &err);
        else
            out = rtl::Format(fmt, {rtl::FormatArg(d)}, fs, &err);
        return err.isEmpty() ? out : valueToText(v, fs);
    }
    return rtl::FormatFloat(fmt, d, fs);
}

QString formatBoolean(const Value& v, const QString& fmt) {
    // The format is "falseText,trueText": with "No,Yes", false gives "No" and true gives "Yes",
    // and a missing part falls back to False or True. A string is true only when it equals True
    // ignoring case.
    const QStringList parts = fmt.split(u',');
    bool b = false;
    if (v.isBool())
        b = v.rawBool();
    else if (v.isNumber())
        b = v.isInt() ? v.rawInt() != 0 : v.rawFloat() != 0;
    else if (v.isString())
        b = v.rawString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    return b ? parts.value(1, QStringLiteral("True")) : parts.value(0, QStringLiteral("False"));
}

} // namespace

std::vector<TextSegment> splitExpressions(const QString& text, const QString& open,
                                          const QString& close) {
    // Literal characters gather in `literal`, and flush emits them as one segment before each
    // expression and at the end.
    std::vector<TextSegment> out;
    QString literal;
    qsizetype i = 0;
    const auto flush = [&] {
        if (!literal.isEmpty())
            out.push_back({false, literal, {}});
        literal.clear();
    };
    while (i < text.size()) {
        if (!text.mid(i, open.size()).startsWith(open) || open.isEmpty()) {
            literal += text[i++];
            continue;
        }
        // Find the matching close delimiter, counting nested open delimiters.
        int depth = 0;
        // The scan starts on the opening delimiter, which raises the depth to 1, so nested
        // openings and quoted strings keep inner closers from ending the expression. "Total:
        // [SUM(x) #n%2.2f] EUR" yields "Total: ", then the expression "SUM(x)" with tag "n%2.2f",
        // then " EUR".
        qsizetype j = i;
        qsizetype end = -1;
        while (j < text.size()) {
            if (text[j] == u'\'') {
                j = skipString(text, j);
                continue;
            }
            if (text.mid(j, open.size()) == open) {
                ++depth;
                j += open.size();
                continue;
            }
            if (text.mid(j, close.size()) == close) {
                if (--depth == 0) {
                    end = j;
                    break;
                }
                j += close.size();
                continue;
            }
            ++j;
        }
        // An opening delimiter with no matching close makes the rest of the text literal.
        if (end < 0) {
            literal += text.mid(i);
            break;
        }
        flush();
        TextSegment seg;
        seg.isExpression = true;
        QString expr = text.mid(i + open.size(), end - i - open.size());
        // format tag: the last " #n", " #d" or " #b" outside strings
        qsizetype tagAt = -1;
        // Each match overwrites tagAt, so the last tag wins. Skipping only the space and '#' keeps
        // the kind letter at the front of the tag.
        for (qsizetype k = 0; k + 2 < expr.size(); ++k) {
            if (expr[k] == u'\'') {
                k = skipString(expr, k) - 1;
                continue;
            }
            if (expr[k] == u' ' && expr[k + 1] == u'#' &&
                QStringLiteral("ndbNDB").contains(expr[k + 2]))
                tagAt = k;
        }
        if (tagAt > 0) {
            seg.formatTag = expr.mid(tagAt + 2);
            expr = expr.left(tagAt);
        }
        seg.text = expr.trimmed();
        out.push_back(seg);
        i = end + close.size();
    }
    flush();
    return out;
}

int sysVarIndex(const QString& name) {
    // Returns the position in kSysVars, or -1 when the name is not listed; "line#" matches LINE#.
    return int(kSysVars.indexOf(name.trimmed().toUpper()));
}

// Lookup ignores letter case and keeps the first spelling, so DS."qty" and ds."QTY" share one
// index. New pairs are appended.
int ReferenceTable::fieldIndex(const QString& dataSet, const QString& field) {
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].dataSet.compare(dataSet, Qt::CaseInsensitive) == 0 &&
            fields[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    fields.push_back({dataSet, field});
    return int(fields.size()) - 1;
}

int ReferenceTable::variableIndex(const QString& name) {
    for (int i = 0; i < variables.size(); ++i)
        if (variables[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    variables << name;
    return int(variables.size()) - 1;
}

// Adding the current shift converts each original start column into a rewritten column. With the
// entry (6, 2), rewritten column 15 maps to 13 and column 4 stays 4. Lines out of range return the
// column unchanged, and the result is at least 1.
int RewriteResult::originalColumn(int line, int column) const {
    if (line < 1 || line > shifts.size())
        return column;
    int shift = 0;
    for (const auto& s : shifts[line - 1]) {
        if (s.first + shift < column)
            shift = s.second;
    }
    return std::max(1, column - shift);
}

RewriteResult rewriteReportSyntax(const QString& text, bool script, ReferenceTable& refs,
                                  const QString& context) {
    // Each call builds a new Rewriter, but refs is shared, so field, variable and aggregate
    // numbers continue from earlier calls.
    return Rewriter(text, script, refs, context).run();
}

QString valueToText(const Value& v, const FormatSettings& fs, bool isDate, bool isDateTime) {
    switch (v.kind()) {
    case Value::Empty:
    case Value::Null:
        return QString();
    case Value::Int:
        return QString::number(v.rawInt());
    case Value::Float:
        // isDate is checked before isDateTime, so a float flagged as both prints as a date.
        if (isDate)
            return rtl::DateToStr(v.rawFloat(), fs);
        if (isDateTime)
            return rtl::DateTimeToStr(v.rawFloat(), fs);
        return rtl::FloatToStr(v.rawFloat(), fs);
    case Value::Bool:
        return v.rawBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Value::Str:
        return v.rawString();
    default:
        return QString();
    }
}

QString formatValue(const Value& v, const DisplayFormat& f, const FormatSettings& fsIn,
                    bool isDateField) {
    // A local copy takes the format's own decimal separator (its first character) without changing
    // the caller's settings.
    FormatSettings fs = fsIn;
    if (!f.decimalSeparator.isEmpty())
        fs.DecimalSeparator = f.decimalSeparator[0];
    // Numeric without a format string, DateTime for non-numbers or without a format, and Text all
    // fall through to valueToText, where isDateField makes floats print as dates.
    switch (f.kind) {
    case DisplayFormat::Numeric:
        if (f.formatStr.isEmpty())
            break;
        return formatNumeric(v, f.formatStr, fs);
    case DisplayFormat::DateTime:
        if (v.isNumber() && !f.formatStr.isEmpty())
            return rtl::FormatDateTime(f.formatStr, v.isInt() ? double(v.rawInt()) : v.rawFloat(),
                                       fs);
        break;
    case DisplayFormat::Boolean:
        return formatBoolean(v, f.formatStr);
    case DisplayFormat::Text:
        break;
    }
    return valueToText(v, fs, isDateField);
}

QString formatWithTag(const Value& v, const QString& tag, const FormatSettings& fs) {
    if (tag.isEmpty())
        return valueToText(v, fs);
    DisplayFormat f;
    // The first letter picks the kind: n is numeric, d is date-time, and anything else is Boolean.
    // The rest is the format string, so "dmm/yyyy" formats a number as a date with "mm/yyyy".
    const QChar k = tag[0].toLower();
    f.kind = k == u'n'   ? DisplayFormat::Numeric
             : k == u'd' ? DisplayFormat::DateTime
                         : DisplayFormat::Boolean;
    f.formatStr = tag.mid(1);
    return formatValue(v, f, fs);
}

} // namespace orv::reports
