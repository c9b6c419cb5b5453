// Whether a record form holds changes that its save button has not written yet.
//
// A record form is a form with a save button (action adbSaveRecord); its record is what the
// controls named in that button's dbListControls hold. The form keeps a snapshot of their
// values from the moment the record was last shown, filled, cleared or saved; any difference
// from it is an unsaved change, whoever made it.
#pragma once

#include <QStringList>

class QWidget;

namespace orv {

class TdbButton;

// The first save button among the controls of `form` (its own window's controls only), or none.
TdbButton* recordSaveButton(QWidget* form);

// The values of the controls that `save` writes, one text per control, in its list order
// (what each control would store: its SQL value, a picker's date and check, whether a picture
// or file was changed). A name that names no control gives an empty text.
QStringList recordValues(QWidget* form, const TdbButton& save);

} // namespace orv
