// TdbMemo.Lines: a list of the memo's lines that reads and changes the memo itself, so
// Lines.Add, Lines[i] := ..., Lines.Text and Lines.Count work on what the user sees. The list
// keeps no copy: each call reads the memo's current text.
#include "script/host/HostClasses.h"

#include "controls/TdbMemo.h"
#include "script/engine/ValueOps.h"

#include <QPointer>

namespace orv::host {

using namespace orv::script;

namespace {

// Holds only a guarded pointer to the memo, so when the memo is destroyed the pointer becomes null
// instead of dangling, and every member call can detect it.
struct MemoLines {
    QPointer<TdbMemo> memo;
};

// Every TMemoLines member reaches the memo through this check. Setters that read the lines and
// then write them call it twice, and each call checks again.
TdbMemo* M(const NativeCall& c) {
    TdbMemo* m = c.instance<MemoLines>()->memo.data();
    if (!m)
        raiseError(QStringLiteral("EAccessViolation"), QStringLiteral("The memo was freed"));
    return m;
}

// The memo's lines; an empty memo has none, a final line break adds no empty line.
QStringList lines(const TdbMemo* m) {
    const QString text = m->toPlainText();
    if (text.isEmpty())
        return {};
    // Splitting keeps a trailing empty piece, which is dropped below. For example, "a\nb\n" gives
    // ["a","b",""] and then ["a","b"]. A memo holding only "\n" gives ["",""] and then [""], which
    // is one empty line.
    QStringList out = text.split(u'\n');
    if (out.size() > 1 && out.last().isEmpty())
        out.removeLast();
    return out;
}

// Each change rewrites the whole memo text from the list. No line break is added after the last
// line.
void setLines(TdbMemo* m, const QStringList& l) {
    m->setPlainText(l.join(u'\n'));
}

// Validates argument 0 against the current line list. With 3 lines, reading or writing accepts
// 0..2. With allowEnd, Insert also accepts 3, which adds at the end. Anything else raises
// EStringListError with the bad index.
int index(const NativeCall& c, const QStringList& l, bool allowEnd) {
    const std::int64_t i = toInt(c.arg(0));
    if (i < 0 || i > l.size() - (allowEnd ? 0 : 1))
        raiseError(QStringLiteral("EStringListError"),
                   QStringLiteral("List index out of bounds (%1)").arg(i));
    return int(i);
}

} // namespace

void registerMemoLines(QObjectBinding& b, ScriptClass& memo) {
    ScriptRegistry& r = b.registry();
    ScriptClass& cls = r.addClass(QStringLiteral("TMemoLines"), QStringLiteral("TPersistent"));
    cls.property(QStringLiteral("Count"), QStringLiteral("Integer"),
                 [](NativeCall& c) { return Value::fromInt(lines(M(c)).size()); });
    cls.indexedProperty(
        QStringLiteral("Strings"), QStringLiteral("Index: Integer"), QStringLiteral("String"),
        [](NativeCall& c) {
            const QStringList l = lines(M(c));
            return Value::fromString(l.at(index(c, l, false)));
        },
        [](NativeCall& c) {
            // The new text is argument 1; argument 0 is the index.
            QStringList l = lines(M(c));
            l[index(c, l, false)] = toString(c.arg(1));
            setLines(M(c), l);
            return Value();
        },
        true);
    cls.property(
        QStringLiteral("Text"), QStringLiteral("String"),
        [](NativeCall& c) {
            // Every line gets a trailing break, so a memo showing "a\nb" reads as "a\nb\n", and an
            // empty memo reads as "".
            QString out;
            for (const QString& s : lines(M(c)))
                out += s + u'\n';
            return Value::fromString(out);
        },
        [](NativeCall& c) {
            QString t = toString(c.arg(c.argc - 1));
            // CRLF and lone CR both become LF, and then one trailing break is dropped. For
            // example, "a\r\nb\r\n" becomes "a\nb\n" and then "a\nb", so reading Text back gives
            // "a\nb\n" again.
            t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
            if (t.endsWith(u'\n'))
                t.chop(1);
            M(c)->setPlainText(t);
            return Value();
        });
    cls.method(QStringLiteral("function Add(const S: String): Integer"), [](NativeCall& c) {
        QStringList l = lines(M(c));
        l.append(toString(c.arg(0)));
        setLines(M(c), l);
        // The index of the new line is the old count. On a 2-line memo, Add returns 2.
        return Value::fromInt(l.size() - 1);
    });
    cls.method(QStringLiteral("procedure Append(const S: String)"), [](NativeCall& c) {
        QStringList l = lines(M(c));
        l.append(toString(c.arg(0)));
        setLines(M(c), l);
        return Value();
    });
    cls.method(QStringLiteral("procedure Insert(Index: Integer; const S: String)"),
               [](NativeCall& c) {
                   QStringList l = lines(M(c));
                   l.insert(index(c, l, true), toString(c.arg(1)));
                   setLines(M(c), l);
                   return Value();
               });
    cls.method(QStringLiteral("procedure Delete(Index: Integer)"), [](NativeCall& c) {
        QStringList l = lines(M(c));
        l.removeAt(index(c, l, false));
        setLines(M(c), l);
        return Value();
    });
    cls.method(QStringLiteral("procedure Clear"), [](NativeCall& c) {
        M(c)->clear();
        return Value();
    });
    // Returns the first line equal to S ignoring case, or -1 when no line matches.
    cls.method(QStringLiteral("function IndexOf(const S: String): Integer"), [](NativeCall& c) {
        const QStringList l = lines(M(c));
        const QString s = toString(c.arg(0));
        for (int i = 0; i < l.size(); ++i)
            if (l.at(i).compare(s, Qt::CaseInsensitive) == 0)
                return Value::fromInt(i);
        return Value::fromInt(-1);
    });
    // Nothing to batch: each change already writes straight to the memo.
    cls.method(QStringLiteral("procedure BeginUpdate"), [](NativeCall&) { return Value(); });
    cls.method(QStringLiteral("procedure EndUpdate"), [](NativeCall&) { return Value(); });

    const ScriptClass* linesClass = &cls;
    memo.property(
        QStringLiteral("Lines"), QStringLiteral("TMemoLines"),
        [linesClass](NativeCall& c) {
            auto* m = QObjectBinding::selfAs<TdbMemo>(c);
            // Each read of Lines makes a new wrapper that owns a MemoLines. Wrappers taken earlier
            // stay valid and all see the same memo.
            return linesClass->wrapOwned(new MemoLines{QPointer<TdbMemo>(m)});
        },
        // Assigning another memo's Lines copies its text.
        [](NativeCall& c) {
            auto* m = QObjectBinding::selfAs<TdbMemo>(c);
            // The assigned value is the last argument. If it has no live memo behind it, the
            // target memo is cleared instead.
            const Value& v = c.arg(c.argc - 1);
            ObjBox* box = toObject(v);
            const auto* other = box ? static_cast<MemoLines*>(box->instance()) : nullptr;
            if (m && other && other->memo)
                m->setPlainText(other->memo->toPlainText());
            else if (m)
                m->clear();
            return Value();
        });
}

} // namespace orv::host
