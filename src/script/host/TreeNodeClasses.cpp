// TTreeView, TTreeNodes and TTreeNode for trees a script builds itself, over QTreeWidget.
//
// A node is a view (the tree plus the item); a node deleted from its tree (Delete,
// DeleteChildren, Items.Clear) or a node of a freed tree raises like a freed object when used.
// OnExpanding(Sender; Node; var AllowExpansion) runs before a node opens; AllowExpansion set
// to False keeps it closed.
#include "script/host/EventRouter.h"
#include "script/host/HostClasses.h"

#include "core/ScriptBridge.h"
#include "script/engine/ValueOps.h"
#include "script/stdlib/StdHelpers.h"

#include <QPointer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace orv::host {

using namespace orv::script;
using namespace orv::script::std_detail;

namespace {

// The tree is guarded by QPointer, while the item is a raw pointer that may dangle after Delete or
// Clear. It is only used after holds() has found it in the tree again.
struct NodeRef {
    QPointer<QTreeWidget> tree;
    QTreeWidgetItem* item;
};
// Holds only the tree, because the node list is always read live from the widget.
struct ItemsRef {
    QPointer<QTreeWidget> tree;
};

// Walks every item in display order, collapsed children included, so each check costs time in
// proportion to the tree's size. The item is only compared, never dereferenced.
bool holds(QTreeWidget* tree, const QTreeWidgetItem* item) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (*it == item)
            return true;
    return false;
}

// The live item of a node call; raises for a deleted node or a freed tree.
QTreeWidgetItem* N(const NativeCall& c) {
    // The tree is tested first so that holds() never walks a freed widget.
    const NodeRef& n = *c.instance<NodeRef>();
    if (!n.tree || !holds(n.tree, n.item))
        raiseError(QStringLiteral("EAccessViolation"),
                   QStringLiteral("Access violation: the tree node was deleted"));
    return n.item;
}

QTreeWidget* treeOfNode(const NativeCall& c) {
    // Called only for its check, so a stale node raises before its tree is used to wrap anything.
    N(c);
    return c.instance<NodeRef>()->tree;
}

Value wrapNode(const ScriptRegistry& r, QTreeWidget* tree, QTreeWidgetItem* item) {
    // A missing item becomes nil. This is how Parent of a top-level node, getFirstChild of a leaf
    // and an empty Selected return nil.
    if (!item)
        return Value();
    // Each call makes a new owned NodeRef, so two script values for one item are distinct objects.
    return r.findClass(QStringLiteral("TTreeNode"))->wrapOwned(new NodeRef{tree, item});
}

// The node behind a script value, or nullptr for nil and objects of other classes.
const NodeRef* nodeOf(const Value& v) {
    ObjBox* box = toObject(v);
    // Matched by the exact class name, so nil and other classes both give nullptr.
    if (!box || !box->instance() || box->scriptClass()->name() != QLatin1String("TTreeNode"))
        return nullptr;
    return static_cast<const NodeRef*>(box->instance());
}

// The item behind a node argument (nil: none); raises for a node of another tree.
QTreeWidgetItem* nodeArg(const NativeCall& c, int i, QTreeWidget* tree) {
    const NodeRef* n = nodeOf(c.arg(i));
    // nil, or a value that is not a node, means "no node", which Add and AddChild treat as the top
    // level.
    if (!n)
        return nullptr;
    // A node from another tree, or one already deleted, raises instead of being silently used.
    if (n->tree != tree || !holds(tree, n->item))
        raiseError(QStringLiteral("EInvalidOperation"),
                   QStringLiteral("The node does not belong to this tree"));
    return n->item;
}

// An Items object can outlive its tree; it then raises here on every call.
QTreeWidget* itemsTree(const NativeCall& c) {
    QTreeWidget* t = c.instance<ItemsRef>()->tree;
    if (!t)
        raiseError(QStringLiteral("EAccessViolation"),
                   QStringLiteral("Access violation: the tree view was freed"));
    return t;
}

// A node without children neither opens nor closes (and asks no OnExpanding).
void setExpanded(QTreeWidgetItem* item, bool open, bool recurse) {
    // Leaves are skipped, so nothing is opened and no itemExpanded signal fires for them. With
    // recursion, a parent opens before its children.
    if (item->childCount() == 0)
        return;
    item->setExpanded(open);
    if (recurse)
        for (int i = 0; i < item->childCount(); ++i)
            setExpanded(item->child(i), open, true);
}

void registerItems(ScriptRegistry& r) {
    // The lambdas keep this pointer, so the registry must outlive every script call.
    const ScriptRegistry* reg = &r;
    ScriptClass& items = r.addClass(QStringLiteral("TTreeNodes"), QStringLiteral("TPersistent"));
    partOnly(items);
    // Add: a new last sibling of `Sibling` (a top-level node when nil).
    items.method(QStringLiteral("function Add(Sibling: TTreeNode; const S: string): TTreeNode"),
                 [reg](NativeCall& c) {
                     QTreeWidget* t = itemsTree(c);
                     QTreeWidgetItem* sibling = nodeArg(c, 0, t);
                     // A nil Sibling and a top-level Sibling both lead to a null parent, so the
                     // new node is appended at the top level.
                     QTreeWidgetItem* parent = sibling ? sibling->parent() : nullptr;
                     // Both QTreeWidgetItem constructors append the item as the last child of the
                     // parent or tree.
                     auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(t);
                     item->setText(0, S(c, 1));
                     return wrapNode(*reg, t, item);
                 });
    items.method(QStringLiteral("function AddChild(Parent: TTreeNode; const S: string): TTreeNode"),
                 [reg](NativeCall& c) {
                     QTreeWidget* t = itemsTree(c);
                     QTreeWidgetItem* parent = nodeArg(c, 0, t);
                     // A nil Parent adds a top-level node, the same as Add(nil, S).
                     auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(t);
                     item->setText(0, S(c, 1));
                     return wrapNode(*reg, t, item);
                 });
    items.method(QStringLiteral("procedure Clear"), [](NativeCall& c) {
        // Deletes every item; node values that are still held then fail holds() and raise.
        itemsTree(c)->clear();
        return Value();
    });
    items.property(QStringLiteral("Count"), QStringLiteral("Integer"), [](NativeCall& c) {
        // Counts nodes on every level, not only the top one. For example, two roots with three
        // children each give 8.
        int n = 0;
        for (QTreeWidgetItemIterator it(itemsTree(c)); *it; ++it)
            ++n;
        return num(n);
    });
    // Item[i]: the nodes in display order (parents before their children).
    items.indexedProperty(
        QStringLiteral("Item"), QStringLiteral("Index: Integer"), QStringLiteral("TTreeNode"),
        [reg](NativeCall& c) {
            QTreeWidget* t = itemsTree(c);
            // i counts down to zero while walking in display order. With roots A (children A1, A2)
            // and B, Item[2] is A2. A negative index never reaches zero and falls through to the
            // error.
            std::int64_t i = I(c, 0);
            for (QTreeWidgetItemIterator it(t); *it; ++it)
                if (i-- == 0)
                    return wrapNode(*reg, t, *it);
            // The argument is read again because i was changed while counting.
            raiseError(QStringLiteral("EListError"),
                       QStringLiteral("List index out of bounds (%1)").arg(I(c, 0)));
        },
        {}, true);
}

void registerNode(ScriptRegistry& r) {
    const ScriptRegistry* reg = &r;
    ScriptClass& node = r.addClass(QStringLiteral("TTreeNode"), QStringLiteral("TPersistent"));
    partOnly(node);
    node.property(
        QStringLiteral("Text"), QStringLiteral("string"),
        [](NativeCall& c) { return str(N(c)->text(0)); },
        [](NativeCall& c) {
            N(c)->setText(0, toString(newValue(c)));
            return Value();
        });
    node.property(QStringLiteral("Count"), QStringLiteral("Integer"),
                  [](NativeCall& c) { return num(N(c)->childCount()); });
    // Unlike Items.Item, this indexes only the node's direct children, and the bounds are checked
    // first.
    node.indexedProperty(QStringLiteral("Item"), QStringLiteral("Index: Integer"),
                         QStringLiteral("TTreeNode"), [reg](NativeCall& c) {
                             QTreeWidgetItem* item = N(c);
                             const std::int64_t i = I(c, 0);
                             if (i < 0 || i >= item->childCount())
                                 raiseError(QStringLiteral("EListError"),
                                            QStringLiteral("List index out of bounds (%1)").arg(i));
                             // After the bounds check, the int cast cannot truncate.
                             return wrapNode(*reg, treeOfNode(c), item->child(int(i)));
                         });
    node.property(QStringLiteral("Parent"), QStringLiteral("TTreeNode"),
                  [reg](NativeCall& c) { return wrapNode(*reg, treeOfNode(c), N(c)->parent()); });
    node.method(QStringLiteral("function getFirstChild: TTreeNode"), [reg](NativeCall& c) {
        QTreeWidgetItem* item = N(c);
        return wrapNode(*reg, treeOfNode(c), item->childCount() ? item->child(0) : nullptr);
    });
    node.property(QStringLiteral("HasChildren"), QStringLiteral("Boolean"),
                  [](NativeCall& c) { return boolean(N(c)->childCount() > 0); });
    node.property(QStringLiteral("Level"), QStringLiteral("Integer"), [](NativeCall& c) {
        // Counts ancestors, so a top-level node is level 0 and its children are level 1.
        int level = 0;
        for (QTreeWidgetItem* p = N(c)->parent(); p; p = p->parent())
            ++level;
        return num(level);
    });
    node.property(QStringLiteral("Index"), QStringLiteral("Integer"), [](NativeCall& c) {
        QTreeWidgetItem* item = N(c);
        // Top-level items have no parent item, so their position comes from the widget's top-level
        // list.
        return num(item->parent() ? item->parent()->indexOfChild(item)
                                  : item->treeWidget()->indexOfTopLevelItem(item));
    });
    node.property(
        QStringLiteral("Expanded"), QStringLiteral("Boolean"),
        [](NativeCall& c) { return boolean(N(c)->isExpanded()); },
        [](NativeCall& c) {
            // Not recursive, and a leaf ignores the setting, so reading Expanded back can still
            // give False.
            setExpanded(N(c), toBool(newValue(c)), false);
            return Value();
        });
    node.method(QStringLiteral("procedure Expand(Recurse: Boolean)"), [](NativeCall& c) {
        setExpanded(N(c), true, B(c, 0));
        return Value();
    });
    node.method(QStringLiteral("procedure Collapse(Recurse: Boolean)"), [](NativeCall& c) {
        setExpanded(N(c), false, B(c, 0));
        return Value();
    });
    node.property(
        QStringLiteral("Selected"), QStringLiteral("Boolean"),
        [](NativeCall& c) { return boolean(N(c)->isSelected()); },
        [](NativeCall& c) {
            // True makes the item current, which in Qt also selects it unless selection is off.
            // False only clears the selection and leaves the current item as it was.
            QTreeWidgetItem* item = N(c);
            if (toBool(newValue(c)))
                item->treeWidget()->setCurrentItem(item);
            else
                item->setSelected(false);
            return Value();
        });
    node.method(QStringLiteral("procedure DeleteChildren"), [](NativeCall& c) {
        // takeChildren detaches all direct children, and deleting each one also frees its subtree.
        qDeleteAll(N(c)->takeChildren());
        return Value();
    });
    node.method(QStringLiteral("procedure Delete"), [](NativeCall& c) {
        // Deleting the item removes it from the tree together with its descendants. This value and
        // any values for those descendants raise afterwards.
        delete N(c);
        return Value();
    });
}

// OnExpanding: asked before a node opens; the script may refuse.
void routeExpanding(QTreeWidget* tree, const ScriptRegistry* reg) {
    // itemExpanded fires after the node has opened, so a refusal is carried out by closing it
    // again. Using the tree as the context object ends the connection together with the tree.
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [tree, reg](QTreeWidgetItem* item) {
        // Only a procedure name is stored; an empty name means no handler is assigned.
        const QString proc = EventRouter::assignedEvent(tree, QStringLiteral("OnExpanding"));
        if (proc.isEmpty())
            return;
        // The arguments are Sender, Node and AllowExpansion, which starts as True.
        QVariantList args{QVariant::fromValue(static_cast<QObject*>(tree)),
                          QVariant::fromValue(wrapNode(*reg, tree, item)), true};
        callScript(proc, args);
        // The third entry is read after the call; False there closes the node again.
        if (args.size() > 2 && !args.at(2).toBool()) {
            // Blocks the tree's signals for this scope, so the re-collapse emits no collapse
            // signal.
            const QSignalBlocker quiet(tree);
            item->setExpanded(false);
        }
    });
}

} // namespace

void registerTreeNodeClasses(QObjectBinding& b) {
    ScriptRegistry& r = b.registry();
    const ScriptRegistry* reg = &r;
    registerItems(r);
    registerNode(r);
    // A member-less intermediate class, so TTreeView sits under TWinControl.
    r.addClass(QStringLiteral("TCustomTreeView"), QStringLiteral("TWinControl"));
    ScriptClass& view = r.addClass(QStringLiteral("TTreeView"), QStringLiteral("TCustomTreeView"));
    b.mapClass(QStringLiteral("QTreeWidget"), QStringLiteral("TTreeView"));
    // Only trees made by this factory get OnExpanding routing, and their header is hidden.
    b.setFactory(QStringLiteral("TTreeView"), [reg] {
        auto* t = new QTreeWidget;
        t->setHeaderHidden(true);
        routeExpanding(t, reg);
        return t;
    });
    // Each read wraps a new ItemsRef over the same tree.
    view.property(QStringLiteral("Items"), QStringLiteral("TTreeNodes"), [reg](NativeCall& c) {
        return reg->findClass(QStringLiteral("TTreeNodes"))
            ->wrapOwned(new ItemsRef{as<QTreeWidget>(c)});
    });
    view.property(
        QStringLiteral("Selected"), QStringLiteral("TTreeNode"),
        [reg](NativeCall& c) {
            QTreeWidget* t = as<QTreeWidget>(c);
            return wrapNode(*reg, t, t->currentItem());
        },
        [](NativeCall& c) {
            QTreeWidget* t = as<QTreeWidget>(c);
            const NodeRef* n = nodeOf(newValue(c));
            // nil, a node of another tree and a deleted node all clear the current item here,
            // where nodeArg would raise.
            t->setCurrentItem(n && n->tree == t && holds(t, n->item) ? n->item : nullptr);
            return Value();
        });
    view.event(
        QStringLiteral("OnExpanding"),
        [](NativeCall& c) {
            // Stores only the handler name; routeExpanding looks it up on each expansion, so a new
            // assignment takes effect immediately.
            EventRouter::setAssignedEvent(as<QTreeWidget>(c), QStringLiteral("OnExpanding"),
                                          toString(newValue(c)));
            return Value();
        },
        [](NativeCall& c) {
            return str(
                EventRouter::assignedEvent(as<QTreeWidget>(c), QStringLiteral("OnExpanding")));
        });
}

} // namespace orv::host
