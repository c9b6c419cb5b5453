/*
 * Implements the record-file edit, whose two inner buttons and context menu choose, open, export
 * and remove a file kept in or linked from a record. LeftButtonClick puts a chosen path in
 * dbFileName and sets dbFileIsChanged. While that flag is set, readStoredFile serves the chosen
 * file; otherwise it queries record dbID and puts the stored name in dbFileName. runFile and
 * saveFile branch on dbType: stored bytes are written to a local file before they are opened or
 * kept, while links are resolved to native paths and must exist. deleteFile only empties the
 * control and flags the change, leaving the record as it is.
 */
#include "controls/TdbFileToDatabase.h"

#include "controls/pictures/DesktopLauncher.h"
#include "controls/pictures/PictureIcons.h"
#include "controls/pictures/StoredColumns.h"
#include "controls/pictures/StoredLink.h"
#include "core/Dialogs.h"
#include "core/lang/Lang.h"
#include "db/SqlErrorBox.h"
#include "db/StoredPath.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace orv {

namespace {

using vcl::TTypeFileDatabase;

// The folder chosen last in any folder-link control of the run.
QString& lastChosenFolder() {
    // Function-local static, so one folder is shared by every such control for the whole run; it
    // stays empty until a folder is chosen or a dbInitialDir is applied.
    static QString folder;
    return folder;
}

// A safe name for writing `stored` (a name taken from a record) into a folder of ours: its
// file-name part only, so that no folder part can lead the file elsewhere.
QString localFileName(const QString& stored) {
    // Only the name part of the stored value is kept, so a stored "a/b/report.pdf" is written as
    // "report.pdf".
    const QString name = storedFileNamePart(stored);
    // An empty, "." or ".." name would name the folder itself or its parent, so the fixed name
    // "file" is used instead.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("file");
    return name;
}

// Truncate removes any longer earlier content; a short write fails just as a failed open does, and
// problem then gets the QFile error text.
bool writeBytes(const QString& path, const QByteArray& bytes, QString* problem) {
    QFile out(path);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size())
        return true;
    *problem = out.errorString();
    return false;
}

} // namespace

TdbFileToDatabase::TdbFileToDatabase(QWidget* parent) : QLineEdit(parent) {
    // The user cannot type: the text changes only through the button actions, ClearEx or the Text
    // property.
    setReadOnly(true);
    left_ = addAction(pictureIcon(PictureIcon::ChooseFile), QLineEdit::LeadingPosition);
    right_ = addAction(pictureIcon(PictureIcon::FileMenu), QLineEdit::TrailingPosition);
    left_->setToolTip(lang().Select_file_stored_in_database);
    right_->setToolTip(lang().Saving_or_opening_file_from_database);
    leftButton_ = new EditButton(left_, this);
    rightButton_ = new EditButton(right_, this);
    // The script's procedure first (through the signal), then the control's own action.
    connect(left_, &QAction::triggered, this, [this] {
        emit leftButtonClicked();
        LeftButtonClick();
    });
    connect(right_, &QAction::triggered, this, [this] {
        emit rightButtonClicked();
        RightButtonClick();
    });

    // The menu is a child of the edit and is deleted with it; object names let the items be found
    // by name.
    menu_ = new QMenu(this);
    runItem_ = menu_->addAction(QString());
    runItem_->setObjectName(QStringLiteral("mniRunFile"));
    saveItem_ = menu_->addAction(QString());
    saveItem_->setObjectName(QStringLiteral("mniSaveFile"));
    menu_->addSeparator();
    deleteItem_ = menu_->addAction(QString());
    deleteItem_->setObjectName(QStringLiteral("mniDeleteFile"));
    // Captions are rebuilt whenever the menu is about to show, so a dbType changed after
    // construction is reflected.
    connect(menu_, &QMenu::aboutToShow, this, &TdbFileToDatabase::updateFileMenu);
    connect(runItem_, &QAction::triggered, this, &TdbFileToDatabase::runFile);
    connect(saveItem_, &QAction::triggered, this, &TdbFileToDatabase::saveFile);
    connect(deleteItem_, &QAction::triggered, this, &TdbFileToDatabase::deleteFile);
    // Called once now so the items have captions before the first popup.
    updateFileMenu();
}

void TdbFileToDatabase::updateFileMenu() {
    const TLang& t = lang();
    // A dbType outside the three cases leaves the captions as they were; the hints below are
    // refreshed anyway.
    switch (dbType()) {
    case TTypeFileDatabase::tflStore:
        runItem_->setText(t.Open_file);
        saveItem_->setText(t.Save_file);
        saveItem_->setVisible(true);
        deleteItem_->setText(t.Delete_file);
        break;
    case TTypeFileDatabase::tflLinkFile:
        runItem_->setText(t.Open_file);
        // For a file link, the second item shows the file in its folder instead of saving a copy.
        saveItem_->setText(t.Open_folder_with_file);
        saveItem_->setVisible(true);
        // For links, the third item only forgets the path, hence the Clear caption.
        deleteItem_->setText(t.Clear);
        break;
    case TTypeFileDatabase::tflLinkFolder:
        runItem_->setText(t.Open);
        // saveFile does nothing for folders, so the item is hidden here; both file cases make it
        // visible again.
        saveItem_->setVisible(false);
        deleteItem_->setText(t.Clear);
        break;
    }
    // Hints too: a script may have translated the texts since the control was made.
    left_->setToolTip(t.Select_file_stored_in_database);
    right_->setToolTip(t.Saving_or_opening_file_from_database);
}

void TdbFileToDatabase::LeftButtonClick() {
    FileRequest request;
    request.owner = ownerFormOf(this);
    if (dbType() == TTypeFileDatabase::tflLinkFolder) {
        // A set dbInitialDir overrides the shared folder on each click and so also becomes the
        // starting folder of other folder controls.
        if (!dbInitialDir().isEmpty())
            lastChosenFolder() = storedPathToNative(dbInitialDir());
        request.caption = QStringLiteral("Select Folder");
        request.folder = lastChosenFolder();
        const std::optional<QString> chosen = dialogs().folder(request);
        // Cancelling, or choosing something that is not an existing folder, returns without
        // touching any state.
        if (!chosen || !QFileInfo(*chosen).isDir())
            return;
        lastChosenFolder() = *chosen;
        setdbFileName(*chosen);
        // A folder shows its whole path as the text, while a file shows only its name.
        setText(*chosen);
    } else {
        // File dialogs always start in dbInitialDir; the shared last folder is used only for
        // folders.
        request.folder = storedPathToNative(dbInitialDir());
        const std::optional<QString> chosen = dialogs().openFile(request);
        if (!chosen || !QFileInfo(*chosen).isFile())
            return;
        setdbFileName(*chosen);
        setText(QFileInfo(*chosen).fileName());
    }
    // Reached only after a real choice: the pending flag makes readStoredFile read this path
    // instead of the record.
    setdbFileIsChanged(true);
    right_->setEnabled(true); // the chosen file can be opened before it is saved
}

void TdbFileToDatabase::RightButtonClick() {
    menu_->popup(QCursor::pos());
}

void TdbFileToDatabase::ClearEx() {
    clear();
    setdbFileName(QString());
    // -1 means no record, and readStoredFile then returns nothing unless a chosen file is pending.
    setdbID(-1);
    setdbFileIsChanged(false);
    // With no file there is nothing to open or save; LeftButtonClick enables the button again.
    right_->setEnabled(false);
}

std::optional<QByteArray> TdbFileToDatabase::readStoredFile() {
    // A file chosen but not saved yet is what the user sees: open or save that one, and keep
    // the choice (reading the record would replace the chosen path with the stored name).
    if (dbFileIsChanged()) {
        // A pending change with no name is the state deleteFile leaves (ClearEx, then the flag),
        // so a deleted file reads as none.
        if (dbFileName().isEmpty())
            return std::nullopt;
        // dbFileName holds the full chosen path here, turned into a native path before it is
        // opened.
        QFile chosen(storedPathToNative(dbFileName()));
        if (!chosen.open(QIODevice::ReadOnly))
            return std::nullopt;
        return chosen.readAll();
    }
    if (dbID() == -1)
        return std::nullopt;
    // Queries the content and file-name columns of record dbID in dbTable.
    const StoredColumns stored =
        readStoredColumns(dbTable(), dbField(), dbID(), QStringLiteral(","));
    if (stored.failed()) {
        // The statement error is shown here; callers get nothing back and then also show their
        // no-file message.
        ShowSqlError(ownerFormOf(this), this, stored.error, stored.sql);
        return std::nullopt;
    }
    if (!stored.found)
        return std::nullopt;
    // The stored name is taken even when the content is empty; runFile and saveFile name the
    // written file after it.
    setdbFileName(stored.fileName.toText());
    if (!stored.hasContent())
        return std::nullopt;
    return stored.content.toBytes();
}

void TdbFileToDatabase::noFileMessage() {
    showMessage(lang().There_is_no_file_to_save, lang().Error, MsgIcon::Information, MbOk,
                ownerFormOf(this));
}

QString TdbFileToDatabase::linkedPath() const {
    return resolveStoredLink(dbFileName());
}

void TdbFileToDatabase::runFile() {
    if (dbType() == TTypeFileDatabase::tflStore) {
        // A stored file must be on disk before the desktop can open it, so its bytes come from the
        // pending choice or the record.
        const std::optional<QByteArray> bytes = readStoredFile();
        if (!bytes) {
            noFileMessage();
            return;
        }
        const QString folder = openedFilesFolder();
        // localFileName keeps the written file inside the opened-files folder, whatever folders
        // the stored name carries.
        const QString path = QDir(folder).filePath(localFileName(dbFileName()));
        QString problem;
        // An empty folder is reported like a failed write; problem is then empty, so only the path
        // is shown.
        if (folder.isEmpty() || !writeBytes(path, *bytes, &problem)) {
            showMessage(QStringLiteral("%1\n%2").arg(path, problem), lang().Error, MsgIcon::Error,
                        MbOk, ownerFormOf(this));
            return;
        }
        desktopLauncher().openPath(path);
        return;
    }
    // The link modes need a name, and the resolved target must exist before it is launched.
    if (dbFileName().isEmpty()) {
        noFileMessage();
        return;
    }
    const QString path = linkedPath();
    const QFileInfo target(path);
    // A folder link must name a directory, while a file link accepts any existing entry,
    // directories included.
    const bool exists =
        dbType() == TTypeFileDatabase::tflLinkFolder ? target.isDir() : target.exists();
    if (!exists) {
        showMessage(lang().File_not_found + QStringLiteral("\n") + path, lang().Error,
                    MsgIcon::Error, MbOk, ownerFormOf(this));
        return;
    }
    desktopLauncher().openPath(path);
}

void TdbFileToDatabase::saveFile() {
    switch (dbType()) {
    case TTypeFileDatabase::tflStore: {
        const std::optional<QByteArray> bytes = readStoredFile();
        if (!bytes) {
            noFileMessage();
            return;
        }
        FileRequest request;
        // The save dialog starts in dbInitialDir and proposes the stored name without its folders.
        request.folder = storedPathToNative(dbInitialDir());
        request.fileName = localFileName(dbFileName());
        request.owner = ownerFormOf(this);
        const std::optional<QString> chosen = dialogs().saveFile(request);
        // A cancelled dialog or an empty answer writes nothing.
        if (!chosen || chosen->isEmpty())
            return;
        QString problem;
        // The bytes are written unchanged, whatever extension the user picked.
        if (!writeBytes(*chosen, *bytes, &problem))
            showMessage(QStringLiteral("%1\n%2").arg(*chosen, problem), lang().Error,
                        MsgIcon::Error, MbOk, ownerFormOf(this));
        return;
    }
    case TTypeFileDatabase::tflLinkFile: {
        if (dbFileName().isEmpty()) {
            noFileMessage();
            return;
        }
        const QString path = linkedPath();
        // Only the link's target is checked; it must exist before it is shown in its folder.
        if (!QFileInfo::exists(path)) {
            showMessage(lang().File_not_found + QStringLiteral("\n") + path, lang().Error,
                        MsgIcon::Error, MbOk, ownerFormOf(this));
            return;
        }
        desktopLauncher().showInFolder(path);
        return;
    }
    case TTypeFileDatabase::tflLinkFolder:
        return; // the item is hidden for folders
    }
}

void TdbFileToDatabase::deleteFile() {
    // Anything but Yes leaves the control as it was.
    const MsgButton answer =
        showMessage(lang().Do_you_really_want_to_delete_the_file_from_the_database, lang().Confirm,
                    MsgIcon::Question, MbYes | MbNo, ownerFormOf(this));
    if (answer != MbYes)
        return;
    ClearEx();
    // Set after ClearEx, which clears the flag: the removal itself is the pending change, and
    // readStoredFile then finds an empty dbFileName and returns nothing.
    setdbFileIsChanged(true);
}

void TdbFileToDatabase::contextMenuEvent(QContextMenuEvent* event) {
    // The control's own menu replaces the edit's standard one.
    menu_->popup(event->globalPos());
    // Accepting keeps the event from reaching the parent widget.
    event->accept();
}

} // namespace orv
