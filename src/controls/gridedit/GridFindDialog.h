// The grid's find dialog: a text, "Match case", and Find next; it searches downward only (no
// whole-word or direction choice). Non-modal; closing it ends the search.
#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

class QCheckBox;
class QLineEdit;

namespace orv {

class GridFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit GridFindDialog(QWidget* parent);

    // Shows `dialog`, creating it over `owner` on first use: each Find next calls `findNext`
    // (a message "Cannot find" when it finds nothing), closing the dialog calls `finished`; both
    // only while `context` lives.
    static void showFind(QPointer<GridFindDialog>& dialog, QWidget* owner, QObject* context,
                         std::function<bool(const QString& text, bool matchCase)> findNext,
                         std::function<void()> finished);

Q_SIGNALS:
    void findNextRequested(const QString& text, bool matchCase);

private:
    QLineEdit* text_;
    QCheckBox* matchCase_;
};

} // namespace orv
