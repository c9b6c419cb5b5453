// Converting documents with LibreOffice, when it is installed: what TWord uses to save as PDF
// or OpenDocument and to open formats other than .docx.
#pragma once

#include <QString>

namespace orv::word {

// The LibreOffice program (soffice) found on the PATH; empty when it is not installed.
QString officeProgram();

// Converts `input` to `output`, whose extension names the format ("pdf", "odt", "docx" ...),
// with LibreOffice running headless in a profile of its own (so a running LibreOffice of the
// user is not disturbed). An empty result on success, else the reason. Blocks until done
// (at most two minutes).
QString convertWithOffice(const QString& input, const QString& output);

} // namespace orv::word
