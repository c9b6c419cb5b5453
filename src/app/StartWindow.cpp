/*
 * Lists the recent project folders and the installed examples under bold headings, and lets the
 * user open one or browse for a folder. Each project row stores its raw folder and an example flag
 * in item data roles. Opening a row first copies an example to a writable place, and both opening
 * paths end in take(). take() checks the folder and accepts the dialog only for a real project.
 * chooseProjectAtStart builds the window from the executable's per-user recent store and its
 * examples, runs it modally, and returns the chosen folder or empty.
 */
#include "app/StartWindow.h"
#include "core/AppState.h"
#include "core/Dialogs.h"
#include "core/ExampleProjects.h"
#include "core/ProjectLocation.h"
#include "core/settings/RecentProjects.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace orv {

namespace {

// Heading rows set neither role, so their folder reads empty and openItem ignores them.
constexpr int kFolderRole = Qt::UserRole;
constexpr int kExampleRole = Qt::UserRole + 1;
const QString kCaption = QStringLiteral("Orvanta");

} // namespace

StartWindow::StartWindow(const QStringList& recent, const QStringList& examples, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(kCaption);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Choose a project to open: a recent one, an example, or a project "
                       "folder (the folder that holds forms.xml)."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    list_ = new QListWidget(this);
    list_->setMinimumSize(520, 300);
    addSection(QStringLiteral("Recent projects"), recent, false);
    addSection(QStringLiteral("Examples"), examples, true);
    layout->addWidget(list_);

    auto* buttons = new QDialogButtonBox(this);
    open_ = buttons->addButton(QStringLiteral("&Open"), QDialogButtonBox::AcceptRole);
    openFolder_ =
        buttons->addButton(QStringLiteral("Open &Folder..."), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    open_->setDefault(true);

    // The first project is selected, so Enter opens it at once.
    for (int i = 0; i < list_->count(); ++i) {
        // Headings carry only ItemIsEnabled, so this skips them; when both lists are empty no row
        // becomes current and Open stays disabled.
        if (list_->item(i)->flags() & Qt::ItemIsSelectable) {
            list_->setCurrentRow(i);
            break;
        }
    }
    open_->setEnabled(list_->currentItem() != nullptr);
    connect(list_, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current) { open_->setEnabled(current != nullptr); });
    // Enter reaches the default button (Open); a double click opens likewise.
    connect(list_, &QListWidget::itemDoubleClicked, this, &StartWindow::openItem);
    connect(open_, &QPushButton::clicked, this, [this] { openItem(list_->currentItem()); });
    connect(openFolder_, &QPushButton::clicked, this, &StartWindow::openFolder);
    // accepted() stays unconnected: the window closes only once a choice was checked.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* shortcut = new QShortcut(QKeySequence::Open, this);
    connect(shortcut, &QShortcut::activated, this, &StartWindow::openFolder);
    list_->setFocus();
}

void StartWindow::addSection(const QString& heading, const QStringList& folders, bool example) {
    // An empty list adds nothing, not even its heading, so no heading is left standing alone.
    if (folders.isEmpty())
        return;
    auto* header = new QListWidgetItem(heading, list_);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    header->setFlags(Qt::ItemIsEnabled); // a heading: not selectable, not openable
    for (const QString& folder : folders) {
        // Only the label is normalised: "/home/u/demo/" shows as "demo    (/home/u/demo)", while
        // the item keeps the folder text as given.
        const QString shown = QDir::toNativeSeparators(QDir::cleanPath(folder));
        auto* item = new QListWidgetItem(
            QStringLiteral("    %1    (%2)").arg(QFileInfo(shown).fileName(), shown), list_);
        item->setData(kFolderRole, folder);
        item->setData(kExampleRole, example);
        item->setToolTip(shown);
    }
}

void StartWindow::openItem(QListWidgetItem* item) {
    // Covers a double click on a heading as well as a null current item.
    if (!item || item->data(kFolderRole).toString().isEmpty())
        return;
    QString folder = item->data(kFolderRole).toString();
    if (item->data(kExampleRole).toBool()) {
        QString error;
        // On failure the copy returns empty and fills `error`, which is shown while the window
        // stays open for another choice.
        folder = writableExampleFolder(folder, &error);
        if (folder.isEmpty()) {
            showMessage(error, kCaption, MsgIcon::Error, MbOk, this);
            return;
        }
    }
    take(folder);
}

void StartWindow::openFolder() {
    FileRequest request;
    request.caption = QStringLiteral("Open Project Folder");
    request.folder = QDir::homePath();
    request.owner = this;
    const std::optional<QString> folder = dialogs().folder(request);
    // An empty optional means the folder dialog was cancelled, so the window stays as it was.
    if (folder)
        take(*folder);
}

void StartWindow::take(const QString& folder) {
    const QString problem = projectFolderProblem(folder);
    if (!problem.isEmpty()) {
        showMessage(problem, kCaption, MsgIcon::Warning, MbOk, this);
        return;
    }
    // Relative paths are resolved against the current directory and cleaned, and a trailing
    // separator is added, so every way in yields the same form.
    chosen_ = withTrailingSeparator(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    accept();
}

QString chooseProjectAtStart(const QString& executableFolder, const QString& executableName,
                             const QString& problem) {
    // Shown before the window exists, with no parent, so the user learns why the given path was
    // not opened.
    if (!problem.isEmpty())
        showMessage(problem, kCaption, MsgIcon::Warning);
    StartWindow window(RecentProjects::forExecutable(executableName).folders(),
                       installedExampleFolders(executableFolder));
    // Close or Escape rejects the dialog, which gives an empty result that the caller treats as
    // nothing to run.
    if (window.exec() != QDialog::Accepted)
        return {};
    return window.chosenFolder();
}

} // namespace orv
