// A combo box that can also offer a check box per item, for choosing several items at once.
#pragma once

#include "controls/PropertyMacros.h"

#include <QComboBox>

namespace orv {

class TCheckComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(bool MultiSelect READ multiSelect WRITE setMultiSelect)
    ORV_PROP(bool, TopEmptyItem, true)
    ORV_PROP(bool, AutoWidth, false)

public:
    explicit TCheckComboBox(QWidget* parent = nullptr);

    // In multi-select mode every item carries a check box and the edit part only shows the
    // checked items; switching the mode on makes the combo editable (read-only text).
    bool multiSelect() const { return multiSelect_; }
    virtual void setMultiSelect(bool on);

private:
    bool multiSelect_ = false;
};

} // namespace orv
