// Captions of the runtime's fixed windows (main menu and options dialog) in both languages.
//
// The windows themselves live in the application layer; they take their captions from this
// table by element name, so the choice of language is made in one place, together with the
// interface texts (TLang). The OK buttons and the MySQL login dialog have English captions only.
#pragma once

#include <QString>
#include <QStringList>

namespace orv {

// Caption of the element named `element` (an object name such as "mniFile", "rbAppFolder";
// "frmOptionsVelmo" for the options dialog's title), English or Russian. An unknown element
// gives an empty text. Line breaks inside a caption are "\n".
QString fixedCaption(const QString& element, bool russian);

// Every element name the table knows, in menu-then-dialog order.
QStringList fixedCaptionElements();

} // namespace orv
