// The grid's find dialog: a text, "Match case", and Find next; it searches downward only (no
// whole-word or direction choice). Non-modal; closing it ends the search.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace orv {

class GridFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit GridFindDialog(QWidget* parent);

Q_SIGNALS:
    void findNextRequested(const QString& text, bool matchCase);

private:
    QLineEdit* text_;
    QCheckBox* matchCase_;
};

} // namespace orv
