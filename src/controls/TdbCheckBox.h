// A check box bound to a boolean field; the grayed state stands for "no value".
#pragma once

#include "controls/PropertyMacros.h"
#include "controls/VclTypes.h"

#include <QCheckBox>

namespace orv {

class TdbCheckBox : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool AllowGrayed READ isTristate WRITE setTristate)
    Q_PROPERTY(orv::vcl::TCheckBoxState dbDefaultState READ dbDefaultState WRITE setdbDefaultState)
    Q_PROPERTY(orv::vcl::TCheckBoxState State READ state WRITE setState)
    Q_PROPERTY(orv::vcl::TLeftRight Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(QString sqlValue READ sqlValue)
    ORV_PROP(QString, dbTable, QString())
    ORV_PROP(QString, dbField, QString())
    ORV_PROP(QString, dbIncremSearch, QString())
    ORV_PROP(bool, WordWrap, false)
    ORV_EVENT(dbOnClick)
    ORV_FOCUS_EVENTS
    ORV_KEY_EVENTS
    ORV_MOUSE_EVENTS

public:
    explicit TdbCheckBox(QWidget* parent = nullptr);

    // The state of a new record; setting it also puts the box in that state.
    orv::vcl::TCheckBoxState dbDefaultState() const { return defaultState_; }
    void setdbDefaultState(orv::vcl::TCheckBoxState state);

    orv::vcl::TCheckBoxState state() const;
    void setState(orv::vcl::TCheckBoxState state);

    // The value as SQL: 1 checked, 0 unchecked, NULL grayed (no value).
    QString sqlValue() const;

    // taRightJustify (the default) puts the caption right of the box, taLeftJustify left of it.
    orv::vcl::TLeftRight alignment() const { return alignment_; }
    void setAlignment(orv::vcl::TLeftRight alignment);

private:
    orv::vcl::TCheckBoxState defaultState_ = orv::vcl::TCheckBoxState::cbUnchecked;
    orv::vcl::TLeftRight alignment_ = orv::vcl::TLeftRight::taRightJustify;
};

} // namespace orv
