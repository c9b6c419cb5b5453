// The data-access classes scripts use: TDataSet with TField and TFields over the rows of one
// query, TParam/TParams with real bound parameters, the SQLite connection (TSQLConnection,
// TDBXSqliteTransaction) and the MySQL classes TMyConnection and TMyQuery.
#include "script/api/ApiParts.h"
#include "script/api/DataClasses.h"
#include "script/api/DataSetData.h"

#include "core/rtl/RtlDateTime.h"
#include "db/DatabaseSession.h"
#include "db/Dialect.h"
#include "script/stdlib/StandardLibrary.h"

#include <QIODevice>

namespace orv::scriptapi {

namespace {

// Raises EDatabaseError and never returns, which lets read-only setters and failed lookups end
// without a return value.
[[noreturn]] void dbError(const QString& message) {
    script::raiseError("EDatabaseError", message);
}

// Each accessor assumes the call is on the matching class (TDataSet, TField, TParam or TParams)
// and casts its instance accordingly.
DataSetObj& ds(const NativeCall& c) {
    return *c.instance<DataSetObj>();
}
// Close and Active := False replace data instead of clearing it, so this reference is meant only
// for the current call.
DataSetRows& rows(const NativeCall& c) {
    return *ds(c).data;
}
FieldObj& field(const NativeCall& c) {
    return *c.instance<FieldObj>();
}
// The TParam and TParams wrappers hold shared pointers, so a TParam taken from a TParams keeps its
// ParamData alive after the list is cleared.
ParamData& param(const NativeCall& c) {
    return *c.instance<ParamRef>()->p;
}
ParamsObj& params(const NativeCall& c) {
    return *c.instance<ParamsRef>()->p;
}

// The field keeps the rows object it was made from, not the data set. After Close or a new query
// run replaces the data set's rows, an old field still reads the old ones.
Value makeField(const ScriptRegistry& r, const std::shared_ptr<DataSetRows>& d, int column) {
    auto* f = new FieldObj{d, column};
    return r.findClass("TField")->wrapOwned(f);
}

// Unknown names raise here; FindField returns nil for them instead.
Value fieldByName(const ScriptRegistry& r, const std::shared_ptr<DataSetRows>& d,
                  const QString& name) {
    const int i = d->columnIndex(name);
    if (i < 0)
        dbError(QStringLiteral("Field '%1' not found").arg(name));
    return makeField(r, d, i);
}

SqlValue fieldValue(const FieldObj& f) {
    return f.data->value(f.column);
}

// Date-times of SQLite arrive as text; MySQL sends them typed.
double fieldDateTime(const SqlValue& v) {
    if (v.kind() == SqlValue::Kind::DateTime)
        return v.toDateTimeDays();
    if (v.kind() == SqlValue::Kind::Text)
        return ParseStoredDateTime(v.toText());
    return v.toDouble();
}

// Serves as the setter of TField's value properties, so any assignment by a script raises instead
// of changing the row.
[[noreturn]] void readOnlyField() {
    dbError(QStringLiteral("Cannot modify a read-only dataset"));
}

void registerDataSet(ScriptRegistry& r) {
    const ScriptRegistry* reg = &r;
    ScriptClass& d = r.addClass("TDataSet", "TComponent");
    // Turns a DataSetRows navigation member into a script procedure; nav(&DataSetRows::next) makes
    // Next.
    auto nav = [](void (DataSetRows::*fn)()) {
        return [fn](NativeCall& c) {
            (rows(c).*fn)();
            return Value();
        };
    };
    d.method("procedure First", nav(&DataSetRows::first));
    d.method("procedure Last", nav(&DataSetRows::last));
    d.method("procedure Next", nav(&DataSetRows::next));
    d.method("procedure Prior", nav(&DataSetRows::prior));
    // Only marks the rows active and runs no SQL; TMyQuery registers its own Open that runs its
    // query.
    d.method("procedure Open", [](NativeCall& c) {
        rows(c).active = true;
        return Value();
    });
    // Swaps in a new empty rows object instead of emptying the old one, so TField and TFields
    // objects made earlier keep their rows.
    d.method("procedure Close", [](NativeCall& c) {
        ds(c).data = std::make_shared<DataSetRows>();
        return Value();
    });
    d.method("function FieldByName(const FieldName: string): TField",
             [reg](NativeCall& c) { return fieldByName(*reg, ds(c).data, S(c, 0)); });
    d.method("function FindField(const FieldName: string): TField", [reg](NativeCall& c) {
        const int i = rows(c).columnIndex(S(c, 0));
        return i < 0 ? Value::nil() : makeField(*reg, ds(c).data, i);
    });
    // Appends each column name by calling the list's own Add method, so any script TStrings object
    // can receive them.
    d.method("procedure GetFieldNames(List: TStrings)", [](NativeCall& c) {
        for (const QString& n : rows(c).columns)
            callMember(c.arg(0), "Add", {str(n)});
        return Value();
    });
    d.method("function IsEmpty: Boolean",
             [](NativeCall& c) { return boolean(rows(c).rows.empty()); });
    d.property("Eof", "Boolean", [](NativeCall& c) { return boolean(rows(c).eof); });
    d.property("Bof", "Boolean", [](NativeCall& c) { return boolean(rows(c).bof); });
    d.property("RecordCount", "Integer",
               [](NativeCall& c) { return num(std::int64_t(rows(c).rows.size())); });
    // pos is zero-based, so the first row reads as RecNo 1, and an empty set gives 0 whatever pos
    // holds.
    d.property("RecNo", "Integer",
               [](NativeCall& c) { return num(rows(c).rows.empty() ? 0 : rows(c).pos + 1); });
    d.property("FieldCount", "Integer", [](NativeCall& c) { return num(rows(c).columns.size()); });
    // Setting False works like Close. Setting True changes nothing, so a query is run through its
    // Open or Execute.
    d.property(
        "Active", "Boolean", [](NativeCall& c) { return boolean(rows(c).active); },
        [](NativeCall& c) {
            if (!B(c, 0))
                ds(c).data = std::make_shared<DataSetRows>();
            return Value();
        });
    // The TFields object shares the current rows; it does not follow a later Close.
    d.property("Fields", "TFields", [reg](NativeCall& c) {
        return reg->findClass("TFields")->wrapOwned(new FieldsObj{ds(c).data});
    });
}

void registerField(ScriptRegistry& r) {
    ScriptClass& f = r.addClass("TField", "TComponent");
    // readOnlyField never returns, so this lambda needs no return statement despite its Value
    // result.
    auto ro = [](NativeCall&) -> Value { readOnlyField(); };
    // QStringList::value gives an empty string for an index out of range, so a bad column reads as
    // an empty name.
    f.property("FieldName", "String",
               [](NativeCall& c) { return str(field(c).data->columns.value(field(c).column)); });
    f.property("DisplayName", "String",
               [](NativeCall& c) { return str(field(c).data->columns.value(field(c).column)); });
    f.property("Index", "Integer", [](NativeCall& c) { return num(field(c).column); });
    f.property(
        "AsString", "String", [](NativeCall& c) { return str(fieldValue(field(c)).toText()); }, ro);
    f.property("DisplayText", "String",
               [](NativeCall& c) { return str(fieldValue(field(c)).toText()); });
    f.property(
        "Text", "String", [](NativeCall& c) { return str(fieldValue(field(c)).toText()); }, ro);
    f.property(
        "AsInteger", "Integer", [](NativeCall& c) { return num(fieldValue(field(c)).toInt64()); },
        ro);
    f.property(
        "AsLargeInt", "Int64", [](NativeCall& c) { return num(fieldValue(field(c)).toInt64()); },
        ro);
    f.property(
        "AsFloat", "Double", [](NativeCall& c) { return flt(fieldValue(field(c)).toDouble()); },
        ro);
    f.property(
        "AsCurrency", "Currency",
        [](NativeCall& c) { return flt(fieldValue(field(c)).toDouble()); }, ro);
    // Text is trimmed and then counts as true when it equals "true" in any case or parses as a
    // non-zero integer: " 5 " is true, while "yes" and "0" are false. Other kinds are true when
    // non-zero as integers.
    f.property(
        "AsBoolean", "Boolean",
        [](NativeCall& c) {
            const SqlValue v = fieldValue(field(c));
            if (v.kind() == SqlValue::Kind::Text) {
                const QString t = v.toText().trimmed();
                return boolean(t.compare("true", Qt::CaseInsensitive) == 0 || t.toLongLong() != 0);
            }
            return boolean(v.toInt64() != 0);
        },
        ro);
    f.property(
        "AsDateTime", "TDateTime",
        [](NativeCall& c) { return flt(fieldDateTime(fieldValue(field(c)))); }, ro);
    f.property(
        "AsVariant", "Variant", [](NativeCall& c) { return toScriptValue(fieldValue(field(c))); },
        ro);
    f.property(
        "Value", "Variant", [](NativeCall& c) { return toScriptValue(fieldValue(field(c))); }, ro);
    f.property("IsNull", "Boolean",
               [](NativeCall& c) { return boolean(fieldValue(field(c)).isNull()); });
    // The length in bytes of the value's byte form, whether it is text or a blob.
    f.property("Size", "Integer",
               [](NativeCall& c) { return num(fieldValue(field(c)).toBytes().size()); });
    f.method("function IsBlob: Boolean", [](NativeCall& c) {
        return boolean(fieldValue(field(c)).kind() == SqlValue::Kind::Blob);
    });
}

void registerFields(ScriptRegistry& r) {
    const ScriptRegistry* reg = &r;
    ScriptClass& f = r.addClass("TFields", "TObject");
    auto data = [](const NativeCall& c) { return c.instance<FieldsObj>()->data; };
    // Range-checked against the column count; Fields[2] on a two-column set raises EListError
    // naming index 2.
    f.indexedProperty(
        "Fields", "Index: Integer", "TField",
        [reg, data](NativeCall& c) {
            const auto d = data(c);
            if (I(c, 0) < 0 || I(c, 0) >= d->columns.size())
                script::raiseError("EListError",
                                   QStringLiteral("List index out of bounds (%1)").arg(I(c, 0)));
            return makeField(*reg, d, int(I(c, 0)));
        },
        {}, true);
    f.property("Count", "Integer", [data](NativeCall& c) { return num(data(c)->columns.size()); });
    // Counts from 1 and returns nil when out of range: FieldByNumber(1) is column 0, and
    // FieldByNumber(0) is nil.
    f.method("function FieldByNumber(FieldNo: Integer): TField", [reg, data](NativeCall& c) {
        const auto d = data(c);
        const std::int64_t n = I(c, 0);
        return n >= 1 && n <= d->columns.size() ? makeField(*reg, d, int(n - 1)) : Value::nil();
    });
    f.method("function FieldByName(const FieldName: string): TField",
             [reg, data](NativeCall& c) { return fieldByName(*reg, data(c), S(c, 0)); });
}

// Turns a script date-time in days into text in the given Qt format, via rtl::ToQDateTime.
QString sqlDateTimeText(double days, const char* format) {
    return rtl::ToQDateTime(days).toString(QString::fromLatin1(format));
}

void registerParams(ScriptRegistry& r) {
    const ScriptRegistry* reg = &r;
    r.addEnum("TFieldType",
              {"ftUnknown",  "ftString",      "ftSmallint", "ftInteger",   "ftWord",
               "ftBoolean",  "ftFloat",       "ftCurrency", "ftBCD",       "ftDate",
               "ftTime",     "ftDateTime",    "ftBytes",    "ftVarBytes",  "ftAutoInc",
               "ftBlob",     "ftMemo",        "ftGraphic",  "ftFmtMemo",   "ftParadoxOle",
               "ftDBaseOle", "ftTypedBinary", "ftCursor",   "ftFixedChar", "ftWideString",
               "ftLargeint", "ftADT",         "ftArray",    "ftReference", "ftDataSet",
               "ftOraBlob",  "ftOraClob",     "ftVariant",  "ftInterface", "ftIDispatch",
               "ftGuid",     "ftTimeStamp",   "ftFMTBcd"});
    r.addEnum("TParamType", {"ptUnknown", "ptInput", "ptOutput", "ptInputOutput", "ptResult"});

    ScriptClass& p = r.addClass("TParam", "TPersistent");
    // Wraps a conversion into a setter that stores the converted value and marks the parameter
    // bound. Every typed write goes through it, while Name leaves bound alone.
    auto setter = [](auto convert) {
        return [convert](NativeCall& c) {
            ParamData& d = param(c);
            d.value = convert(newValue(c));
            d.bound = true;
            return Value();
        };
    };
    // AsString and Text share this getter; both read the stored value as text, whatever type it
    // holds.
    auto text = [](const NativeCall& c) { return str(param(c).value.toString()); };
    p.property(
        "Name", "String", [](NativeCall& c) { return str(param(c).name); },
        [](NativeCall& c) {
            param(c).name = S(c, 0);
            return Value();
        });
    p.property("AsString", "String", text,
               setter([](const Value& v) { return QVariant(script::toString(v)); }));
    p.property("Text", "String", text,
               setter([](const Value& v) { return QVariant(script::toString(v)); }));
    p.property(
        "AsInteger", "Integer", [](NativeCall& c) { return num(param(c).value.toLongLong()); },
        setter([](const Value& v) { return QVariant(qint64(script::toInt(v))); }));
    p.property(
        "AsFloat", "Double", [](NativeCall& c) { return flt(param(c).value.toDouble()); },
        setter([](const Value& v) { return QVariant(script::toFloat(v)); }));
    p.property(
        "AsCurrency", "Currency", [](NativeCall& c) { return flt(param(c).value.toDouble()); },
        setter([](const Value& v) { return QVariant(script::toFloat(v)); }));
    // Stored as the integer 1 or 0, so Value afterwards reads back a number, not a Boolean.
    p.property(
        "AsBoolean", "Boolean", [](NativeCall& c) { return boolean(param(c).value.toBool()); },
        setter([](const Value& v) { return QVariant(qint64(script::toBool(v) ? 1 : 0)); }));
    // Dates travel as the SQL date text the rest of the runtime writes.
    p.property(
        "AsDateTime", "TDateTime",
        [](NativeCall& c) { return flt(ParseStoredDateTime(param(c).value.toString())); },
        setter([](const Value& v) {
            return QVariant(sqlDateTimeText(script::toFloat(v), "yyyy-MM-dd HH:mm:ss.zzz"));
        }));
    p.property(
        "AsDate", "TDateTime",
        [](NativeCall& c) { return flt(ParseStoredDateTime(param(c).value.toString())); },
        setter([](const Value& v) {
            return QVariant(sqlDateTimeText(script::toFloat(v), "yyyy-MM-dd"));
        }));
    p.property(
        "AsTime", "TDateTime",
        [](NativeCall& c) {
            // The stored text holds only a time, so a fixed date is put before it to give
            // ParseStoredDateTime a full date-time text.
            return flt(ParseStoredDateTime("1899-12-30 " + param(c).value.toString()));
        },
        setter([](const Value& v) {
            return QVariant(sqlDateTimeText(script::toFloat(v), "HH:mm:ss.zzz"));
        }));
    // Only 64-bit integers and doubles keep their type. Anything else, including bytes from
    // LoadFromStream and dates stored as text, comes back as a string, and an invalid or null
    // value gives null.
    p.property(
        "Value", "Variant",
        [](NativeCall& c) {
            const QVariant& v = param(c).value;
            if (!v.isValid() || v.isNull())
                return Value::null();
            if (v.typeId() == QMetaType::LongLong)
                return num(v.toLongLong());
            if (v.typeId() == QMetaType::Double)
                return flt(v.toDouble());
            return str(v.toString());
        },
        setter([](const Value& v) {
            // Null and empty values become an invalid QVariant, which IsNull then reports as null;
            // Booleans are stored as the integers 1 and 0.
            if (v.isNull() || v.isEmpty())
                return QVariant();
            if (v.isInt() || v.isBool())
                return QVariant(qint64(script::toInt(v)));
            if (v.isFloat())
                return QVariant(v.rawFloat());
            return QVariant(script::toString(v));
        }));
    p.property("IsNull", "Boolean", [](NativeCall& c) {
        return boolean(!param(c).value.isValid() || param(c).value.isNull());
    });
    p.property(
        "Bound", "Boolean", [](NativeCall& c) { return boolean(param(c).bound); },
        [](NativeCall& c) {
            param(c).bound = B(c, 0);
            return Value();
        });
    // Resets the value only; Bound keeps its state.
    p.method("procedure Clear", [](NativeCall& c) {
        param(c).value = QVariant();
        return Value();
    });
    // The stream is rewound and read to its end, so its position before the call does not matter;
    // the BlobType argument is not read.
    p.method("procedure LoadFromStream(Stream: TStream; BlobType: integer)", [](NativeCall& c) {
        QIODevice* dev = script::scriptStreamDevice(c.arg(0));
        if (!dev)
            script::raiseError("EAccessViolation", "Access violation: object is nil");
        dev->seek(0);
        param(c).value = QVariant(dev->readAll());
        param(c).bound = true;
        return Value();
    });

    ScriptClass& ps = r.addClass("TParams", "TPersistent");
    auto wrapParam = [reg](const std::shared_ptr<ParamData>& d) {
        return reg->findClass("TParam")->wrapOwned(new ParamRef{d});
    };
    // A TParams made by its own constructor has no sync function and is used as it is. For a
    // TMyQuery's list, sync first takes the names from the current SQL.
    auto synced = [](const NativeCall& c) -> ParamsObj& {
        ParamsObj& o = params(c);
        if (o.sync)
            o.sync();
        return o;
    };
    ps.constructor("constructor Create(Owner: TPersistent)", [](NativeCall& c) {
        return c.cls->wrapOwned(new ParamsRef{std::make_shared<ParamsObj>()});
    });
    // Only the name argument is read; the new parameter is appended to the list and returned
    // wrapped.
    ps.method("function CreateParam(FldType: TFieldType; const ParamName: string; ParamType: "
              "TParamType): TParam",
              [wrapParam](NativeCall& c) {
                  auto d = std::make_shared<ParamData>();
                  d->name = S(c, 1);
                  params(c).items.push_back(d);
                  return wrapParam(d);
              });
    ps.method("function ParamByName(const Value: string): TParam",
              [wrapParam, synced](NativeCall& c) {
                  auto d = synced(c).find(S(c, 0));
                  if (!d)
                      dbError(QStringLiteral("Parameter '%1' not found").arg(S(c, 0)));
                  return wrapParam(d);
              });
    ps.method("function FindParam(const Value: string): TParam",
              [wrapParam, synced](NativeCall& c) {
                  auto d = synced(c).find(S(c, 0));
                  return d ? wrapParam(d) : Value::nil();
              });
    ps.method("procedure Clear", [](NativeCall& c) {
        params(c).items.clear();
        return Value();
    });
    ps.property("Count", "Integer",
                [synced](NativeCall& c) { return num(std::int64_t(synced(c).items.size())); });
    // The range is checked after syncing, so indexes refer to the parameters of the current SQL.
    ps.indexedProperty(
        "Items", "Index: Integer", "TParam",
        [wrapParam, synced](NativeCall& c) {
            ParamsObj& o = synced(c);
            if (I(c, 0) < 0 || I(c, 0) >= std::int64_t(o.items.size()))
                script::raiseError("EListError",
                                   QStringLiteral("List index out of bounds (%1)").arg(I(c, 0)));
            return wrapParam(o.items[size_t(I(c, 0))]);
        },
        {}, true);
    // Has no members of its own; TMyQuery.Params returns this type, which inherits everything from
    // TParams.
    r.addClass("TDAParams", "TParams");
}

} // namespace

// A property is read when no arguments are given and written when some are, while an indexed
// property is always read, taking the arguments as indexes; anything else is called as a method.
// For example, callMember(list, "Text") reads the text, and callMember(list, "Add", {str(n)})
// calls Add.
Value callMember(const Value& object, const QString& name, std::vector<Value> args) {
    ObjBox* box = script::toObject(object);
    if (!box)
        script::raiseError("EAccessViolation", "Access violation: object is nil");
    // A missing member raises with the class and member name in the message.
    const script::ClassMember* m = box->scriptClass()->findMember(name);
    if (!m)
        script::raiseError(
            QStringLiteral("%1 has no member %2").arg(box->scriptClass()->name(), name));
    NativeCall nc;
    nc.self = box;
    nc.cls = box->scriptClass();
    // nc.args points into args, which stays alive for the whole call because it is this function's
    // own parameter.
    nc.args = args.data();
    nc.argc = int(args.size());
    if (m->kind == script::ClassMember::Property || m->kind == script::ClassMember::IndexedProperty)
        return args.empty() || m->kind == script::ClassMember::IndexedProperty ? m->get(nc)
                                                                               : m->set(nc);
    return m->call(nc);
}

// Wraps the rows as a plain TDataSet, which has no SQL of its own to run.
Value newDataSet(const ScriptRegistry& r, std::shared_ptr<DataSetRows> rows) {
    auto* d = new DataSetObj;
    d->data = std::move(rows);
    return r.findClass("TDataSet")->wrapOwned(d);
}

// TDataSet is registered before installConnectionClasses, whose TCustomMyDataSet derives from it.
// TParam and TDAParams are also in place before any TMyQuery looks them up by name.
void installDataClasses(ScriptRegistry& r) {
    registerDataSet(r);
    registerField(r);
    registerFields(r);
    registerParams(r);
    installConnectionClasses(r);
}

} // namespace orv::scriptapi
