// A multi-line text box bound to a field.
#pragma once

#include "controls/PropertyMacros.h"
#include "controls/VclTypes.h"

#include <QPlainTextEdit>

namespace orv {

class TdbMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ toPlainText WRITE setPlainText)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(orv::vcl::TScrollStyle ScrollBars READ scrollBars WRITE setScrollBars)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(bool WantTabs READ wantTabs WRITE setWantTabs)
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(QString sqlValue READ sqlValue)
    ORV_PROP(QString, dbTable, QString())
    ORV_PROP(QString, dbField, QString())
    ORV_PROP(QString, dbDefaultValue, QString())
    ORV_PROP(orv::vcl::TEditCharCase, CharCase, orv::vcl::TEditCharCase::ecNormal)
    ORV_PROP(bool, HideSelection, true)
    ORV_PROP(bool, WantReturns, true)
    ORV_EDIT_EVENTS

public:
    explicit TdbMemo(QWidget* parent = nullptr);

    orv::vcl::TScrollStyle scrollBars() const { return scrollBars_; }
    void setScrollBars(orv::vcl::TScrollStyle style);
    bool wordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }
    void setWordWrap(bool on);
    bool wantTabs() const { return !tabChangesFocus(); }
    void setWantTabs(bool on) { setTabChangesFocus(!on); }
    // 0 means unlimited; a longer text is cut as it is typed.
    int maxLength() const { return maxLength_; }
    void setMaxLength(int length);

    // The value as SQL: NULL when the text has nothing but line breaks; else the whole text
    // escaped between single quotes.
    QString sqlValue() const;

protected:
    // Ctrl+A selects the whole text, also where the platform binds it to something else.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void enforceMaxLength();

    orv::vcl::TScrollStyle scrollBars_ = orv::vcl::TScrollStyle::ssNone;
    int maxLength_ = 0;
};

} // namespace orv
