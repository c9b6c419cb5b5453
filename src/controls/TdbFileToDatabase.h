// A file kept in a record (or linked from it): shows the file name, with a button to choose a
// file and one to open or save it.
#pragma once

#include "controls/PropertyMacros.h"
#include "controls/VclTypes.h"

#include <QLineEdit>

class QAction;

namespace orv {

class TdbFileToDatabase : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(QString TextHint READ placeholderText WRITE setPlaceholderText)
    Q_PROPERTY(int MaxLength READ vclMaxLength WRITE setVclMaxLength)
    ORV_PROP(QString, dbTable, QString())
    ORV_PROP(QString, dbField, QString())
    ORV_PROP(QString, dbCopyTo, QString())
    ORV_PROP(orv::vcl::TTypeFileDatabase, dbType, orv::vcl::TTypeFileDatabase::tflStore)
    ORV_PROP(QString, dbFileName, QString())
    ORV_PROP(QString, dbInitialDir, QString())
    ORV_PROP(bool, AutoSelect, true)
    ORV_PROP(bool, AutoSize, true)
    ORV_PROP(orv::vcl::TEditCharCase, CharCase, orv::vcl::TEditCharCase::ecNormal)
    ORV_PROP(bool, HideSelection, true)
    ORV_EDIT_EVENTS
    ORV_EVENT(dbOnLeftButtonClick)
    ORV_EVENT(dbOnRightButtonClick)

public:
    explicit TdbFileToDatabase(QWidget* parent = nullptr);

    int vclMaxLength() const { return maxLength() >= 32767 ? 0 : maxLength(); }
    void setVclMaxLength(int length) { setMaxLength(length > 0 ? length : 32767); }

    // The two buttons inside the edit: choose a file, and open or save the stored one.
    QAction* chooseButton() const { return choose_; }
    QAction* openButton() const { return open_; }

Q_SIGNALS:
    void leftButtonClicked();
    void rightButtonClicked();

private:
    QAction* choose_;
    QAction* open_;
};

} // namespace orv
