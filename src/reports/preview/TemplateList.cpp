/*
 * Lists the .fr3 templates under a folder and shows them in a dialog. The Preview button and item
 * activation both call openSelected, which joins the relative entry back onto the folder and hands
 * the full path to the open callback.
 */
#include "reports/preview/TemplateList.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orv::reports {

QStringList reportTemplates(const QString& folder) {
    QStringList out;
    const QDir root(folder);
    if (!root.exists())
        return out;
    // Both suffix cases are listed so that files ending in .FR3 are found where name patterns
    // match case-sensitively.
    QDirIterator it(folder, {QStringLiteral("*.fr3"), QStringLiteral("*.FR3")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << root.relativeFilePath(it.next());
    out.removeDuplicates();
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return out;
}

TemplateList::TemplateList(const QString& folder, const QString& note,
                           std::function<void(const QString& path)> open, QWidget* parent)
    : QDialog(parent), folder_(folder), open_(std::move(open)) {
    setWindowTitle(tr("Report templates"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(460, 400);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(note, this);
    text->setWordWrap(true);
    layout->addWidget(text);
    list_ = new QListWidget(this);
    const QStringList files = reportTemplates(folder);
    list_->addItems(files);
    layout->addWidget(list_, 1);
    // The notice appears only for an empty list, and in that case the Preview button is disabled
    // too.
    if (files.isEmpty())
        layout->addWidget(new QLabel(tr("There are no templates in %1.").arg(folder), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    preview_ = buttons->addButton(tr("Preview"), QDialogButtonBox::AcceptRole);
    preview_->setEnabled(!files.isEmpty());
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(preview_, &QPushButton::clicked, this, &TemplateList::openSelected);
    connect(list_, &QListWidget::itemActivated, this, [this] { openSelected(); });
    // Selecting the first row makes Enter and Preview work at once.
    if (!files.isEmpty())
        list_->setCurrentRow(0);
    list_->setFocus();
}

void TemplateList::openSelected() {
    const QListWidgetItem* item = list_->currentItem();
    // Nothing happens when no row is current or no callback was given.
    if (item && open_)
        open_(QDir(folder_).filePath(item->text()));
}

} // namespace orv::reports
