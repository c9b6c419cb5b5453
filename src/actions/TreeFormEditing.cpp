#include "actions/TreeFormEditing.h"

#include "actions/ControlAccess.h"
#include "actions/RecordActions.h"
#include "controls/TdbButton.h"
#include "controls/TdbTreeView.h"
#include "controls/tree/TreeHooks.h"
#include "forms/TAForm.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>

namespace orv {

namespace {

TAForm* formNamed(const QString& name) {
    RecordActions& actions = recordActions();
    if (actions.findForm)
        return actions.findForm(name);
    if (actions.forms) {
        for (TAForm* f : actions.forms())
            if (f->objectName() == name)
                return f;
        return nullptr;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TAForm*>(w); f && f->objectName() == name)
            return f;
    return nullptr;
}

// Ends a local event loop when the watched form hides (closing a form hides it).
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* form, QEventLoop* loop) : form_(form), loop_(loop) {
        form->installEventFilter(this);
    }
    ~HideWatcher() override {
        if (form_)
            form_->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == form_ && event->type() == QEvent::Hide)
            loop_->quit();
        return false;
    }

private:
    QPointer<QWidget> form_;
    QEventLoop* loop_;
};

// Shows `form` modally through the application's hook, or a local loop until it hides.
void runModal(TAForm& form) {
    if (recordActions().showModal) {
        recordActions().showModal(form);
        return;
    }
    QEventLoop loop;
    HideWatcher watcher(&form, &loop);
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    if (form.isVisible())
        loop.exec();
    form.setWindowModality(Qt::NonModal);
}

// The record is shown the way a show-record button on the tree's own form shows it, so the
// edit form's CalledForm is the tree's form.
bool editInForm(TdbTreeView& tree, qint64 id) {
    TAForm* target = formNamed(tree.Form());
    auto* owner = qobject_cast<TAForm*>(ownerForm(&tree));
    if (!target)
        return false;
    const QString table = tree.dbGetTableName();
    TdbButton asking(owner ? static_cast<QWidget*>(owner) : TAForm::mainForm());
    asking.hide();
    asking.setdbFormName(target->objectName());
    asking.setdbGeneralTable(table);
    asking.setdbParentTable(table);
    asking.setdbParentTableId(static_cast<int>(id));
    const QString changed = recordActions().FillForm(id, &asking, table);
    if (!changed.isEmpty())
        recordActions().FillDictionaries(changed);
    return true;
}

// A new node: the save button of the form writes the parent id while IsTreeViewForm is set.
bool addInForm(TdbTreeView& tree, qint64 parentId) {
    TAForm* target = formNamed(tree.Form());
    if (!target)
        return false;
    setFormHint(target, QString());
    recordActions().NewRecordPrepare(target, QString(), -1);
    target->setParentIDTreeView(static_cast<int>(parentId));
    target->setParentIDFieldTreeView(tree.dbFieldParentID());
    target->setdbAction(QStringLiteral("NewRecord"));
    target->setCalledForm(qobject_cast<TAForm*>(ownerForm(&tree)));
    QPointer<TAForm> guard(target);
    target->setIsTreeViewForm(true);
    if (!target->isVisible())
        runModal(*target);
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
