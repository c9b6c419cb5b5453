// The export targets of a report run other than PDF: Excel (an .xlsx workbook: the desktop
// opens it with a spreadsheet program), RTF, HTML, ODT and ODS go to a new temporary file that
// the desktop's program opens; JPEG and TIFF ask for the file (the dialog service) and are
// not opened. Problems are shown to the user.
#pragma once

#include "reports/export/ReportExport.h"

#include <QString>

class QWidget;

namespace orv::reports {

// Writes `pages` to a new tmpXXXXXX file with the format's extension in the temporary folder
// and opens it (desktopLauncher().openPath; when nothing opens it the message says where the
// file is). False when it was not written (the reason was shown, or the user stopped it).
bool exportToTemporaryAndOpen(const PreparedReport& pages, ExportFormat format,
                              const QString& title, QWidget* owner);

// Asks for the file (a save dialog named after the format, proposing TITLE.EXT) and writes
// `pages` there with `options` (JPEG and TIFF: the pictures' resolution, separate files).
// False when cancelled or not written (the reason was shown).
bool exportToChosenFile(const PreparedReport& pages, ExportFormat format, const QString& title,
                        ExportOptions options, QWidget* owner);

// The windowed writer of ReportOutputUi::writeExport: a progress window with Cancel when the
// export takes noticeable time.
bool writeExportWithProgress(const PreparedReport& pages, ExportFormat format, const QString& path,
                             ExportOptions options, QWidget* owner, QString* error,
                             QStringList* written);

} // namespace orv::reports
