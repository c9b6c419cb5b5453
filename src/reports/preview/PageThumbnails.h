// The preview's page list: one small picture per page with its number, drawn when the row is
// first shown and kept for the pages near the ones in view.
#pragma once

#include "reports/engine/PreparedReport.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QListView>

namespace orv::reports {

class PageThumbnailModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    // Shows `report` (not owned); new pages are appended, a new object or the final report
    // redraws the pictures (page totals may have changed).
    void setReport(const PreparedReport* report, bool complete);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    static constexpr int kWidth = 110; // picture width in pixels

private:
    const PreparedReport* report_ = nullptr;
    int rows_ = 0;
    mutable QHash<int, QImage> cache_;
};

class PageThumbnails : public QListView {
    Q_OBJECT
public:
    explicit PageThumbnails(QWidget* parent = nullptr);
    PageThumbnailModel* pages() const { return model_; }
    // Marks page `index` as the current one without emitting pageChosen.
    void setCurrentPage(int index);

Q_SIGNALS:
    void pageChosen(int index);

private:
    PageThumbnailModel* model_;
    bool updating_ = false;
};

} // namespace orv::reports
