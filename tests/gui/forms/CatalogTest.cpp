// The attribute tables of the control classes must name real properties of their classes:
// a typo there would silently drop an attribute.
#include "forms/ControlCatalog.h"
#include "forms/TAForm.h"

#include <QMetaProperty>
#include <QWidget>

#include <gtest/gtest.h>

using namespace orv;

TEST(ControlCatalog, EveryAttributeNamesAPropertyOfItsClass) {
    TAForm form;
    for (const ControlClass& cls : controlClasses()) {
        QWidget* w = cls.create(&form);
        const QMetaObject* mo = w->metaObject();
        EXPECT_EQ(QString::fromLatin1(mo->className()).remove(QStringLiteral("orv::")),
                  QString::fromLatin1(cls.element) == QLatin1String("TdbStringGrid")
                      ? QStringLiteral("TdbStringGridEx")
                      : QString::fromLatin1(cls.element));
        for (const AttrSpec& spec : cls.attributes) {
            if (spec.kind >= AttrKind::Anchors)
                continue; // geometry and anchors are not properties
            const char* name = spec.property ? spec.property : spec.attribute;
            const int index = mo->indexOfProperty(name);
            ASSERT_GE(index, 0) << cls.element << "." << name;
            const QMetaProperty p = mo->property(index);
            EXPECT_TRUE(p.isWritable()) << cls.element << "." << name;
            if (spec.kind == AttrKind::Enum || spec.kind == AttrKind::EnumKeep) {
                EXPECT_TRUE(p.isEnumType()) << cls.element << "." << name;
            }
        }
    }
}

TEST(ControlCatalog, EveryClassHasItsEventNameProperties) {
    // A sample of each class's event names; all are plain text properties, empty by default.
    const struct {
        const char* element;
        const char* events;
    } cases[] = {
        {"TdbButton", "dbOnClick dbOnAfterClick dbOnEnter dbOnMouseUp"},
        {"TdbEdit", "dbOnChange dbOnDoubleClick dbOnKeyPress"},
        {"TdbDateTimePicker", "dbOnCloseUp dbOnDropDown dbOnMouseLeave"},
        {"TdbPageControl", "dbOnChanging dbOnResize"},
        {"TdbTabSheet", "dbOnEnter dbOnResize"},
        {"TdbStringGrid", "dbOnCellClick dbOnInputAccept dbOnRowMove dbOnSortColumn"},
        {"TdbTreeView", "dbOnExpand dbOnHeaderClick"},
        {"TdbFileToDatabase", "dbOnLeftButtonClick dbOnRightButtonClick"},
        {"TdbMap", "dbOnMarkerClick dbOnPolygonChanged dbOnWebGMapsError"},
    };
    TAForm form;
    for (const auto& c : cases) {
        QWidget* w = findControlClass(QString::fromLatin1(c.element))->create(&form);
        for (const QString& e : QString::fromLatin1(c.events).split(QLatin1Char(' '))) {
            const QByteArray name = e.toLatin1();
            EXPECT_GE(w->metaObject()->indexOfProperty(name.constData()), 0)
                << c.element << e.toStdString();
            EXPECT_EQ(w->property(name.constData()), QVariant(QString())) << c.element;
        }
    }
    // The tree is a grid (it inherits the grid's event properties); the grid has no expansion.
    QWidget* tree = findControlClass(QStringLiteral("TdbTreeView"))->create(&form);
    EXPECT_TRUE(tree->inherits("orv::TdbStringGridEx"));
    QWidget* grid = findControlClass(QStringLiteral("TdbStringGrid"))->create(&form);
    EXPECT_LT(grid->metaObject()->indexOfProperty("dbOnExpand"), 0);
}
