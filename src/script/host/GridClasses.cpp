// The result grid and the tree for scripts, and the grid parts (cells, rows, columns, scroll
// bars). Everything works on the view and its model, so it serves the table grid and the tree
// alike; the search itself is the grid's own dbExecute.
#include "script/host/GridCellDelegate.h"
#include "script/host/GridEditClasses.h"
#include "script/host/GridPart.h"
#include "script/host/GridTextTransfer.h"
#include "script/host/HostClasses.h"
#include "script/host/TreeClasses.h"

#include "controls/TdbStringGridEx.h"
#include "controls/grid/GridModel.h"
#include "core/rtl/RtlDateTime.h"
#include "script/engine/ValueOps.h"

#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>

namespace orv::host {

using namespace orv::script;

namespace {

using View = QAbstractItemView;

// Resolves the script receiver to the Qt item view it wraps. Grid and tree members call it first,
// so a receiver that is not a view raises EInvalidCast before any member runs.
View* V(const NativeCall& c) {
    auto* v = QObjectBinding::selfAs<View>(c);
    if (!v)
        raiseError(QStringLiteral("EInvalidCast"), QStringLiteral("The object is not a grid"));
    return v;
}
// Narrows a script integer to a C++ int for the Qt view and model calls.
int I(const Value& v) {
    return int(toInt(v));
}
// Setters get the assigned value as the last argument, after any index arguments. For Cells[ACol,
// ARow] := X, argc is 3 and the value is arg 2.
const Value& newValue(const NativeCall& c) {
    return c.arg(c.argc - 1);
}

// Checks the column and row against the model's top-level counts and returns the top-level index.
// A view without a model raises the same EListError. With a 3-column model, (3, 0) fails because
// columns run 0..2. Several callers discard the result and call it only for this check.
QModelIndex cellIndex(View* v, int col, int row) {
    QAbstractItemModel* m = v->model();
    if (!m || row < 0 || col < 0 || row >= m->rowCount() || col >= m->columnCount())
        raiseError(QStringLiteral("EListError"),
                   QStringLiteral("Cell index out of bounds (%1, %2)").arg(col).arg(row));
    return m->index(row, col);
}

// Counts top-level rows only, and gives 0 without a model so callers can treat a modelless view as
// empty.
int rowCountOf(View* v) {
    return v->model() ? v->model()->rowCount() : 0;
}

// The record id of a row: the model's id role (the hidden key column's value).
qint64 rowId(View* v, int row) {
    // A row out of range and an id that does not convert to an integer both give -1.
    if (!v->model() || row < 0 || row >= v->model()->rowCount())
        return -1;
    bool ok = false;
    // The id is read from column 0 of the row, in the id role rather than the display role.
    const qint64 id = v->model()->index(row, 0).data(GridModel::RecordIdRole).toLongLong(&ok);
    return ok ? id : -1;
}

using Part = GridPart;

// The GridPart held by the script object behind a cell, row, column list or column wrapper.
Part* P(const NativeCall& c) {
    return c.instance<Part>();
}

// Each call wraps a new GridPart holding the view, the column and the row, and the script object
// owns it. -1 marks an axis that is not used: column parts have row -1, row parts have col -1, and
// the column list has both. The class is looked up by name, so it must be registered before this
// runs.
Value makePart(const ScriptRegistry& r, const char* cls, View* v, int col, int row) {
    return r.findClass(QString::fromLatin1(cls))->wrapOwned(new Part{v, col, row});
}

// Turns getters and setters that work on a GridPart into property callbacks. The setter takes the
// assigned value from the last argument and returns an empty value.
void partProp(ScriptClass& cls, const QString& name, const QString& type,
              std::function<Value(Part&)> get, std::function<void(Part&, const Value&)> set) {
    cls.property(
        name, type, [get](NativeCall& c) { return get(*P(c)); },
        [set](NativeCall& c) {
            set(*P(c), newValue(c));
            return Value();
        });
}

// Each TCell access goes through live() and cellIndex again, so the bounds are checked against the
// model as it is at that moment, not as it was when Grid.Cell created the part.
void registerCell(ScriptRegistry& r) {
    ScriptClass& cell = r.addClass(QStringLiteral("TCell"), QStringLiteral("TObject"));
    // Typed getters convert the display value. A cell that shows non-numeric text reads as 0
    // through AsInteger and AsFloat, because QVariant conversion yields 0.
    auto data = [](Part& p) { return cellIndex(p.live(), p.col, p.row).data(Qt::DisplayRole); };
    // Writes go through EditRole, so the model decides how it stores the converted value.
    auto store = [](Part& p, const QVariant& v) {
        const QModelIndex i = cellIndex(p.live(), p.col, p.row);
        p.view->model()->setData(i, v, Qt::EditRole);
    };
    partProp(
        cell, QStringLiteral("AsString"), QStringLiteral("String"),
        [data](Part& p) { return Value::fromString(data(p).toString()); },
        [store](Part& p, const Value& v) { store(p, toString(v)); });
    partProp(
        cell, QStringLiteral("AsInteger"), QStringLiteral("Integer"),
        [data](Part& p) { return Value::fromInt(data(p).toLongLong()); },
        [store](Part& p, const Value& v) { store(p, qlonglong(toInt(v))); });
    partProp(
        cell, QStringLiteral("AsFloat"), QStringLiteral("Double"),
        [data](Part& p) { return Value::fromFloat(data(p).toDouble()); },
        [store](Part& p, const Value& v) { store(p, toFloat(v)); });
    partProp(
        cell, QStringLiteral("AsBoolean"), QStringLiteral("Boolean"),
        [data](Part& p) { return Value::fromBool(data(p).toBool()); },
        [store](Part& p, const Value& v) { store(p, toBool(v)); });
    partProp(
        cell, QStringLiteral("AsDateTime"), QStringLiteral("TDateTime"),
        [data](Part& p) {
            // A QDateTime cell is converted to the script's floating-point date. Any other value
            // is read as a double, so a cell that already holds a date number passes through
            // unchanged.
            const QVariant v = data(p);
            return Value::fromFloat(v.metaType().id() == QMetaType::QDateTime
                                        ? rtl::FromQDateTime(v.toDateTime())
                                        : v.toDouble());
        },
        [store](Part& p, const Value& v) { store(p, rtl::ToQDateTime(toFloat(v))); });
    // Empty is true when the display text is empty. Assigning True clears the cell by storing an
    // invalid QVariant. Assigning False does nothing.
    partProp(
        cell, QStringLiteral("Empty"), QStringLiteral("Boolean"),
        [data](Part& p) { return Value::fromBool(data(p).toString().isEmpty()); },
        [store](Part& p, const Value& v) {
            if (toBool(v))
                store(p, QVariant());
        });
    // Builds Color, TextColor and FontStyle from a pointer to an int member of CellLook, so all
    // three share one getter and one setter. The discarded cellIndex calls are only the bounds
    // check. The setter repaints the viewport so the new look shows at once.
    auto lookProp = [&cell](const QString& name, const QString& type, int CellLook::*field) {
        partProp(
            cell, name, type,
            [field](Part& p) {
                cellIndex(p.live(), p.col, p.row);
                return Value::fromInt(GridCellDelegate::of(p.view)->look(p.col, p.row).*field);
            },
            [field](Part& p, const Value& v) {
                cellIndex(p.live(), p.col, p.row);
                GridCellDelegate::of(p.view)->lookRef(p.col, p.row).*field = int(toInt(v));
                p.view->viewport()->update();
            });
    };
    lookProp(QStringLiteral("Color"), QStringLiteral("Integer"), &CellLook::color);
    lookProp(QStringLiteral("TextColor"), QStringLiteral("Integer"), &CellLook::textColor);
    lookProp(QStringLiteral("FontStyle"), QStringLiteral("Integer"), &CellLook::fontStyle);
    // Hint keeps its text in the same per-cell look record as the colours, reached through the
    // delegate of the live view.
    partProp(
        cell, QStringLiteral("Hint"), QStringLiteral("String"),
        [](Part& p) {
            return Value::fromString(GridCellDelegate::of(p.live())->look(p.col, p.row).hint);
        },
        [](Part& p, const Value& v) {
            GridCellDelegate::of(p.live())->lookRef(p.col, p.row).hint = toString(v);
        });
    // ObjectReference always reads 0 and ignores assignments.
    partProp(
        cell, QStringLiteral("ObjectReference"), QStringLiteral("Integer"),
        [](Part&) { return Value::fromInt(0); }, [](Part&, const Value&) {});
}

// Table and tree views hide rows through different APIs. For a tree, the row is taken under the
// invisible root, so only top-level rows are addressed. Other view kinds report the row as not
// hidden.
bool rowHidden(View* v, int row) {
    if (auto* t = qobject_cast<QTableView*>(v))
        return t->isRowHidden(row);
    if (auto* t = qobject_cast<QTreeView*>(v))
        return t->isRowHidden(row, QModelIndex());
    return false;
}
// Same dispatch as rowHidden. Views that are neither tables nor trees ignore the call.
void setRowHidden(View* v, int row, bool hidden) {
    if (auto* t = qobject_cast<QTableView*>(v))
        t->setRowHidden(row, hidden);
    else if (auto* t = qobject_cast<QTreeView*>(v))
        t->setRowHidden(row, QModelIndex(), hidden);
}
// Tables report the row's actual section height. Other views report their size hint for that row.
int rowHeight(View* v, int row) {
    if (auto* t = qobject_cast<QTableView*>(v))
        return t->rowHeight(row);
    return v->sizeHintForRow(row);
}
// Only table views can change a row height; trees ignore the request.
void setRowHeight(View* v, int row, int h) {
    if (auto* t = qobject_cast<QTableView*>(v))
        t->setRowHeight(row, h);
}
// isRowSelected is true only when every column of the top-level row is selected. It is false when
// the view has no selection model.
bool rowSelected(View* v, int row) {
    return v->selectionModel() && v->selectionModel()->isRowSelected(row, QModelIndex());
}
// Selects or deselects the whole row by combining the Rows flag with column 0 of that row. It does
// nothing without a selection model or a model.
void setRowSelected(View* v, int row, bool on) {
    if (!v->selectionModel() || !v->model())
        return;
    v->selectionModel()->select(v->model()->index(row, 0),
                                (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                    QItemSelectionModel::Rows);
}

// check compares the row with the current count on each access. A TRow from Grid.Row[i], which is
// not checked when it is created, therefore raises EListError at first use if i is out of range.
void registerRow(ScriptRegistry& r) {
    ScriptClass& row = r.addClass(QStringLiteral("TRow"), QStringLiteral("TObject"));
    auto check = [](Part& p) {
        View* v = p.live();
        if (p.row < 0 || p.row >= rowCountOf(v))
            raiseError(QStringLiteral("EListError"),
                       QStringLiteral("Row index out of bounds (%1)").arg(p.row));
        return v;
    };
    partProp(
        row, QStringLiteral("RowHeight"), QStringLiteral("Integer"),
        [check](Part& p) { return Value::fromInt(rowHeight(check(p), p.row)); },
        [check](Part& p, const Value& v) { setRowHeight(check(p), p.row, int(toInt(v))); });
    partProp(
        row, QStringLiteral("Selected"), QStringLiteral("Boolean"),
        [check](Part& p) { return Value::fromBool(rowSelected(check(p), p.row)); },
        [check](Part& p, const Value& v) { setRowSelected(check(p), p.row, toBool(v)); });
    partProp(
        row, QStringLiteral("Visible"), QStringLiteral("Boolean"),
        [check](Part& p) { return Value::fromBool(!rowHidden(check(p), p.row)); },
        [check](Part& p, const Value& v) { setRowHidden(check(p), p.row, !toBool(v)); });
    // ID reads the record-id role of column 0. The setter writes the new id into the same role and
    // index, and GridModel decides whether to accept it.
    partProp(
        row, QStringLiteral("ID"), QStringLiteral("Int64"),
        [check](Part& p) { return Value::fromInt(rowId(check(p), p.row)); },
        [check](Part& p, const Value& v) {
            View* view = check(p);
            view->model()->setData(view->model()->index(p.row, 0), qlonglong(toInt(v)),
                                   GridModel::RecordIdRole);
        });
}

// The column list exposes Count and Item. Item checks the index and hands out column parts with
// row -1. TNxCustomColumn is registered as a subclass of TNxColumns.
void registerColumns(ScriptRegistry& r) {
    ScriptClass& cols = r.addClass(QStringLiteral("TNxColumns"), QStringLiteral("TComponent"));
    cols.property(QStringLiteral("Count"), QStringLiteral("Integer"), [](NativeCall& c) {
        View* v = P(c)->live();
        return Value::fromInt(v->model() ? v->model()->columnCount() : 0);
    });
    cols.indexedProperty(
        QStringLiteral("Item"), QStringLiteral("Index: Integer"), QStringLiteral("TNxCustomColumn"),
        [&r](NativeCall& c) {
            View* v = P(c)->live();
            const int i = I(c.arg(0));
            if (!v->model() || i < 0 || i >= v->model()->columnCount())
                raiseError(QStringLiteral("EListError"),
                           QStringLiteral("Column index out of bounds (%1)").arg(i));
            return makePart(r, "TNxCustomColumn", v, i, -1);
        },
        {}, true);
    ScriptClass& col = r.addClass(QStringLiteral("TNxCustomColumn"), QStringLiteral("TNxColumns"));
    partProp(
        col, QStringLiteral("Index"), QStringLiteral("Integer"),
        [](Part& p) { return Value::fromInt(p.col); },
        [](Part& p, const Value& v) {
            // Moves the header section from its current visual position to the visual index given.
            // The part's col stays the logical column, so reading Index afterwards still gives the
            // logical number. Views that are not tables ignore the call.
            if (auto* h = qobject_cast<QTableView*>(p.live()))
                h->horizontalHeader()->moveSection(h->horizontalHeader()->visualIndex(p.col),
                                                   int(toInt(v)));
        });
    // Width applies to tables only; trees read 0 and ignore assignments.
    partProp(
        col, QStringLiteral("Width"), QStringLiteral("Integer"),
        [](Part& p) {
            if (auto* t = qobject_cast<QTableView*>(p.live()))
                return Value::fromInt(t->columnWidth(p.col));
            return Value::fromInt(0);
        },
        [](Part& p, const Value& v) {
            if (auto* t = qobject_cast<QTableView*>(p.live()))
                t->setColumnWidth(p.col, int(toInt(v)));
        });
    // Columns of non-table views always read as visible, and assignments to them are ignored.
    partProp(
        col, QStringLiteral("Visible"), QStringLiteral("Boolean"),
        [](Part& p) {
            if (auto* t = qobject_cast<QTableView*>(p.live()))
                return Value::fromBool(!t->isColumnHidden(p.col));
            return Value::fromBool(true);
        },
        [](Part& p, const Value& v) {
            if (auto* t = qobject_cast<QTableView*>(p.live()))
                t->setColumnHidden(p.col, !toBool(v));
        });
    // The getter reads the view's orvColumnColor property, which is 0 if unset. The setter writes
    // the colour into the look of each row that exists now, so rows added later keep their default
    // look.
    partProp(
        col, QStringLiteral("Color"), QStringLiteral("Integer"),
        [](Part& p) { return Value::fromInt(p.live()->property("orvColumnColor").toInt()); },
        [](Part& p, const Value& v) {
            GridCellDelegate* d = GridCellDelegate::of(p.live());
            for (int row = 0; row < rowCountOf(p.view); ++row)
                d->lookRef(p.col, row).color = int(toInt(v));
            p.view->viewport()->update();
        });
    // These column kinds add no members of their own. Scripts can name and test these types while
    // getting TNxCustomColumn behaviour.
    for (const char* kind : {"TNxTextColumn", "TNxGraphicColumn", "TNxCheckBoxColumn",
                             "TNxStringsColumn", "TNxPopupColumn", "TNxCustomNumberColumn"})
        r.addClass(QString::fromLatin1(kind), QStringLiteral("TNxCustomColumn"));
    r.addClass(QStringLiteral("TNxListColumn"), QStringLiteral("TNxStringsColumn"));
    r.addClass(QStringLiteral("TNxDateColumn"), QStringLiteral("TNxPopupColumn"));
    r.addClass(QStringLiteral("TNxNumberColumn"), QStringLiteral("TNxCustomNumberColumn"));
    r.addClass(QStringLiteral("TColumnFooter"), QStringLiteral("TComponent"));
    // A TNxScrollBar object wraps a QScrollBar directly. Position reads and writes the bar's
    // value; Max is read-only.
    r.addClass(QStringLiteral("TNxCustomScrollBar"), QStringLiteral("TObject"));
    ScriptClass& bar =
        r.addClass(QStringLiteral("TNxScrollBar"), QStringLiteral("TNxCustomScrollBar"));
    bar.property(
        QStringLiteral("Position"), QStringLiteral("Integer"),
        [](NativeCall& c) {
            return Value::fromInt(QObjectBinding::selfAs<QScrollBar>(c)->value());
        },
        [](NativeCall& c) {
            QObjectBinding::selfAs<QScrollBar>(c)->setValue(int(toInt(newValue(c))));
            return Value();
        });
    bar.property(QStringLiteral("Max"), QStringLiteral("Integer"), [](NativeCall& c) {
        return Value::fromInt(QObjectBinding::selfAs<QScrollBar>(c)->maximum());
    });
}

// Calls the grid's own invokable operation `name` (dbExecute, dbSQLExecute ...).
QString invokeText(View* v, const char* name) {
    QString result;
    // Looks for the no-argument signature first, so a view without that method gives an empty
    // string instead of a failed invoke.
    if (v->metaObject()->indexOfMethod(QByteArray(name) + "()") >= 0)
        QMetaObject::invokeMethod(v, name, Qt::DirectConnection, Q_RETURN_ARG(QString, result));
    return result;
}

// proc wraps procedures that return nothing. It resolves the view through V before each call and
// returns an empty value.
void registerGridMembers(ScriptClass& g, QObjectBinding& b) {
    ScriptRegistry& r = b.registry();
    auto proc = [&g](const char* decl, std::function<void(View*, const NativeCall&)> fn) {
        g.method(QString::fromLatin1(decl), [fn](NativeCall& c) {
            fn(V(c), c);
            return Value();
        });
    };
    // Scrolls to column 0 of the row. The index is not checked here.
    proc("procedure ScrollToRow(Index: Integer)", [](View* v, const NativeCall& c) {
        if (v->model())
            v->scrollTo(v->model()->index(I(c.arg(0)), 0));
    });
    // Appends at least one row, because a Count of 0 or less becomes 1. It returns the last new
    // row and records it as LastAddedRow. With 5 rows, AddRow(3) inserts rows 5..7 and returns 7.
    // Without a model, both the result and LastAddedRow are -1.
    g.method(QStringLiteral("function AddRow(Count: Integer = 1): Integer"), [](NativeCall& c) {
        View* v = V(c);
        const int at = rowCountOf(v);
        if (v->model())
            v->model()->insertRows(at, qMax(1, I(c.arg(0))));
        v->setProperty("LastAddedRow", rowCountOf(v) - 1);
        return Value::fromInt(rowCountOf(v) - 1);
    });
    // Count has the same minimum of one as AddRow. Pos goes to the model unchecked.
    proc("procedure InsertRow(Pos: Integer; Count: Integer = 1)", [](View* v, const NativeCall& c) {
        if (v->model())
            v->model()->insertRows(I(c.arg(0)), qMax(1, I(c.arg(1))));
    });
    proc("procedure DeleteRow(Index: Integer)", [](View* v, const NativeCall& c) {
        if (v->model())
            v->model()->removeRows(I(c.arg(0)), 1);
    });
    // The guard avoids calling removeRows with a count of 0 on an empty model.
    proc("procedure ClearRows", [](View* v, const NativeCall&) {
        if (v->model() && v->model()->rowCount() > 0)
            v->model()->removeRows(0, v->model()->rowCount());
    });
    // These only stop and restart painting; model signals still flow. Calls do not nest: one
    // EndUpdate turns painting back on after any number of BeginUpdate calls.
    proc("procedure BeginUpdate", [](View* v, const NativeCall&) { v->setUpdatesEnabled(false); });
    proc("procedure EndUpdate", [](View* v, const NativeCall&) { v->setUpdatesEnabled(true); });
    // VisibleOnly is ignored; the call only repaints, so footers are redrawn from what the model
    // holds.
    proc("procedure CalculateFooter(VisibleOnly: Boolean = False)",
         [](View* v, const NativeCall&) { v->viewport()->update(); });
    // BestFitMode is ignored. Tables resize every column in one call; trees resize column by
    // column.
    proc("procedure BestFitColumns(BestFitMode: Integer = 0)", [](View* v, const NativeCall&) {
        if (auto* t = qobject_cast<QTableView*>(v))
            t->resizeColumnsToContents();
        else if (auto* t = qobject_cast<QTreeView*>(v))
            for (int i = 0; v->model() && i < v->model()->columnCount(); ++i)
                t->resizeColumnToContents(i);
    });
    // Only table views resize a single row to its contents.
    proc("procedure BestFitRow(const Index: Integer)", [](View* v, const NativeCall& c) {
        if (auto* t = qobject_cast<QTableView*>(v))
            t->resizeRowToContents(I(c.arg(0)));
    });
    proc("procedure SelectAll", [](View* v, const NativeCall&) { v->selectAll(); });
    proc("procedure Refresh", [](View* v, const NativeCall&) { v->viewport()->update(); });
    // X and Y are in the grid widget's coordinates and are mapped into the viewport, which allows
    // for the header and frame offsets. The result is -1 where there is no cell.
    g.method(QStringLiteral("function GetRowAtPos(X, Y: Integer): Integer"), [](NativeCall& c) {
        View* v = V(c);
        return Value::fromInt(
            v->indexAt(v->viewport()->mapFrom(v, QPoint(I(c.arg(0)), I(c.arg(1))))).row());
    });
    // Uses the same mapping as GetRowAtPos, and gives nil where there is no cell.
    g.method(QStringLiteral("function GetColumnAtPos(X, Y: Integer): TNxCustomColumn"),
             [&r](NativeCall& c) {
                 View* v = V(c);
                 const QModelIndex i =
                     v->indexAt(v->viewport()->mapFrom(v, QPoint(I(c.arg(0)), I(c.arg(1)))));
                 return i.isValid() ? makePart(r, "TNxCustomColumn", v, i.column(), -1)
                                    : Value::nil();
             });
    // Reads the column number from the part behind the column argument. A nil argument, or an
    // object without an instance, is ignored. Asending True sorts ascending.
    proc("procedure SortColumn(AColumn: TNxCustomColumn; Asending: Boolean)",
         [](View* v, const NativeCall& c) {
             const ObjBox* col = toObject(c.arg(0));
             if (!col || !col->instance())
                 return;
             const int section = static_cast<Part*>(col->instance())->col;
             const Qt::SortOrder order =
                 toBool(c.arg(1)) ? Qt::AscendingOrder : Qt::DescendingOrder;
             if (auto* t = qobject_cast<QTableView*>(v))
                 t->sortByColumn(section, order);
             else if (auto* t = qobject_cast<QTreeView*>(v))
                 t->sortByColumn(section, order);
         });
    // Runs the grid's dbExecute and returns its text. The result is empty when the view has no
    // such method.
    g.method(QStringLiteral("function dbUpdate: string"),
             [](NativeCall& c) { return Value::fromString(invokeText(V(c), "dbExecute")); });
    // The text returned by dbSQLExecute is discarded.
    proc("procedure dbSQLExecute",
         [](View* v, const NativeCall&) { invokeText(v, "dbSQLExecute"); });
    // Gives -1 for an index out of range, as rowId does.
    g.method(QStringLiteral("function dbIndexToID(index: integer): integer"),
             [](NativeCall& c) { return Value::fromInt(rowId(V(c), I(c.arg(0)))); });
}

void registerGridProperties(ScriptClass& g, QObjectBinding& b) {
    ScriptRegistry& r = b.registry();
    // A null set function leaves the property without a setter, which makes it read-only.
    auto intProp = [&g](const char* name, std::function<int(View*)> get,
                        std::function<void(View*, int)> set) {
        NativeFn setter;
        if (set)
            setter = [set](NativeCall& c) {
                set(V(c), I(newValue(c)));
                return Value();
            };
        g.property(
            QString::fromLatin1(name), QStringLiteral("Integer"),
            [get](NativeCall& c) { return Value::fromInt(get(V(c))); }, setter);
    };
    // Grows by appending rows and shrinks by removing rows from the end; negative counts are
    // ignored. Setting 4 on a 10-row grid removes rows 4..9.
    intProp("RowCount", rowCountOf, [](View* v, int n) {
        QAbstractItemModel* m = v->model();
        if (!m)
            return;
        if (n > m->rowCount())
            m->insertRows(m->rowCount(), n - m->rowCount());
        else if (n < m->rowCount() && n >= 0)
            m->removeRows(n, m->rowCount() - n);
    });
    // Divides the viewport height by the hint for the first row, so 400 px with 20 px rows gives
    // 20. It gives 0 when the hint is not positive.
    intProp("VisibleRows",
            [](View* v) {
                const int h = v->sizeHintForRow(0);
                return h > 0 ? v->viewport()->height() / h : 0;
            },
            {});
    // FixedCols is kept only as a dynamic property on the view; nothing else here reads it.
    intProp(
        "FixedCols", [](View* v) { return v->property("FixedCols").toInt(); },
        [](View* v, int n) { v->setProperty("FixedCols", n); });
    // Reads -1 when there is no current index. The setter keeps the current column, or uses 0 when
    // there is none, and ignores rows out of range.
    intProp(
        "SelectedRow", [](View* v) { return v->currentIndex().row(); },
        [](View* v, int row) {
            if (v->model() && row >= 0 && row < v->model()->rowCount())
                v->setCurrentIndex(v->model()->index(row, qMax(0, v->currentIndex().column())));
        });
    // The setter keeps the current row, or uses row 0 when there is none, and ignores columns out
    // of range.
    intProp(
        "SelectedColumn", [](View* v) { return v->currentIndex().column(); },
        [](View* v, int col) {
            if (v->model() && col >= 0 && col < v->model()->columnCount())
                v->setCurrentIndex(v->model()->index(qMax(0, v->currentIndex().row()), col));
        });
    // Counts rows whose every column is selected, which is what selectedRows reports; it does not
    // count single selected cells.
    intProp("SelectedCount",
            [](View* v) {
                return v->selectionModel() ? int(v->selectionModel()->selectedRows().size()) : 0;
            },
            {});
    // Read-only here. It is written by AddRow and AddChildRow, and reads 0 before either has run.
    intProp("LastAddedRow", [](View* v) { return v->property("LastAddedRow").toInt(); }, {});
    // The setter adds the difference between widget and viewport size, so the viewport ends at the
    // size asked for. With a 300 px widget and a 280 px viewport, setting ClientWidth to 400
    // resizes the widget to 420. ClientHeight works the same way vertically.
    intProp(
        "ClientWidth", [](View* v) { return v->viewport()->width(); },
        [](View* v, int w) { v->resize(w + v->width() - v->viewport()->width(), v->height()); });
    intProp(
        "ClientHeight", [](View* v) { return v->viewport()->height(); },
        [](View* v, int h) { v->resize(v->width(), h + v->height() - v->viewport()->height()); });
    // Looked up once at registration time, so registerColumns must already have added
    // TNxScrollBar.
    const ScriptClass* bar = r.findClass(QStringLiteral("TNxScrollBar"));
    g.property(
        QStringLiteral("VertScrollBar"), QStringLiteral("TNxScrollBar"),
        [&b, bar](NativeCall& c) { return b.wrapAs(V(c)->verticalScrollBar(), bar, false); });
    g.property(
        QStringLiteral("HorzScrollBar"), QStringLiteral("TNxScrollBar"),
        [&b, bar](NativeCall& c) { return b.wrapAs(V(c)->horizontalScrollBar(), bar, false); });
    // The column list is a part with both axes -1 and stands for every column of the view.
    g.property(QStringLiteral("Columns"), QStringLiteral("TNxColumns"),
               [&r](NativeCall& c) { return makePart(r, "TNxColumns", V(c), -1, -1); });
    // Uses the horizontal header of a table or the header of a tree. It is nil when no sort
    // indicator is shown.
    g.property(QStringLiteral("SortedColumn"), QStringLiteral("TNxCustomColumn"),
               [&r](NativeCall& c) {
                   View* v = V(c);
                   QHeaderView* h = qobject_cast<QTableView*>(v)
                                        ? qobject_cast<QTableView*>(v)->horizontalHeader()
                                        : qobject_cast<QTreeView*>(v)->header();
                   if (!h || !h->isSortIndicatorShown())
                       return Value::nil();
                   return makePart(r, "TNxCustomColumn", v, h->sortIndicatorSection(), -1);
               });
    // Both accessors are bounds-checked through cellIndex. The getter gives display text; the
    // setter writes the string through EditRole, taking it from arg 2.
    g.indexedProperty(
        QStringLiteral("Cells"), QStringLiteral("ACol, ARow: Integer"), QStringLiteral("String"),
        [](NativeCall& c) {
            return Value::fromString(
                cellIndex(V(c), I(c.arg(0)), I(c.arg(1))).data(Qt::DisplayRole).toString());
        },
        [](NativeCall& c) {
            View* v = V(c);
            v->model()->setData(cellIndex(v, I(c.arg(0)), I(c.arg(1))), toString(c.arg(2)),
                                Qt::EditRole);
            return Value();
        });
    // Cell checks the indices before it creates the part, so a bad cell fails at once, unlike Row.
    g.indexedProperty(QStringLiteral("Cell"), QStringLiteral("ACol, ARow: Integer"),
                      QStringLiteral("TCell"), [&r](NativeCall& c) {
                          View* v = V(c);
                          cellIndex(v, I(c.arg(0)), I(c.arg(1)));
                          return makePart(r, "TCell", v, I(c.arg(0)), I(c.arg(1)));
                      });
    // Row does not check the index; TRow checks it on each property access.
    g.indexedProperty(QStringLiteral("Row"), QStringLiteral("Index: Integer"),
                      QStringLiteral("TRow"),
                      [&r](NativeCall& c) { return makePart(r, "TRow", V(c), -1, I(c.arg(0))); });
    // Indexed properties that pass the row straight to the row helpers, with no bounds check of
    // their own.
    auto rowProp = [&g](const char* name, const char* type, std::function<Value(View*, int)> get,
                        std::function<void(View*, int, const Value&)> set) {
        g.indexedProperty(
            QString::fromLatin1(name), QStringLiteral("Index: Integer"), QString::fromLatin1(type),
            [get](NativeCall& c) { return get(V(c), I(c.arg(0))); },
            [set](NativeCall& c) {
                set(V(c), I(c.arg(0)), c.arg(1));
                return Value();
            });
    };
    rowProp(
        "RowHeight", "Integer", [](View* v, int row) { return Value::fromInt(rowHeight(v, row)); },
        [](View* v, int row, const Value& x) { setRowHeight(v, row, int(toInt(x))); });
    rowProp(
        "Selected", "Boolean",
        [](View* v, int row) { return Value::fromBool(rowSelected(v, row)); },
        [](View* v, int row, const Value& x) { setRowSelected(v, row, toBool(x)); });
    rowProp(
        "RowVisible", "Boolean",
        [](View* v, int row) { return Value::fromBool(!rowHidden(v, row)); },
        [](View* v, int row, const Value& x) { setRowHidden(v, row, !toBool(x)); });
    // Applies only to trees and to top-level rows; tables read False and ignore assignments.
    rowProp(
        "Expanded", "Boolean",
        [](View* v, int row) {
            auto* t = qobject_cast<QTreeView*>(v);
            return Value::fromBool(t && v->model() && t->isExpanded(v->model()->index(row, 0)));
        },
        [](View* v, int row, const Value& x) {
            if (auto* t = qobject_cast<QTreeView*>(v); t && v->model())
                t->setExpanded(v->model()->index(row, 0), toBool(x));
        });
    // Assigning a handler stores its text as a dynamic property named "orv" plus the event name on
    // the object. OnCellClick, for example, becomes orvOnCellClick.
    for (const char* e :
         {"OnCellClick", "OnRowMove", "OnAfterRowMove", "OnExpand", "OnApplyEditText",
          "OnBeforeEdit", "OnEditAccept", "OnInputAccept", "OnInputSelectCell"}) {
        const QString name = QString::fromLatin1(e);
        g.event(name, [name](NativeCall& c) {
            QObjectBinding::self(c)->setProperty(("orv" + name).toLatin1().constData(),
                                                 toString(newValue(c)));
            return Value();
        });
    }
}

// A one-character argument (a separator); an empty one would make the file unreadable.
QChar oneChar(const Value& v, const char* what) {
    const QString s = toString(v);
    // "," passes, while "" or ";;" raise EConvertError.
    if (s.size() != 1)
        raiseError(QStringLiteral("EConvertError"),
                   QStringLiteral("%1 must be one character").arg(QLatin1String(what)));
    return s.at(0);
}

// The transfer functions return an empty string on success and an error message on failure, which
// is raised as EFileStreamError.
void raiseIfFailed(const QString& error) {
    if (!error.isEmpty())
        raiseError(QStringLiteral("EFileStreamError"), error);
}

// All three methods return without doing anything when the view has no model.
void registerTextTransfer(ScriptClass& g) {
    g.method(QStringLiteral("procedure LoadFromTextFile(const FileName: String; Separator: Char = "
                            "','; MultiLineSeparator: Char = '|'; StartRow: Integer = 0)"),
             [](NativeCall& c) {
                 View* v = V(c);
                 if (!v->model())
                     return Value();
                 // Both separators are checked while the arguments are built, before the load
                 // runs, so a bad separator leaves the model untouched.
                 raiseIfFailed(loadGridFromText(
                     *v->model(), toString(c.arg(0)), oneChar(c.arg(1), "Separator"),
                     oneChar(c.arg(2), "MultiLineSeparator"), I(c.arg(3))));
                 return Value();
             });
    g.method(QStringLiteral("procedure SaveToTextFile(const FileName: String; Separator: Char = "
                            "','; MultiLineSeparator: Char = '|')"),
             [](NativeCall& c) {
                 View* v = V(c);
                 if (!v->model())
                     return Value();
                 raiseIfFailed(saveGridToText(*v->model(), toString(c.arg(0)),
                                              oneChar(c.arg(1), "Separator"),
                                              oneChar(c.arg(2), "MultiLineSeparator")));
                 return Value();
             });
    g.method(QStringLiteral("procedure SaveToHtml(FileName: String; SaveHeaders: boolean = True; "
                            "AllRows: boolean = False; CreateStyleSheet: boolean = True; "
                            "SaveFooter: boolean = False; SaveCaption: boolean = False)"),
             [](NativeCall& c) {
                 View* v = V(c);
                 if (!v->model())
                     return Value();
                 HtmlExportOptions o;
                 o.saveHeaders = toBool(c.arg(1));
                 o.allRows = toBool(c.arg(2));
                 o.createStyleSheet = toBool(c.arg(3));
                 o.saveFooter = toBool(c.arg(4));
                 o.saveCaption = toBool(c.arg(5));
                 // The caption comes from the view's Caption property. Footers are collected, one
                 // per column, only when the model is a GridModel.
                 o.caption = v->property("Caption").toString();
                 if (auto* gm = qobject_cast<GridModel*>(v->model()))
                     for (int col = 0; col < gm->columnCount(); ++col)
                         o.footers << gm->footerText(col);
                 // The callback reports a row as shown unless a table view hides it; every row
                 // counts as shown for other views.
                 auto* table = qobject_cast<QTableView*>(v);
                 raiseIfFailed(saveGridToHtml(*v->model(), toString(c.arg(0)), o, [table](int row) {
                     return !table || !table->isRowHidden(row);
                 }));
                 return Value();
             });
}

} // namespace

// Cell, row and column classes come first, because makePart and the scroll-bar lookup find them by
// name. The grid class follows with its metaobject properties, members, properties and text
// transfer. registerGridEditMembers then adds to the grid, and tree classes come last.
void registerGridClasses(QObjectBinding& b) {
    ScriptRegistry& r = b.registry();
    registerCell(r);
    registerRow(r);
    registerColumns(r);
    r.addClass(QStringLiteral("TNextGrid"), QStringLiteral("TCustomControl"));
    ScriptClass& grid = r.addClass(QStringLiteral("TdbStringGridEx"), QStringLiteral("TNextGrid"));
    // Links the Qt class name to the script class, and the factory creates new grid widgets for
    // scripts.
    b.mapClass(QStringLiteral("orv::TdbStringGridEx"), QStringLiteral("TdbStringGridEx"));
    b.setFactory(QStringLiteral("TdbStringGridEx"), [] { return new TdbStringGridEx; });
    addMetaProperties(grid, TdbStringGridEx::staticMetaObject, b);
    registerGridMembers(grid, b);
    registerGridProperties(grid, b);
    registerTextTransfer(grid);
    registerGridEditMembers(b);

    registerTreeClasses(b);
}

} // namespace orv::host
