// Finding and reading the controls of a form the way the record actions need it.
//
// A form's components are its descendant widgets that belong to its window (project forms are
// separate windows, so the main form's components never include another form's controls), in
// depth-first creation order. Names compare without letter case, as the designer's lookup does.
//
// The tree control's record operations are reached by name through Qt's meta-object system.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace orv {

class TdbFileToDatabase;
class TdbImageDataBase;
class TdbStringGridEx;

// Every component of `form` (not `form` itself), in creation order. The widgets inside a
// grid or tree (editors, header, viewport) are parts of that control, not components.
QList<QWidget*> formComponents(QWidget* form);
// Components of `form` of class T (qobject_cast, so subclasses too).
template <typename T> QList<T*> formComponentsOf(QWidget* form) {
    QList<T*> out;
    for (QWidget* w : formComponents(form))
        if (auto* t = qobject_cast<T*>(w))
            out.append(t);
    return out;
}
// The component of `form` named `name` (letter case ignored), or none.
QWidget* findComponent(QWidget* form, const QString& name);
// True when `object`'s class is exactly `className` (the designer's class name, without the
// namespace): the rules for result grids exclude anything derived from them.
bool isExactly(const QObject* object, const char* className);
// The project form (TAForm) a control sits on, or none.
QWidget* ownerForm(const QWidget* control);

// Tree operations by name. expandTree(tree, false) collapses every node, then shows the
// selected row with its children.
qint64 treeItemId(QObject* tree);
void setTreeItemId(QObject* tree, qint64 id);
QString treeTableName(QObject* tree);
void runTreeQuery(QObject* tree);
void deleteTreeRecord(QObject* tree, qint64 id);
void expandTree(QObject* tree, bool expand);

// Runs the grid's own SQL text (dbSQL) into it: the in-grid SQL query, reached by name.
void runGridSql(TdbStringGridEx& grid);

// Empties a stored picture or file control: nothing shown, no file name, nothing changed.
void clearStoredPicture(TdbImageDataBase& image);
void clearStoredFile(TdbFileToDatabase& file);

} // namespace orv
