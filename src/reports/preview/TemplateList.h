// The list of a project's report templates (the .fr3 files under its Report folder, subfolders
// included), shown where the report designer will be: pick one and open it in the preview.
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace orv::reports {

// The template files under `folder`, as paths relative to it with '/' separators, sorted
// without regard to letter case. Empty when the folder does not exist.
QStringList reportTemplates(const QString& folder);

class TemplateList : public QDialog {
    Q_OBJECT
public:
    // `open` is called with the full path of the template the user chose to preview.
    TemplateList(const QString& folder, const QString& note,
                 std::function<void(const QString& path)> open, QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    // Previews the selected template (the Preview button, Enter, a double click).
    void openSelected();

private:
    QString folder_;
    std::function<void(const QString&)> open_;
    QListWidget* list_ = nullptr;
    QPushButton* preview_ = nullptr;
};

} // namespace orv::reports
