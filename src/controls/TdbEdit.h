// A one-line text box bound to a field; may show numbers formatted and may carry an input mask.
//
// Value model: the edit's value is its text. A masked edit reads as its typed characters
// (with or without the mask's literals, as the mask says), and is empty while it shows only
// the untouched mask. An amount edit (dbCurrency) shows its number in display form while it
// does not have the focus ("$1,234.50") and the plain number while the user edits it
// ("1234.50"); Value reads either. Numbers-only and amount edits filter typed characters to
// digits, one decimal separator and a leading minus.
#pragma once

#include "controls/CurrencyText.h"
#include "controls/EditMask.h"
#include "controls/PropertyMacros.h"
#include "controls/VclTypes.h"
#include "query/ValueFit.h"

#include <QLineEdit>

namespace orv {

class TdbEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ vclText WRITE setText)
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
    Q_PROPERTY(bool dbCurrency READ dbCurrency WRITE setdbCurrency)
    Q_PROPERTY(int dbAccuracy READ dbAccuracy WRITE setdbAccuracy)
    Q_PROPERTY(QString dbPrefix READ dbPrefix WRITE setdbPrefix)
    Q_PROPERTY(QString dbSuffix READ dbSuffix WRITE setdbSuffix)
    Q_PROPERTY(bool dbThousandSeparator READ dbThousandSeparator WRITE setdbThousandSeparator)
    Q_PROPERTY(QString DecimalSeparator READ DecimalSeparator WRITE setDecimalSeparator)
    Q_PROPERTY(double Value READ Value WRITE setValue)
    Q_PROPERTY(bool IsEmpty READ IsEmpty)
    Q_PROPERTY(QString sqlValue READ sqlValue)
    ORV_PROP(int, dbDefaultFontColor, 0)
    ORV_PROP(int, dbDefaultFontStyle, 0)
    ORV_PROP(orv::vcl::TCursor, dbDefaultCursor, orv::vcl::TCursor::crDefault)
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

    // Typing is limited to digits, one decimal separator and a leading minus (the same filter
    // as an amount edit); sqlValue then writes the number rather than the text.
    bool numbersOnly() const { return numbersOnly_; }
    void setNumbersOnly(bool on);

    // The mask in the designer's notation. Setting it installs the converted mask and stores
    // in EmptyEditMask the text the edit shows with nothing typed.
    QString dbEditMask() const { return editMask_; }
    void setdbEditMask(const QString& mask);

    // The text as a value: without a mask the text itself; with one, what maskValueText reads
    // from the shown text (the typed characters, with the literals when the mask keeps them).
    QString vclText() const;

    // True when the edit holds no value: an empty text, or a mask that keeps its literals
    // showing exactly EmptyEditMask.
    bool IsEmpty() const;

    // The number the edit holds: the plain form of an amount edit, else the text, read with
    // the regional settings and this edit's decimal separator; 0 when it is not a number.
    double Value() const;
    // Writes `value` in general format; an amount edit then shows its display form.
    void setValue(double value);
    // The text the number is read from: an amount edit's plain form, else the value text.
    QString numberText() const;
    // Everything a save or a search reads: IsEmpty, the value text, the number text and this
    // edit's decimal separator.
    EditValue editValue() const;

    // The value as SQL: NULL when empty; the number ('.' separator, up to 15 digits) for an
    // amount or numbers-only edit whose text reads as a number; else the text escaped between
    // single quotes (a text that is no number is passed on as typed, never as 0).
    QString sqlValue() const;

    // An amount edit with a text shows its display form again; otherwise nothing happens.
    void Refresh();

    // Amount mode: right-justified display form; clearing it left-justifies the edit.
    bool dbCurrency() const { return currency_; }
    void setdbCurrency(bool on);
    // Decimals, prefix, suffix and grouping of the display form; each change redraws it.
    int dbAccuracy() const { return format_.accuracy; }
    void setdbAccuracy(int digits);
    QString dbPrefix() const { return format_.prefix; }
    void setdbPrefix(const QString& prefix);
    QString dbSuffix() const { return format_.suffix; }
    void setdbSuffix(const QString& suffix);
    bool dbThousandSeparator() const { return format_.thousands; }
    void setdbThousandSeparator(bool on);

    // The edit's decimal separator, the application's at creation. In amount mode, setting "."
    // or "," rewrites the number with it and makes it the application's decimal separator for
    // every later conversion; anything else, or any change outside amount mode, is ignored.
    QString DecimalSeparator() const { return QString(decimal_); }
    void setDecimalSeparator(const QString& separator);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Whether typed characters go through the number filter.
    bool filtersKeys() const { return currency_ || numbersOnly_; }
    // The application's number settings with this edit's decimal separator.
    FormatSettings numberSettings() const;
    // The number of the current text under the current settings (see Value).
    double currentValue() const;
    // Shows the display form of `value` when the edit has a text and is in amount mode.
    void showDisplayForm(double value);
    // Amount-mode paste of the clipboard text at the caret (see currency::paste).
    void pasteNumber();

    QString passwordChar_;
    QString editMask_;
    MaskLayout maskLayout_;
    bool keepLiterals_ = true;
    bool numbersOnly_ = false;
    bool currency_ = false;
    currency::DisplayFormat format_;
    QChar decimal_;
};

} // namespace orv
