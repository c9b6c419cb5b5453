// A file kept in a record: stored in the record's blob column (tflStore), or linked by a path
// to a file (tflLinkFile) or a folder (tflLinkFolder) kept in the "_filename" companion column.
//
// A read-only edit showing the file name (the whole path for a folder), with a button at each
// end: the left one chooses a file or folder, the right one opens the file menu (open, save
// elsewhere or show in its folder, delete or clear; captions follow dbType each time it opens).
//
// State: dbID is the record whose file is shown (-1: none); dbFileName holds the stored name or
// link, or the full path of a newly chosen file or folder; dbFileIsChanged says the file was
// chosen or removed since the record was shown, and the save action writes the columns only
// then. ClearEx returns to the empty state (nothing shown, dbID -1, not changed, right button
// disabled).
#pragma once

#include "controls/PropertyMacros.h"
#include "controls/VclTypes.h"
#include "controls/pictures/EditButton.h"

#include <QLineEdit>

#include <optional>

class QAction;
class QMenu;

namespace orv {

class TdbFileToDatabase : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(QString TextHint READ placeholderText WRITE setPlaceholderText)
    Q_PROPERTY(int MaxLength READ vclMaxLength WRITE setVclMaxLength)
    ORV_PROP(QString, dbTable, QString())
    ORV_PROP(QString, dbField, QString())
    ORV_PROP(QString, dbCopyTo, QString())
    ORV_PROP(orv::vcl::TTypeFileDatabase, dbType, orv::vcl::TTypeFileDatabase::tflStore)
    ORV_PROP(QString, dbFileName, QString())
    ORV_PROP(QString, dbInitialDir, QString())
    ORV_PROP(int, dbID, -1)
    ORV_PROP(bool, dbFileIsChanged, false)
    ORV_PROP(bool, AutoSelect, true)
    ORV_PROP(bool, AutoSize, true)
    ORV_PROP(orv::vcl::TEditCharCase, CharCase, orv::vcl::TEditCharCase::ecNormal)
    ORV_PROP(bool, HideSelection, true)
    ORV_EDIT_EVENTS
    ORV_EVENT(dbOnLeftButtonClick)
    ORV_EVENT(dbOnRightButtonClick)

public:
    explicit TdbFileToDatabase(QWidget* parent = nullptr);

    int vclMaxLength() const { return maxLength() >= 32767 ? 0 : maxLength(); }
    void setVclMaxLength(int length) { setMaxLength(length > 0 ? length : 32767); }

    // The buttons inside the edit: left (choose) at the start, right (file menu) at the end.
    QAction* leftButtonAction() const { return left_; }
    QAction* rightButtonAction() const { return right_; }
    // The buttons as scripts see them (TEditButton).
    EditButton* LeftButton() const { return leftButton_; }
    EditButton* RightButton() const { return rightButton_; }

    // The file menu: mniRunFile, mniSaveFile, a separator, mniDeleteFile.
    QMenu* fileMenu() const { return menu_; }
    // Sets the menu's captions (and hides the second item) for the current dbType.
    void updateFileMenu();

    // The left button's action. tflStore and tflLinkFile: the open dialog (in dbInitialDir); a
    // chosen existing file becomes dbFileName (full path), its name the text, dbFileIsChanged
    // is set. tflLinkFolder: the "Select Folder" dialog, starting in the folder chosen last by
    // any such control (or in dbInitialDir when set, which then becomes that folder); a chosen
    // existing folder becomes dbFileName and the text, dbFileIsChanged is set.
    Q_INVOKABLE void LeftButtonClick();
    // The right button's action: opens the file menu at the pointer.
    Q_INVOKABLE void RightButtonClick();
    // Empties the text and dbFileName, sets dbID to -1, clears dbFileIsChanged and disables
    // the right button.
    Q_INVOKABLE void ClearEx();

    // The menu items. Open: a stored file is written to a private temporary folder and opened
    // with its program; a linked file or folder is opened. Second: a stored file is saved
    // where the user chooses; a linked file is shown selected in its folder. Delete: after the
    // user confirms, ClearEx and dbFileIsChanged. Without a stored file, Open and Save show
    // "There is no file to save.".
    void runFile();
    void saveFile();
    void deleteFile();

    // The file the control stands for: the newly chosen file while one is pending, else the
    // content of record dbID (and dbFileName becomes the stored name). Nothing when there is
    // none or the statement failed (that is reported in the SQL error box).
    std::optional<QByteArray> readStoredFile();

Q_SIGNALS:
    void leftButtonClicked();
    void rightButtonClicked();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void noFileMessage();
    // The linked file or folder as a native path (relative links completed).
    QString linkedPath() const;

    QAction* left_;
    QAction* right_;
    EditButton* leftButton_;
    EditButton* rightButton_;
    QMenu* menu_;
    QAction* runItem_;
    QAction* saveItem_;
    QAction* deleteItem_;
};

} // namespace orv
