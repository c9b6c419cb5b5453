/*
 * Provides a modeless Find dialog that emits findNextRequested with the text and the match-case
 * flag. showFind creates one dialog per QPointer slot, wires it to the caller's callbacks, and on
 * later calls only shows and raises it again.
 */
#include "controls/gridedit/GridFindDialog.h"
#include "core/Dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

GridFindDialog::GridFindDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("orvGridFind"));
    setWindowTitle(QStringLiteral("Find"));
    text_ = new QLineEdit(this);
    matchCase_ = new QCheckBox(QStringLiteral("Match case"), this);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next =
        buttons->addButton(QStringLiteral("Find next"), QDialogButtonBox::ActionRole);
    // As the default button, Find next runs when Enter is pressed in the text field.
    next->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Find what:"), text_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(matchCase_);
    layout->addWidget(buttons);
    connect(next, &QPushButton::clicked, this,
            [this] { Q_EMIT findNextRequested(text_->text(), matchCase_->isChecked()); });
    // Cancel rejects the dialog, which also emits finished.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void GridFindDialog::showFind(QPointer<GridFindDialog>& dialog, QWidget* owner, QObject* context,
                              std::function<bool(const QString&, bool)> findNext,
                              std::function<void()> finished) {
    // The QPointer turns null once the dialog is destroyed. The connections are made only at
    // creation, so repeated calls never connect twice.
    if (!dialog) {
        dialog = new GridFindDialog(owner);
        // The guarded copy lets the "not found" message fall back to no parent if the dialog is
        // already gone.
        QPointer<GridFindDialog> box = dialog;
        connect(dialog, &GridFindDialog::findNextRequested, context,
                [findNext, box](const QString& text, bool matchCase) {
                    if (!findNext(text, matchCase))
                        showMessage(QStringLiteral("Cannot find \"%1\".").arg(text),
                                    QStringLiteral("Find"), MsgIcon::Information, MbOk, box.data());
                });
        // Both connections use context as receiver, so they are dropped when the context object is
        // destroyed.
        connect(dialog, &QDialog::finished, context, [finished] { finished(); });
    }
    // Shown modeless; raise brings an already open dialog to the front.
    dialog->show();
    dialog->raise();
}

} // namespace orv
