// A combo box that announces when its list is about to drop down, so the list can be filled
// at that moment (the MySQL login dialog asks the server for its databases then).
#pragma once

#include <QComboBox>

namespace orv {

class DropDownComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DropDownComboBox(QWidget* parent = nullptr);
    void showPopup() override;

Q_SIGNALS:
    // Emitted before the list opens; handlers may change the items.
    void dropDown();
};

} // namespace orv
