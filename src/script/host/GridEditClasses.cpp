/*
 * Adds editing members to the grid classes that the grid registration has already created:
 * bounds-checked row insertion and deletion, child rows for models that keep a level per row,
 * column insertion and removal, column footers, and the grid's context menu. Every member works on
 * the view's own GridModel and raises EInvalidCast when the view holds another kind of model. Row
 * and column objects are GridPart values that carry the view plus a column or row number, with -1
 * for an unused axis. The registration has to run after TdbStringGridEx, TNxColumns,
 * TNxCustomColumn and TColumnFooter exist, because addClass is called here with a name only.
 */
#include "script/host/GridEditClasses.h"

#include "script/host/GridPart.h"

#include "controls/TdbStringGridEx.h"
#include "controls/grid/GridModel.h"
#include "script/engine/ValueOps.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableView>

namespace orv::host {

using namespace orv::script;

namespace {

using View = QAbstractItemView;

// Same receiver check as in the grid file: anything but an item view raises EInvalidCast.
View* viewOf(const NativeCall& c) {
    auto* v = QObjectBinding::selfAs<View>(c);
    if (!v)
        raiseError(QStringLiteral("EInvalidCast"), QStringLiteral("The object is not a grid"));
    return v;
}

GridPart* partOf(const NativeCall& c) {
    return c.instance<GridPart>();
}

int intArg(const NativeCall& c, int i) {
    return int(toInt(c.arg(i)));
}

// The grid's own model; grids and trees always have one.
GridModel& modelOf(View* v) {
    // A view whose model is not a GridModel, or that has no model, raises EInvalidCast.
    auto* m = qobject_cast<GridModel*>(v->model());
    if (!m)
        raiseError(QStringLiteral("EInvalidCast"), QStringLiteral("The grid has no row store"));
    return *m;
}

// Rows are checked against the GridModel's top-level row count.
void checkRow(GridModel& m, int row) {
    if (row < 0 || row >= m.rowCount())
        raiseError(QStringLiteral("EListError"),
                   QStringLiteral("Row index out of bounds (%1)").arg(row));
}

// last is inclusive. Insert positions pass gridColumnCount() so appending is allowed; existing
// columns pass gridColumnCount() - 1. With 4 columns, inserts accept 0..4 and deletes accept 0..3.
void checkColumn(GridModel& m, int column, int last) {
    if (column < 0 || column > last)
        raiseError(QStringLiteral("EListError"),
                   QStringLiteral("Column index out of bounds (%1)").arg(column));
    Q_UNUSED(m);
}

// The script object owns the new part, as in the grid file.
Value makePart(const ScriptRegistry& r, const char* cls, View* v, int col, int row) {
    return r.findClass(QString::fromLatin1(cls))->wrapOwned(new GridPart{v, col, row});
}

// The view row a new child of `parent` goes to: right below it (first child) or after its
// last descendant (last child).
int childRowPosition(GridModel& m, int parent, bool last) {
    // A first child goes directly below its parent.
    if (!last)
        return parent + 1;
    // Skips the rows with a deeper level, which follow the parent in view order as its
    // descendants. If parent row 2 has level 0, rows 3 and 4 have level 1 and row 5 has level 0,
    // the new row goes at 5. At the end of the model the result is rowCount.
    const int level = m.rowLevel(parent);
    int row = parent + 1;
    while (row < m.rowCount() && m.rowLevel(row) > level)
        ++row;
    return row;
}

void registerRowMembers(ScriptClass& g) {
    g.method(QStringLiteral("procedure InsertRow(Pos: Integer; Count: Integer = 1)"),
             [](NativeCall& c) {
                 GridModel& m = modelOf(viewOf(c));
                 const int at = intArg(c, 0);
                 // A position equal to rowCount is allowed and appends. Count is raised to at
                 // least 1.
                 if (at < 0 || at > m.rowCount())
                     raiseError(QStringLiteral("EListError"),
                                QStringLiteral("Row index out of bounds (%1)").arg(at));
                 m.insertRows(at, qMax(1, intArg(c, 1)));
                 return Value();
             });
    g.method(QStringLiteral("procedure DeleteRow(Index: Integer)"), [](NativeCall& c) {
        GridModel& m = modelOf(viewOf(c));
        // DeleteRow raises EListError for a row out of range before removing it.
        checkRow(m, intArg(c, 0));
        m.removeRows(intArg(c, 0), 1);
        return Value();
    });
    g.method(
        QStringLiteral("procedure AddChildRow(const Index: Integer; Position: TChildRowPosition)"),
        [](NativeCall& c) {
            View* v = viewOf(c);
            GridModel& m = modelOf(v);
            const int parent = intArg(c, 0);
            checkRow(m, parent);
            // Position 1 means last child; any other value inserts the row as the first child. The
            // row is inserted below its parent, so the parent's index stays valid, and the new row
            // gets the parent's level plus one.
            const int row = childRowPosition(m, parent, intArg(c, 1) == 1 /* crLast */);
            m.insertRows(row, 1);
            m.setRowLevel(row, m.rowLevel(parent) + 1);
            v->setProperty("LastAddedRow", row);
            return Value();
        });
}

// A new column of the kind a script asks for.
GridColumn columnOfKind(const QString& fieldType, const QStringList& items = {}) {
    // The kind comes from a binding whose only set field is FieldType. Item texts replace the
    // default ones only when given.
    GridColumnBinding b;
    b.FieldType = fieldType;
    GridColumn col = GridColumn::fromBinding(b);
    if (!items.isEmpty())
        col.itemTexts = items;
    return col;
}

void registerColumnListMembers(ScriptRegistry& r) {
    ScriptClass& cols = r.addClass(QStringLiteral("TNxColumns"));
    // Accepts positions 0..gridColumnCount. It returns a part at the new column's index and
    // remembers that index for LastAdded.
    auto insert = [&r](GridPart& p, int at, const GridColumn& col) {
        View* v = p.live();
        GridModel& m = modelOf(v);
        checkColumn(m, at, m.gridColumnCount());
        m.insertGridColumns(at, {col});
        Value added = makePart(r, "TNxCustomColumn", v, at, -1);
        v->setProperty("orvLastAddedColumn", at);
        return added;
    };
    struct Kind {
        const char* decl;
        GridColumn column;
    };
    // The check-box column gets three item texts: empty, True and False. The tree column is a
    // plain TEXT column.
    const Kind kinds[] = {
        {"function InsertGraphicColumn(Pos: Integer): TNxCustomColumn", columnOfKind("IMAGE")},
        {"function InsertCheckBoxColumn(Pos: Integer): TNxCustomColumn",
         columnOfKind("BOOLEAN", {QString(), QStringLiteral("True"), QStringLiteral("False")})},
        {"function InsertTreeColumn(Pos: Integer): TNxCustomColumn", columnOfKind("TEXT")},
    };
    for (const Kind& k : kinds) {
        // Each method copies its own column, so every lambda inserts the kind it was built for.
        const GridColumn column = k.column;
        cols.method(QString::fromLatin1(k.decl), [insert, column](NativeCall& c) {
            return insert(*partOf(c), intArg(c, 0), column);
        });
    }
    // Appends after the last grid column. When the source part points to a valid column of a
    // GridModel, its FieldType, item texts and caption are copied; otherwise the new column is a
    // TEXT column with the default caption.
    cols.method(QStringLiteral("function Add(Source: TNxCustomColumn): TNxCustomColumn"),
                [insert](NativeCall& c) {
                    GridPart& p = *partOf(c);
                    GridModel& m = modelOf(p.live());
                    // A column of another grid (or of this one) lends its kind and caption.
                    GridColumn col = columnOfKind(QStringLiteral("TEXT"));
                    const ObjBox* box = toObject(c.arg(0));
                    const auto* source = box ? static_cast<GridPart*>(box->instance()) : nullptr;
                    if (source && source->view && source->col >= 0) {
                        auto* sm = qobject_cast<GridModel*>(source->view->model());
                        if (sm && source->col < sm->gridColumnCount()) {
                            col = columnOfKind(sm->column(source->col).binding.FieldType,
                                               sm->column(source->col).itemTexts);
                            col.caption = sm->column(source->col).caption;
                        }
                    }
                    return insert(p, m.gridColumnCount(), col);
                });
    cols.method(QStringLiteral("procedure Delete(index: integer)"), [](NativeCall& c) {
        GridModel& m = modelOf(partOf(c)->live());
        checkColumn(m, intArg(c, 0), m.gridColumnCount() - 1); // the key column stays
        m.removeColumns(intArg(c, 0), 1);
        return Value();
    });
    // Removes every grid column. The guard skips removeColumns on a count of 0.
    cols.method(QStringLiteral("procedure Clear"), [](NativeCall& c) {
        GridModel& m = modelOf(partOf(c)->live());
        if (m.gridColumnCount() > 0)
            m.removeColumns(0, m.gridColumnCount());
        return Value();
    });
    cols.property(QStringLiteral("LastAdded"), QStringLiteral("TNxCustomColumn"),
                  [&r](NativeCall& c) {
                      View* v = partOf(c)->live();
                      bool ok = false;
                      const int at = v->property("orvLastAddedColumn").toInt(&ok);
                      // Nil when no column has been added yet, or when the remembered index is
                      // past the model's current column count, as after a later Delete.
                      if (!ok || !v->model() || at >= v->model()->columnCount())
                          return Value::nil();
                      return makePart(r, "TNxCustomColumn", v, at, -1);
                  });
}

void registerColumnMembers(ScriptRegistry& r) {
    ScriptClass& col = r.addClass(QStringLiteral("TNxCustomColumn"));
    // Columns have no slide view here: the slide width is the column's width.
    col.property(QStringLiteral("SlideWidth"), QStringLiteral("Integer"), [](NativeCall& c) {
        GridPart& p = *partOf(c);
        auto* t = qobject_cast<QTableView*>(p.live());
        return Value::fromInt(t ? t->columnWidth(p.col) : 0);
    });
    // The footer part carries the same view and column as the column it came from.
    col.property(QStringLiteral("Footer"), QStringLiteral("TColumnFooter"), [&r](NativeCall& c) {
        GridPart& p = *partOf(c);
        return makePart(r, "TColumnFooter", p.live(), p.col, -1);
    });
    ScriptClass& footer = r.addClass(QStringLiteral("TColumnFooter"));
    // Checks the footer's column against the existing grid columns before each read or write.
    auto footerModel = [](GridPart& p) -> GridModel& {
        GridModel& m = modelOf(p.live());
        checkColumn(m, p.col, m.gridColumnCount() - 1);
        return m;
    };
    footer.property(
        QStringLiteral("FormulaValue"), QStringLiteral("Double"),
        [footerModel](NativeCall& c) {
            GridPart& p = *partOf(c);
            // A column without a footer value reads as 0.
            return Value::fromFloat(footerModel(p).footerValue(p.col).value_or(0.0));
        },
        [footerModel](NativeCall& c) {
            GridPart& p = *partOf(c);
            // The assigned value is the last argument.
            footerModel(p).setFooterValue(p.col, toFloat(c.arg(c.argc - 1)));
            return Value();
        });
}

} // namespace

void registerGridEditMembers(QObjectBinding& b) {
    // addClass gives back the classes the grid classes registered already.
    ScriptRegistry& r = b.registry();
    // Per the comment above, these addClass calls give back the classes that the grid registration
    // already created, so the members below are added to those classes.
    ScriptClass& grid = r.addClass(QStringLiteral("TdbStringGridEx"));
    registerRowMembers(grid);
    // The grid's context menu, for scripts that enable, hide or add to its items. The menu
    // classes come from the script API, which may register after the grid classes.
    grid.property(QStringLiteral("dbPopupMenu"), QStringLiteral("TMenuItem"), [&b](NativeCall& c) {
        auto* g = QObjectBinding::selfAs<TdbStringGridEx>(c);
        const ScriptClass* item = b.registry().findClass(QStringLiteral("TMenuItem"));
        // Raises when the receiver is not a TdbStringGridEx, or when TMenuItem has not been
        // registered yet.
        if (!g || !item)
            raiseError(QStringLiteral("EInvalidCast"),
                       QStringLiteral("The grid has no context menu here"));
        return b.wrapAs(g->dbPopupMenu(), item, false);
    });
    // Column list members come before single-column members; both extend the classes that
    // registerColumns already created.
    registerColumnListMembers(r);
    registerColumnMembers(r);
}

} // namespace orv::host
