/*
 * Registers the script class TdbTreeView over the TdbTreeView control: it descends from
 * TdbStringGridEx, is tied to the C++ class name for object binding, can be created through a
 * factory, and exposes the control's meta-object properties. Every method resolves Self to the
 * control through tree(), which raises EInvalidCast for any other object. It then either acts on
 * the control or asks the control's TreeShape about a row index.
 */
#include "script/host/TreeClasses.h"

#include "script/host/HostClasses.h"

#include "controls/TdbTreeView.h"
#include "script/engine/ValueOps.h"

namespace orv::host {

using namespace orv::script;

namespace {

TdbTreeView* tree(const NativeCall& c) {
    auto* t = QObjectBinding::selfAs<TdbTreeView>(c);
    if (!t)
        raiseError(QStringLiteral("EInvalidCast"), QStringLiteral("The object is not a tree"));
    return t;
}

int I(const Value& v) {
    // Script integers are narrowed to int with a plain cast.
    return int(toInt(v));
}

// Registers "function <Name>(const Index: Integer): Integer" answering from the tree's shape.
void rowQuery(ScriptClass& cls, const char* name, int (TreeShape::*query)(int) const) {
    // The member pointer selects the query, so GetParent answers shape().parent(Index) on the
    // tree.
    cls.method(
        QStringLiteral("function %1(const Index: Integer): Integer").arg(QString::fromLatin1(name)),
        [query](NativeCall& c) { return Value::fromInt((tree(c)->shape().*query)(I(c.arg(0)))); });
}

} // namespace

void registerTreeClasses(QObjectBinding& b) {
    ScriptRegistry& r = b.registry();
    // Naming the parent class gives a tree every member registered for TdbStringGridEx.
    ScriptClass& cls = r.addClass(QStringLiteral("TdbTreeView"), QStringLiteral("TdbStringGridEx"));
    b.mapClass(QStringLiteral("orv::TdbTreeView"), QStringLiteral("TdbTreeView"));
    b.setFactory(QStringLiteral("TdbTreeView"), [] { return new TdbTreeView; });
    addMetaProperties(cls, TdbTreeView::staticMetaObject, b);

    // Wraps a procedure body: it resolves the tree, passes the call on for its arguments and
    // answers an empty Value, as a procedure has no result.
    auto proc = [&cls](const char* decl, std::function<void(TdbTreeView*, const NativeCall&)> fn) {
        cls.method(QString::fromLatin1(decl), [fn](NativeCall& c) {
            fn(tree(c), c);
            return Value();
        });
    };
    proc("procedure CollapseAll", [](TdbTreeView* t, const NativeCall&) { t->CollapseAll(); });
    proc("procedure ExpandAll", [](TdbTreeView* t, const NativeCall&) { t->ExpandAll(); });
    proc("procedure ExpandNode(Index: integer)",
         [](TdbTreeView* t, const NativeCall& c) { t->ExpandNode(I(c.arg(0))); });
    proc("procedure DeleteRecord(id: integer)",
         [](TdbTreeView* t, const NativeCall& c) { t->DeleteRecord(toInt(c.arg(0))); });
    proc("procedure MoveRow(FromPos, ToPos: Integer)",
         [](TdbTreeView* t, const NativeCall& c) { t->moveRow(I(c.arg(0)), I(c.arg(1))); });
    // TChildRowPosition: crFirst (0) or crLast (1).
    proc("procedure AddChildRow(const Index: Integer; Position: TChildRowPosition)",
         [](TdbTreeView* t, const NativeCall& c) {
             // Position 0 (crFirst) asks for the new row first among the children; any other value
             // places it last.
             const int row = t->addChildRow(I(c.arg(0)), I(c.arg(1)) == 0);
             // A negative row means no row was added, and LastAddedRow keeps its previous value.
             if (row >= 0)
                 t->setProperty("LastAddedRow", row);
         });
    cls.method(
        QStringLiteral("function GetChildCount(const Index: Integer; Recurse: Boolean = True): "
                       "Integer"),
        [](NativeCall& c) {
            // The second argument is Recurse, declared with the default True.
            return Value::fromInt(tree(c)->shape().childCount(I(c.arg(0)), toBool(c.arg(1))));
        });
    rowQuery(cls, "GetFirstChild", &TreeShape::firstChild);
    rowQuery(cls, "GetLastChild", &TreeShape::lastChild);
    rowQuery(cls, "GetLevel", &TreeShape::level);
    rowQuery(cls, "GetNextSibling", &TreeShape::nextSibling);
    rowQuery(cls, "GetParent", &TreeShape::parent);
    rowQuery(cls, "GetPrevSibling", &TreeShape::prevSibling);
    cls.method(
        QStringLiteral("function HasChildren(const Index: Integer): Boolean"),
        [](NativeCall& c) { return Value::fromBool(tree(c)->shape().hasChildren(I(c.arg(0)))); });
    // The id a row holds (the grid's mapping reads the same store; declared again as trees do).
    cls.method(QStringLiteral("function dbIndexToID(index: integer): integer"),
               [](NativeCall& c) { return Value::fromInt(tree(c)->dbIndexToID(I(c.arg(0)))); });
    // Expanded[Index]: the getter reads the row's expansion state; the setter receives the index
    // first and the new Boolean second.
    cls.indexedProperty(
        QStringLiteral("Expanded"), QStringLiteral("Index: Integer"), QStringLiteral("Boolean"),
        [](NativeCall& c) { return Value::fromBool(tree(c)->isExpanded(I(c.arg(0)))); },
        [](NativeCall& c) {
            tree(c)->setExpanded(I(c.arg(0)), toBool(c.arg(1)));
            return Value();
        });
}

} // namespace orv::host
