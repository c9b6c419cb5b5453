// The script members of the picture and file controls: TdbImage.LoadPicture,
// TdbImageDataBase.Clear / LoadFromDatabase / LoadPicture, TdbFileToDatabase.ClearEx, and the
// edit's buttons as TEditButton (LeftButton, RightButton).
#include "script/host/HostClasses.h"

#include "controls/TdbFileToDatabase.h"
#include "controls/TdbImage.h"
#include "controls/TdbImageDataBase.h"
#include "controls/pictures/EditButton.h"
#include "script/engine/ValueOps.h"

namespace orv::host {

using namespace orv::script;

namespace {

// Returns a class that registerDbControlClasses has already created, so members can be added to
// it. The assert only fires in debug builds.
ScriptClass& classNamed(QObjectBinding& b, const char* name) {
    const ScriptClass* cls = b.registry().findClass(QString::fromLatin1(name));
    Q_ASSERT(cls); // registered by registerDbControlClasses before the members
    return *const_cast<ScriptClass*>(cls);
}

} // namespace

// Called by registerDbControlClasses once the classes exist.
void registerPictureMembers(QObjectBinding& b) {
    classNamed(b, "TdbImage")
        .method(QStringLiteral("procedure LoadPicture(FileName: string)"), [](NativeCall& c) {
            // Each method forwards its script arguments to the control, cast from the call's
            // instance.
            as<TdbImage>(c)->LoadPicture(toString(c.arg(0)));
            return Value();
        });

    ScriptClass& image = classNamed(b, "TdbImageDataBase");
    image.method(QStringLiteral("procedure Clear"), [](NativeCall& c) {
        as<TdbImageDataBase>(c)->Clear();
        return Value();
    });
    image.method(
        QStringLiteral("function LoadFromDatabase(TableName, FieldName: string; id: integer): "
                       "boolean"),
        [](NativeCall& c) {
            // The id arrives as a 64-bit script integer. The control's boolean result goes back to
            // the script unchanged.
            return Value::fromBool(as<TdbImageDataBase>(c)->LoadFromDatabase(
                toString(c.arg(0)), toString(c.arg(1)), toInt(c.arg(2))));
        });
    image.method(QStringLiteral("procedure LoadPicture(FileName: string)"), [](NativeCall& c) {
        as<TdbImageDataBase>(c)->LoadPicture(toString(c.arg(0)));
        return Value();
    });

    ScriptClass& button = classNamed(b, "TEditButton");
    // Mapping the C++ class name means b.wrap of an EditButton yields a TEditButton, as the
    // LeftButton and RightButton getters below rely on. Only the button's own Q_PROPERTY members
    // are exposed.
    b.mapClass(QString::fromLatin1(EditButton::staticMetaObject.className()),
               QStringLiteral("TEditButton"));
    addMetaProperties(button, EditButton::staticMetaObject, b);

    ScriptClass& file = classNamed(b, "TdbFileToDatabase");
    file.method(QStringLiteral("procedure ClearEx"), [](NativeCall& c) {
        as<TdbFileToDatabase>(c)->ClearEx();
        return Value();
    });
    // Both button properties are read-only. Their getters capture the binding by reference, so it
    // must outlive the class.
    file.property(QStringLiteral("LeftButton"), QStringLiteral("TEditButton"),
                  [&b](NativeCall& c) { return b.wrap(as<TdbFileToDatabase>(c)->LeftButton()); });
    file.property(QStringLiteral("RightButton"), QStringLiteral("TEditButton"),
                  [&b](NativeCall& c) { return b.wrap(as<TdbFileToDatabase>(c)->RightButton()); });
}

} // namespace orv::host
