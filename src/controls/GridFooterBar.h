// The footer row under the result grid's cells: one text per column, aligned with the header
// sections and scrolled with them.
#pragma once

#include <QWidget>

class QHeaderView;

namespace orv {

class GridModel;

class GridFooterBar : public QWidget {
    Q_OBJECT
public:
    GridFooterBar(QHeaderView* header, const GridModel* model, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHeaderView* header_;
    const GridModel* model_;
};

} // namespace orv
