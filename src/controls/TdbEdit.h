// A one-line text box bound to a field; may show numbers formatted and may carry an input mask.
#pragma once

#include "controls/PropertyMacros.h"
#include "controls/VclTypes.h"

#include <QLineEdit>

namespace orv {

class TdbEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(int MaxLength READ vclMaxLength WRITE setVclMaxLength)
    Q_PROPERTY(QString TextHint READ placeholderText WRITE setPlaceholderText)
    Q_PROPERTY(QString PasswordChar READ passwordChar WRITE setPasswordChar)
    Q_PROPERTY(bool NumbersOnly READ numbersOnly WRITE setNumbersOnly)
    Q_PROPERTY(QString dbEditMask READ dbEditMask WRITE setdbEditMask)
    ORV_PROP(orv::vcl::TEditCharCase, CharCase, orv::vcl::TEditCharCase::ecNormal)
    ORV_PROP(bool, AutoSelect, true)
    ORV_PROP(bool, AutoSize, true)
    ORV_PROP(QString, dbTable, QString())
    ORV_PROP(QString, dbField, QString())
    ORV_PROP(QString, dbFilter, QStringLiteral("="))
    ORV_PROP(QString, dbDefaultValue, QString())
    ORV_PROP(QString, dbIncremSearch, QString())
    ORV_PROP(bool, dbCurrency, false)
    ORV_PROP(int, dbAccuracy, 2)
    ORV_PROP(QString, dbPrefix, QString())
    ORV_PROP(QString, dbSuffix, QString())
    ORV_PROP(bool, dbThousandSeparator, false)
    ORV_PROP(int, dbDefaultFontColor, 0)
    ORV_PROP(int, dbDefaultFontStyle, 0)
    ORV_PROP(orv::vcl::TCursor, dbDefaultCursor, orv::vcl::TCursor::crDefault)
    ORV_PROP(QString, DecimalSeparator, QString())
    ORV_PROP(QString, EmptyEditMask, QString())
    ORV_EDIT_EVENTS

public:
    explicit TdbEdit(QWidget* parent = nullptr);

    // 0 means unlimited, as in the designer.
    int vclMaxLength() const { return maxLength() >= 32767 ? 0 : maxLength(); }
    void setVclMaxLength(int length) { setMaxLength(length > 0 ? length : 32767); }

    // Non-empty: the input is masked (Qt draws its own mask character).
    QString passwordChar() const { return passwordChar_; }
    void setPasswordChar(const QString& c);

    // Only digits may be typed.
    bool numbersOnly() const { return numbersOnly_; }
    void setNumbersOnly(bool on);

    // The mask in the designer's notation. Setting it installs the converted mask and stores
    // in EmptyEditMask the text the edit shows with nothing typed.
    QString dbEditMask() const { return editMask_; }
    void setdbEditMask(const QString& mask);

private:
    QString passwordChar_;
    QString editMask_;
    bool numbersOnly_ = false;
};

} // namespace orv
