#include "actions/ControlAccess.h"

#include "controls/TdbFileToDatabase.h"
#include "controls/TdbImageDataBase.h"
#include "controls/TdbStringGridEx.h"
#include "forms/TAForm.h"

#include <QAbstractItemView>
#include <QMetaObject>
#include <QPixmap>
#include <QVariant>

namespace orv {

QList<QWidget*> formComponents(QWidget* form) {
    QList<QWidget*> out;
    if (!form)
        return out;
    const auto all = form->findChildren<QWidget*>();
    for (QWidget* w : all) {
        // A child window (another project form parented here) owns its own controls.
        if (w->window() != form || w->objectName().isEmpty())
            continue;
        // The widgets inside a grid (its editors, header, viewport) are the grid's own parts,
        // not components; a grid's reload may replace them while a caller walks this list.
        bool part = false;
        for (QWidget* p = w->parentWidget(); p && p != form && !part; p = p->parentWidget())
            part = qobject_cast<QAbstractItemView*>(p) != nullptr;
        if (!part)
            out.append(w);
    }
    return out;
}

QWidget* findComponent(QWidget* form, const QString& name) {
    if (!form || name.isEmpty())
        return nullptr;
    for (QWidget* w : formComponents(form))
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

bool isExactly(const QObject* object, const char* className) {
    if (!object)
        return false;
    QString name = QString::fromLatin1(object->metaObject()->className());
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0)
        name = name.mid(colon + 1);
    return name == QLatin1String(className);
}

QWidget* ownerForm(const QWidget* control) {
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget())
        if (qobject_cast<TAForm*>(w))
            return w;
    return nullptr;
}

namespace {

// Reads an integer the tree offers as a property or an invokable method.
qint64 readInteger(QObject* object, const char* name, qint64 fallback) {
    if (!object)
        return fallback;
    const QVariant v = object->property(name);
    if (v.isValid())
        return v.toLongLong();
    qint64 result = fallback;
    if (object->metaObject()->indexOfMethod(QByteArray(name) + "()") >= 0)
        QMetaObject::invokeMethod(object, name, Qt::DirectConnection, Q_RETURN_ARG(qint64, result));
    return result;
}

// Calls `signature`'s method when the object offers it (quietly nothing otherwise).
template <typename... Args>
void invokeIfPresent(QObject* object, const char* name, const char* signature, Args... args) {
    if (object && object->metaObject()->indexOfMethod(signature) >= 0)
        QMetaObject::invokeMethod(object, name, Qt::DirectConnection, args...);
}

} // namespace

qint64 treeItemId(QObject* tree) {
    return readInteger(tree, "dbItemID", -1);
}

void setTreeItemId(QObject* tree, qint64 id) {
    if (!tree)
        return;
    if (tree->metaObject()->indexOfProperty("dbItemID") >= 0)
        tree->setProperty("dbItemID", QVariant::fromValue(id));
    else
        invokeIfPresent(tree, "setdbItemID", "setdbItemID(qint64)", Q_ARG(qint64, id));
}

QString treeTableName(QObject* tree) {
    if (!tree)
        return {};
    const QVariant v = tree->property("dbGetTableName");
    if (v.isValid())
        return v.toString();
    // The table of a tree is its dbForeignKey up to the point.
    const QString fk = tree->property("dbForeignKey").toString();
    const int dot = fk.indexOf(QLatin1Char('.'));
    return dot < 0 ? fk : fk.left(dot);
}

void runTreeQuery(QObject* tree) {
    invokeIfPresent(tree, "dbExecute", "dbExecute()");
}

void deleteTreeRecord(QObject* tree, qint64 id) {
    invokeIfPresent(tree, "DeleteRecord", "DeleteRecord(qint64)", Q_ARG(qint64, id));
}

void expandTree(QObject* tree, bool expand) {
    if (expand)
        invokeIfPresent(tree, "ExpandAll", "ExpandAll()");
    else
        invokeIfPresent(tree, "CollapseToSelection", "CollapseToSelection()");
}

void runGridSql(TdbStringGridEx& grid) {
    invokeIfPresent(&grid, "dbSQLExecute", "dbSQLExecute()");
}

void clearStoredPicture(TdbImageDataBase& image) {
    image.Clear();
    image.setdbImageIsChanged(false);
}

void clearStoredFile(TdbFileToDatabase& file) {
    file.ClearEx();
}

} // namespace orv
