// Declaring the designer-visible properties of the control classes.
//
// Each property is a Q_PROPERTY with a getter named like the property and a setter "set" +
// name, so the forms loader, the actions and the script host all reach the same value by name.
// ORV_PROP stores the value in a member; classes that must react to a change declare the
// Q_PROPERTY themselves with their own setter.
#pragma once

#define ORV_PROP(Type, Name, Default)                                                              \
    Q_PROPERTY(Type Name READ Name WRITE set##Name)                                                \
public:                                                                                            \
    Type Name() const {                                                                            \
        return m_##Name;                                                                           \
    }                                                                                              \
    void set##Name(const Type& value) {                                                            \
        m_##Name = value;                                                                          \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    Type m_##Name = Default;

// A property that holds the name of a script procedure for one event; empty for none.
#define ORV_EVENT(Name) ORV_PROP(QString, Name, QString())

// The event-name sets that several classes share.
#define ORV_MOUSE_EVENTS                                                                           \
    ORV_EVENT(dbOnMouseDown)                                                                       \
    ORV_EVENT(dbOnMouseEnter)                                                                      \
    ORV_EVENT(dbOnMouseLeave)                                                                      \
    ORV_EVENT(dbOnMouseMove)                                                                       \
    ORV_EVENT(dbOnMouseUp)

#define ORV_KEY_EVENTS                                                                             \
    ORV_EVENT(dbOnKeyDown)                                                                         \
    ORV_EVENT(dbOnKeyPress)                                                                        \
    ORV_EVENT(dbOnKeyUp)

#define ORV_FOCUS_EVENTS                                                                           \
    ORV_EVENT(dbOnEnter)                                                                           \
    ORV_EVENT(dbOnExit)

// The events of the edit classes (TdbEdit, TdbEditCount, TdbMemo).
#define ORV_EDIT_EVENTS                                                                            \
    ORV_EVENT(dbOnChange)                                                                          \
    ORV_EVENT(dbOnClick)                                                                           \
    ORV_EVENT(dbOnDoubleClick)                                                                     \
    ORV_FOCUS_EVENTS                                                                               \
    ORV_KEY_EVENTS                                                                                 \
    ORV_MOUSE_EVENTS
