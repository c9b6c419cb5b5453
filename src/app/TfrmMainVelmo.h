// The main form: the first project form and the owner of everything shared for the run.
//
// It uses the run's database session, owns the other project forms (created once at start-up and
// kept until the end of the run), the fixed windows (image viewer, About box) and the
// designer link. Its menu offers File -> Close, Options -> Settings / Report designer, and
// About; settings.ini can hide the Options menu and its two items.
//
// Project controls of the main form are placed in clientArea(), below the menu bar, so the
// designer's coordinates stay those of the client area as on the desktop the project came from.
//
// Tray state (MinimizeToTray): minimising any form that has it set hides every project form,
// remembering whether each was visible, and shows a notification-area icon; clicking the
// icon removes it and gives each form back exactly its previous visibility.
#pragma once

#include "core/DesignerLink.h"
#include "core/settings/DatabaseLocation.h"
#include "forms/TAForm.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QSystemTrayIcon;

namespace orv {

class MySqlConnection;
class SqliteConnection;
class TfrmVelmoAbout;
class TfrmVelmoImageViewer;

class TfrmMainVelmo : public TAForm {
    Q_OBJECT
public:
    explicit TfrmMainVelmo(QWidget* parent = nullptr);
    ~TfrmMainVelmo() override;

    // Where the main form's own project controls go (below the menu bar).
    QWidget* clientArea() const { return client_; }
    // Moves the project controls that loading put straight onto the form into the client
    // area, keeping their positions, and makes room for the menu bar above them.
    void adoptLoadedControls();

    // The run's connections (the process-wide database session).
    SqliteConnection& SQLConnection();
    MySqlConnection& MySQLConnection();

    // The project forms other than this one, in file order. The main form owns them.
    const std::vector<std::unique_ptr<TAForm>>& projectForms() const { return forms_; }
    void adoptForm(std::unique_ptr<TAForm> form);
    // Every project form, this one first.
    QList<TAForm*> allForms() const;

    // The first project form whose Name equals `name` exactly (letter case counts), or none.
    TAForm* FindFormByName(const QString& name) const;

    // Points a balloon with `text` at `control` (x and y both -1) or at the screen point
    // (x, y); first brings the control's tab sheet to front and focuses the control.
    // The balloon hides after 2000 ms.
    void ShowBalloonHint(QWidget* control, const QString& text, int x = -1, int y = -1);

    // Assigns a picture from the picture pack to the TdbImage it names ("\x.Form.Image.ext";
    // bmp, png, jpg/jpeg, gif). Other names and unknown controls are skipped silently.
    void LoadPicture(const QByteArray& bytes, const QString& name);
    // Reads the picture pack `path` and hands every entry to LoadPicture, one at a time.
    // Returns false with the reasons when the pack is damaged or an entry is larger than
    // kMaxPackPictureBytes (that entry is skipped); entries before the damage are still applied.
    bool LoadGraphicsPack(const QString& path, QString* error = nullptr);
    // The largest picture a pack entry may hold: the image decoders refuse more anyway.
    static constexpr qint32 kMaxPackPictureBytes = 256 * 1024 * 1024;

    // Shows or hides the Options menu and its items as settings.ini asks.
    void applyMenuVisibility(const MenuVisibility& visibility);
    // Menu captions in English or Russian.
    void applyCaptions(bool russian);

    // A lasting note about the run's database ("Read-only database") at the right end of the
    // menu bar, with `detail` as its tool tip; the detail is also written to standard error.
    void showDatabaseNote(const QString& text, const QString& detail);
    // The note shown, empty when none.
    QString databaseNote() const;

    TfrmVelmoImageViewer& imageViewer() { return *imageViewer_; }

    // Opens the designer link ("/debug" only); the script host reports compile errors to it.
    void openDesignerLink();
    DesignerLink* designerLink() const { return designerLink_.get(); }

    QAction* mniClose() const { return mniClose_; }
    QAction* mniSettings() const { return mniSettings_; }
    QAction* mniReport() const { return mniReport_; }
    QAction* mniAbout() const { return mniAbout_; }
    QMenu* mniOptions() const { return mniOptions_; }

    // Hooks that later layers fill: what Settings and Report designer open, and what runs
    // when the main form closes (the form's dbOnClose script call) before the layouts are saved.
    std::function<void()> onSettings;
    std::function<void()> onReportDesigner;
    std::function<void(TAForm&)> onCloseScript;
    std::function<void()> onSaveGridLayouts;

    // True once the main form has closed: the run is over (its forms are closed, the grid
    // layouts saved and the connections closed), whichever event closed it.
    bool isRunEnded() const { return runEnded_; }

    // Tray handling, public for tests: hide every project form to the tray / bring them back.
    void minimizeAllToTray();
    void restoreFromTray();
    bool isInTray() const { return tray_ != nullptr; }

Q_SIGNALS:
    // Emitted once, at the end of the close sequence: whoever runs the event loop ends it.
    void runEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenu();
    void watchForTray(TAForm* form);

    QMenuBar* menuBar_ = nullptr;
    QWidget* client_ = nullptr;
    QLabel* note_ = nullptr;
    QMenu* mniFile_ = nullptr;
    QMenu* mniOptions_ = nullptr;
    QAction* mniClose_ = nullptr;
    QAction* mniSettings_ = nullptr;
    QAction* mniReport_ = nullptr;
    QAction* mniAbout_ = nullptr;

    std::vector<std::unique_ptr<TAForm>> forms_;
    std::unique_ptr<TfrmVelmoImageViewer> imageViewer_;
    std::unique_ptr<DesignerLink> designerLink_;
    QSystemTrayIcon* tray_ = nullptr;
    QHash<TAForm*, bool> previousVisible_;
    bool runEnded_ = false;
};

} // namespace orv
