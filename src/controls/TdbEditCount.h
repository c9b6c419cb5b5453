// A read-only display of a table's record counter (the record_count column).
#pragma once

#include "controls/PropertyMacros.h"

#include <QLineEdit>

namespace orv {

class TdbEditCount : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    ORV_PROP(QString, dbTable, QString())
    ORV_PROP(int, dbBeginValue, 0)
    ORV_PROP(bool, AutoSelect, true)
    ORV_PROP(bool, AutoSize, true)
    ORV_EDIT_EVENTS

public:
    explicit TdbEditCount(QWidget* parent = nullptr);
};

} // namespace orv
