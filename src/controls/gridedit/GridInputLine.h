// The new-record line: one editor per grid column in a strip between the header and the rows,
// each under its column (following widths, order, hidden columns and horizontal scrolling).
// Enter in any of its editors asks the grid to accept the line; an editor taking the focus
// tells the grid which column of the line is selected.
#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace orv {

class TdbStringGridEx;

class GridInputLine : public QWidget {
    Q_OBJECT
public:
    explicit GridInputLine(TdbStringGridEx* grid);

    // The value of each grid column's editor (see cellEditorText), in column order.
    QStringList values() const;
    // The editor of grid column `c`, nullptr when there is none.
    QWidget* editorAt(int c) const;
    // Empties every editor.
    void clearValues();
    // True while one of the line's editors has the focus.
    bool hasEditFocus() const;
    // Places the editors under their columns.
    void layoutEditors();

Q_SIGNALS:
    void acceptRequested();
    void cellSelected(int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();

    TdbStringGridEx* grid_;
    QList<QPointer<QWidget>> editors_;
};

} // namespace orv
