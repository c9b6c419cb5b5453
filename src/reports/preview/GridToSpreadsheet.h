// The action adbGridToExcel: what the result grid named by the button's dbResultControl shows
// (the header captions and the display texts of its visible columns, in the order shown) goes
// to a new workbook tmpXXXXXX.xlsx in the temporary folder, which the desktop's program for
// spreadsheets opens. When no program opens it, a message says where the file is.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace orv {
class TAForm;
class TdbButton;
class TdbStringGridEx;
} // namespace orv

namespace orv::reports {

// The block of a grid: the captions of the visible columns in view order, and each row's
// display texts of those columns.
struct GridBlock {
    QStringList header;
    std::vector<QStringList> rows;
};
GridBlock gridBlock(const TdbStringGridEx& grid);

// The hook of RecordActions::exportGridToExcel. False stops the click: no such grid, no
// visible column, or the workbook could not be written (the reason was shown).
bool exportGridToSpreadsheet(TdbButton& button, TAForm& form);

} // namespace orv::reports
