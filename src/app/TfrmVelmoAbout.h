// The About box: a picture, the product line with a link to the product's page, and OK.
#pragma once

#include <QDialog>

namespace orv {

class TfrmVelmoAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVelmoAbout(QWidget* parent = nullptr);
    static QString productUrl();
};

} // namespace orv
