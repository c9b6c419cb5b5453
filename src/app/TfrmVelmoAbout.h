// The About box: a picture, the product line with a link to the product's page, and OK.
#pragma once

#include <QDialog>

namespace orv {

class TfrmVelmoAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVelmoAbout(QWidget* parent = nullptr);
    static QString productUrl();
    // Shows the box modally over `parent` (a headless run only logs that OK was pressed).
    static void Execute(QWidget* parent);
};

} // namespace orv
