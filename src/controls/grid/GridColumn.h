// One column of the result grid: its binding to the schema, its look, and its footer.
//
// The binding strings (TableName, FieldName, ForeignKey, ForeignKeyFull, FieldType) are what
// in-grid editing reads to turn a cell change into SQL; the rest is presentation. The column
// store decides how cells are kept from FieldType alone (see GridColumnStore).
#pragma once

#include "query/GridColumns.h"
#include "query/GridFooters.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orv {

struct GridColumn {
    GridColumnBinding binding; // TableName, FieldName, ForeignKey(Full), FieldType, mask, affixes
    QString caption;
    int width = 80;
    bool visible = true;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString editMask; // input mask of the in-place editor, empty for none
    // Drop-down columns: the texts shown (BOOLEAN: "", Yes, No; FK: the dictionary) and, for
    // FK columns, the record id of each item (same length as itemTexts).
    QStringList itemTexts;
    QList<qint64> itemIds;
    FooterSpec footer; // formula None: no footer

    // A column for `binding` with the defaults a user expects: numbers right-aligned, the
    // BOOLEAN drop-down items empty/`yes`/`no`.
    static GridColumn fromBinding(const GridColumnBinding& binding, const QString& yes = QString(),
                                  const QString& no = QString());

    // True for INTEGER, REAL, CURRENCY and COUNTER columns.
    bool isNumeric() const;
};

} // namespace orv
