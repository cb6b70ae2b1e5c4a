// What a list window hands the print selection window: one value per kind of list (print key,
// template kind, binding, worksheet name and footer), completed by the list's own print fields
// and data set when the print button is pressed.
#pragma once

#include <QString>

#include "framework/controls/ZWExcelUnit.h"
#include "framework/data/ZWRightsUnit.h"

class TSelectPrintTableForm;

namespace db {
class DataSet;
}

namespace records {

struct FieldLists;

struct PrintRequest {
    QString PrintIndex;          // the catalogue's print key
    QString SingleTableCaption;
    int TemplateKind = 1;        // 1 single table, 2 master-detail
    QString MasterBinding;       // "M,Window.Component"
    QString DetailBinding;
    QString ReportName;          // the worksheet's name
    bool ExcelID = true;         // a leading "序号" column
    TExcelFieldArray ExcelFooterLines;
    bool ExcelEnabled = true;    // the window's Excel button
};

const PrintRequest& ArchivePrintRequest();
// The detail query's single-table print; its texts name the program's current detail title.
PrintRequest QueryArchiveDetailPrintRequest();
const PrintRequest& StagingPrintRequest();
// The lending query's single-table print, bound to no window.
const PrintRequest& LendQueryPrintRequest();
// The students window's two prints: the list ("StudentsForm1") and one student's registration
// card ("StudentsForm2", from the print buffer, no Excel export).
const PrintRequest& StudentListPrintRequest();
const PrintRequest& StudentRegistrationPrintRequest();

// Gives the window the request, the list's print fields (the Excel columns too, empty entries
// included), the templates folder DataDir, the list itself and the caller's rights. The list
// is also the run time's default data set, so a template prints the list it was asked for
// even when the binding's window has gone.
void HandTo(TSelectPrintTableForm& window, const PrintRequest& request, const FieldLists& lists, db::DataSet* list,
            const TProgramRights& rights);

// Shows the window modally with the list's controls disabled meanwhile, enabled again however
// the window ends.
void ShowPrintWindow(TSelectPrintTableForm& window, db::DataSet& list);

} // namespace records
