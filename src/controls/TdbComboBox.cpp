#include "controls/TdbComboBox.h"

#include <QCompleter>
#include <QLineEdit>

namespace orv {

TdbComboBox::TdbComboBox(QWidget* parent) : TCheckComboBox(parent) {
    setMaxVisibleItems(8);
    setInsertPolicy(QComboBox::NoInsert);
    applyEditing();
}

void TdbComboBox::setStyle(vcl::TComboBoxStyle style) {
    style_ = style;
    applyEditing();
}

void TdbComboBox::setAutoComplete(bool on) {
    autoComplete_ = on;
    applyEditing();
}

void TdbComboBox::setSearchable(bool on) {
    searchable_ = on;
    if (on) {
        style_ = vcl::TComboBoxStyle::csDropDown;
        autoComplete_ = false;
    }
    applyEditing();
}

void TdbComboBox::applyEditing() {
    if (multiSelect())
        return; // the multi-select mode owns the edit part
    const bool typing =
        style_ == vcl::TComboBoxStyle::csDropDown || style_ == vcl::TComboBoxStyle::csSimple;
    setEditable(typing);
    if (typing) {
        if (autoComplete_) {
            auto* c = new QCompleter(model(), this);
            c->setCompletionMode(QCompleter::InlineCompletion);
            c->setCaseSensitivity(Qt::CaseInsensitive);
            setCompleter(c);
        } else {
            setCompleter(nullptr);
        }
    }
}

QString TdbComboBox::dbGetTableName() const {
    const QString& fk = m_dbForeignKey;
    if (fk.isEmpty())
        return {};
    const int dot = fk.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return fk;
    const QString after = fk.mid(dot + 1);
    if (after.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
        return fk.left(dot);
    QString name = after.mid(3);
    for (int i = 0; i < 2 && !name.isEmpty() && name.back() >= u'0' && name.back() <= u'9'; ++i)
        name.chop(1);
    return name;
}

QString TdbComboBox::dbForeignKeyShort() const {
    const int dot = m_dbForeignKey.indexOf(QLatin1Char('.'));
    return dot < 0 ? m_dbForeignKey : m_dbForeignKey.mid(dot + 1);
}

} // namespace orv
