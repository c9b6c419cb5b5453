// A push button that runs one of the record actions (search, save, report ...) when clicked.
// The action itself is carried out elsewhere; the button holds what the action needs.
#pragma once

#include "controls/PropertyMacros.h"
#include "controls/VclTypes.h"

#include <QPushButton>

namespace orv {

class TdbButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool Default READ isDefault WRITE setDefault)
    ORV_PROP(orv::vcl::TButtonStyle, Style, orv::vcl::TButtonStyle::bsPushButton)
    ORV_PROP(bool, Cancel, false)
    Q_PROPERTY(QString dbIconName READ dbIconName WRITE setdbIconName)
    Q_PROPERTY(int ImageIndex READ imageIndex)
    ORV_PROP(orv::vcl::TActionDbType, dbActionType, orv::vcl::TActionDbType::adbSearch)
    ORV_PROP(orv::vcl::TReportOpenIn, dbReportOpenIn, orv::vcl::TReportOpenIn::rpoPreview)
    ORV_PROP(QString, dbGeneralTable, QString())
    ORV_PROP(qint64, dbGeneralTableId, 0)
    ORV_PROP(QString, dbParentTable, QString())
    ORV_PROP(qint64, dbParentTableId, -1)
    ORV_PROP(QString, dbListControls, QString())
    ORV_PROP(QString, dbListFields, QString())
    ORV_PROP(QString, dbListFieldsNames, QString())
    ORV_PROP(QString, dbListFooters, QString())
    ORV_PROP(QString, dbResultControl, QString())
    ORV_PROP(QString, dbFormName, QString())
    ORV_PROP(QString, dbSQL, QString())
    ORV_PROP(QString, dbCustomOrderBy, QString())
    ORV_PROP(QString, dbSortField, QString())
    ORV_PROP(bool, dbSortAsc, true)
    ORV_PROP(bool, dbConfirmDelete, false)
    ORV_PROP(bool, dbCloseFormAfterSave, true)
    ORV_PROP(bool, dbCheckNotNull, true)
    ORV_PROP(bool, dbDoCloseForm, true)
    ORV_PROP(bool, dbDontResetID, false)
    ORV_PROP(QString, dbReportFile, QString())
    // The SQL text the last action composed or ran (search, SQL, insert); scripts read it.
    ORV_PROP(QString, dbGetSqlStatement, QString())
    // An extra SQL condition of a report query (set by scripts; not in forms.xml).
    ORV_PROP(QString, dbFilter, QString())
    ORV_PROP(orv::vcl::TImageAlignment, ImageAlignment, orv::vcl::TImageAlignment::iaLeft)
    ORV_PROP(QString, CommandLinkHint, QString())
    ORV_PROP(bool, WordWrap, false)
    ORV_EVENT(dbOnClick)
    ORV_EVENT(dbOnAfterClick)
    ORV_FOCUS_EVENTS
    ORV_KEY_EVENTS
    ORV_MOUSE_EVENTS

public:
    explicit TdbButton(QWidget* parent = nullptr);

    // The name of the button's picture. Setting it stores the name; a name of the picture
    // table (case-sensitive: "none", "New", "Edit", ... "Database") also shows that picture
    // ("none" removes it), any other name leaves the picture as it is.
    QString dbIconName() const { return iconName_; }
    void setdbIconName(const QString& name);

    // Index of the shown picture in the button picture list; -1 for none.
    int imageIndex() const { return imageIndex_; }

private:
    QString iconName_ = QStringLiteral("none");
    int imageIndex_ = -1;
};

} // namespace orv
