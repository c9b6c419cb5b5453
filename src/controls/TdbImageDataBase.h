// A picture kept in a record (in the column, or as a link to a file).
#pragma once

#include "controls/PictureBox.h"
#include "controls/PropertyMacros.h"
#include "controls/VclTypes.h"

namespace orv {

class TdbImageDataBase : public PictureBox {
    Q_OBJECT
    ORV_PROP(QString, dbTable, QString())
    ORV_PROP(QString, dbField, QString())
    ORV_PROP(QString, dbCopyTo, QString())
    ORV_PROP(orv::vcl::TTypeFileDatabase, dbType, orv::vcl::TTypeFileDatabase::tflStore)
    ORV_PROP(bool, EnablePreview, true)
    ORV_PROP(bool, dbShowButtons, true)
    ORV_PROP(QString, dbFileName, QString())
    ORV_PROP(QString, dbInitialDir, QString())
    ORV_PROP(bool, dbImageIsChanged, false)
    ORV_EVENT(dbOnClick)
    ORV_EVENT(dbOnDoubleClick)
    ORV_MOUSE_EVENTS

public:
    explicit TdbImageDataBase(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orv
