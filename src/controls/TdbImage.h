// A picture that belongs to the form (not to a record): loaded from a file or the picture pack.
#pragma once

#include "controls/PictureBox.h"
#include "controls/PropertyMacros.h"

namespace orv {

class TdbImage : public PictureBox {
    Q_OBJECT
    Q_PROPERTY(QString dbFileName READ dbFileName WRITE setdbFileName)
    ORV_EVENT(dbOnClick)
    ORV_EVENT(dbOnDoubleClick)
    ORV_MOUSE_EVENTS

public:
    explicit TdbImage(QWidget* parent = nullptr);

    // The picture file shown. A relative name is taken from the project folder. A file that
    // is missing or not a picture leaves the control empty.
    QString dbFileName() const { return fileName_; }
    void setdbFileName(const QString& fileName);

    // Shows the picture file `fileName` (either separator; a relative name is taken from the
    // project folder), read as the format its extension names. A missing file, another
    // extension or content that does not decode changes nothing. Returns whether it loaded.
    Q_INVOKABLE bool LoadPicture(const QString& fileName);

private:
    QString fileName_;
};

} // namespace orv
