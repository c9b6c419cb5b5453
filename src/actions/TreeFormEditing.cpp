#include "actions/TreeFormEditing.h"

#include "actions/ControlAccess.h"
#include "actions/RecordActions.h"
#include "controls/TdbButton.h"
#include "controls/TdbTreeView.h"
#include "controls/tree/TreeHooks.h"
#include "forms/TAForm.h"

namespace orv {

namespace {

// The record is shown the way a show-record button on the tree's own form shows it, so the
// edit form's CalledForm is the tree's form.
bool editInForm(TdbTreeView& tree, qint64 id) {
    TAForm* target = recordActions().formByName(tree.Form());
    auto* owner = qobject_cast<TAForm*>(ownerForm(&tree));
    if (!target)
        return false;
    const QString table = tree.dbGetTableName();
    TdbButton asking(owner ? static_cast<QWidget*>(owner) : TAForm::mainForm());
    asking.hide();
    asking.setdbFormName(target->objectName());
    asking.setdbGeneralTable(table);
    asking.setdbParentTable(table);
    asking.setdbParentTableId(id);
    const QString changed = recordActions().FillForm(id, &asking, table);
    if (!changed.isEmpty())
        recordActions().FillDictionaries(changed);
    return true;
}

// A new node: the save button of the form writes the parent id while IsTreeViewForm is set.
bool addInForm(TdbTreeView& tree, qint64 parentId) {
    TAForm* target = recordActions().formByName(tree.Form());
    if (!target)
        return false;
    setFormHint(target, QString());
    recordActions().NewRecordPrepare(target, QString(), -1);
    target->setParentIDTreeView(parentId);
    target->setParentIDFieldTreeView(tree.dbFieldParentID());
    target->setdbAction(QStringLiteral("NewRecord"));
    target->setCalledForm(qobject_cast<TAForm*>(ownerForm(&tree)));
    QPointer<TAForm> guard(target);
    target->setIsTreeViewForm(true);
    if (!target->isVisible())
        recordActions().runModal(*target);
    if (guard)
        target->setIsTreeViewForm(false);
    return true;
}

} // namespace

void installTreeHooks() {
    TreeHooks& h = treeHooks();
    h.fillDictionaries = [](const QString& table) { recordActions().FillDictionaries(table); };
    h.editInForm = editInForm;
    h.addInForm = addInForm;
}

} // namespace orv
