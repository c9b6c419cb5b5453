/*
 * Builds the main project window: a menu bar above a client area that holds the form's own project
 * controls, plus the other project forms it owns and the hooks that record actions, menu items and
 * closing call into. The constructor registers this form through setMainForm and fills the shared
 * record-action callbacks; the destructor clears them only if this form is still the main one.
 * adoptLoadedControls moves loaded controls into the client area, and resizeEvent keeps the menu
 * and client area stacked. Minimising a watched form goes through eventFilter into the
 * minimizeAllToTray/restoreFromTray pair, and closeEvent runs the one-time shutdown that ends with
 * runEnded.
 */
#include "app/TfrmMainVelmo.h"
#include "actions/RecordActions.h"
#include "app/TfrmVelmoAbout.h"
#include "app/TfrmVelmoImageViewer.h"
#include "controls/Anchors.h"
#include "controls/TdbImage.h"
#include "controls/TdbPageControl.h"
#include "controls/TdbTabSheet.h"
#include "core/FilePack.h"
#include "core/lang/WindowCaptions.h"
#include "db/DatabaseSession.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QToolTip>
#include <QWindowStateChangeEvent>

#include <cstdio>

namespace orv {

TfrmMainVelmo::TfrmMainVelmo(QWidget* parent)
    : TAForm(parent), imageViewer_(std::make_unique<TfrmVelmoImageViewer>()) {
    setObjectName(QStringLiteral("frmMainVelmo"));
    // client_ must exist before anything can resize the form, because resizeEvent places both
    // client_ and menuBar_ unconditionally.
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("clientArea"));
    buildMenu();
    // The main form filters its own events as well, so minimising it can send the whole project to
    // the tray just like minimising an adopted form.
    watchForTray(this);
    setMainForm(this);
    // The record actions reach the forms and the balloon through this form.
    RecordActions& actions = recordActions();
    // The lambdas capture this, which is why the destructor sets these callbacks back to null.
    actions.forms = [this] { return allForms(); };
    actions.findForm = [this](const QString& name) { return FindFormByName(name); };
    actions.showBalloonHint = [this](QWidget* control, const QString& text) {
        ShowBalloonHint(control, text);
    };
}

TfrmMainVelmo::~TfrmMainVelmo() {
    // Only the form still registered as main clears the shared hooks, so destroying some other
    // instance leaves the current main form's callbacks in place.
    if (mainForm() == this) {
        setMainForm(nullptr);
        RecordActions& actions = recordActions();
        actions.forms = nullptr;
        actions.findForm = nullptr;
        actions.showBalloonHint = nullptr;
    }
}

SqliteConnection& TfrmMainVelmo::SQLConnection() {
    return databaseSession().sqlite();
}

MySqlConnection& TfrmMainVelmo::MySQLConnection() {
    return databaseSession().mysql();
}

namespace {

// Gives each caption an access key: its first letter that no caption before it in the same
// menu uses (captions that have one keep it).
QStringList withAccessKeys(const QStringList& captions) {
    QString used;
    QStringList out;
    for (const QString& caption : captions) {
        // A caption that already has a key keeps it and reserves that letter; a lone '&' at the
        // very end does not count as a key, so the caption is keyed like an unmarked one.
        const qsizetype marked = caption.indexOf(QLatin1Char('&'));
        if (marked >= 0 && marked + 1 < caption.size()) {
            used += caption.at(marked + 1).toLower();
            out << caption;
            continue;
        }
        QString keyed = caption;
        // Example: "File" then "Format" gives "&File" and "F&ormat", since 'f' is taken. If every
        // letter and digit is already used, the caption is returned with no key.
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar c = caption.at(i).toLower();
            if (c.isLetterOrNumber() && !used.contains(c)) {
                used += c;
                keyed.insert(i, QLatin1Char('&'));
                break;
            }
        }
        out << keyed;
    }
    return out;
}

} // namespace

void TfrmMainVelmo::buildMenu() {
    menuBar_ = new QMenuBar(this);
    mniFile_ = menuBar_->addMenu(QStringLiteral("File"));
    mniFile_->setObjectName(QStringLiteral("mniFile"));
    mniClose_ = mniFile_->addAction(QStringLiteral("Close"), this, &QWidget::close);
    mniClose_->setObjectName(QStringLiteral("mniClose"));
    mniOptions_ = menuBar_->addMenu(QStringLiteral("Options"));
    mniOptions_->setObjectName(QStringLiteral("mniOptions"));
    mniSettings_ = mniOptions_->addAction(QStringLiteral("Settings"), this, [this] {
        if (onSettings)
            onSettings();
    });
    mniSettings_->setObjectName(QStringLiteral("mniSettings"));
    mniReport_ = mniOptions_->addAction(QStringLiteral("Report designer"), this, [this] {
        if (onReportDesigner)
            onReportDesigner();
    });
    mniReport_->setObjectName(QStringLiteral("mniReport"));
    mniAbout_ = menuBar_->addAction(QStringLiteral("About"), this,
                                    [this] { TfrmVelmoAbout::Execute(this); });
    mniAbout_->setObjectName(QStringLiteral("mniAbout"));
    // F10 opens the first menu, as in other desktop programs.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] {
        for (QAction* menu : menuBar_->actions())
            if (menu->isVisible() && menu->isEnabled()) {
                menuBar_->setActiveAction(menu);
                return;
            }
    });
    // The literal titles given to addMenu/addAction are only placeholders; this replaces them with
    // the English fixed captions.
    applyCaptions(false);
}

void TfrmMainVelmo::applyCaptions(bool russian) {
    const auto caption = [russian](const char* element) {
        return fixedCaption(QLatin1String(element), russian);
    };
    const QStringList bar =
        withAccessKeys({caption("mniFile"), caption("mniOptions"), caption("mniAbout")});
    mniFile_->setTitle(bar[0]);
    mniOptions_->setTitle(bar[1]);
    mniAbout_->setText(bar[2]);
    mniClose_->setText(withAccessKeys({caption("mniClose")})[0]);
    const QStringList options = withAccessKeys({caption("mniSettings"), caption("mniReport")});
    mniSettings_->setText(options[0]);
    mniReport_->setText(options[1]);
}

// Each field is optional; an unset one leaves that item's current visibility as it is. The
// dbLocation flag controls the Settings item.
void TfrmMainVelmo::applyMenuVisibility(const MenuVisibility& v) {
    if (v.options)
        mniOptions_->menuAction()->setVisible(*v.options);
    if (v.report)
        mniReport_->setVisible(*v.report);
    if (v.dbLocation)
        mniSettings_->setVisible(*v.dbLocation);
}

void TfrmMainVelmo::showDatabaseNote(const QString& text, const QString& detail) {
    // The label is created on the first call and reused after that, sitting in the menu bar's
    // top-right corner.
    if (!note_) {
        note_ = new QLabel(menuBar_);
        note_->setObjectName(QStringLiteral("lblDatabaseNote"));
        note_->setContentsMargins(8, 0, 8, 0);
        QFont bold = note_->font();
        bold.setBold(true);
        note_->setFont(bold);
        menuBar_->setCornerWidget(note_, Qt::TopRightCorner);
    }
    note_->setText(text);
    note_->setToolTip(detail);
    note_->show();
    const QByteArray line = QStringLiteral("[status] %1: %2\n").arg(text, detail).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
}

QString TfrmMainVelmo::databaseNote() const {
    return note_ ? note_->text() : QString();
}

void TfrmMainVelmo::resizeEvent(QResizeEvent* event) {
    TAForm::resizeEvent(event);
    // The layout is manual: the menu bar takes its hinted height at the top, and the client area
    // fills the rest of the window below it.
    const int menuHeight = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, width(), menuHeight);
    client_->setGeometry(0, menuHeight, width(), height() - menuHeight);
}

// The form's size is the designed client area: the client area takes it, the window grows by
// the menu bar. The anchors of the moved controls are applied again, now relative to the
// client area, whose size at this moment is the base of every later resize.
void TfrmMainVelmo::adoptLoadedControls() {
    // Example: a designed size of 640x480 with a 24-pixel menu bar puts the client area at (0,24)
    // with size 640x480 and makes the window 640x504.
    const QSize designed = size();
    const int menuHeight = menuBar_->sizeHint().height();
    client_->setGeometry(0, menuHeight, designed.width(), designed.height());
    const auto children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // The menu bar and client area are the form's own frame, and child top-level windows are
        // not part of its surface, so none of these is moved.
        if (child == menuBar_ || child == client_ || child->isWindow())
            continue;
        // Geometry and hidden state are read before setParent, because reparenting a widget hides
        // it; the two lines after the reparent restore both.
        const QRect geometry = child->geometry();
        const bool visible = !child->isHidden();
        child->setParent(client_);
        child->setGeometry(geometry);
        child->setVisible(visible);
        // Anchors are set again so they are measured against client_ rather than the form.
        setAnchors(child, anchors(child));
    }
    resetAnchorBase(client_);
    setClientSize(designed.width(), designed.height() + menuHeight);
    recordActions().connectForm(this);
}

void TfrmMainVelmo::adoptForm(std::unique_ptr<TAForm> form) {
    watchForTray(form.get());
    recordActions().connectForm(form.get());
    forms_.push_back(std::move(form));
}

QList<TAForm*> TfrmMainVelmo::allForms() const {
    // const_cast is needed because the list holds non-const pointers. The main form always comes
    // first, so name lookups check it before the adopted forms.
    QList<TAForm*> all{const_cast<TfrmMainVelmo*>(this)};
    for (const auto& f : forms_)
        all.append(f.get());
    return all;
}

// A linear scan with exact, case-sensitive comparison; the first match wins.
TAForm* TfrmMainVelmo::FindFormByName(const QString& name) const {
    for (TAForm* form : allForms()) {
        if (form->objectName() == name)
            return form;
    }
    return nullptr;
}

void TfrmMainVelmo::ShowBalloonHint(QWidget* control, const QString& text, int x, int y) {
    if (!control)
        return;
    // Only a control whose direct parent is a tab sheet switches the page; a control nested deeper
    // inside a sheet does not.
    if (auto* sheet = qobject_cast<TdbTabSheet*>(control->parentWidget())) {
        if (TdbPageControl* pages = sheet->pageControl())
            pages->setCurrentWidget(sheet);
    }
    if (control->focusPolicy() != Qt::NoFocus && control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
    const QRect rect(control->mapToGlobal(QPoint(0, 0)), control->size());
    // With both coordinates at -1 the balloon points at the control's centre in global
    // coordinates, and the control's rect is passed as the tooltip area; any other pair is used as
    // given with an empty rect.
    const QPoint at = (x == -1 && y == -1) ? rect.center() : QPoint(x, y);
    QToolTip::showText(at, text, control, x == -1 && y == -1 ? control->rect() : QRect(), 2000);
}

void TfrmMainVelmo::LoadPicture(const QByteArray& bytes, const QString& name) {
    const auto parts = parsePackPictureName(name);
    // Names that parsePackPictureName cannot split are skipped.
    if (!parts)
        return;
    // The keys are lowercase; an extension not found among them skips the picture.
    static const QHash<QString, const char*> formats = {{QStringLiteral("bmp"), "BMP"},
                                                        {QStringLiteral("png"), "PNG"},
                                                        {QStringLiteral("jpg"), "JPG"},
                                                        {QStringLiteral("jpeg"), "JPG"},
                                                        {QStringLiteral("gif"), "GIF"}};
    const auto format = formats.constFind(parts->extension);
    if (format == formats.constEnd())
        return;
    TdbImage* target = nullptr;
    // Every form with exactly that name is searched, including all of its TdbImage descendants;
    // control names are compared case-insensitively.
    for (TAForm* form : allForms()) {
        if (form->objectName() != parts->form)
            continue;
        for (TdbImage* image : form->findChildren<TdbImage*>()) {
            if (image->objectName().compare(parts->control, Qt::CaseInsensitive) == 0)
                target = image; // the last one found wins
        }
    }
    if (!target)
        return;
    QPixmap picture;
    // If decoding fails, the image keeps its current picture.
    if (picture.loadFromData(bytes, *format))
        target->setPicture(picture);
}

bool TfrmMainVelmo::LoadGraphicsPack(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    // Entry by entry from the file: only one picture's bytes are held at a time, whatever the
    // pack holds in all.
    PackReader reader(file);
    QStringList problems;
    // When begin fails, no entries are read and the reader's error becomes the reported problem.
    if (reader.begin()) {
        for (qint32 i = 0; i < reader.count(); ++i) {
            PackReader::Entry entry;
            if (!reader.nextEntry(entry))
                break;
            // An entry with a negative size is passed over without recording a problem.
            if (entry.size < 0)
                continue;
            const bool fits = entry.size <= kMaxPackPictureBytes;
            QByteArray data;
            // A picture larger than any decoder would accept is read past, not kept.
            if (!reader.readData([&data, fits](const char* p, qsizetype n) {
                    if (fits)
                        data.append(p, n);
                    return true;
                }))
                break;
            if (fits)
                LoadPicture(data, u'\\' + entry.name);
            else
                problems << QStringLiteral("\"%1\" is %2 bytes, more than a picture may be (%3)")
                                .arg(entry.name)
                                .arg(entry.size)
                                .arg(kMaxPackPictureBytes);
        }
    }
    if (!reader.error().isEmpty())
        problems << reader.error();
    if (error && !problems.isEmpty())
        *error = QStringLiteral("%1: %2").arg(path, problems.join(QStringLiteral("; ")));
    // error is written only when there are problems; on success it is left untouched.
    return problems.isEmpty();
}

void TfrmMainVelmo::openDesignerLink() {
    designerLink_ = DesignerLink::open(static_cast<quint32>(winId()), 0);
}

void TfrmMainVelmo::watchForTray(TAForm* form) {
    form->installEventFilter(this);
}

bool TfrmMainVelmo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        auto* form = qobject_cast<TAForm*>(watched);
        // The !tray_ check stops a second minimise from making a second icon. Returning true
        // consumes the state-change event.
        if (form && form->MinimizeToTray() && form->isMinimized() && !tray_) {
            minimizeAllToTray();
            return true;
        }
    }
    return TAForm::eventFilter(watched, event);
}

void TfrmMainVelmo::minimizeAllToTray() {
    // Falls back to the application icon when the form has none, so the tray entry has something
    // to show.
    tray_ = new QSystemTrayIcon(windowIcon().isNull() ? QApplication::windowIcon() : windowIcon(),
                                this);
    // The tool tip is cut to the first 127 characters of the title.
    tray_->setToolTip(windowTitle().left(127));
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick)
            restoreFromTray();
    });
    tray_->show();
    // The snapshot is taken before hiding, since after hide() every form would read as invisible.
    previousVisible_.clear();
    for (TAForm* form : allForms()) {
        previousVisible_.insert(form, form->isVisible());
        form->hide();
    }
}

void TfrmMainVelmo::restoreFromTray() {
    if (!tray_)
        return;
    tray_->hide();
    // deleteLater is used because this usually runs from the icon's own activated signal.
    tray_->deleteLater();
    tray_ = nullptr;
    for (TAForm* form : allForms()) {
        // A form missing from the snapshot defaults to false and stays hidden.
        if (previousVisible_.value(form, false)) {
            // A form that was minimised is restored to normal, so it comes back up rather than
            // staying minimised.
            if (form->isMinimized())
                form->showNormal();
            else
                form->show();
        }
    }
    previousVisible_.clear();
}

// The close sequence of the run: dbOnClose, the grid layouts, the connections, every other
// window. It runs once; a second close (a script closing the form again from dbOnClose, or
// the window system after a script closed it) only accepts.
void TfrmMainVelmo::closeEvent(QCloseEvent* event) {
    if (runEnded_) {
        event->accept();
        return;
    }
    // A vetoed close leaves runEnded_ false, so a later close runs the whole sequence.
    if (!userMayClose(event)) {
        event->ignore();
        return;
    }
    // The flag is set before the script runs, so a close started from inside dbOnClose takes the
    // early accept path.
    runEnded_ = true;
    if (onCloseScript && !dbOnClose().isEmpty())
        onCloseScript(*this);
    if (onSaveGridLayouts)
        onSaveGridLayouts();
    // The connections are closed only after the script and the layout save have run, since both of
    // those come first in the sequence.
    databaseSession().closeAll();
    imageViewer_->close();
    for (const auto& form : forms_)
        form->close();
    event->accept();
    // The signal is emitted only after everything else has closed.
    Q_EMIT runEnded();
}

} // namespace orv
