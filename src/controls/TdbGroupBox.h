// A group box: a framed container with a title.
#pragma once

#include "controls/PropertyMacros.h"

#include <QGroupBox>

namespace orv {

class TdbGroupBox : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    ORV_EVENT(dbOnClick)
    ORV_EVENT(dbOnDoubleClick)
    ORV_FOCUS_EVENTS
    ORV_MOUSE_EVENTS

public:
    explicit TdbGroupBox(QWidget* parent = nullptr);
};

} // namespace orv
