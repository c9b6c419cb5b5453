// Stored files and data export: SaveFileFromDataBase, DataSetToXML with TClientDataSet, and
// CreateDatabaseTablesMySQL for projects that connect to MySQL from their script.
#include "script/api/ApiParts.h"
#include "script/api/DataClasses.h"
#include "script/api/DataPacket.h"
#include "script/api/DataSetData.h"

#include "controls/pictures/StoredLink.h"
#include "core/AppState.h"
#include "core/Dialogs.h"
#include "db/CreateTableBuilder.h"
#include "db/DatabaseSession.h"
#include "db/Dialect.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace orv::scriptapi {

namespace {

// `name` between identifier quotes, a quote inside it doubled: a table or field name from the
// script can never end the quoted name early and add SQL of its own.
QString quotedName(const QString& name) {
    return QuoteIdentifier(name, appState().SqlQuote);
}

// The folder the stored file goes to, with a trailing separator: `dest` or the temporary one.
QString destinationFolder(const QString& dest) {
    if (dest.isEmpty())
        return withTrailingSeparator(QDir::tempPath());
    QString folder = dest;
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    return folder;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        script::raiseError(
            "EFCreateError",
            QStringLiteral("Cannot create file \"%1\". %2").arg(path, out.errorString()));
}

// SaveFileFromDataBase: a stored file is written to the destination folder under the
// file-name part of its stored name (no folder from the database chooses where it goes); a
// link is returned as the native path it stands for.
QString saveFileFromDatabase(const QString& table, const QString& field, qint64 id,
                             const QString& dest) {
    Connection& db = appState().IsMySQL ? static_cast<Connection&>(databaseSession().mysql())
                                        : static_cast<Connection&>(databaseSession().sqlite());
    const QString sql = QStringLiteral("SELECT ") + quotedName(field) + u',' +
                        quotedName(field + QStringLiteral("_filename")) + QStringLiteral(" FROM ") +
                        quotedName(table) + QStringLiteral(" WHERE id=") + QString::number(id);
    auto rs = db.query(sql);
    if (!rs)
        script::raiseError("EDatabaseError", db.lastError());
    QString error;
    const auto rows = readAllRows(*rs, &error);
    rs.reset();
    if (!error.isEmpty())
        script::raiseError("EDatabaseError", error);
    if (rows->rows.size() != 1)
        return {};
    const SqlValue value = rows->value(0);
    const QString name = rows->value(1).toText();
    if (name.isEmpty())
        return {};
    if (value.kind() == SqlValue::Kind::Blob) {
        const QString file = storedFileNamePart(name);
        if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String(".."))
            return {};
        const QString path = destinationFolder(dest) + file;
        writeBytes(path, value.toBytes());
        return path;
    }
    return resolveStoredLink(name);
}

DataSetObj& dataSetArg(const NativeCall& c, int i) {
    ObjBox* box = toObject(c.arg(i));
    if (!box || !box->instance())
        script::raiseError("EAccessViolation", "Access violation: the data set is nil or freed");
    bool isDataSet = false;
    for (const ScriptClass* k = box->scriptClass(); k && !isDataSet; k = k->parent())
        isDataSet = k->name().compare("TDataSet", Qt::CaseInsensitive) == 0;
    if (!isDataSet)
        script::raiseError("EInvalidCast", "Invalid class typecast: " + box->scriptClass()->name());
    return *static_cast<DataSetObj*>(box->instance());
}

void savePacket(const DataSetRows& rows, const QString& fileName) {
    writeBytes(fileName, writeDataPacket(rows));
}

// Runs the CREATE TABLE statements of tables.ini on the run's MySQL connection with foreign
// key checks off (switched on again in every case). False when the connection is closed or a
// statement fails; the failure is shown as the start-up shows it.
bool createDatabaseTablesMySql() {
    MySqlConnection& db = databaseSession().mysql();
    if (!db.isOpen())
        return false;
    const QStringList statements = BuildCreateTableStatements(
        appState().ProjectFolder + QStringLiteral("tables.ini"), DbEngine::MySql);
    bool ok = db.execute(QStringLiteral("SET foreign_key_checks = 0;"));
    QString error = ok ? QString() : db.lastError();
    for (const QString& statement : statements) {
        if (!ok)
            break;
        ok = db.executeOne(statement);
        if (!ok)
            error = db.lastError();
    }
    if (!ok)
        showMessage(QStringLiteral("Exception raised with message: ") + error, QString(),
                    MsgIcon::None, MbOk);
    db.execute(QStringLiteral("SET foreign_key_checks = 1;"));
    return ok;
}

void registerClientDataSet(ScriptRegistry& r) {
    r.addClass("TCustomClientDataSet", "TDataSet");
    ScriptClass& cds = r.addClass("TClientDataSet", "TCustomClientDataSet");
    cds.constructor("constructor Create(AOwner: TComponent)",
                    [](NativeCall& c) { return c.cls->wrapOwned(new DataSetObj); });
    cds.method("procedure SaveToFile(const FileName: string)", [](NativeCall& c) {
        savePacket(*c.instance<DataSetObj>()->data, S(c, 0));
        return Value();
    });
    cds.method("procedure LoadFromFile(const FileName: string)", [](NativeCall& c) {
        QFile f(S(c, 0));
        if (!f.open(QIODevice::ReadOnly))
            script::raiseError(
                "EFOpenError",
                QStringLiteral("Cannot open file \"%1\". %2").arg(S(c, 0), f.errorString()));
        QString error;
        auto rows = readDataPacket(f.readAll(), &error);
        if (!rows)
            script::raiseError("EDBClient", S(c, 0) + QStringLiteral(": ") + error);
        c.instance<DataSetObj>()->data = rows;
        return Value();
    });
}

} // namespace

void installDataFileFunctions(ScriptRegistry& r) {
    ScriptRegistry::global().addClass("EDBClient", "Exception");
    registerClientDataSet(r);
    r.addFunction("function SaveFileFromDataBase (TableName, FieldName: string; id: integer; "
                  "DestFolder: string=''): string",
                  [](NativeCall& c) {
                      return str(saveFileFromDatabase(S(c, 0), S(c, 1), I(c, 2), S(c, 3)));
                  });
    r.addFunction("function DataSetToXML(DataSet: TDataSet; const FileName: string): boolean",
                  [](NativeCall& c) {
                      DataSetObj& ds = dataSetArg(c, 0);
                      if (!ds.data->active)
                          ds.open();
                      savePacket(*ds.data, S(c, 1));
                      return boolean(true);
                  });
    r.addFunction("function CreateDatabaseTablesMySQL: boolean",
                  [](NativeCall&) { return boolean(createDatabaseTablesMySql()); });
}

} // namespace orv::scriptapi
