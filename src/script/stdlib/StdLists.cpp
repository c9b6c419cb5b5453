// TComponent, TStrings/TStringList and TList.
#include "script/stdlib/StandardLibrary.h"
#include "script/stdlib/StdHelpers.h"

#include "core/rtl/Rtl.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

namespace orv::script {

namespace {

using namespace std_detail;

// A component made by a script: its owner frees it (the owner keeps a reference to it).
struct ComponentData;
// Components made here, so an owner given by the script can be told from host objects.
QSet<const void*>& liveComponents() {
    // The set is a function-local static, so it is created on first use, before any ComponentData
    // constructor needs it.
    static QSet<const void*> set;
    return set;
}

// Holds the state of one script TComponent. Its constructor and destructor keep liveComponents()
// in step with the objects that exist, so the set only holds addresses of live ComponentData
// instances.
struct ComponentData {
    ComponentData() { liveComponents().insert(this); }
    QString name;
    std::int64_t tag = 0;
    ObjBox* owner = nullptr; // not a reference: the owner outlives the components it owns
    // Boxed values of the components this one owns, in creation order; Components[i] and
    // ComponentCount read this vector directly.
    std::vector<Value> owned;
    // Calls destroy on each owned box, so freeing an owner also frees every component created with
    // it as AOwner.
    ~ComponentData() {
        liveComponents().remove(this);
        for (Value& v : owned)
            if (ObjBox* b = toObject(v))
                b->destroy();
    }
};

// Backs TStrings and TStringList: the items, a parallel object per item, and the settings that
// control comparison, sorting and delimited text.
struct StringListData {
    QStringList items;
    // Each method that adds, removes, moves or swaps an item changes this vector at the same
    // index, so objects.size() always equals items.size().
    std::vector<Value> objects; // parallel to items
    bool sorted = false;
    // Holds the TDuplicates ordinal; add() uses it only on sorted lists. 0 returns the existing
    // index, 2 raises, and any other value inserts the duplicate.
    int duplicates = 0; // dupIgnore, dupAccept, dupError
    bool caseSensitive = false;
    QChar delimiter = u',';
    QChar quoteChar = u'"';
    QChar nameValueSeparator = u'=';
    bool strictDelimiter = false;

    // Every search, sort and name lookup goes through this compare, so CaseSensitive changes all
    // of them at once. The default is case-insensitive.
    int compare(const QString& a, const QString& b) const {
        return a.compare(b, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    }
    // With allowEnd the index may equal Count, which is the append position. For 3 items, 0..2 is
    // valid without it and 0..3 with it.
    void checkIndex(std::int64_t i, bool allowEnd = false) const {
        if (i < 0 || i > items.size() - (allowEnd ? 0 : 1))
            raiseError("EStringListError", QStringLiteral("List index out of bounds (%1)").arg(i));
    }
    int indexOf(const QString& s) const {
        for (int i = 0; i < items.size(); ++i)
            if (compare(items[i], s) == 0)
                return i;
        return -1;
    }
    // Where `s` goes in a sorted list (first position not before it); `found` when equal exists.
    int sortedPosition(const QString& s, bool* found) const {
        // Binary search for the lowest position whose item is not less than s. The list must
        // already be in compare() order, or the result is meaningless.
        int lo = 0, hi = int(items.size());
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            // Trace for ["a","c","e"] and s = "d": mid = 1 gives "c" < "d", so lo = 2. Then mid =
            // 2 gives "e", so hi = 2. The result is 2 with found false. For s = "c" the result is
            // 1 with found true.
            if (compare(items[mid], s) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        *found = lo < items.size() && compare(items[lo], s) == 0;
        return lo;
    }
    // Returns the index the string ended up at. Unsorted lists always append; sorted lists insert
    // at the binary-search position.
    int add(const QString& s, const Value& obj = Value()) {
        int at = int(items.size());
        if (sorted) {
            bool found;
            at = sortedPosition(s, &found);
            // dupIgnore: nothing is inserted, and the caller gets the index of the equal item
            // already in the list.
            if (found && duplicates == 0)
                return at;
            // Other than dupError, an accepted duplicate goes in before the existing equal items,
            // because sortedPosition returns the first of them.
            if (found && duplicates == 2)
                raiseError("EStringListError", "String list does not allow duplicates");
        }
        insert(at, s, obj);
        return at;
    }
    // Takes no bounds check; callers validate the index first, or compute it themselves as add()
    // does.
    void insert(int at, const QString& s, const Value& obj = Value()) {
        if (at == items.size()) {
            items.append(s);
            objects.push_back(obj);
            return;
        }
        items.insert(at, s);
        objects.insert(objects.begin() + at, obj);
    }
    void remove(int at) {
        items.removeAt(at);
        objects.erase(objects.begin() + at);
    }
    void clear() {
        items.clear();
        objects.clear();
    }
    // Sorts an index permutation instead of the items, so each object moves with its string.
    // stable_sort keeps equal strings in their current relative order.
    void sort() {
        std::vector<int> order(size_t(items.size()));
        for (int i = 0; i < items.size(); ++i)
            order[size_t(i)] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return compare(items[a], items[b]) < 0; });
        QStringList s;
        std::vector<Value> o;
        for (int i : order) {
            s.append(items[i]);
            o.push_back(objects[size_t(i)]);
        }
        items = s;
        objects = o;
    }
    // Each item is followed by a newline, so ["a","b"] gives "a\nb\n" and an empty list gives an
    // empty string.
    QString text() const {
        QString out;
        for (const QString& s : items)
            out += s + "\n";
        return out;
    }
    // Goes through add(), so on a sorted list the loaded lines are sorted and the Duplicates rule
    // applies to them.
    void setText(const QString& t) {
        clear();
        QString norm = t;
        // Turns CRLF and lone CR into LF before splitting. The order matters: replacing CR first
        // would turn each CRLF into two line breaks.
        norm.replace("\r\n", "\n").replace(u'\r', u'\n');
        QStringList lines = norm.split(u'\n');
        // Drops the empty piece left after a final newline, so text() followed by setText()
        // returns the same number of items. An empty input gives no items at all.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (const QString& l : lines)
            add(l);
    }
    QString name(int i) const {
        const int p = items[i].indexOf(nameValueSeparator);
        return p < 0 ? QString() : items[i].left(p);
    }
    int indexOfName(const QString& n) const {
        for (int i = 0; i < items.size(); ++i) {
            const int p = items[i].indexOf(nameValueSeparator);
            if (p >= 0 && compare(items[i].left(p), n) == 0)
                return i;
        }
        return -1;
    }
    // Builds CommaText and DelimitedText. An item is wrapped with rtl::AnsiQuotedStr when it
    // contains the delimiter or quote character, or when it is empty in a list of more than one
    // item.
    QString delimited(QChar delim, QChar quote, bool strict) const {
        QStringList parts;
        for (const QString& s : items) {
            bool needsQuote =
                s.contains(delim) || s.contains(quote) || (s.isEmpty() && items.size() > 1);
            // In non-strict mode any character at or below space also forces quoting, because
            // setDelimited treats such characters as separators in that mode.
            if (!strict)
                for (QChar ch : s)
                    if (ch <= u' ')
                        needsQuote = true;
            parts << (needsQuote ? rtl::AnsiQuotedStr(s, quote) : s);
        }
        return parts.join(delim);
    }
    // Parses delimited text back into items. Trace for `a, "b""c",` with ',' and '"' in non-strict
    // mode: the result is "a", then b"c (the doubled quote becomes one quote), then a final empty
    // item from the trailing delimiter.
    void setDelimited(const QString& t, QChar delim, QChar quote, bool strict) {
        clear();
        int i = 0;
        const int n = int(t.size());
        // In non-strict mode whitespace also ends an item, so "a b" splits into the two items "a"
        // and "b".
        auto isSep = [&](QChar ch) { return ch == delim || (!strict && ch <= u' '); };
        while (i < n && !strict && t[i] <= u' ')
            ++i;
        while (i < n) {
            QString item;
            // For a quoted item, a doubled quote adds one quote character and a single quote
            // closes the item. Any text after the closing quote, up to the next separator, is
            // appended unquoted.
            if (t[i] == quote) {
                ++i;
                while (i < n) {
                    if (t[i] == quote) {
                        if (i + 1 < n && t[i + 1] == quote) {
                            item += quote;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    item += t[i++];
                }
                while (i < n && !isSep(t[i]))
                    item += t[i++];
            } else {
                while (i < n && !isSep(t[i]))
                    item += t[i++];
            }
            add(item);
            // Skips whitespace between an item and the delimiter, but stops on the delimiter
            // itself in case the delimiter is a whitespace character.
            while (i < n && !strict && t[i] <= u' ' && t[i] != delim)
                ++i;
            if (i < n && t[i] == delim) {
                ++i;
                // A delimiter at the very end of the text stands for one more, empty, item.
                // Without this, "a," would load as a single item.
                if (i == n)
                    add(QString());
                while (i < n && !strict && t[i] <= u' ')
                    ++i;
            }
        }
    }
};

// Backs TList: an untyped vector of script values with an EListError bounds check.
struct ListData {
    std::vector<Value> items;
    void checkIndex(std::int64_t i, bool allowEnd = false) const {
        if (i < 0 || i > std::int64_t(items.size()) - (allowEnd ? 0 : 1))
            raiseError("EListError", QStringLiteral("List index out of bounds (%1)").arg(i));
    }
};

// sl and lst turn the native instance of the call into the data struct the methods work on.
StringListData& sl(const NativeCall& c) {
    return *c.instance<StringListData>();
}
ListData& lst(const NativeCall& c) {
    return *c.instance<ListData>();
}

// Raises EFOpenError with Qt's error text when the file cannot be opened.
QByteArray readFileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        raiseError("EFOpenError", "Cannot open file \"" + path + "\". " + f.errorString());
    return f.readAll();
}

QString readTextFile(const QString& path) {
    QByteArray data = readFileBytes(path);
    // Strips a UTF-8 byte order mark before decoding; the rest of the file is read as UTF-8.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    return QString::fromUtf8(data);
}

// QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed write
// leaves any existing file unchanged.
void writeFileBytes(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        raiseError("EFCreateError", "Cannot create file \"" + path + "\". " + f.errorString());
    f.write(bytes);
    if (!f.commit())
        raiseError("EWriteError", "Cannot write file \"" + path + "\". " + f.errorString());
}

void writeTextFile(const QString& path, const QString& text) {
    writeFileBytes(path, text.toUtf8());
}

void registerComponent(ScriptRegistry& r) {
    ScriptClass& comp = r.addClass("TComponent", "TPersistent");
    // Only an owner that liveComponents() knows is treated as a ComponentData. Any other object,
    // or nil, leaves the new component without an owner.
    comp.constructor("constructor Create(AOwner: TComponent)", [](NativeCall& c) {
        auto* data = new ComponentData;
        Value self = c.cls->wrapOwned(data);
        ObjBox* owner = toObject(c.arg(0));
        // The set lookup must come before the static_cast, because the owner's instance may belong
        // to a class other than TComponent.
        if (owner && liveComponents().contains(owner->instance())) {
            static_cast<ComponentData*>(owner->instance())->owned.push_back(self);
            // Once it is in the owner's list, the wrapper no longer owns the object; the owner's
            // destructor frees it instead.
            self.rawObject()->setOwned(false); // the owner frees it
            data->owner = owner;
        }
        return self;
    });
    comp.property(
        "Name", "String", [](NativeCall& c) { return str(c.instance<ComponentData>()->name); },
        [](NativeCall& c) {
            c.instance<ComponentData>()->name = toString(newValue(c));
            return Value();
        });
    comp.property(
        "Tag", "Integer", [](NativeCall& c) { return num(c.instance<ComponentData>()->tag); },
        [](NativeCall& c) {
            c.instance<ComponentData>()->tag = toInt(newValue(c));
            return Value();
        });
    comp.property("Owner", "TComponent", [](NativeCall& c) {
        return Value::fromObject(c.instance<ComponentData>()->owner);
    });
    comp.property("ComponentCount", "Integer", [](NativeCall& c) {
        return num(std::int64_t(c.instance<ComponentData>()->owned.size()));
    });
    // Checks bounds here directly, since ComponentData has no checkIndex of its own.
    comp.indexedProperty("Components", "Index: Integer", "TComponent", [](NativeCall& c) {
        auto& owned = c.instance<ComponentData>()->owned;
        const std::int64_t i = I(c, 0);
        if (i < 0 || i >= std::int64_t(owned.size()))
            raiseError("EListError", QStringLiteral("List index out of bounds (%1)").arg(i));
        return owned[size_t(i)];
    });
    // Searches only the components this one owns directly, comparing names case-insensitively. It
    // returns the first match, or nil when there is none.
    comp.method("function FindComponent(const AName: String): TComponent", [](NativeCall& c) {
        for (const Value& v : c.instance<ComponentData>()->owned) {
            ObjBox* b = toObject(v);
            if (b && b->instance() &&
                static_cast<ComponentData*>(b->instance())
                        ->name.compare(S(c, 0), Qt::CaseInsensitive) == 0)
                return v;
        }
        return Value::nil();
    });
}

void registerStrings(ScriptRegistry& r) {
    // The enum order gives dupIgnore = 0, dupAccept = 1 and dupError = 2, the values
    // StringListData::duplicates expects.
    r.addEnum("TDuplicates", {"dupIgnore", "dupAccept", "dupError"});
    ScriptClass& s = r.addClass("TStrings", "TPersistent");
    s.constructor("constructor Create",
                  [](NativeCall& c) { return c.cls->wrapOwned(new StringListData); });
    s.method("function Add(const S: String): Integer",
             [](NativeCall& c) { return num(sl(c).add(Sref(c, 0))); });
    s.method("function AddObject(const S: String; AObject: TObject): Integer",
             [](NativeCall& c) { return num(sl(c).add(Sref(c, 0), c.arg(1))); });
    s.method("procedure Append(const S: String)", [](NativeCall& c) {
        sl(c).add(Sref(c, 0));
        return Value();
    });
    // Index may equal Count to append. The index is validated before the sorted check, so a bad
    // index reports EStringListError for bounds first.
    s.method("procedure Insert(Index: Integer; const S: String)", [](NativeCall& c) {
        sl(c).checkIndex(I(c, 0), true);
        if (sl(c).sorted)
            raiseError("EStringListError", "Operation not allowed on sorted list");
        sl(c).insert(int(I(c, 0)), S(c, 1));
        return Value();
    });
    s.method("procedure Delete(Index: Integer)", [](NativeCall& c) {
        sl(c).checkIndex(I(c, 0));
        sl(c).remove(int(I(c, 0)));
        return Value();
    });
    s.method("procedure Clear", [](NativeCall& c) {
        sl(c).clear();
        return Value();
    });
    s.method("function IndexOf(const S: String): Integer",
             [](NativeCall& c) { return num(sl(c).indexOf(S(c, 0))); });
    s.method("function IndexOfName(const Name: String): Integer",
             [](NativeCall& c) { return num(sl(c).indexOfName(S(c, 0))); });
    s.method("function IndexOfObject(AObject: TObject): Integer", [](NativeCall& c) {
        const auto& o = sl(c).objects;
        for (size_t i = 0; i < o.size(); ++i)
            if (valuesEqual(o[i], c.arg(0)))
                return num(std::int64_t(i));
        return num(-1);
    });
    // Swaps strings and objects at the same two indices, keeping the two parallel containers
    // aligned.
    s.method("procedure Exchange(Index1, Index2: Integer)", [](NativeCall& c) {
        StringListData& d = sl(c);
        d.checkIndex(I(c, 0));
        d.checkIndex(I(c, 1));
        d.items.swapItemsAt(int(I(c, 0)), int(I(c, 1)));
        std::swap(d.objects[size_t(I(c, 0))], d.objects[size_t(I(c, 1))]);
        return Value();
    });
    // Both indices must be below the current Count. After the removal, NewIndex is at most the new
    // size, so the insert stays in range. Trace: ["a","b","c"] with Move(0,2) becomes
    // ["b","c","a"].
    s.method("procedure Move(CurIndex, NewIndex: Integer)", [](NativeCall& c) {
        StringListData& d = sl(c);
        d.checkIndex(I(c, 0));
        d.checkIndex(I(c, 1));
        const QString item = d.items[int(I(c, 0))];
        const Value obj = d.objects[size_t(I(c, 0))];
        d.remove(int(I(c, 0)));
        d.insert(int(I(c, 1)), item, obj);
        return Value();
    });
    s.method("procedure AddStrings(Strings: TStrings)", [](NativeCall& c) {
        ObjBox* other = toObject(c.arg(0));
        if (!other || !other->instance())
            raiseError("EAccessViolation", "AddStrings of a nil list");
        // Takes a copy of the source first. If a list is added to itself, the loop walks the
        // snapshot, so the list doubles instead of growing without end.
        const StringListData src = *static_cast<StringListData*>(other->instance());
        // Each string goes through add(), so the target's Sorted and Duplicates rules apply to the
        // incoming items.
        for (int i = 0; i < src.items.size(); ++i)
            sl(c).add(src.items[i], src.objects[size_t(i)]);
        return Value();
    });
    s.method("procedure Assign(Source: TPersistent)", [](NativeCall& c) {
        ObjBox* other = toObject(c.arg(0));
        // Accepts any source whose class has a CommaText member, and reads that source's instance
        // as a StringListData.
        if (!other || !other->instance() || !other->scriptClass()->findMember("CommaText"))
            raiseError("EConvertError", "Cannot assign this object to a string list");
        const StringListData src = *static_cast<StringListData*>(other->instance());
        // Copies only items and objects. The target keeps its own Sorted, Duplicates,
        // CaseSensitive and delimiter settings.
        sl(c).items = src.items;
        sl(c).objects = src.objects;
        return Value();
    });
    // BeginUpdate and EndUpdate do nothing here and return at once.
    s.method("procedure BeginUpdate", [](NativeCall&) { return Value(); });
    s.method("procedure EndUpdate", [](NativeCall&) { return Value(); });
    s.method("procedure LoadFromFile(const FileName: String)", [](NativeCall& c) {
        sl(c).setText(readTextFile(S(c, 0)));
        return Value();
    });
    s.method("procedure SaveToFile(const FileName: String)", [](NativeCall& c) {
        // Writes UTF-8 without a byte order mark, one newline after each item.
        writeTextFile(S(c, 0), sl(c).text());
        return Value();
    });
    // The single-byte variants: Latin-1 on disk; characters outside it are written as '?'.
    s.method("procedure LoadFromFileAnsi(const FileName: String)", [](NativeCall& c) {
        sl(c).setText(QString::fromLatin1(readFileBytes(S(c, 0))));
        return Value();
    });
    s.method("procedure SaveToFileAnsi(const FileName: String)", [](NativeCall& c) {
        writeFileBytes(S(c, 0), sl(c).text().toLatin1());
        return Value();
    });
    s.property("Count", "Integer", [](NativeCall& c) { return num(sl(c).items.size()); });
    s.indexedProperty(
        "Strings", "Index: Integer", "String",
        [](NativeCall& c) {
            sl(c).checkIndex(I(c, 0));
            return str(sl(c).items[int(I(c, 0))]);
        },
        [](NativeCall& c) {
            sl(c).checkIndex(I(c, 0));
            sl(c).items[int(I(c, 0))] = toString(newValue(c));
            return Value();
        },
        true);
    s.indexedProperty(
        "Objects", "Index: Integer", "TObject",
        [](NativeCall& c) {
            sl(c).checkIndex(I(c, 0));
            return sl(c).objects[size_t(I(c, 0))];
        },
        [](NativeCall& c) {
            sl(c).checkIndex(I(c, 0));
            sl(c).objects[size_t(I(c, 0))] = newValue(c);
            return Value();
        });
    // Returns the text before the first separator, or an empty string when the item has none.
    s.indexedProperty("Names", "Index: Integer", "String", [](NativeCall& c) {
        sl(c).checkIndex(I(c, 0));
        return str(sl(c).name(int(I(c, 0))));
    });
    // Everything after the first separator counts as the value, so "a=b=c" gives "b=c".
    s.indexedProperty("ValueFromIndex", "Index: Integer", "String", [](NativeCall& c) {
        sl(c).checkIndex(I(c, 0));
        const QString& item = sl(c).items[int(I(c, 0))];
        const int p = item.indexOf(sl(c).nameValueSeparator);
        return str(p < 0 ? QString() : item.mid(p + 1));
    });
    s.indexedProperty(
        "Values", "const Name: String", "String",
        [](NativeCall& c) {
            const int i = sl(c).indexOfName(S(c, 0));
            // Skips name length plus one character; indexOfName matched an item whose name has the
            // same text as the lookup name.
            return str(i < 0 ? QString() : sl(c).items[i].mid(S(c, 0).size() + 1));
        },
        [](NativeCall& c) {
            StringListData& d = sl(c);
            const QString name = S(c, 0), value = toString(newValue(c));
            const int i = d.indexOfName(name);
            // Assigning an empty value deletes the entry. An existing entry is rewritten using the
            // name as given here; a new one goes through add(), so Sorted and Duplicates apply to
            // it.
            if (value.isEmpty()) {
                if (i >= 0)
                    d.remove(i);
            } else if (i >= 0) {
                d.items[i] = name + d.nameValueSeparator + value;
            } else {
                d.add(name + d.nameValueSeparator + value);
            }
            return Value();
        });
    // A pointer to member lets one getter/setter pair serve all three QChar settings.
    auto charProp = [&](const char* name, QChar StringListData::*field) {
        s.property(
            name, "Char", [field](NativeCall& c) { return str(QString(sl(c).*field)); },
            [field](NativeCall& c) {
                const QString v = toString(newValue(c));
                // Only the first character of the assigned string is stored; an empty string
                // stores a null QChar.
                sl(c).*field = v.isEmpty() ? QChar() : v[0];
                return Value();
            });
    };
    charProp("Delimiter", &StringListData::delimiter);
    charProp("QuoteChar", &StringListData::quoteChar);
    charProp("NameValueSeparator", &StringListData::nameValueSeparator);
    s.property(
        "StrictDelimiter", "Boolean", [](NativeCall& c) { return boolean(sl(c).strictDelimiter); },
        [](NativeCall& c) {
            sl(c).strictDelimiter = toBool(newValue(c));
            return Value();
        });
    s.property(
        "Text", "String", [](NativeCall& c) { return str(sl(c).text()); },
        [](NativeCall& c) {
            sl(c).setText(toString(newValue(c)));
            return Value();
        });
    // CommaText always uses ',' and '"' in non-strict mode, whatever Delimiter, QuoteChar and
    // StrictDelimiter are set to.
    s.property(
        "CommaText", "String",
        [](NativeCall& c) { return str(sl(c).delimited(u',', u'"', false)); },
        [](NativeCall& c) {
            sl(c).setDelimited(toString(newValue(c)), u',', u'"', false);
            return Value();
        });
    s.property(
        "DelimitedText", "String",
        [](NativeCall& c) {
            return str(sl(c).delimited(sl(c).delimiter, sl(c).quoteChar, sl(c).strictDelimiter));
        },
        [](NativeCall& c) {
            StringListData& d = sl(c);
            d.setDelimited(toString(newValue(c)), d.delimiter, d.quoteChar, d.strictDelimiter);
            return Value();
        });

    ScriptClass& list = r.addClass("TStringList", "TStrings");
    list.method("procedure Sort", [](NativeCall& c) {
        sl(c).sort();
        return Value();
    });
    // On a sorted list, Index receives the insertion point even when nothing matches: "d" in
    // ["a","c","e"] gives Index 2 and False. On an unsorted list a miss gives -1.
    list.method("function Find(const S: String; var Index: Integer): Boolean", [](NativeCall& c) {
        bool found = false;
        int at;
        if (sl(c).sorted) {
            at = sl(c).sortedPosition(S(c, 0), &found);
        } else {
            at = sl(c).indexOf(S(c, 0));
            found = at >= 0;
        }
        // Writes the var parameter Index back through the call's argument slot.
        c.arg(1) = num(at);
        return boolean(found);
    });
    list.property(
        "Sorted", "Boolean", [](NativeCall& c) { return boolean(sl(c).sorted); },
        [](NativeCall& c) {
            const bool v = toBool(newValue(c));
            // Sorts only when Sorted goes from false to true. Setting it back to false keeps the
            // current order.
            if (v && !sl(c).sorted)
                sl(c).sort();
            sl(c).sorted = v;
            return Value();
        });
    list.property(
        "Duplicates", "TDuplicates", [](NativeCall& c) { return num(sl(c).duplicates); },
        [](NativeCall& c) {
            sl(c).duplicates = int(toInt(newValue(c)));
            return Value();
        });
    // Re-sorts a sorted list when the comparison changes, because binary search in add() and Find
    // depends on the order under the current compare().
    list.property(
        "CaseSensitive", "Boolean", [](NativeCall& c) { return boolean(sl(c).caseSensitive); },
        [](NativeCall& c) {
            sl(c).caseSensitive = toBool(newValue(c));
            if (sl(c).sorted)
                sl(c).sort();
            return Value();
        });
}

void registerList(ScriptRegistry& r) {
    ScriptClass& l = r.addClass("TList", "TObject");
    l.constructor("constructor Create",
                  [](NativeCall& c) { return c.cls->wrapOwned(new ListData); });
    // Returns the new item's index, which is Count - 1 after the push.
    l.method("function Add(Item: Variant): Integer", [](NativeCall& c) {
        lst(c).items.push_back(c.arg(0));
        return num(std::int64_t(lst(c).items.size()) - 1);
    });
    l.method("function Add2(Item: TObject): integer", [](NativeCall& c) {
        lst(c).items.push_back(c.arg(0));
        return num(std::int64_t(lst(c).items.size()) - 1);
    });
    // Index may equal Count, which appends.
    l.method("procedure Insert(Index: Integer; Item: Variant)", [](NativeCall& c) {
        lst(c).checkIndex(I(c, 0), true);
        lst(c).items.insert(lst(c).items.begin() + I(c, 0), c.arg(1));
        return Value();
    });
    l.method("procedure Delete(Index: Integer)", [](NativeCall& c) {
        lst(c).checkIndex(I(c, 0));
        lst(c).items.erase(lst(c).items.begin() + I(c, 0));
        return Value();
    });
    // Removes only the first item that valuesEqual matches and returns its former index, or -1
    // when nothing matched.
    l.method("function Remove(Item: Variant): Integer", [](NativeCall& c) {
        auto& items = lst(c).items;
        for (size_t i = 0; i < items.size(); ++i)
            if (valuesEqual(items[i], c.arg(0))) {
                items.erase(items.begin() + long(i));
                return num(std::int64_t(i));
            }
        return num(-1);
    });
    l.method("function IndexOf(Item: Variant): Integer", [](NativeCall& c) {
        const auto& items = lst(c).items;
        for (size_t i = 0; i < items.size(); ++i)
            if (valuesEqual(items[i], c.arg(0)))
                return num(std::int64_t(i));
        return num(-1);
    });
    l.method("procedure Clear", [](NativeCall& c) {
        lst(c).items.clear();
        return Value();
    });
    l.method("procedure Exchange(Index1, Index2: Integer)", [](NativeCall& c) {
        lst(c).checkIndex(I(c, 0));
        lst(c).checkIndex(I(c, 1));
        std::swap(lst(c).items[size_t(I(c, 0))], lst(c).items[size_t(I(c, 1))]);
        return Value();
    });
    // checkIndex(0) raises EListError on an empty list, so front() and back() are only reached
    // when there is an item.
    l.method("function First: Variant", [](NativeCall& c) {
        lst(c).checkIndex(0);
        return lst(c).items.front();
    });
    l.method("function Last: Variant", [](NativeCall& c) {
        lst(c).checkIndex(0);
        return lst(c).items.back();
    });
    l.property("Count", "Integer",
               [](NativeCall& c) { return num(std::int64_t(lst(c).items.size())); });
    l.indexedProperty(
        "Items", "Index: Integer", "Variant",
        [](NativeCall& c) {
            lst(c).checkIndex(I(c, 0));
            return lst(c).items[size_t(I(c, 0))];
        },
        [](NativeCall& c) {
            lst(c).checkIndex(I(c, 0));
            lst(c).items[size_t(I(c, 0))] = newValue(c);
            return Value();
        },
        true);
}

} // namespace

// Registers TComponent, then TStrings and TStringList, then TList into the given registry.
void installListClasses(ScriptRegistry& r) {
    registerComponent(r);
    registerStrings(r);
    registerList(r);
}

} // namespace orv::script
