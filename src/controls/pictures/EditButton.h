// One of the two buttons inside a stored-file edit, as scripts see it (LeftButton,
// RightButton): enabled, visible, hint and the image indexes of the designer.
#pragma once

#include <QObject>
#include <QPointer>

class QAction;

namespace orv {

class EditButton : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)
    Q_PROPERTY(QString Hint READ Hint WRITE setHint)
    Q_PROPERTY(int ImageIndex MEMBER imageIndex_)
    Q_PROPERTY(int HotImageIndex MEMBER hotImageIndex_)
    Q_PROPERTY(int PressedImageIndex MEMBER pressedImageIndex_)
    Q_PROPERTY(int DisabledImageIndex MEMBER disabledImageIndex_)

public:
    // Stands for `action` (a button of a QLineEdit), which it does not own.
    EditButton(QAction* action, QObject* parent);

    QAction* action() const { return action_; }
    bool Enabled() const;
    void setEnabled(bool on);
    bool Visible() const;
    void setVisible(bool on);
    QString Hint() const;
    void setHint(const QString& hint);

private:
    QPointer<QAction> action_;
    int imageIndex_ = -1;
    int hotImageIndex_ = -1;
    int pressedImageIndex_ = -1;
    int disabledImageIndex_ = -1;
};

} // namespace orv
