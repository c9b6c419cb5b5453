/*
 * Supplies the editors for the property inspector's value cells. createEditor picks a widget from
 * the row's attribute name and current text. setEditorData loads the cell's string into that
 * widget, and setModelData writes its text back with setData, so every editor reads and writes
 * plain strings. Colours are edited as the template's TColor number, with a chooser that packs the
 * picked colour back into that number.
 */
#include "reports/designer/PropertyEditors.h"

#include "reports/model/ReportValues.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QToolButton>

namespace orv::reports::design {

namespace {

// The attribute shown in the row of `index` (column 0 of the same row).
QString attributeOf(const QModelIndex& index) {
    // The editor may be opened on the value cell, so the attribute name is read from column 0 of
    // the same row.
    return index.sibling(index.row(), 0).data().toString();
}

// A number field with a button that opens the colour chooser; the number is a TColor
// (0x00BBGGRR), as the template stores it.
class ColourEdit : public QWidget {
public:
    explicit ColourEdit(QWidget* parent) : QWidget(parent) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        edit = new QLineEdit(this);
        auto* choose = new QToolButton(this);
        choose->setText(QStringLiteral("..."));
        choose->setToolTip(tr("Choose a colour"));
        layout->addWidget(edit, 1);
        layout->addWidget(choose);
        // Focus that the view gives to the editor goes into the line edit, so typing changes the
        // number at once.
        setFocusProxy(edit);
        connect(choose, &QToolButton::clicked, this, [this] {
            // The chooser starts from the colour the field holds now, or from white when that text
            // does not give a valid colour.
            const QColor start = toQColor(edit->text().toInt());
            const QColor c = QColorDialog::getColor(start.isValid() ? start : QColor(Qt::white),
                                                    this, tr("Colour"));
            // A cancelled dialog returns an invalid colour and leaves the field as it was. Red
            // goes in the low byte and blue in the third byte: pure red gives 255, pure blue gives
            // 16711680.
            if (c.isValid())
                edit->setText(QString::number(c.red() | (c.green() << 8) | (c.blue() << 16)));
        });
    }
    // Owned by this widget through its parent; the delegate reads and writes the number through
    // it.
    QLineEdit* edit;
};

} // namespace

QStringList enumerationValues(const QString& attr) {
    static const QHash<QString, QStringList> values = {
        {"HAlign", {"haLeft", "haRight", "haCenter", "haBlock"}},
        {"VAlign", {"vaTop", "vaBottom", "vaCenter"}},
        {"Align", {"baNone", "baLeft", "baRight", "baCenter", "baWidth", "baBottom", "baClient"}},
        {"ShiftMode", {"smAlways", "smDontShift", "smWhenOverlapped"}},
        {"StretchMode", {"smDontStretch", "smActualHeight", "smMaxHeight"}},
        {"BrushStyle",
         {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
          "bsCross", "bsDiagCross"}},
        {"Frame.Style", {"fsSolid", "fsDash", "fsDot", "fsDashDot", "fsDashDotDot", "fsDouble"}},
        {"DisplayFormat.Kind", {"fkText", "fkNumeric", "fkDateTime", "fkBoolean"}},
        {"Shape",
         {"skRectangle", "skRoundRectangle", "skEllipse", "skTriangle", "skDiamond", "skDiagonal1",
          "skDiagonal2"}},
        {"CheckStyle", {"csCross", "csCheck", "csLineCross", "csPlus"}},
        {"UncheckStyle", {"usEmpty", "usCross", "usLineCross", "usMinus"}},
        {"Orientation", {"poPortrait", "poLandscape"}},
    };
    // An attribute not in the table gets an empty list, which createEditor takes to mean it is not
    // enumerated.
    return values.value(attr);
}

bool isColourAttribute(const QString& attr) {
    return attr.endsWith(QLatin1String("Color"));
}

// The checks run in this order: enumeration list, a True/False value, font name, colour, and then
// the default text editor.
QWidget* PropertyDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    const QString attr = attributeOf(index);
    const QString value = index.data().toString();
    QStringList choices = enumerationValues(attr);
    // An attribute with no list whose current text is True or False is edited as a two-entry list.
    if (choices.isEmpty() && (value == QLatin1String("True") || value == QLatin1String("False")))
        choices = {QStringLiteral("True"), QStringLiteral("False")};
    if (!choices.isEmpty()) {
        auto* box = new QComboBox(parent);
        box->addItems(choices);
        return box;
    }
    if (attr.endsWith(QLatin1String("Font.Name")) || attr == QLatin1String("Font.Name"))
        return new QFontComboBox(parent);
    if (isColourAttribute(attr))
        return new ColourEdit(parent);
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void PropertyDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString value = index.data().toString();
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // QFontComboBox is itself a QComboBox, so it is told apart inside this branch and set by
        // font, not by item text.
        if (auto* fonts = qobject_cast<QFontComboBox*>(box))
            fonts->setCurrentFont(QFont(value));
        else
            box->setCurrentIndex(std::max(0, box->findText(value)));
        return;
    }
    // ColourEdit has no Q_OBJECT macro, so it is found with dynamic_cast rather than qobject_cast.
    if (auto* colour = dynamic_cast<ColourEdit*>(editor)) {
        colour->edit->setText(value);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void PropertyDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // This also covers the font box, whose current text is the chosen family name.
        model->setData(index, box->currentText());
        return;
    }
    if (auto* colour = dynamic_cast<ColourEdit*>(editor)) {
        model->setData(index, colour->edit->text());
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace orv::reports::design
