// The connection classes: TSQLConnection over the project's SQLite connection, the SQLite
// transaction object, and TMyConnection / TMyQuery for MySQL servers of the script's choice.
#include "script/api/ApiParts.h"
#include "script/api/DataClasses.h"
#include "script/api/DataSetData.h"

#include "db/DatabaseSession.h"
#include "db/MySqlConnection.h"

namespace orv::scriptapi {

namespace {

// Raises the script-level EDatabaseError with the given text. Being [[noreturn]], callers can put
// it in an if branch and carry on as if the check had passed.
[[noreturn]] void dbError(const QString& message) {
    script::raiseError("EDatabaseError", message);
}

// The settings of TMyConnection.Options. The connection always speaks utf8mb4 (which holds
// every character the other sets hold); the values are kept for scripts that read them back.
struct MyOptionsObj {
    QString charset = QStringLiteral("utf8mb4");
    bool useUnicode = true;
    bool compress = false;
    int protocol = 0; // TMyProtocol; only TCP (and the default) is spoken
};

// State behind one script TMyConnection. Every member works through conn, own keeps a connection
// made by Create alive, and options holds the settings handed to connectTo on each connect.
struct MyConnObj {
    std::unique_ptr<MySqlConnection> own; // empty for the run's own connection
    MySqlConnection* conn = nullptr;
    // Read only when Connect or Connected := True calls connectTo, so a Server or Port change on
    // an open connection takes effect at the next connect.
    MySqlOptions options;
    // Both LoginPrompt spellings read and write this flag; nothing else here uses it.
    bool loginPrompt = false;
    // Shared with every TMyConnectionOptions view the Options property hands out, so writes
    // through any view land here. A view keeps these settings alive even after the connection
    // object is gone.
    std::shared_ptr<MyOptionsObj> extra = std::make_shared<MyOptionsObj>();
};

// Declared ahead because MyQueryObj::open calls it before its definition; the elaborated class
// specifier also declares MyQueryObj at this point.
void executeQuery(class MyQueryObj& q);

// The object behind a script TMyQuery. It is wrapped as a DataSetObj, so the inherited TDataSet
// members work on the rows in data, while SQL, Params and Connection live here.
class MyQueryObj final : public DataSetObj {
public:
    // Runs the SQL only when the data set is not active, so an open query keeps its rows and
    // position. The script methods Execute, ExecSQL and Open below call executeQuery directly and
    // always run again.
    void open() override {
        if (!data->active)
            executeQuery(*this);
    }
    // When nil, executeQuery falls back to the session's MySQL connection.
    Value connection;                                       // a TMyConnection, or nil
    // Held through a shared_ptr so the params' sync function can watch it through a weak_ptr.
    std::shared_ptr<Value> sql = std::make_shared<Value>(); // a TStringList
    std::shared_ptr<ParamsObj> params = std::make_shared<ParamsObj>();
};

// Valid only for calls on TMyConnection objects, whose instance is a MyConnObj.
MyConnObj& myConn(const NativeCall& c) {
    return *c.instance<MyConnObj>();
}
// Goes through DataSetObj because the constructor wraps the query as a DataSetObj pointer; the
// downcast holds only for TMyQuery instances.
MyQueryObj& myQuery(const NativeCall& c) {
    return static_cast<MyQueryObj&>(*c.instance<DataSetObj>());
}

// callMember with no arguments reads a property, so this returns the list's Text without setting
// it.
QString sqlText(const Value& list) {
    return script::toString(callMember(list, "Text"));
}

// Runs the query's SQL with its parameters bound; a statement without rows leaves an empty,
// open data set.
void executeQuery(MyQueryObj& q) {
    // The parameter names are taken from the current SQL on every run, so placeholders added or
    // removed since the last run are in place before binding.
    const QString text = sqlText(*q.sql);
    q.params->setNames(parameterNames(text));
    // A nil Connection gives nullptr here, while an object of another class raises EInvalidCast.
    MySqlConnection* conn = myConnectionOf(q.connection);
    if (!conn)
        conn = &databaseSession().mysql();
    auto rs = conn->query(text, q.params->toSqlParams());
    // A null result is either an error or a statement that returns no rows. The two are told apart
    // only by comparing the connection's last error with kNoResultSetMessage.
    if (!rs) {
        if (conn->lastError() != QLatin1String(kNoResultSetMessage))
            dbError(conn->lastError());
        // A new empty rows object replaces the old one, so fields taken from the earlier result
        // keep reading those rows.
        q.data = std::make_shared<DataSetRows>();
        q.data->active = true;
        return;
    }
    QString error;
    // q.data is assigned before the error check, so whatever readAllRows returned is in place when
    // the error is raised.
    q.data = readAllRows(*rs, &error);
    if (!error.isEmpty())
        dbError(error);
}

// TCustomConnection is added here, and registerMySql later derives TCustomDAConnection from it.
void registerSqlite(ScriptRegistry& r) {
    r.addClass("TCustomConnection", "TComponent");
    ScriptClass& s = r.addClass("TSQLConnection", "TCustomConnection");
    s.method("function Execute(const SQL: string; Params: TParams): Integer", [](NativeCall& c) {
        auto* conn = c.instance<Connection>();
        SqlParams bound;
        // A nil Params argument, or a TParams whose object has been freed, leaves bound empty, so
        // the statement runs without parameters.
        if (ObjBox* box = script::toObject(c.arg(1)); box && box->instance())
            bound = static_cast<ParamsRef*>(box->instance())->p->toSqlParams();
        if (!conn->execute(S(c, 0), bound))
            dbError(conn->lastError());
        // For other engines no affected-row count is asked for, and Execute returns 0.
        if (conn->engine() != DbEngine::Sqlite)
            return num(0);
        // SQLite's changes() gives the rows changed by the latest INSERT, UPDATE or DELETE on this
        // connection; an UPDATE touching 3 rows makes Execute return 3.
        return num(conn->scalar(QStringLiteral("SELECT changes()")).toInt64());
    });
    // There is no setter, so scripts can only read whether the shared connection is open.
    s.property("Connected", "Boolean",
               [](NativeCall& c) { return boolean(c.instance<Connection>()->isOpen()); });
    r.addClass("TDBXTransaction", "TObject");
    r.addClass("TDBXSqliteTransaction", "TDBXTransaction");
}

// The getters capture reg and look classes up by name when called, so they can refer to
// TStringList, TDAParams and TParam whatever order those were registered in.
void registerMySql(ScriptRegistry& r) {
    const ScriptRegistry* reg = &r;
    r.addClass("TCustomDAConnection", "TCustomConnection");
    r.addClass("TCustomMyConnection", "TCustomDAConnection");
    r.addClass("TCustomMyConnectionOptions", "TPersistent");
    ScriptClass& o = r.addClass("TMyConnectionOptions", "TCustomMyConnectionOptions");
    // The Options wrapper's instance is a shared_ptr to the connection's MyOptionsObj (see the
    // Options property); get() yields the settings it shares.
    auto opt = [](const NativeCall& c) {
        return c.instance<std::shared_ptr<MyOptionsObj>>()->get();
    };
    o.property(
        "Charset", "String", [opt](NativeCall& c) { return str(opt(c)->charset); },
        [opt](NativeCall& c) {
            opt(c)->charset = toString(newValue(c));
            return Value();
        });
    o.property(
        "UseUnicode", "Boolean", [opt](NativeCall& c) { return boolean(opt(c)->useUnicode); },
        [opt](NativeCall& c) {
            opt(c)->useUnicode = toBool(newValue(c));
            return Value();
        });
    o.property(
        "Compress", "Boolean", [opt](NativeCall& c) { return boolean(opt(c)->compress); },
        [opt](NativeCall& c) {
            opt(c)->compress = toBool(newValue(c));
            return Value();
        });
    o.property(
        "Protocol", "TMyProtocol", [opt](NativeCall& c) { return num(opt(c)->protocol); },
        [opt](NativeCall& c) {
            opt(c)->protocol = int(toInt(newValue(c)));
            return Value();
        });
    r.addClass("TMyConnectionSSLOptions", "TPersistent");

    ScriptClass& m = r.addClass("TMyConnection", "TCustomMyConnection");
    m.constructor("constructor Create(AOwner: TComponent)", [](NativeCall& c) {
        // Create makes a private MySqlConnection and points conn at it, so later members need not
        // tell owned connections from the session one.
        auto* o = new MyConnObj;
        o->own = std::make_unique<MySqlConnection>();
        o->conn = o->own.get();
        return c.cls->wrapOwned(o);
    });
    // Calls connectTo even when the connection is already open, unlike Connected := True. A
    // failure raises with the connection's own error text.
    m.method("procedure Connect", [](NativeCall& c) {
        MyConnObj& o = myConn(c);
        if (!o.conn->connectTo(o.options))
            dbError(o.conn->lastError());
        return Value();
    });
    m.method("procedure Disconnect", [](NativeCall& c) {
        myConn(c).conn->close();
        return Value();
    });
    // Runs the text without parameters and keeps no result; a failure raises EDatabaseError.
    m.method("procedure ExecSQL(const SQL: string)", [](NativeCall& c) {
        MySqlConnection& conn = *myConn(c).conn;
        if (!conn.execute(S(c, 0)))
            dbError(conn.lastError());
        return Value();
    });
    // Builds a getter and setter pair for one QString field of MySqlOptions from a pointer to
    // member; &MySqlOptions::server gives the Server property.
    auto text = [](QString MySqlOptions::*field) {
        return std::make_pair([field](NativeCall& c) { return str(myConn(c).options.*field); },
                              [field](NativeCall& c) {
                                  myConn(c).options.*field = toString(newValue(c));
                                  return Value();
                              });
    };
    // Registers four String properties backed by options; Username maps to the field user.
    for (auto [name, field] :
         {std::pair{"Server", &MySqlOptions::server}, std::pair{"Username", &MySqlOptions::user},
          std::pair{"Password", &MySqlOptions::password},
          std::pair{"Database", &MySqlOptions::database}}) {
        auto [get, set] = text(field);
        m.property(name, "String", get, set);
    }
    m.property(
        "Port", "Integer", [](NativeCall& c) { return num(myConn(c).options.port); },
        [](NativeCall& c) {
            myConn(c).options.port = int(toInt(newValue(c)));
            return Value();
        });
    // Setting False closes the connection. Setting True connects only when it is not open, so a
    // second True does not reconnect.
    m.property(
        "Connected", "Boolean", [](NativeCall& c) { return boolean(myConn(c).conn->isOpen()); },
        [](NativeCall& c) {
            MyConnObj& o = myConn(c);
            if (!toBool(newValue(c)))
                o.conn->close();
            else if (!o.conn->isOpen() && !o.conn->connectTo(o.options))
                dbError(o.conn->lastError());
            return Value();
        });
    m.property(
        "ConnectionTimeout", "Integer",
        [](NativeCall& c) { return num(myConn(c).options.connectTimeoutSeconds); },
        [](NativeCall& c) {
            myConn(c).options.connectTimeoutSeconds = int(toInt(newValue(c)));
            return Value();
        });
    // There is no setter; each read makes a new wrapper holding its own shared_ptr to extra.
    m.property("Options", "TMyConnectionOptions", [reg](NativeCall& c) {
        // A view of the connection's own settings: it shares them, so nothing is copied.
        return reg->findClass("TMyConnectionOptions")
            ->wrapOwned(new std::shared_ptr<MyOptionsObj>(myConn(c).extra));
    });
    // Both spellings get identical getters and setters on the same flag.
    for (const char* name : {"LoginPromt", "LoginPrompt"})
        m.property(
            name, "Boolean", [](NativeCall& c) { return boolean(myConn(c).loginPrompt); },
            [](NativeCall& c) {
                myConn(c).loginPrompt = toBool(newValue(c));
                return Value();
            });

    r.addClass("TCustomMyDataSet", "TDataSet");
    ScriptClass& q = r.addClass("TMyQuery", "TCustomMyDataSet");
    // The SQL list is made by calling TStringList's own Create member with an empty call, so it is
    // an ordinary script string list.
    q.constructor("constructor Create(AOwner: TComponent)", [reg](NativeCall& c) {
        auto* o = new MyQueryObj;
        const ScriptClass* listClass = reg->findClass("TStringList");
        NativeCall make;
        make.cls = listClass;
        *o->sql = listClass->findMember("Create")->call(make);
        // The parameter list follows the SQL text whenever the script looks at it.
        o->params->sync = [weak = std::weak_ptr<Value>(o->sql), params = o->params.get()] {
            if (auto sql = weak.lock())
                params->setNames(parameterNames(sqlText(*sql)));
        };
        // Wrapped as DataSetObj so that instance<DataSetObj>, in the TDataSet members and in
        // myQuery, reads back the same pointer type.
        return c.cls->wrapOwned(static_cast<DataSetObj*>(o));
    });
    // All three names run the query again, even on an active data set.
    for (const char* name : {"procedure Execute", "procedure ExecSQL", "procedure Open"})
        q.method(name, [](NativeCall& c) {
            executeQuery(myQuery(c));
            return Value();
        });
    q.property("SQL", "TStrings", [](NativeCall& c) { return *myQuery(c).sql; });
    // The TDAParams wrapper shares params with the query, so values set through it are the ones
    // executeQuery binds.
    q.property("Params", "TDAParams", [reg](NativeCall& c) {
        return reg->findClass("TDAParams")->wrapOwned(new ParamsRef{myQuery(c).params});
    });
    q.method("function ParamByName(const Value: string): TParam", [reg](NativeCall& c) {
        MyQueryObj& o = myQuery(c);
        // Syncing first lets a parameter named in SQL that was just written be found before any
        // run.
        o.params->sync();
        auto p = o.params->find(S(c, 0));
        if (!p)
            dbError(QStringLiteral("Parameter '%1' not found").arg(S(c, 0)));
        return reg->findClass("TParam")->wrapOwned(new ParamRef{p});
    });
    q.property(
        "Connection", "TMyConnection", [](NativeCall& c) { return myQuery(c).connection; },
        [](NativeCall& c) {
            // Called only for its check. A value of another class raises before anything is
            // stored, while nil passes and selects the session connection.
            myConnectionOf(newValue(c)); // checks the class
            myQuery(c).connection = newValue(c);
            return Value();
        });
}

} // namespace

// Walks the class chain comparing names case-insensitively, so TMyConnection and any class derived
// from it pass. A nil value returns nullptr instead of raising.
MySqlConnection* myConnectionOf(const Value& object) {
    ObjBox* box = script::toObject(object);
    if (!box)
        return nullptr;
    bool isConnection = false;
    for (const ScriptClass* k = box->scriptClass(); k && !isConnection; k = k->parent())
        isConnection = k->name().compare("TMyConnection", Qt::CaseInsensitive) == 0;
    if (!isConnection)
        script::raiseError("EInvalidCast", "Invalid class typecast: " + box->scriptClass()->name());
    // A freed script object leaves a null instance, which is raised as an access violation.
    auto* o = static_cast<MyConnObj*>(box->instance());
    if (!o)
        script::raiseError("EAccessViolation", "Access violation: object of class " +
                                                   box->scriptClass()->name() + " was freed");
    // This is either the connection made by Create or the session's MySQL connection.
    return o->conn;
}

namespace {

// Uses TdbStringGridEx as the carrier of the properties when the host registered it, and
// TOrvSessionStore otherwise.
MyConnObj* sessionMyConnection(ScriptRegistry& r) {
    // Kept by the grid class's member (so it lives as long as the registry) and made on first
    // use, when the session's connection may be open.
    ScriptClass& grid =
        r.addClass(r.findClass("TdbStringGridEx") ? "TdbStringGridEx" : "TOrvSessionStore");
    // On a later call the property already exists, and the object its getter holds is returned, so
    // every caller gets the same MyConnObj.
    if (const script::ClassMember* m = grid.findMember("dbMySQLConnection")) {
        NativeCall nc;
        const Value v = m->get(nc);
        return static_cast<MyConnObj*>(script::toObject(v)->instance());
    }
    // holder is shared by session() and the getter lambda that keeps a copy of it, so the one
    // MyConnObj lasts as long as the property does.
    auto holder = std::make_shared<std::unique_ptr<MyConnObj>>();
    auto session = [holder]() {
        if (!*holder) {
            *holder = std::make_unique<MyConnObj>();
            (*holder)->conn = &databaseSession().mysql();
            // Settings are copied only if the session connection is open when the object is made;
            // otherwise options keep their defaults.
            if ((*holder)->conn->isOpen())
                (*holder)->options = (*holder)->conn->options();
        }
        return holder->get();
    };
    const ScriptRegistry* reg = &r;
    grid.property("dbMySQLConnection", "TMyConnection", [reg, session](NativeCall&) {
        // Each read wraps the same MyConnObj from holder with wrap rather than wrapOwned.
        return reg->findClass("TMyConnection")->wrap(session(), nullptr, false);
    });
    grid.property("dbSQLConnection", "TSQLConnection", [reg](NativeCall&) {
        return reg->findClass("TSQLConnection")
            ->wrap(static_cast<Connection*>(&databaseSession().sqlite()), nullptr, false);
    });
    // Calling session() here makes the object during this call, so any options copy reflects the
    // connection at install time.
    return session();
}

} // namespace

// Returns the MyConnObj as void*; addSessionConnections casts it back.
void* sessionConnectionOf(ScriptRegistry& r) {
    return sessionMyConnection(r);
}

// registerSqlite runs first because the MySQL connection classes derive from TCustomConnection,
// which it adds.
void installConnectionClasses(ScriptRegistry& r) {
    registerSqlite(r);
    registerMySql(r);
    // The grids' connections (the main form's, Part of every grid): only when the host has
    // registered the grid.
    if (r.findClass("TdbStringGridEx"))
        sessionMyConnection(r);
}

} // namespace orv::scriptapi

namespace orv {

using script::NativeCall;
using script::ScriptClass;
using script::ScriptRegistry;
using scriptapi::MyConnObj;

void addSessionConnections(ScriptRegistry& r, ScriptClass& mainFormClass) {
    // The grids' dbMySQLConnection is the run's one TMyConnection (see
    // installConnectionClasses); the main form's MySQLConnection is the same object, so the
    // settings a script makes through one are there through the other.
    const ScriptRegistry* reg = &r;
    // Returns the object the grid property already holds. When no grid is registered, it makes the
    // object and adds the TOrvSessionStore properties.
    MyConnObj* my = static_cast<MyConnObj*>(scriptapi::sessionConnectionOf(r));
    mainFormClass.property("MySQLConnection", "TMyConnection", [reg, my](NativeCall&) {
        return reg->findClass("TMyConnection")->wrap(my, nullptr, false);
    });
    // The same wrapper as the grids' dbSQLConnection: the session's SQLite connection seen as a
    // TSQLConnection.
    mainFormClass.property("SQLConnection", "TSQLConnection", [reg](NativeCall&) {
        return reg->findClass("TSQLConnection")
            ->wrap(static_cast<Connection*>(&databaseSession().sqlite()), nullptr, false);
    });
}

} // namespace orv
