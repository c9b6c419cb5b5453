/*
 * Copies what a result grid shows into a spreadsheet. gridBlock reads the visible columns from the
 * grid's model in their on-screen order. exportGridToSpreadsheet finds the grid named by the
 * button, writes that block to a new temporary .xlsx file and hands the file to the desktop
 * launcher. It shows a message when writing or opening fails.
 */
#include "reports/preview/GridToSpreadsheet.h"

#include "actions/ControlAccess.h"
#include "controls/TdbButton.h"
#include "controls/TdbStringGridEx.h"
#include "controls/pictures/DesktopLauncher.h"
#include "core/Dialogs.h"
#include "core/lang/Lang.h"
#include "forms/TAForm.h"
#include "reports/export/GridWorkbook.h"
#include "reports/run/ReportSession.h"

#include <QApplication>
#include <QHeaderView>

namespace orv::reports {

GridBlock gridBlock(const TdbStringGridEx& grid) {
    GridBlock block;
    const QAbstractItemModel* model = grid.model();
    if (!model)
        return block;
    const QHeaderView* header = grid.horizontalHeader();
    QList<int> shown;
    // The header counts visual positions, and logicalIndex maps each one back to its model column,
    // so a column dragged to the front comes first in the block. Negative indexes and hidden
    // columns are skipped.
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (c >= 0 && !grid.isColumnHidden(c))
            shown << c;
    }
    for (const int c : shown)
        block.header << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    const int rows = model->rowCount();
    block.rows.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        QStringList texts;
        texts.reserve(shown.size());
        for (const int c : shown)
            texts << model->data(model->index(r, c), Qt::DisplayRole).toString();
        block.rows.push_back(std::move(texts));
    }
    return block;
}

bool exportGridToSpreadsheet(TdbButton& button, TAForm& form) {
    auto* grid = qobject_cast<TdbStringGridEx*>(findComponent(&form, button.dbResultControl()));
    if (!grid)
        return false;
    // An empty model gives an empty block, so that case also stops at the check below.
    const GridBlock block = gridBlock(*grid);
    if (block.header.isEmpty())
        return false; // no visible column: nothing to export
    QString error;
    const QString path = newExportFile(QStringLiteral(".xlsx"), &error);
    // The wait cursor covers only the write and is restored before any message box appears. An
    // empty path means newExportFile failed with its reason in error; it skips the write and
    // reaches the same message.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written =
        !path.isEmpty() && writeGridWorkbook(block.header, block.rows, path, &error);
    QApplication::restoreOverrideCursor();
    if (!written) {
        showMessage(QObject::tr("The workbook could not be written: %1").arg(error), lang().Error,
                    MsgIcon::Error, MbOk, &form);
        return false;
    }
    // A launcher without an openPath hook skips opening silently, and the export still counts as
    // done.
    if (desktopLauncher().openPath && !desktopLauncher().openPath(path))
        showMessage(QObject::tr("The workbook %1 was written, but no program for spreadsheets "
                                "opened it.")
                        .arg(path),
                    lang().Info, MsgIcon::Information, MbOk, &form);
    return true;
}

} // namespace orv::reports
