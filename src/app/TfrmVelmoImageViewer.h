// The image viewer: a black window showing one picture centred and in proportion.
// Escape or a double click closes it; closing drops the picture.
#pragma once

#include <QPixmap>
#include <QSize>
#include <QWidget>

namespace orv {

class TfrmVelmoImageViewer : public QWidget {
    Q_OBJECT
public:
    explicit TfrmVelmoImageViewer(QWidget* parent = nullptr);

    // Shows `picture`. When it fits the screen with 20 pixels to spare (width - 20 and height
    // - 20 at most the screen's), the window opens in normal state at the picture's size,
    // unstretched; otherwise it opens maximised and the picture is scaled down in proportion.
    void ShowImageViewer(const QPixmap& picture);
    // Same decision as a pure function, for a given screen size.
    static bool needsStretch(QSize picture, QSize screen);

    bool isStretched() const { return stretch_; }
    const QPixmap& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPixmap picture_;
    bool stretch_ = false;
};

} // namespace orv
