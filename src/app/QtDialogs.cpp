/*
 * Implements the Dialogs interface with Qt's modal dialogs, each of which blocks until the user
 * closes it. Every method places its dialog through ownerWidget. message and input take their
 * caption from captionOf, while file, folder and text windows use the caption as given. message
 * translates MsgButton flags to Qt standard buttons through kButtons and back again, and input and
 * the file and folder methods return nullopt when the user cancels.
 */
#include "app/QtDialogs.h"
#include "forms/TAForm.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace orv {

namespace {

// The window a box belongs to and is centred on: the owner's window; without an owner (or
// when its window is hidden) the active window, else the main form when it is shown.
QWidget* ownerWidget(QObject* owner) {
    // The owner counts only when its top-level window is shown; a null result leaves the dialog
    // without a parent.
    if (auto* w = qobject_cast<QWidget*>(owner); w && w->window()->isVisible())
        return w->window();
    if (QWidget* active = QApplication::activeWindow())
        return active;
    TAForm* main = TAForm::mainForm();
    return main && main->isVisible() ? main : nullptr;
}

// Every box has a caption: one the code gives, else the program's name as its main window
// shows it.
QString captionOf(const QString& caption) {
    if (!caption.isEmpty())
        return caption;
    const TAForm* main = TAForm::mainForm();
    if (main && !main->windowTitle().isEmpty())
        return main->windowTitle();
    return QStringLiteral("Orvanta");
}

struct ButtonMap {
    MsgButton ours;
    QMessageBox::StandardButton qt;
};

// Walked in this order to add buttons, pick the default and translate the click; MbAll and
// MbYesToAll share YesToAll, so a click returns the first of them that was requested.
constexpr ButtonMap kButtons[] = {
    {MbOk, QMessageBox::Ok},           {MbCancel, QMessageBox::Cancel},
    {MbAbort, QMessageBox::Abort},     {MbRetry, QMessageBox::Retry},
    {MbIgnore, QMessageBox::Ignore},   {MbYes, QMessageBox::Yes},
    {MbNo, QMessageBox::No},           {MbAll, QMessageBox::YesToAll},
    {MbNoToAll, QMessageBox::NoToAll}, {MbYesToAll, QMessageBox::YesToAll},
    {MbClose, QMessageBox::Close},     {MbHelp, QMessageBox::Help},
    {MbSave, QMessageBox::Save},       {MbDiscard, QMessageBox::Discard},
};

QMessageBox::Icon qtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

MsgButton QtDialogs::message(const MessageRequest& request) {
    QMessageBox box(qtIcon(request.icon), captionOf(request.caption), request.text,
                    QMessageBox::NoButton, ownerWidget(request.owner));
    for (const auto& b : kButtons) {
        // The box.button test skips a Qt button already added, which happens when two requested
        // flags share one.
        if ((request.buttons & b.ours) && !box.button(b.qt))
            box.addButton(b.qt);
    }
    const MsgButton def = defaultAnswer(request);
    for (const auto& b : kButtons) {
        if (b.ours == def)
            box.setDefaultButton(b.qt);
    }
    // exec returns the clicked standard button's value, which is cast back for the lookup.
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& b : kButtons) {
        if (b.qt == clicked && (request.buttons & b.ours))
            return b.ours;
    }
    // A result that matches no requested flag becomes Cancel when Cancel was offered, else the
    // default answer.
    return (request.buttons & MbCancel) ? MbCancel : def;
}

std::optional<QString> QtDialogs::input(const QString& caption, const QString& prompt,
                                        const QString& defaultText, QObject* owner) {
    bool ok = false;
    const QString text = QInputDialog::getText(ownerWidget(owner), captionOf(caption), prompt,
                                               QLineEdit::Normal, defaultText, &ok);
    // ok is false only on cancel, which keeps an accepted empty text apart from no answer.
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtDialogs::openFile(const FileRequest& r) {
    // An empty fileName starts the dialog in the folder itself; otherwise the name is joined to
    // it, e.g. folder /tmp and name a.csv start at /tmp/a.csv.
    const QString start = r.fileName.isEmpty() ? r.folder : QDir(r.folder).filePath(r.fileName);
    const QString path =
        QFileDialog::getOpenFileName(ownerWidget(r.owner), r.caption, start, r.filter);
    // The static call returns an empty path when cancelled, which maps to nullopt.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtDialogs::saveFile(const FileRequest& r) {
    const QString start = r.fileName.isEmpty() ? r.folder : QDir(r.folder).filePath(r.fileName);
    const QString path =
        QFileDialog::getSaveFileName(ownerWidget(r.owner), r.caption, start, r.filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtDialogs::folder(const FileRequest& r) {
    const QString path =
        QFileDialog::getExistingDirectory(ownerWidget(r.owner), r.caption, r.folder);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace orv

namespace orv {

void QtDialogs::showText(const QString& caption, const QString& text, QObject* owner) {
    // The window lives on the stack; the layout, view and buttons are parented to it and are
    // destroyed with it after exec returns.
    QDialog window(ownerWidget(owner));
    window.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&window);
    auto* view = new QPlainTextEdit(text, &window);
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &window);
    // Close has the reject role, so both it and Escape end exec.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    layout->addWidget(buttons);
    window.resize(640, 360);
    window.exec();
}

} // namespace orv
