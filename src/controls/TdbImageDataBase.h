// A picture kept in a record: stored in the record's blob column, or linked by a file path
// kept in the column's "_filename" companion.
//
// State: the control is empty exactly when it shows no picture; an empty control with a size
// draws the empty look (button-face fill, dotted border). dbImageIsChanged says the picture was
// replaced or removed since the record was shown; the save action writes the columns only then.
//
// While the pointer is over the picture (and dbShowButtons is set) a button bar with Open, Save
// and Delete lies over its top edge; Save and Delete are enabled only when there is a picture.
// A click on a picture with EnablePreview opens the application's picture viewer.
#pragma once

#include "controls/PictureBox.h"
#include "controls/PropertyMacros.h"
#include "controls/VclTypes.h"
#include "controls/pictures/PictureFormat.h"

#include <QPointer>

namespace orv {

class PictureButtonBar;

class TdbImageDataBase : public PictureBox {
    Q_OBJECT
    ORV_PROP(QString, dbTable, QString())
    ORV_PROP(QString, dbField, QString())
    ORV_PROP(QString, dbCopyTo, QString())
    ORV_PROP(orv::vcl::TTypeFileDatabase, dbType, orv::vcl::TTypeFileDatabase::tflStore)
    ORV_PROP(bool, EnablePreview, false)
    ORV_PROP(bool, dbShowButtons, true)
    ORV_PROP(QString, dbFileName, QString())
    ORV_PROP(QString, dbInitialDir, QString())
    ORV_PROP(bool, dbImageIsChanged, false)
    ORV_EVENT(dbOnClick)
    ORV_EVENT(dbOnDoubleClick)
    ORV_MOUSE_EVENTS

public:
    explicit TdbImageDataBase(QWidget* parent = nullptr);
    ~TdbImageDataBase() override;

    // No picture is shown.
    bool isEmpty() const { return picture().isNull(); }

    // Shows the picture file `fileName` (native or backslash path), read as the format its
    // extension names. When it loads, the control is not empty, dbImageIsChanged is set and
    // dbFileName becomes the file's name without folder; a missing or unreadable file changes
    // nothing. Returns whether it loaded.
    Q_INVOKABLE bool LoadPicture(const QString& fileName);
    // Shows `bytes` (a stored picture) as the format their first bytes name. Content of any
    // other kind leaves the control empty. dbImageIsChanged and dbFileName stay as they are.
    // Returns whether a picture is shown.
    bool LoadPictureFromStream(const QByteArray& bytes);
    // The same without a stream: shows the file `path` by its extension when it exists; a
    // missing or unreadable file changes nothing.
    bool LoadPictureFromFile(const QString& path);
    // Shows the picture of record `id` of `table` from column `field` (and its "_filename"
    // companion), on the connection in use. Only for a field of the schema; otherwise false and
    // no statement runs. A stored picture: dbFileName becomes the stored name (when not null),
    // the bytes are shown, and the result is true. No content but a link: the linked file is
    // shown (links starting with one backslash are relative to the database folder) and the
    // result is false. Neither, or no such record: nothing changes, false. A failing statement
    // is offered to the script's OnSQLException and otherwise shown in the SQL error box (no
    // owner, naming this function); the result is false.
    Q_INVOKABLE bool LoadFromDatabase(const QString& table, const QString& field, qint64 id);
    // Removes the picture and empties dbFileName; the control shows its empty look.
    Q_INVOKABLE void Clear();
    // Kept for scripts written against it: does nothing.
    Q_INVOKABLE void SavePicture(const QString& fileName);

    // The pointer entered the picture: with dbShowButtons, shows the bar centred over the top
    // edge (one pixel below it) with Save and Delete enabled only when there is a picture.
    void OnMouseImageEnter();
    // The pointer left the picture and is now at `globalPos`: the bar hides unless the pointer
    // is still more than 5 pixels inside the picture (as it is when it moved onto the bar).
    void OnMouseImageLeave(const QPoint& globalPos);
    // A click: with EnablePreview, a picture opens in the picture viewer.
    void OnImageClick();

    // The bar's actions. Open: the picture open dialog (in dbInitialDir); a chosen picture is
    // shown, dbFileName becomes its full path and dbImageIsChanged is set. Save: only with a
    // picture, the save dialog proposes dbFileName's name and extension and the picture is
    // written there (its own bytes when the format stays, else converted by the extension).
    // Delete: only with a file name, after the user confirms, the picture is removed,
    // dbFileName emptied and dbImageIsChanged set.
    void openPicture();
    void exportPicture();
    void deletePicture();

    // The bar (on the parent); none while the control has no parent.
    PictureButtonBar* buttonBar() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void display(const LoadedPicture& loaded);
    // Puts the bar on the picture's parent, over the picture's top edge.
    void placeBar();
    void reportLoadError(const QString& error, const QString& sql);

    QPointer<PictureButtonBar> bar_;
};

} // namespace orv
