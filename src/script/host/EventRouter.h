// Routing of form and control events to the project script.
//
// For every event of a form or control the router reads the sender's matching dbOn* property
// (dbOnEnter, dbOnKeyDown ...) at the moment of the event (nothing is cached, so a script that
// renames the procedure changes the routing from the next event on), calls that script
// procedure with Sender and the event's values, copies the values a procedure may change
// (Key, Accept, AllowChange, Value) back into the event, and then does the runtime's own work
// for the event (the grid's key handling, the incremental search trigger, the edit's link
// look ...). An empty name, or one the script does not declare, calls nothing; the runtime's
// work still happens.
//
// A script may also assign a procedure to a control's event itself (Edit1.OnEnter :=
// 'MyEnter'). That assignment replaces the runtime's binding of the event for that control:
// the assigned procedure is called with the event's usual arguments instead of the dbOn*
// routing.
//
// Buttons are not routed here: every TdbButton click goes to the record actions' shared click
// handler, which calls the button's dbOnClick / dbOnAfterClick itself.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace orv::host {

class EventRouter : public QObject {
    Q_OBJECT
public:
    // The process's router (created on first use, lives until the end of the run).
    static EventRouter& instance();

    // Routes the events of `form` and of every control below it. Safe to call again.
    void attachForm(QWidget* form);
    // Routes the events of one control (a control the script created at run time).
    void attach(QWidget* control);

    // The script procedure assigned to `event` ("OnEnter") of `object` by the script itself;
    // empty when none.
    static QString assignedEvent(const QObject* object, const QString& event);
    // Records the script's assignment (empty clears it). For buttons the click is rebound.
    static void setAssignedEvent(QObject* object, const QString& event, const QString& proc);

    // The incremental search trigger: the button named by `control`'s dbIncremSearch on the
    // control's form runs its click when its action is a search or an SQL action.
    static void incrementalSearch(QWidget* control);

    // The form-show steps: focus to the first control in tab order, the main form's automatic
    // grid searches, then dbOnShow with the form's dbAction.
    static void formShown(QWidget* form);
    // A project form closes: dbOnClose with dbAction, then dbAction cleared when the form has
    // a dbOnClose procedure.
    static void formClosing(QWidget* form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void gridChanged();

private:
    EventRouter() = default;
    void connectSignals(QWidget* control);
    bool keyDown(QWidget* w, QKeyEvent* e);
    bool keyPress(QWidget* w, QKeyEvent* e);
    bool keyUp(QWidget* w, QKeyEvent* e);
    void mouse(QWidget* w, QMouseEvent* e, const char* dbProperty, const char* event);

    QSet<QObject*> attached_;
    bool reentered_ = false; // a replaced key event is being delivered
};

} // namespace orv::host
