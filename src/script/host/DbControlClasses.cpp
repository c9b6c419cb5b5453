// The data-bound control classes and the form classes for scripts: each one maps to its C++
// class, publishes every designer property, and adds the members scripts call on it.
#include "script/api/WindowHandles.h"
#include "script/host/EventRouter.h"
#include "script/host/HostClasses.h"
#include "script/host/WidgetAccess.h"

#include "actions/RecordActions.h"
#include "controls/ControlLook.h"
#include "controls/TdbButton.h"
#include "controls/TdbCheckBox.h"
#include "controls/TdbComboBox.h"
#include "controls/TdbDateTimePicker.h"
#include "controls/TdbEdit.h"
#include "controls/TdbEditCount.h"
#include "controls/TdbFileToDatabase.h"
#include "controls/TdbGroupBox.h"
#include "controls/TdbImage.h"
#include "controls/TdbImageDataBase.h"
#include "controls/TdbLabel.h"
#include "controls/TdbMemo.h"
#include "controls/TdbMonthCalendar.h"
#include "controls/TdbPageControl.h"
#include "controls/TdbPanel.h"
#include "controls/TdbTabSheet.h"
#include "core/rtl/RtlDateTime.h"
#include "forms/TAForm.h"
#include "script/engine/ValueOps.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextBlock>

namespace orv::host {

using namespace orv::script;

namespace {

// Dynamic property of a counter edit holding the TBiDiMode a script assigned.
constexpr const char* kBiDiModeKey = "orvBiDiMode";

// Registers script class `name` under `parent` and maps T's meta-object class name to it, so live
// T objects surface in scripts as that class. A factory is set only when `creatable` is true. T's
// meta properties are published before returning, so callers add their own members on top.
// Example: TdbTabSheet passes false and gets no factory here.
template <class T>
ScriptClass& dbClass(QObjectBinding& b, const char* name, const char* parent, bool creatable) {
    const QString n = QString::fromLatin1(name);
    ScriptClass& cls = b.registry().addClass(n, QString::fromLatin1(parent));
    b.mapClass(QString::fromLatin1(T::staticMetaObject.className()), n);
    if (creatable)
        b.setFactory(n, [] { return new T; });
    addMetaProperties(cls, T::staticMetaObject, b);
    return cls;
}

// TdbEdit and TdbFileToDatabase get only their published properties. The counter edit gets a
// BiDiMode that remembers the script's value, and the memo gets line access, UTF-8 saving and
// caret position.
void registerEdits(QObjectBinding& b) {
    dbClass<TdbEdit>(b, "TdbEdit", "TMaskEdit", true);
    ScriptClass& counter = dbClass<TdbEditCount>(b, "TdbEditCount", "TEdit", true);
    // The reading order a script set last (bdRightToLeftReadingOnly lays out like
    // bdLeftToRight, so the layout alone cannot tell it back); otherwise the layout's.
    counter.property(
        QStringLiteral("BiDiMode"), QStringLiteral("TBiDiMode"),
        [](NativeCall& c) {
            // A stored value wins. Without one, only two modes can come back, read from the layout
            // direction. Example: nothing stored and layout RightToLeft gives bdRightToLeft.
            const QWidget* w = as<TdbEditCount>(c);
            const QVariant stored = w->property(kBiDiModeKey);
            if (stored.isValid())
                return Value::fromInt(stored.toInt());
            return Value::fromInt(w->layoutDirection() == Qt::RightToLeft
                                      ? int(vcl::TBiDiMode::bdRightToLeft)
                                      : int(vcl::TBiDiMode::bdLeftToRight));
        },
        [](NativeCall& c) {
            auto* w = as<TdbEditCount>(c);
            // The assigned value is the last argument, as in every setter here. It is stored
            // before applyBiDiMode runs, so the getter returns exactly what was assigned, even
            // when that mode's layout matches another mode's.
            const auto mode = vcl::TBiDiMode(toInt(c.arg(c.argc - 1)));
            w->setProperty(kBiDiModeKey, int(mode));
            applyBiDiMode(w, mode);
            return Value();
        });
    dbClass<TdbFileToDatabase>(b, "TdbFileToDatabase", "TButtonedEdit", true);
    ScriptClass& memo = dbClass<TdbMemo>(b, "TdbMemo", "TMemo", true);
    registerMemoLines(b, memo);
    memo.method(QStringLiteral("procedure SaveToFileUTF8(const FileName: string)"),
                [](NativeCall& c) {
                    // The file is created or truncated, and on open failure EFCreateError is
                    // raised with the file name and the system's error text. The memo's plain text
                    // is written as UTF-8 through QString::toUtf8, so no byte-order mark precedes
                    // it.
                    QFile f(toString(c.arg(0)));
                    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                        raiseError(QStringLiteral("EFCreateError"),
                                   QStringLiteral("Cannot create file \"%1\". %2")
                                       .arg(f.fileName(), f.errorString()));
                    f.write(as<TdbMemo>(c)->toPlainText().toUtf8());
                    return Value();
                });
    // Both caret values are zero-based and read-only (getter only): CaretPosY is the text cursor's
    // block number, so the first line reads 0, and CaretPosX is the offset inside that block.
    memo.property(QStringLiteral("CaretPosY"), QStringLiteral("Integer"), [](NativeCall& c) {
        return Value::fromInt(as<TdbMemo>(c)->textCursor().blockNumber());
    });
    memo.property(QStringLiteral("CaretPosX"), QStringLiteral("Integer"), [](NativeCall& c) {
        return Value::fromInt(as<TdbMemo>(c)->textCursor().positionInBlock());
    });
}

// Buttons, the check box, combo box, date-time picker and month calendar, with script members that
// forward to the widget.
void registerButtonsAndChoices(QObjectBinding& b) {
    ScriptClass& button = dbClass<TdbButton>(b, "TdbButton", "TButton", true);
    // The actions write it; for scripts it is read-only.
    button.property(
        QStringLiteral("dbGetSqlStatement"), QStringLiteral("String"),
        [](NativeCall& c) { return Value::fromString(as<TdbButton>(c)->dbGetSqlStatement()); });
    // Goes through click(), so clicked is emitted and every connected handler runs, including a
    // script OnClick that EventRouter::setAssignedEvent connected.
    button.method(QStringLiteral("procedure Click"), [](NativeCall& c) {
        as<TdbButton>(c)->click();
        return Value();
    });
    dbClass<TdbCheckBox>(b, "TdbCheckBox", "TCheckBox", true);

    ScriptClass& combo = dbClass<TdbComboBox>(b, "TdbComboBox", "TComboBox", true);
    combo.method(QStringLiteral("function GetCount: integer"),
                 [](NativeCall& c) { return Value::fromInt(as<TdbComboBox>(c)->count()); });
    // Wraps a void member: it resolves Self as TdbComboBox, passes it with the call to `fn`, and
    // returns an empty Value so the member acts as a procedure. `combo` is captured by reference
    // only for use within this function; the registered lambda keeps just `fn`.
    auto comboProc = [&combo](const char* decl, std::function<void(TdbComboBox*, NativeCall&)> fn) {
        combo.method(QString::fromLatin1(decl), [fn](NativeCall& c) {
            fn(as<TdbComboBox>(c), c);
            return Value();
        });
    };
    comboProc("procedure Clear", [](TdbComboBox* cb, NativeCall&) { cb->Clear(); });
    // The combo box's change handling: dbOnChange, the linked combo boxes, the search.
    comboProc("procedure DoOnChange", [](TdbComboBox* cb, NativeCall&) { cb->DoOnChange(); });
    comboProc("procedure SetAllCheckBoxes(const Checked: boolean)",
              [](TdbComboBox* cb, NativeCall& c) { cb->SetAllCheckBoxes(toBool(c.arg(0))); });
    comboProc("procedure dbAddRecord(id: integer; s: string)", [](TdbComboBox* cb, NativeCall& c) {
        cb->dbAddRecord(toInt(c.arg(0)), toString(c.arg(1)));
    });
    comboProc("procedure dbEditRecord(id: integer; s: string)", [](TdbComboBox* cb, NativeCall& c) {
        cb->dbEditRecord(toInt(c.arg(0)), toString(c.arg(1)));
    });
    comboProc("procedure dbDeleteRecord(id: integer)",
              [](TdbComboBox* cb, NativeCall& c) { cb->dbDeleteRecord(toInt(c.arg(0))); });
    comboProc("procedure dbSQLExecute(s: string)",
              [](TdbComboBox* cb, NativeCall& c) { cb->dbSQLExecute(toString(c.arg(0))); });
    comboProc("procedure dbUpdate", [](TdbComboBox* cb, NativeCall&) { cb->dbUpdate(); });
    combo.method(QStringLiteral("function dbIndexToID(index: integer): integer"),
                 [](NativeCall& c) {
                     return Value::fromInt(as<TdbComboBox>(c)->dbIndexToID(int(toInt(c.arg(0)))));
                 });
    combo.property(
        QStringLiteral("SelStart"), QStringLiteral("Integer"),
        [](NativeCall& c) {
            // SelStart only works on an editable combo: without a line edit the getter returns 0
            // and the setter does nothing.
            auto* cb = as<TdbComboBox>(c);
            return Value::fromInt(cb->lineEdit() ? cb->lineEdit()->cursorPosition() : 0);
        },
        [](NativeCall& c) {
            if (auto* edit = as<TdbComboBox>(c)->lineEdit())
                edit->setCursorPosition(int(toInt(c.arg(c.argc - 1))));
            return Value();
        });
    // Indexed by argument 0; the setter takes the new state from argument 1.
    combo.indexedProperty(
        QStringLiteral("ItemsChecked"), QStringLiteral("Index: Integer"), QStringLiteral("Boolean"),
        [](NativeCall& c) {
            return Value::fromBool(as<TdbComboBox>(c)->isChecked(int(toInt(c.arg(0)))));
        },
        [](NativeCall& c) {
            as<TdbComboBox>(c)->setChecked(int(toInt(c.arg(0))), toBool(c.arg(1)));
            return Value();
        });

    ScriptClass& picker =
        dbClass<TdbDateTimePicker>(b, "TdbDateTimePicker", "TDateTimePicker", true);
    // The synthetic F4 press is delivered synchronously, as if typed, so it also passes through
    // any event filter on the picker, such as the router's OnKeyDown routing.
    picker.method(QStringLiteral("procedure OpenCalendar"), [](NativeCall& c) {
        auto* p = as<TdbDateTimePicker>(c);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
        QApplication::sendEvent(p, &press);
        return Value();
    });
    picker.property(
        QStringLiteral("DateTime"), QStringLiteral("TDateTime"),
        [](NativeCall& c) {
            // DateTime crosses to scripts as a TDateTime float through the RTL conversions; the
            // setter converts the last argument back.
            return Value::fromFloat(rtl::FromQDateTime(as<TdbDateTimePicker>(c)->dateTime()));
        },
        [](NativeCall& c) {
            as<TdbDateTimePicker>(c)->setDateTime(rtl::ToQDateTime(toFloat(c.arg(c.argc - 1))));
            return Value();
        });

    ScriptClass& calendar =
        dbClass<TdbMonthCalendar>(b, "TdbMonthCalendar", "TMonthCalendar", true);
    // Day n of the month is bit n-1 of the month's bold mask.
    calendar.method(QStringLiteral("procedure BoldDays(Days: array of Integer; var MonthBoldInfo: "
                                   "Cardinal)"),
                    [](NativeCall& c) {
                        // The mask starts from the incoming MonthBoldInfo, and each day 1..31 ORs
                        // in its bit. Other days, and a Days value that is not an array, leave it
                        // unchanged. Example: Days [1, 3, 40] with MonthBoldInfo 0 gives 1 | 4 =
                        // 5.
                        std::int64_t mask = toInt(c.arg(1));
                        if (c.arg(0).isArray())
                            for (const Value& d : c.arg(0).rawArray()->items) {
                                const std::int64_t day = toInt(d);
                                if (day >= 1 && day <= 31)
                                    mask |= std::int64_t(1) << (day - 1);
                            }
                        // Writing argument 1 is how the var parameter returns its result, cut to
                        // 32 bits.
                        c.arg(1) = Value::fromInt(mask & 0xFFFFFFFF);
                        return Value();
                    });
    calendar.event(QStringLiteral("OnGetMonthInfo"), [](NativeCall& c) {
        auto* cal = as<TdbMonthCalendar>(c);
        // The procedure name is stored like any assigned event. currentPageChanged is then invoked
        // directly with the shown year and month, so a connected handler such as the router's
        // monthInfo bolds the current month now.
        EventRouter::setAssignedEvent(cal, QStringLiteral("OnGetMonthInfo"),
                                      toString(c.arg(c.argc - 1)));
        // The month on show asks at once, as the next page change will.
        QMetaObject::invokeMethod(cal, "currentPageChanged", Qt::DirectConnection,
                                  Q_ARG(int, cal->yearShown()), Q_ARG(int, cal->monthShown()));
        return Value();
    });
}

// Display and container classes. The panel gets Handle, the page control ActivePageIndex, and the
// tab sheet a computed TabIndex.
void registerContainers(QObjectBinding& b) {
    dbClass<TdbLabel>(b, "TdbLabel", "TLabel", true);
    dbClass<TdbImage>(b, "TdbImage", "TImage", true);
    dbClass<TdbImageDataBase>(b, "TdbImageDataBase", "TImage", true);
    // TEditButton is registered with no C++ class mapping and no published properties.
    b.registry().addClass(QStringLiteral("TEditButton"), QStringLiteral("TPersistent"));
    ScriptClass& panel = dbClass<TdbPanel>(b, "TdbPanel", "TPanel", true);
    // Read-only; the value comes from scriptapi::windowHandle for the panel.
    panel.property(QStringLiteral("Handle"), QStringLiteral("Integer"), [](NativeCall& c) {
        return Value::fromInt(scriptapi::windowHandle(as<TdbPanel>(c)));
    });
    dbClass<TdbGroupBox>(b, "TdbGroupBox", "TGroupBox", true);
    ScriptClass& pages = dbClass<TdbPageControl>(b, "TdbPageControl", "TPageControl", true);
    pages.property(
        QStringLiteral("ActivePageIndex"), QStringLiteral("Integer"),
        [](NativeCall& c) { return Value::fromInt(as<TdbPageControl>(c)->currentIndex()); },
        [](NativeCall& c) {
            as<TdbPageControl>(c)->setCurrentIndex(int(toInt(c.arg(c.argc - 1))));
            return Value();
        });
    // Tab sheets get no factory. TabIndex walks up to the nearest QTabWidget ancestor and returns
    // indexOf for the sheet. If no ancestor is a tab widget, or that one does not hold the sheet
    // as a page, the value is -1.
    ScriptClass& sheet = dbClass<TdbTabSheet>(b, "TdbTabSheet", "TTabSheet", false);
    sheet.property(QStringLiteral("TabIndex"), QStringLiteral("Integer"), [](NativeCall& c) {
        auto* s = as<TdbTabSheet>(c);
        for (QWidget* p = s->parentWidget(); p; p = p->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(p))
                return Value::fromInt(tabs->indexOf(s));
        return Value::fromInt(-1);
    });
    // TdbMap comes with the map classes (registerMapClasses), after the enumerations it uses.
}

} // namespace

// Objects of orv::TAForm appear as TAForm and any QDialog as TForm. The TAForm script class gets
// the meta properties of TAForm plus the members below.
void registerFormClasses(QObjectBinding& b) {
    ScriptClass& form = b.registry().addClass(QStringLiteral("TAForm"), QStringLiteral("TForm"));
    b.mapClass(QStringLiteral("orv::TAForm"), QStringLiteral("TAForm"));
    b.mapClass(QStringLiteral("QDialog"), QStringLiteral("TForm"));
    addMetaProperties(form, TAForm::staticMetaObject, b);
    form.method(QStringLiteral("procedure SetFocusNextControl"), [](NativeCall& c) {
        as<TAForm>(c)->SetFocusNextControl();
        return Value();
    });
    form.method(QStringLiteral("procedure ShowRecord(TableName: string; id: integer)"),
                [](NativeCall& c) {
                    // Hands the form, the table name and the id to the shared record actions.
                    recordActions().ShowRecord(as<TAForm>(c), toString(c.arg(0)), toInt(c.arg(1)));
                    return Value();
                });
    // Self is cast only to QWidget, not to TAForm, before asking for the window handle.
    form.property(QStringLiteral("Handle"), QStringLiteral("Integer"), [](NativeCall& c) {
        return Value::fromInt(scriptapi::windowHandle(QObjectBinding::selfAs<QWidget>(c)));
    });
    // Kept for scripts written against it: always 0, writing does nothing.
    form.property(
        QStringLiteral("OnWheel"), QStringLiteral("Integer"),
        [](NativeCall&) { return Value::fromInt(0); }, [](NativeCall&) { return Value(); });
    // TfrmMainVelmo is a script subclass of TAForm mapped from orv::TfrmMainVelmo, with no members
    // of its own.
    b.registry().addClass(QStringLiteral("TfrmMainVelmo"), QStringLiteral("TAForm"));
    b.mapClass(QStringLiteral("orv::TfrmMainVelmo"), QStringLiteral("TfrmMainVelmo"));
}

// PictureClasses.cpp: the members of the picture and file controls and TEditButton.
void registerPictureMembers(QObjectBinding& b);

// The picture members run last, after TEditButton and the image classes are registered.
void registerDbControlClasses(QObjectBinding& b) {
    registerEdits(b);
    registerButtonsAndChoices(b);
    registerContainers(b);
    registerPictureMembers(b);
}

} // namespace orv::host
