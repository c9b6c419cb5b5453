/*
 * Implements a record-bound picture control with a floating bar of open, export and delete buttons
 * that appears while the pointer is over it. The bar is a child of the control's parent, so
 * placeBar creates it, follows parent changes and keeps it centred on moves and resizes; the
 * destructor and hideEvent remove or hide it. Pictures come from a user-chosen file, from bytes,
 * or from a record through LoadFromDatabase. LoadPicture and deletePicture set dbImageIsChanged,
 * and an empty control paints a dotted placeholder.
 */
#include "controls/TdbImageDataBase.h"

#include "controls/pictures/DesktopLauncher.h"
#include "controls/pictures/PictureButtonBar.h"
#include "controls/pictures/StoredColumns.h"
#include "controls/pictures/StoredLink.h"
#include "core/Dialogs.h"
#include "core/lang/Lang.h"
#include "db/Schema.h"
#include "db/SqlErrorBox.h"
#include "db/StoredPath.h"

#include <QCursor>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace orv {

namespace {

// How far inside the picture the pointer must be for the bar to stay when the picture is left.
constexpr int kLeaveMargin = 5;

// The filter used by both the open and the export dialog, with All files as a fallback.
const QString kPictureFilter =
    QStringLiteral("Pictures (*.bmp *.png *.gif *.jpg *.jpeg);;All files (*)");

} // namespace

TdbImageDataBase::TdbImageDataBase(QWidget* parent) : PictureBox(parent) {
    // The hand cursor marks the picture as clickable.
    setCursor(Qt::PointingHandCursor);
    // Without a parent yet, placeBar does nothing; the ParentChange case in event() creates the
    // bar later.
    placeBar();
}

TdbImageDataBase::~TdbImageDataBase() {
    delete bar_.data(); // it lives on the parent, which may outlive this control
}

PictureButtonBar* TdbImageDataBase::buttonBar() const {
    return bar_;
}

void TdbImageDataBase::display(const LoadedPicture& loaded) {
    setPicture(loaded.pixmap, loaded.bytes);
}

bool TdbImageDataBase::LoadPicture(const QString& fileName) {
    // Converted to a native path but, unlike TdbImage, not completed with the project folder.
    const QString path = storedPathToNative(fileName);
    const LoadedPicture loaded = readPictureFile(path);
    if (loaded.isNull())
        return false;
    display(loaded);
    // Only this loader marks the picture changed and renames it; the stream and file loaders below
    // do neither.
    setdbImageIsChanged(true);
    // Only the bare name is kept; openPicture replaces it with the full path afterwards.
    setdbFileName(QFileInfo(path).fileName());
    return true;
}

bool TdbImageDataBase::LoadPictureFromStream(const QByteArray& bytes) {
    display(decodePictureBytes(bytes)); // unknown content shows nothing
    update();
    // Success is read from the control's state, so bytes that do not decode return false.
    return !isEmpty();
}

bool TdbImageDataBase::LoadPictureFromFile(const QString& path) {
    const LoadedPicture loaded = readPictureFile(path);
    if (loaded.isNull())
        return false;
    display(loaded);
    return true;
}

bool TdbImageDataBase::LoadFromDatabase(const QString& table, const QString& field, qint64 id) {
    // Only names of the schema reach the statement text.
    if (!FieldExists(table, field))
        return false;
    const StoredColumns stored = readStoredColumns(table, field, id, QStringLiteral(", "));
    if (stored.failed()) {
        reportLoadError(stored.error, stored.sql);
        return false;
    }
    // Stored content wins: a non-NULL name is kept, the bytes are shown, and true is returned even
    // if they do not decode.
    if (stored.hasContent()) {
        if (!stored.fileName.isNull())
            setdbFileName(stored.fileName.toText());
        LoadPictureFromStream(stored.content.toBytes());
        return true;
    }
    // Only a NULL content with a non-NULL name is followed as a link, and the result stays false
    // whether or not that file loads.
    if (stored.content.isNull() && !stored.fileName.isNull())
        LoadPictureFromFile(resolveStoredLink(stored.fileName.toText()));
    return false;
}

void TdbImageDataBase::reportLoadError(const QString& error, const QString& sql) {
    // A script hook that handles the error suppresses the error box.
    if (callSqlExceptionHook(this, error, sql))
        return;
    const QString context = componentContext(ownerFormOf(this), this) +
                            QStringLiteral("\n\nScript:\nfunction LoadFromDatabase");
    showSqlErrorBox(sqlErrorText(error, context), sql, nullptr);
}

// Picture and name are cleared but dbImageIsChanged is not; deletePicture sets it afterwards.
void TdbImageDataBase::Clear() {
    setPicture(QPixmap());
    setdbFileName(QString());
    placeBar();
    update();
}

void TdbImageDataBase::SavePicture(const QString&) {}

void TdbImageDataBase::placeBar() {
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // Created on the first call that has a parent; the button signals are connected only here,
    // once.
    if (!bar_) {
        bar_ = new PictureButtonBar(parent);
        connect(bar_->openButton(), &QToolButton::clicked, this, &TdbImageDataBase::openPicture);
        connect(bar_->saveButton(), &QToolButton::clicked, this, &TdbImageDataBase::exportPicture);
        connect(bar_->deleteButton(), &QToolButton::clicked, this,
                &TdbImageDataBase::deletePicture);
        // Leaving the bar for a point outside the picture hides it; leaving it back onto the
        // picture keeps it.
        connect(bar_, &PictureButtonBar::pointerLeft, this, [this](const QPoint& at) {
            if (!rect().contains(mapFromGlobal(at)))
                bar_->hide();
        });
    } else if (bar_->parentWidget() != parent) {
        // After reparenting, the bar stays hidden until the pointer enters again.
        bar_->setParent(parent);
        bar_->hide();
    }
    // Parent coordinates, centred one pixel below the top: a 200-wide control with an 80-wide bar
    // puts it at x() + 60.
    bar_->move(x() + (width() - bar_->width()) / 2, y() + 1);
}

void TdbImageDataBase::OnMouseImageEnter() {
    // Without dbShowButtons the bar never appears.
    if (!dbShowButtons())
        return;
    placeBar();
    if (!bar_)
        return;
    bar_->refreshHints();
    // Export and delete are disabled on an empty control.
    bar_->saveButton()->setEnabled(!isEmpty());
    bar_->deleteButton()->setEnabled(!isEmpty());
    bar_->show();
    // Raising puts the bar above its siblings on the parent, this control included.
    bar_->raise();
}

void TdbImageDataBase::OnMouseImageLeave(const QPoint& globalPos) {
    if (!bar_)
        return;
    // For a 100x80 control, the inner rect spans 5..94 by 5..74: a leave at local (97, 40) hides
    // the bar, while moving onto the bar inside that rect keeps it.
    const QRect inner = rect().adjusted(kLeaveMargin, kLeaveMargin, -kLeaveMargin, -kLeaveMargin);
    if (!inner.contains(mapFromGlobal(globalPos)))
        bar_->hide();
}

void TdbImageDataBase::OnImageClick() {
    // A preview needs the option, a picture and a viewer hook set on the launcher.
    if (EnablePreview() && !isEmpty() && desktopLauncher().showPicture)
        desktopLauncher().showPicture(picture());
}

void TdbImageDataBase::openPicture() {
    FileRequest request;
    request.folder = storedPathToNative(dbInitialDir());
    request.filter = kPictureFilter;
    request.owner = ownerFormOf(this);
    const std::optional<QString> chosen = dialogs().openFile(request);
    if (!chosen || !QFileInfo(*chosen).isFile())
        return;
    // After a successful load the name becomes the full chosen path.
    if (LoadPicture(*chosen))
        setdbFileName(*chosen);
}

void TdbImageDataBase::exportPicture() {
    if (isEmpty())
        return;
    // The encoded bytes decide the format, and a missing name becomes "picture." plus that
    // format's suffix.
    const QByteArray bytes = encodedPicture();
    const PictureKind kind = pictureKindOfBytes(bytes);
    QString name = storedFileNamePart(dbFileName());
    if (name.isEmpty())
        name = QStringLiteral("picture.") + pictureSuffix(kind);
    FileRequest request;
    request.folder = storedPathToNative(dbInitialDir());
    request.fileName = name;
    request.filter = kPictureFilter;
    request.owner = ownerFormOf(this);
    std::optional<QString> chosen = dialogs().saveFile(request);
    if (!chosen || chosen->isEmpty())
        return;
    // A name without an extension gets the picture's own suffix, so the bytes can be written
    // unchanged.
    if (QFileInfo(*chosen).suffix().isEmpty())
        *chosen += u'.' + pictureSuffix(kind);
    const PictureKind target = pictureKindOfFileName(*chosen);
    bool written = false;
    QString problem;
    // Same format, or an extension naming no known kind: the original bytes are copied without
    // re-encoding.
    if (target == kind || target == PictureKind::None) {
        QFile out(*chosen);
        written = out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                  out.write(bytes) == bytes.size();
        problem = out.errorString();
    } else {
        // Another format: converted by the extension chosen.
        written = picture().save(*chosen);
        problem = QStringLiteral("The picture cannot be written in this format.");
    }
    if (!written)
        showMessage(QStringLiteral("%1\n%2").arg(*chosen, problem), lang().Error, MsgIcon::Error,
                    MbOk, ownerFormOf(this));
}

void TdbImageDataBase::deletePicture() {
    // With no file name nothing is deleted, even when a picture is shown.
    if (dbFileName().isEmpty())
        return;
    const MsgButton answer =
        showMessage(lang().Are_you_sure_you_want_to_delete_the_image_from_the_database,
                    lang().Confirm, MsgIcon::Information, MbYes | MbNo, ownerFormOf(this));
    if (answer != MbYes)
        return;
    Clear();
    // Set after Clear so the removal counts as a change to save.
    setdbImageIsChanged(true);
}

void TdbImageDataBase::paintEvent(QPaintEvent* event) {
    if (!isEmpty()) {
        PictureBox::paintEvent(event);
        return;
    }
    // A zero-size control paints nothing.
    if (width() <= 0 || height() <= 0)
        return;
    // The empty look: where the picture goes, in the colour of a button face.
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    QPen pen(palette().color(QPalette::Dark));
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    // The right and bottom edges are pulled in by one pixel so the dotted frame lies inside the
    // widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TdbImageDataBase::resizeEvent(QResizeEvent* event) {
    PictureBox::resizeEvent(event);
    // The bar lies in parent coordinates, so it follows each resize and, below, each move.
    placeBar();
}

void TdbImageDataBase::moveEvent(QMoveEvent* event) {
    PictureBox::moveEvent(event);
    placeBar();
}

bool TdbImageDataBase::event(QEvent* event) {
    const bool handled = PictureBox::event(event);
    // The base handles the event first; placeBar then moves the bar to the new parent or creates
    // it.
    if (event->type() == QEvent::ParentChange)
        placeBar();
    return handled;
}

void TdbImageDataBase::enterEvent(QEnterEvent* event) {
    PictureBox::enterEvent(event);
    OnMouseImageEnter();
}

void TdbImageDataBase::leaveEvent(QEvent* event) {
    PictureBox::leaveEvent(event);
    // A leave event carries no position, so the current global pointer position is used.
    OnMouseImageLeave(QCursor::pos());
}

void TdbImageDataBase::mouseReleaseEvent(QMouseEvent* event) {
    PictureBox::mouseReleaseEvent(event);
    // Only a left-button release that ends inside the control counts as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        OnImageClick();
}

void TdbImageDataBase::hideEvent(QHideEvent* event) {
    PictureBox::hideEvent(event);
    if (bar_)
        bar_->hide(); // the bar lies on the parent and would outlive a hidden picture otherwise
}

} // namespace orv
