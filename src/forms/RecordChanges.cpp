#include "forms/RecordChanges.h"

#include "controls/TdbButton.h"

#include <QVariant>
#include <QWidget>

namespace orv {

namespace {

// The component of `form` named `name`, letter case ignored, on the form's own window.
QWidget* componentNamed(QWidget* form, const QString& name) {
    if (name.isEmpty())
        return nullptr;
    for (QWidget* w : form->findChildren<QWidget*>())
        if (w->window() == form && w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

// What the control would store, from the properties it has; the text only for controls
// without an SQL value of their own (a counter).
QString valueText(const QWidget* control) {
    static const char* const properties[] = {"sqlValue", "dbSQLDateTime", "Checked",
                                             "dbImageIsChanged", "dbFileIsChanged"};
    QStringList parts;
    for (const char* name : properties) {
        const QVariant v = control->property(name);
        if (v.isValid())
            parts << v.toString();
    }
    if (!control->property("sqlValue").isValid())
        parts << control->property("Text").toString();
    return parts.join(QChar(0x1f));
}

} // namespace

TdbButton* recordSaveButton(QWidget* form) {
    for (TdbButton* b : form->findChildren<TdbButton*>())
        if (b->window() == form && b->dbActionType() == vcl::TActionDbType::adbSaveRecord)
            return b;
    return nullptr;
}

QStringList recordValues(QWidget* form, const TdbButton& save) {
    QStringList values;
    for (const QString& name : save.dbListControls().split(QLatin1Char(','))) {
        const QWidget* control = componentNamed(form, name.trimmed());
        values << (control ? valueText(control) : QString());
    }
    return values;
}

} // namespace orv
