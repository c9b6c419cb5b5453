// The window a run started without a project opens with (as from the desktop's menu): the
// recently opened projects, the examples that come with the runtime, and a folder to open.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace orv {

class StartWindow : public QDialog {
    Q_OBJECT
public:
    // `recent` and `examples` are project folders, listed in that order under their headings.
    StartWindow(const QStringList& recent, const QStringList& examples, QWidget* parent = nullptr);

    // The project folder chosen, once the window was accepted; empty otherwise.
    const QString& chosenFolder() const { return chosen_; }

    QListWidget* projectList() const { return list_; }
    QPushButton* openButton() const { return open_; }
    QPushButton* openFolderButton() const { return openFolder_; }

    // Opens the listed project of `item` (an example is first copied where it can be
    // written when installed read-only). A folder that is no project is said, and the window
    // stays.
    void openItem(QListWidgetItem* item);
    // Asks for a folder through the dialog service and opens it likewise.
    void openFolder();

private:
    void addSection(const QString& heading, const QStringList& folders, bool example);
    void take(const QString& folder);

    QListWidget* list_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* openFolder_ = nullptr;
    QString chosen_;
};

// Shows the start window over nothing and returns the project folder chosen (with trailing
// separator), or empty when the user closed it. `problem`, when not empty, is said first (a
// path given to open that was no project). The recent projects are those of the
// executable's per-user store; the examples those next to the executable.
QString chooseProjectAtStart(const QString& executableFolder, const QString& executableName,
                             const QString& problem);

} // namespace orv
