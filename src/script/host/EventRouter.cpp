/*
 * Routes widget signals and Qt events of data-bound controls and forms to script procedures.
 * attachForm and attach install the router as event filter on each routed control, and on grid
 * viewports, page tab bars and drop-down popups, then connect per-class signals. eventFilter and
 * the signal lambdas look up a procedure through procedure(): a name the script assigned (dynamic
 * property "orv" + event), else the control's dbOn* property. The procedure is called through
 * callScript with Sender first. Values a script writes to var parameters come back to change
 * accept flags, edited text, keys or wheel handling. A replaced key is resent with reentered_ set,
 * so the filter passes its own resend through untouched.
 */
#include "script/host/EventRouter.h"

#include "script/host/GridCellDelegate.h"
#include "script/host/KeyCodes.h"
#include "script/host/WidgetAccess.h"

#include "controls/ControlLook.h"
#include "controls/TdbButton.h"
#include "controls/TdbCheckBox.h"
#include "controls/TdbComboBox.h"
#include "controls/TdbDateTimePicker.h"
#include "controls/TdbEdit.h"
#include "controls/TdbEditCount.h"
#include "controls/TdbFileToDatabase.h"
#include "controls/TdbMap.h"
#include "controls/TdbMemo.h"
#include "controls/TdbMonthCalendar.h"
#include "controls/TdbPageControl.h"
#include "controls/TdbStringGridEx.h"
#include "controls/TdbTreeView.h"
#include "core/AppState.h"
#include "core/ScriptBridge.h"
#include "forms/TAForm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTextCharFormat>
#include <QTreeView>
#include <QUrl>

namespace orv::host {

namespace {

// Wraps the pointer so Sender reaches the script as an object.
QVariant obj(QObject* o) {
    return QVariant::fromValue(o);
}

// The procedure for one event of `sender`: what the script assigned itself, else the dbOn*
// property read now.
QString procedure(const QObject* sender, const char* event, const char* dbProperty) {
    // An assigned name wins over the designer property. An empty assignment falls back to
    // dbProperty, and a null dbProperty gives an empty name, so that event runs only when
    // assigned.
    const QString assigned = EventRouter::assignedEvent(sender, QString::fromLatin1(event));
    if (!assigned.isEmpty())
        return assigned;
    return dbProperty ? sender->property(dbProperty).toString() : QString();
}

// Calls the procedure of `event` with Sender and `values`; returns the values after the call
// (var parameters written back) and whether the call ran.
bool route(QObject* sender, const char* event, const char* dbProperty, QVariantList& values) {
    // Example: route(grid, "OnRowMove", …, {2, 5, true}) calls proc(grid, 2, 5, true). After a
    // Done call, values becomes the three arguments as the script left them, without Sender. Any
    // other status leaves values untouched and returns false, so callers keep their own values.
    const QString proc = procedure(sender, event, dbProperty);
    if (proc.isEmpty())
        return false;
    QVariantList args{obj(sender)};
    args += values;
    const ScriptCallResult r = callScript(proc, args);
    if (r.status != ScriptCallStatus::Done)
        return false;
    values = args.mid(1);
    return true;
}

void routeSimple(QObject* sender, const char* event, const char* dbProperty) {
    QVariantList none;
    route(sender, event, dbProperty, none);
}

bool isRoutedClass(const QObject* o) {
    // The class-name prefix routes every orv::Tdb class without listing them. Any TAForm, and
    // objects flagged orvCreatedByScript, route too.
    const QByteArray name = o->metaObject()->className();
    return name.startsWith("orv::Tdb") || qobject_cast<const TAForm*>(o) ||
           o->property("orvCreatedByScript").toBool();
}

bool isGrid(const QObject* o) {
    return qobject_cast<const TdbStringGridEx*>(o) || qobject_cast<const TdbTreeView*>(o);
}

// The classes whose own click handling replaces the generic OnClick.
bool hasOwnClick(const QObject* o) {
    // These classes raise OnClick from their own signals, so the generic OnClick on mouse release
    // in eventFilter skips them and no click is routed twice.
    return qobject_cast<const QAbstractButton*>(o) || qobject_cast<const TdbMonthCalendar*>(o) ||
           isGrid(o);
}

QVariantList modifiers(Qt::KeyboardModifiers m) {
    // Always three booleans in the order Shift, Alt, Ctrl, appended after the event's other
    // values.
    return {bool(m & Qt::ShiftModifier), bool(m & Qt::AltModifier), bool(m & Qt::ControlModifier)};
}

// The grid's editing, row-move, load and footer events. Each procedure runs before the grid's
// own work for the event; the values it may change go back into the event.
void connectGridEditEvents(TdbStringGridEx* grid) {
    // `accept` is a reference into the grid's handling. It changes only if the script ran, taking
    // the var value it left.
    QObject::connect(grid, &TdbStringGridEx::inputAccepting, grid, [grid](bool& accept) {
        QVariantList v{accept};
        if (route(grid, "OnInputAccept", "dbOnInputAccept", v))
            accept = v[0].toBool();
    });
    QObject::connect(grid, &TdbStringGridEx::inputCellSelected, grid, [grid](int col) {
        QVariantList v{col};
        route(grid, "OnInputSelectCell", "dbOnInputSelectCell", v);
    });
    QObject::connect(grid, &TdbStringGridEx::applyEditText, grid,
                     [grid](int col, int row, QString& value) {
                         // The script can rewrite the text as the third argument before the grid
                         // applies it.
                         QVariantList v{col, row, value};
                         if (route(grid, "OnApplyEditText", "dbOnApplyEditText", v))
                             value = v[2].toString();
                     });
    QObject::connect(grid, &TdbStringGridEx::rowMoving, grid,
                     [grid](int from, int to, bool& accept) {
                         QVariantList v{from, to, accept};
                         if (route(grid, "OnRowMove", "dbOnRowMove", v))
                             accept = v[2].toBool();
                     });
    QObject::connect(grid, &TdbStringGridEx::rowMoved, grid, [grid](int from, int to) {
        QVariantList v{from, to};
        route(grid, "OnAfterRowMove", "dbOnAfterRowMove", v);
    });
    QObject::connect(grid, &TdbStringGridEx::loadProgress, grid, [grid](int col, int row) {
        QVariantList v{col, row};
        route(grid, "OnLoadProgress", "dbOnLoadProgress", v);
    });
    QObject::connect(grid, &TdbStringGridEx::footerClicked, grid, [grid](int col) {
        QVariantList v{col};
        route(grid, "OnFooterClick", "dbOnFooterClick", v);
    });
}

// The designer's link look for an edit whose text is a web address.
void applyEditLink(TdbEdit* edit, int rememberedStyle) {
    const QString text = edit->text();
    const bool link = text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                      text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    QFont f = edit->font();
    if (link) {
        edit->setCursor(Qt::PointingHandCursor);
        QPalette p = edit->palette();
        p.setColor(QPalette::Text, p.color(QPalette::Link));
        edit->setPalette(p);
        f.setUnderline(true);
        f.setBold(rememberedStyle & 1);
        edit->setFont(f);
        // Marks the link look, so the next non-link text undoes it and editChanged does not keep
        // the link underline as the default style.
        edit->setProperty("orvShowsLink", true);
        return;
    }
    applyCursor(edit, edit->dbDefaultCursor());
    if (edit->property("orvShowsLink").toBool() && !edit->property("ParentFont").toBool()) {
        applyTextColor(edit, edit->dbDefaultFontColor());
        const int style = edit->dbDefaultFontStyle();
        f.setBold(style & 1);
        f.setItalic(style & 2);
        f.setUnderline(style & 4);
        f.setStrikeOut(style & 8);
        edit->setFont(f);
    }
    edit->setProperty("orvShowsLink", false);
}

// TdbEdit change: remembers cursor, font colour and style, runs dbOnChange, keeps what the
// script changed as the new defaults, then the link look and the incremental search.
void editChanged(TdbEdit* edit) {
    // Snapshot before the script runs, so whatever dbOnChange changes can be detected after. The
    // colour comes from orvFontColor when set, else the stored default.
    const int cursor = int(edit->dbDefaultCursor());
    const int color = edit->property("orvFontColor").isValid()
                          ? edit->property("orvFontColor").toInt()
                          : edit->dbDefaultFontColor();
    const int style = vclFontStyle(edit->font());
    routeSimple(edit, "OnChange", "dbOnChange");
    // A cursor, colour or style the script set becomes the new default, so applyEditLink restores
    // it later. The style is not kept while a link is shown, since it would include the link
    // underline.
    const int cursorAfter =
        edit->property("Cursor").isValid() ? edit->property("Cursor").toInt() : cursor;
    if (cursorAfter != cursor)
        edit->setdbDefaultCursor(vcl::TCursor(cursorAfter));
    if (edit->property("orvFontColor").isValid() && edit->property("orvFontColor").toInt() != color)
        edit->setdbDefaultFontColor(edit->property("orvFontColor").toInt());
    const int styleAfter = vclFontStyle(edit->font());
    if (styleAfter != style && !edit->property("orvShowsLink").toBool())
        edit->setdbDefaultFontStyle(styleAfter);
    edit->setModified(false);
    // Gets the style from before the script ran, so the link's bold follows that style.
    applyEditLink(edit, style);
    EventRouter::incrementalSearch(edit);
}

// Asks the script's OnGetMonthInfo for the bold-day mask of `month` (bit n-1: day n) and shows
// those days in bold.
void monthInfo(TdbMonthCalendar* calendar, int year, int month) {
    // Argument 2 carries the mask back as a var value starting at 0. With no dbProperty, only an
    // assigned OnGetMonthInfo runs. Example: mask 5 bolds days 1 and 3, and every other day of the
    // month is set to Normal, clearing earlier answers. Bits past daysInMonth are ignored.
    QVariantList values{month, 0};
    if (!route(calendar, "OnGetMonthInfo", nullptr, values))
        return;
    const quint32 mask = quint32(values[1].toLongLong());
    const QDate first(year, month, 1);
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        QTextCharFormat format = calendar->dateTextFormat(QDate(year, month, day));
        format.setFontWeight(mask & (1u << (day - 1)) ? QFont::Bold : QFont::Normal);
        calendar->setDateTextFormat(QDate(year, month, day), format);
    }
}

bool calendarDropped(TdbDateTimePicker* p) {
    // True while the popup calendar sits in its own visible top-level window, that is, dropped
    // down.
    return p->calendarPopup() && p->calendarWidget() &&
           p->calendarWidget()->window() != p->window() &&
           p->calendarWidget()->window()->isVisible();
}

} // namespace

EventRouter& EventRouter::instance() {
    static EventRouter* router = new EventRouter; // lives until the process ends
    return *router;
}

QString EventRouter::assignedEvent(const QObject* object, const QString& event) {
    // The event name is stored under "orv" + event, so OnClick lives in the dynamic property
    // "orvOnClick". A null object gives an empty name.
    return object ? object->property(("orv" + event).toLatin1().constData()).toString() : QString();
}

void EventRouter::setAssignedEvent(QObject* object, const QString& event, const QString& proc) {
    // For a QAbstractButton and OnClick (any case), every clicked connection is dropped. It is
    // replaced only when proc is non-empty, so an empty assignment leaves the button with no
    // clicked handler. The new handler reads the name at click time.
    object->setProperty(("orv" + event).toLatin1().constData(), proc);
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button || event.compare(QLatin1String("OnClick"), Qt::CaseInsensitive) != 0)
        return;
    // A script's own OnClick replaces the button's binding (the record actions' click).
    QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
    if (!proc.isEmpty())
        QObject::connect(button, &QAbstractButton::clicked, button, [button] {
            QVariantList args{obj(button)};
            callScript(assignedEvent(button, QStringLiteral("OnClick")), args);
        });
}

void EventRouter::attachForm(QWidget* form) {
    // Covers the form and the descendants that exist now and pass isRoutedClass; widgets created
    // later need their own attach.
    attach(form);
    for (QWidget* w : form->findChildren<QWidget*>())
        if (isRoutedClass(w))
            attach(w);
}

void EventRouter::attach(QWidget* control) {
    // attached_ makes attach idempotent. The entry is dropped on destroyed, so a new widget at a
    // reused address can attach again.
    if (!control || attached_.contains(control))
        return;
    attached_.insert(control);
    connect(control, &QObject::destroyed, this, [this, control] { attached_.remove(control); });
    control->installEventFilter(this);
    if (isGrid(control)) {
        auto* view = static_cast<QAbstractItemView*>(control);
        // A grid's mouse events arrive at its viewport. orvViewportOf lets eventFilter treat them
        // as the grid's.
        view->viewport()->installEventFilter(this);
        view->viewport()->setProperty("orvViewportOf", QVariant::fromValue<QObject*>(control));
        GridCellDelegate::of(view);
    }
    connectSignals(control);
}

void EventRouter::connectSignals(QWidget* control) {
    if (auto* map = qobject_cast<TdbMap*>(control)) {
        // Every map event with its values; the map's own handling runs after the call.
        connect(map, &TdbMap::scriptEvent, map,
                [map](const QString& event, const QVariantList& values) {
                    // One signal carries the event name and values, routed as On<name> and
                    // dbOn<name>. The values are a copy, so the script's var results are not
                    // passed back.
                    const QByteArray name = event.toLatin1();
                    QVariantList v = values;
                    route(map, ("On" + name).constData(), ("dbOn" + name).constData(), v);
                });
    } else if (auto* edit = qobject_cast<TdbEdit*>(control)) {
        // Only TdbEdit goes through editChanged; the other edits route OnChange alone.
        connect(edit, &QLineEdit::textChanged, edit, [edit] { editChanged(edit); });
    } else if (auto* count = qobject_cast<TdbEditCount*>(control)) {
        connect(count, &QLineEdit::textChanged, count,
                [count] { routeSimple(count, "OnChange", "dbOnChange"); });
    } else if (auto* file = qobject_cast<TdbFileToDatabase*>(control)) {
        connect(file, &QLineEdit::textChanged, file,
                [file] { routeSimple(file, "OnChange", "dbOnChange"); });
        // No event name is passed, so the designer property decides these clicks.
        connect(file, &TdbFileToDatabase::leftButtonClicked, file,
                [file] { routeSimple(file, nullptr, "dbOnLeftButtonClick"); });
        connect(file, &TdbFileToDatabase::rightButtonClicked, file,
                [file] { routeSimple(file, nullptr, "dbOnRightButtonClick"); });
    } else if (auto* memo = qobject_cast<TdbMemo*>(control)) {
        connect(memo, &QPlainTextEdit::textChanged, memo,
                [memo] { routeSimple(memo, "OnChange", "dbOnChange"); });
    } else if (auto* pages = qobject_cast<TdbPageControl*>(control)) {
        connect(pages, &QTabWidget::currentChanged, pages,
                [pages] { routeSimple(pages, "OnChange", "dbOnChange"); });
        // The tab bar is filtered so OnChanging can veto a switch by mouse before it happens.
        pages->tabBar()->installEventFilter(this);
    } else if (auto* check = qobject_cast<TdbCheckBox*>(control)) {
        connect(check, &QAbstractButton::clicked, check, [check] {
            routeSimple(check, "OnClick", "dbOnClick");
            incrementalSearch(check);
        });
    } else if (auto* picker = qobject_cast<TdbDateTimePicker*>(control)) {
        // OnChange always runs. The search waits while the calendar is dropped; when it hides,
        // eventFilter runs the search for any picker.
        connect(picker, &QDateTimeEdit::dateTimeChanged, picker, [picker] {
            routeSimple(picker, "OnChange", "dbOnChange");
            if (!calendarDropped(picker))
                incrementalSearch(picker);
        });
        if (picker->calendarPopup() && picker->calendarWidget()) {
            // Marking the calendar as drop-down turns its Show and Hide into OnDropDown and
            // OnCloseUp.
            picker->calendarWidget()->setProperty("orvPopupOf",
                                                  QVariant::fromValue<QObject*>(picker));
            picker->calendarWidget()->installEventFilter(this);
        }
    } else if (auto* calendar = qobject_cast<TdbMonthCalendar*>(control)) {
        // OnGetMonthInfo (assigned by the script): asked for the bold days of each month shown.
        connect(calendar, &QCalendarWidget::currentPageChanged, calendar,
                [calendar](int year, int month) { monthInfo(calendar, year, month); });
        connect(calendar, &QCalendarWidget::clicked, calendar, [calendar] {
            routeSimple(calendar, "OnClick", "dbOnClick");
            incrementalSearch(calendar);
        });
        connect(calendar, &QCalendarWidget::activated, calendar,
                [calendar] { routeSimple(calendar, "OnDblClick", "dbOnDoubleClick"); });
    } else if (auto* combo = qobject_cast<TdbComboBox*>(control)) {
        if (combo->view()) {
            // Marking the list view as drop-down turns its Show and Hide into OnDropDown and
            // OnCloseUp.
            combo->view()->setProperty("orvPopupOf", QVariant::fromValue<QObject*>(combo));
            combo->view()->installEventFilter(this);
        }
    } else if (isGrid(control)) {
        auto* view = static_cast<QAbstractItemView*>(control);
        // Order per click: OnCellClick with column then row, then OnClick, then the incremental
        // search.
        connect(view, &QAbstractItemView::clicked, view, [view](const QModelIndex& i) {
            QVariantList cell{i.column(), i.row()};
            route(view, "OnCellClick", "dbOnCellClick", cell);
            routeSimple(view, "OnClick", "dbOnClick");
            incrementalSearch(view);
        });
        connect(view, &QAbstractItemView::doubleClicked, view, [view](const QModelIndex& i) {
            QVariantList cell{i.column(), i.row()};
            route(view, nullptr, "dbOnCellDoubleClick", cell);
        });
        // The table's horizontal header, else the tree's header; isGrid limits the view to the two
        // grid classes.
        QHeaderView* header = qobject_cast<QTableView*>(view)
                                  ? static_cast<QTableView*>(view)->horizontalHeader()
                                  : static_cast<QTreeView*>(view)->header();
        connect(header, &QHeaderView::sectionClicked, view, [view](int col) {
            QVariantList v{col};
            route(view, nullptr, "dbOnHeaderClick", v);
        });
        connect(header, &QHeaderView::sectionDoubleClicked, view, [view](int col) {
            QVariantList v{col};
            route(view, nullptr, "dbOnHeaderDoubleClick", v);
        });
        connect(header, &QHeaderView::sectionResized, view, [view](int col) {
            QVariantList v{col};
            route(view, nullptr, "dbOnColumnResize", v);
        });
        connect(header, &QHeaderView::sortIndicatorChanged, view,
                [view](int col, Qt::SortOrder order) {
                    QVariantList v{col, order == Qt::AscendingOrder};
                    route(view, nullptr, "dbOnSortColumn", v);
                    QVariantList after{col};
                    route(view, nullptr, "dbOnAfterSort", after);
                });
        if (auto* grid = qobject_cast<TdbStringGridEx*>(view))
            connectGridEditEvents(grid);
        // The grid announces a finished search with dbChanged() (declared by the grid itself).
        if (view->metaObject()->indexOfSignal("dbChanged()") >= 0)
            connect(view, SIGNAL(dbChanged()), this, SLOT(gridChanged()), Qt::UniqueConnection);
        if (auto* tree = qobject_cast<TdbTreeView*>(view))
            connect(tree, &TdbTreeView::nodeExpanded, tree, [tree](int row) {
                QVariantList v{row};
                route(tree, "OnExpand", "dbOnExpand", v);
            });
    }
}

// sender() is the grid that emitted dbChanged, routed by its dbOnChange property only.
void EventRouter::gridChanged() {
    if (QObject* grid = sender())
        routeSimple(grid, nullptr, "dbOnChange");
}

void EventRouter::incrementalSearch(QWidget* control) {
    // dbIncremSearch names a component in the same window. The click happens only for a TdbButton
    // whose action type is search or SQL; an empty name or any other component does nothing.
    const QString name = control->property("dbIncremSearch").toString();
    if (name.isEmpty())
        return;
    auto* button = qobject_cast<TdbButton*>(findComponentIn(control->window(), name));
    if (!button)
        return;
    const auto action = button->dbActionType();
    if (action == vcl::TActionDbType::adbSearch || action == vcl::TActionDbType::adbSQL)
        button->click();
}

// The focus loop skips widgets outside the form, unnamed or qt_ internal widgets, and those
// without tab focus. The first other candidate ends the loop whether or not it could take focus,
// so a disabled or hidden first control leaves focus unset here. The automatic searches compare
// the exact class name, so subclasses of TdbStringGridEx are left out. dbExecute is invoked
// synchronously.
void EventRouter::formShown(QWidget* form) {
    // 1. The first control in tab order gets the focus when it can take it.
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
        if (!form->isAncestorOf(w) || w->objectName().isEmpty() ||
            w->objectName().startsWith(QLatin1String("qt_")) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (w->isEnabled() && w->isVisibleTo(form))
            w->setFocus(Qt::TabFocusReason);
        break;
    }
    // 2. The main form's automatic searches, once the database answers.
    if (form == TAForm::mainForm() && appState().DatabaseConnected)
        for (TdbStringGridEx* grid : form->findChildren<TdbStringGridEx*>())
            if (QByteArray(grid->metaObject()->className()) == "orv::TdbStringGridEx" &&
                grid->dbAutoExecute())
                QMetaObject::invokeMethod(grid, "dbExecute", Qt::DirectConnection);
    // 3. dbOnShow with the action that opened the form.
    QVariantList action{form->property("dbAction").toString()};
    route(form, "OnShow", "dbOnShow", action);
}

void EventRouter::formClosing(QWidget* form) {
    QVariantList action{form->property("dbAction").toString()};
    // After a Done call dbAction is cleared, whatever the script returned.
    if (route(form, "OnClose", "dbOnClose", action))
        form->setProperty("dbAction", QString());
}

bool EventRouter::keyDown(QWidget* w, QKeyEvent* e) {
    // Values: key, Shift, Alt, Ctrl. The original press is swallowed only when the script ran and
    // changed the key. Example: Key set to 0 swallows it with no replacement; Key set to 13 sends
    // qtKeyOf(13) with the same modifiers. An unchanged key returns false, so OnKeyPress and
    // normal handling follow.
    const int vk = virtualKeyOf(e->key());
    QVariantList values{vk};
    values += modifiers(e->modifiers());
    if (!route(w, "OnKeyDown", "dbOnKeyDown", values))
        return false;
    const int back = values[0].toInt();
    if (back == vk)
        return false;
    // The control's own key handling gets the key the script left (none for 0).
    if (back != 0) {
        QKeyEvent replaced(QEvent::KeyPress, qtKeyOf(back), e->modifiers());
        // reentered_ makes eventFilter skip the resent event, so it is not routed a second time.
        reentered_ = true;
        QApplication::sendEvent(w, &replaced);
        reentered_ = false;
    }
    return true;
}

bool EventRouter::keyPress(QWidget* w, QKeyEvent* e) {
    QString text = e->text();
    // No text, or character 127, is not routed.
    if (text.isEmpty() || text.at(0).unicode() == 127)
        return false;
    QChar key = text.at(0);
    // NumbersOnly lets through control characters, ",", "-", "." and digits; anything else
    // is typed as character 0 (nothing), and the script sees it so.
    if (auto* edit = qobject_cast<TdbEdit*>(w); edit && edit->numbersOnly()) {
        const ushort c = key.unicode();
        if (!((c >= 1 && c <= 31) || (c >= 44 && c <= 46) || (c >= 48 && c <= 57)))
            key = QChar(0);
    }
    QVariantList values{QString(key)};
    const bool ran = route(w, "OnKeyPress", "dbOnKeyPress", values);
    const QString back = ran ? values[0].toString() : QString(key);
    // An empty string from the script counts as character 0.
    const QChar after = back.isEmpty() ? QChar(0) : back.at(0);
    // Compared with the original text, so a NumbersOnly rejection is swallowed even when no script
    // runs.
    if (after == text.at(0))
        return false;
    if (after.unicode() != 0) {
        // The replacement has key code 0 and carries only the new character as text.
        QKeyEvent replaced(QEvent::KeyPress, 0, e->modifiers(), QString(after));
        reentered_ = true;
        QApplication::sendEvent(w, &replaced);
        reentered_ = false;
    }
    return true;
}

bool EventRouter::keyUp(QWidget* w, QKeyEvent* e) {
    // Never swallows the release. The script's var key only decides the grid search, which runs
    // when the resulting key is 38 or 40.
    int vk = virtualKeyOf(e->key());
    QVariantList values{vk};
    values += modifiers(e->modifiers());
    if (route(w, "OnKeyUp", "dbOnKeyUp", values))
        vk = values[0].toInt();
    if (isGrid(w) && (vk == 38 || vk == 40))
        incrementalSearch(w);
    return false;
}

void EventRouter::mouse(QWidget* w, QMouseEvent* e, const char* dbProperty, const char* event) {
    // Move events carry no button flags. Otherwise the values are Left, Right, Middle, Shift, Alt,
    // Ctrl, X, Y. Positions are in the watched widget's coordinates, which for a grid viewport are
    // the viewport's.
    const QPoint at = e->position().toPoint();
    QVariantList values;
    if (e->type() != QEvent::MouseMove) {
        const Qt::MouseButton b = e->button();
        values << (b == Qt::LeftButton) << (b == Qt::RightButton) << (b == Qt::MiddleButton);
    }
    values += modifiers(e->modifiers());
    values << at.x() << at.y();
    route(w, event, dbProperty, values);
}

bool EventRouter::eventFilter(QObject* watched, QEvent* event) {
    // Keeps the router's own resent key events from being routed again.
    if (reentered_)
        return false;
    // A drop-down (combo list, picker calendar) shows and hides for its control.
    if (QObject* owner = watched->property("orvPopupOf").value<QObject*>()) {
        // Popup events are never swallowed. After close-up, pickers and controls flagged
        // Searchable run the incremental search.
        auto* control = static_cast<QWidget*>(owner);
        if (event->type() == QEvent::Show) {
            routeSimple(control, "OnDropDown", "dbOnDropDown");
        } else if (event->type() == QEvent::Hide) {
            routeSimple(control, "OnCloseUp", "dbOnCloseUp");
            if (qobject_cast<TdbDateTimePicker*>(control) ||
                control->property("Searchable").toBool())
                incrementalSearch(control);
        }
        return false;
    }
    if (auto* bar = qobject_cast<QTabBar*>(watched)) {
        // A press on another tab asks OnChanging with allow true. Only when the script ran and
        // cleared it is the press eaten. Only mouse presses are checked.
        auto* pages = qobject_cast<TdbPageControl*>(bar->parentWidget());
        if (pages && event->type() == QEvent::MouseButtonPress) {
            const int tab = bar->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (tab >= 0 && tab != bar->currentIndex()) {
                QVariantList allow{true};
                if (route(pages, "OnChanging", "dbOnChanging", allow) && !allow[0].toBool())
                    return true; // the script keeps the current page
            }
        }
        return false;
    }
    // Viewport events are handled as the grid's; target != watched marks them.
    QObject* target = watched;
    if (QObject* grid = watched->property("orvViewportOf").value<QObject*>())
        target = grid;
    auto* w = qobject_cast<QWidget*>(target);
    if (!w)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // Only the control's own focus counts, and focus moved by an opening popup is ignored, so
        // dropping a list fires no OnExit or OnEnter.
        if (target != watched || static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            return false;
        const bool in = event->type() == QEvent::FocusIn;
        routeSimple(w, in ? "OnEnter" : "OnExit", in ? "dbOnEnter" : "dbOnExit");
        return false;
    }
    case QEvent::KeyPress: {
        if (target != watched)
            return false;
        auto* k = static_cast<QKeyEvent*>(event);
        // A key that keyDown swallowed never reaches OnKeyPress. Viewport keys are not routed.
        if (keyDown(w, k))
            return true;
        return keyPress(w, k);
    }
    case QEvent::KeyRelease:
        // Auto-repeat releases are skipped, so a held key gives one OnKeyUp.
        if (target == watched && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            keyUp(w, static_cast<QKeyEvent*>(event));
        return false;
    case QEvent::MouseButtonPress:
        mouse(w, static_cast<QMouseEvent*>(event), "dbOnMouseDown", "OnMouseDown");
        return false;
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        mouse(w, m, "dbOnMouseUp", "OnMouseUp");
        // The generic OnClick needs a left release inside the widget's rect, and skips classes
        // with their own click handling.
        if (m->button() == Qt::LeftButton && !hasOwnClick(w) &&
            w->rect().contains(m->position().toPoint()))
            routeSimple(w, "OnClick", "dbOnClick");
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        // A double click on a grid viewport gives OnDblClick. The grid's doubleClicked signal
        // routes dbOnCellDoubleClick separately. The calendar's double click comes from its
        // activated signal.
        if (isGrid(w) && target != watched) {
            routeSimple(w, "OnDblClick", "dbOnDoubleClick");
            return false;
        }
        if (qobject_cast<TdbMonthCalendar*>(w))
            return false;
        routeSimple(w, "OnDblClick", "dbOnDoubleClick");
        // A link edit opens its address after the script's OnDblClick.
        if (auto* edit = qobject_cast<TdbEdit*>(w)) {
            const QString text = edit->text();
            if (text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
                QDesktopServices::openUrl(QUrl(text));
        }
        return false;
    }
    case QEvent::MouseMove:
        mouse(w, static_cast<QMouseEvent*>(event), "dbOnMouseMove", "OnMouseMove");
        return false;
    case QEvent::Enter:
        if (target == watched)
            routeSimple(w, "OnMouseEnter", "dbOnMouseEnter");
        return false;
    case QEvent::Leave:
        if (target == watched)
            routeSimple(w, "OnMouseLeave", "dbOnMouseLeave");
        return false;
    case QEvent::Resize:
        if (target == watched)
            routeSimple(w, "OnResize", "dbOnResize");
        return false;
    case QEvent::Show:
        // Runs on every Show of a top-level TAForm, not only the first.
        if (target == watched && w->isWindow() && qobject_cast<TAForm*>(w))
            formShown(w);
        return false;
    case QEvent::Close:
        // The main form runs its own close sequence (dbOnClose, then settings and connections).
        if (target == watched && qobject_cast<TAForm*>(w) && w != TAForm::mainForm()) {
            // A close the user takes back (unsaved changes, Cancel) is no close for the script.
            if (!static_cast<TAForm*>(w)->userMayClose(static_cast<QCloseEvent*>(event))) {
                event->ignore();
                return true;
            }
            // Runs only once userMayClose has agreed, so a close the user takes back never reaches
            // the script.
            formClosing(w);
        }
        return false;
    case QEvent::Wheel: {
        // Forms only. Values: Shift, Alt, Ctrl, vertical angle delta (120 per notch on a standard
        // wheel), X, Y, Handled = false. With no dbProperty, only an assigned OnMouseWheel runs.
        // If the script sets Handled (index 6) true, the event is eaten.
        if (target != watched || !qobject_cast<TAForm*>(w))
            return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        QVariantList values = modifiers(wheel->modifiers());
        const QPoint at = wheel->position().toPoint();
        values << wheel->angleDelta().y() << at.x() << at.y() << false;
        if (route(w, "OnMouseWheel", nullptr, values) && values[6].toBool())
            return true;
        return false;
    }
    default:
        return false;
    }
}

} // namespace orv::host
