// The parts of the script API, each registering one group into the registry given, and the
// small helpers they share. installScriptApi (ScriptApi.h) calls them in order.
#pragma once

#include "script/engine/ScriptRegistry.h"
#include "script/stdlib/StdHelpers.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

namespace orv::scriptapi {

using namespace orv::script::std_detail;
using script::NativeCall;
using script::ObjBox;
using script::ScriptClass;
using script::ScriptRegistry;
using script::Value;

inline constexpr const char* kRegExOptionMembers =
    "roNone, roIgnoreCase, roMultiLine, roExplicitCapture, roCompiled, roSingleLine, "
    "roIgnorePatternSpace";

void installConstants(ScriptRegistry& r);         // set types, enumerations, integer constants
void installDataClasses(ScriptRegistry& r);       // TDataSet, TField(s), TParam(s), connections
void installDatabaseFunctions(ScriptRegistry& r); // SQLExecute, SQLQuery, ShowRecord ...
void installFileFunctions(ScriptRegistry& r);     // files and folders
void installDateFunctions(ScriptRegistry& r);     // weeks, spans, IncMonth, SQL date texts
void installTextFunctions(ScriptRegistry& r);     // MD5, splitting, Base64, RGB, words ...
void installSystemFunctions(ScriptRegistry& r);   // user, clipboard, boxes, windows, params
void installAppClasses(ScriptRegistry& r);        // TScreen, TApplication, menus, TOpenDialog
void installWebFunctions(ScriptRegistry& r);      // HTTPGet, HTTPGetFile, HTTPPost, HTTPEncode
void installMailFunctions(ScriptRegistry& r);     // SendMail
void installPingFunctions(ScriptRegistry& r);     // Ping, PingEx, GetAdaptersInfo ...
void installMailClasses(ScriptRegistry& r);       // TIdPOP3, TIdMessage and its parts
void installSmsClasses(ScriptRegistry& r);        // TTurboSmsUa, TClickatellCom
void installPackAndCryptoFunctions(ScriptRegistry& r); // file packs, RC5
void installPictureFunctions(ScriptRegistry& r);       // JpegResize, PictureResizeToJpg
void installDataFileFunctions(ScriptRegistry& r);      // stored files, XML export, MySQL tables
void installSearchAndRegExpClasses(ScriptRegistry& r); // TSearchObj, TRegExp
void installWordClass(ScriptRegistry& r);              // TWord
void installRegistryClass(ScriptRegistry& r);          // TRegistry over RegistryStore
void installWindowFunctions(ScriptRegistry& r);        // SetWindowPos, FindWindow, Beep ...

// Text of the system's single-byte code page for functions that work on bytes (Base64,
// the Ansi file variants): Latin-1, characters outside it become '?'.
QByteArray toSingleByte(const QString& text);
QString fromSingleByte(const QByteArray& bytes);

// A new, empty TStringList owned by the script.
Value newStringList(const ScriptRegistry& r);
// The lines of a script TStrings object (none for nil).
QStringList stringListLines(const Value& list);

// The QObject behind a script object argument (forms, controls, menu items), or nullptr for
// nil. Host objects are boxed with their QObject pointer as the instance.
QObject* qobjectArg(const NativeCall& c, int i);
// Wraps a QObject for the script as the class registered under its own class name or the
// nearest ancestor's (QAction as TMenuItem, QMenuBar as TMainMenu); the box follows the
// object's lifetime and never deletes it. nil for nullptr.
Value wrapQObject(const ScriptRegistry& r, QObject* object);

} // namespace orv::scriptapi
