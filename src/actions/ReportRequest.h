// What a report button hands to the report layer once the action's own work is done: the
// record is stored, the report's rows are in the session's shared result slot (when the
// button composed a SELECT), and the template path is known to exist (or there is none).
#pragma once

#include "controls/VclTypes.h"

#include <QList>
#include <QPair>
#include <QString>

namespace orv {

class TAForm;
class TdbButton;

struct ReportRequest {
    TdbButton* button = nullptr;
    TAForm* form = nullptr; // the button's form: owner of messages and windows
    bool noSql = false;     // adbReportNoSQL (variables, print dialog switched on for rpoPrint)
    // The template: ProjectFolder + "Report/" + dbReportFile. Empty when dbReportFile is empty
    // (the report designer is asked for).
    QString templatePath;
    vcl::TReportOpenIn target = vcl::TReportOpenIn::rpoPreview;
    // True when the SELECT ran into the shared result slot; false when the button composed
    // none, so the rows of the previous report stay the report's data.
    bool dataOpened = false;
    // adbReportNoSQL: the variables of the search controls, name -> expression ('O''Hara'),
    // in dbListControls order (set under the category " Components").
    QList<QPair<QString, QString>> variables;
};

} // namespace orv
