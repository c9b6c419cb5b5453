// The button bar of a stored picture: Open, Save and Delete, 26 by 26 pixels each, left to
// right, shown over the top edge of the picture while the pointer is on it.
//
// The bar belongs to the picture's parent (it lies over the picture, not inside it, so it is not
// clipped by a small picture and keeps its own mouse handling); the picture places, shows and
// hides it.
#pragma once

#include <QFrame>

class QToolButton;

namespace orv {

class PictureButtonBar : public QFrame {
    Q_OBJECT
public:
    explicit PictureButtonBar(QWidget* parent = nullptr);

    QToolButton* openButton() const { return open_; }
    QToolButton* saveButton() const { return save_; }
    QToolButton* deleteButton() const { return delete_; }

    // Takes the hints from the interface texts now (a script may have translated them).
    void refreshHints();

Q_SIGNALS:
    // The pointer left the bar; `globalPos` is where it is now.
    void pointerLeft(const QPoint& globalPos);

protected:
    void leaveEvent(QEvent* event) override;

private:
    QToolButton* open_;
    QToolButton* save_;
    QToolButton* delete_;
};

} // namespace orv
