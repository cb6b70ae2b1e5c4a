// The print hand-off.
#include "PrintRequest.h"

#include <QPushButton>

#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/DataSet.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "records/lists/FieldLists.h"
#include "records/lists/RecordList.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// Builds the print request of each kind of list and copies one into the print window. The fixed
// requests are made on first use and shared as const references, while the detail query's is made
// anew at each call. HandTo joins a request to the list's print fields, data set and rights,
// turning each print field into an Excel column by name and caption. It must run before
// ShowPrintWindow, which only shows the window.
TExcelFieldArray excelFields(const TPrintFieldsArray& printFields)
{
    TExcelFieldArray fields;
    for (const TPrintFields& field : printFields)
        fields.push_back({field.FieldName, {}, field.Caption});
    return fields;
}

PrintRequest makeArchiveRequest()
{
    PrintRequest request;
    request.PrintIndex = u"ArchiveForm"_s;
    request.SingleTableCaption = u"设置档案资料报表(单表报表模版)"_s;
    request.MasterBinding = u"M,ArchiveForm.Query"_s;
    request.ReportName = u"档案资料"_s;
    // The second footer column counts the rows under "合计".
    request.ExcelFooterLines = {{}, {u"2000"_s, {}, u"合计"_s}};
    return request;
}

PrintRequest makeStagingRequest()
{
    // Starts from the archive request and replaces four texts, so the Excel footer and template
    // kind are shared: a change to makeArchiveRequest reaches both.
    PrintRequest request = makeArchiveRequest();
    request.PrintIndex = u"IntoArchiveForm"_s;
    request.SingleTableCaption = u"设置临时档案资料报表(单表报表模版)"_s;
    request.MasterBinding = u"M,IntoArchiveForm.Query"_s;
    request.ReportName = u"临时档案资料"_s;
    return request;
}

PrintRequest makeStudentRequest(const char16_t* index, const char16_t* caption, const char16_t* report, bool excel)
{
    PrintRequest request;
    request.PrintIndex = QString::fromUtf16(index);
    request.SingleTableCaption = QString::fromUtf16(caption);
    request.MasterBinding = u"M,StudentsForm.Query"_s;
    request.ReportName = QString::fromUtf16(report);
    // One flag drives both settings: the registration card passes false and gets neither the
    // number column nor an enabled Excel button.
    request.ExcelID = excel;
    request.ExcelEnabled = excel;
    return request;
}

} // namespace

PrintRequest QueryArchiveDetailPrintRequest()
{
    // Not a static, because a static would keep the ArchiveDetailTitle of the first call.
    PrintRequest request;
    request.PrintIndex = u"QueryArchiveDetail"_s;
    request.SingleTableCaption = u"设置"_s + ArchiveDetailTitle + u"查询报表(单表报表模版)"_s;
    request.ReportName = ArchiveDetailTitle + u"查询"_s;
    return request;
}

const PrintRequest& StagingPrintRequest()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const PrintRequest request = makeStagingRequest();
    return request;
}

const PrintRequest& LendQueryPrintRequest()
{
    // The values follow the member order of PrintRequest: 1 is TemplateKind, the next two braces
    // are the bindings, true is ExcelID and the last braces are the footer. ExcelEnabled keeps its
    // default of true. A member inserted in the struct shifts these values.
    static const PrintRequest request{u"QueryArchiveLendForm"_s, u"设置档案借阅资料报表(单表报表模版)"_s, 1, {}, {},
                                      u"档案借阅资料"_s, true, {}};
    return request;
}

const PrintRequest& StudentListPrintRequest()
{
    static const PrintRequest request =
        makeStudentRequest(u"StudentsForm1", u"设置学生资料报表(报表模版)", u"学生资料报表", true);
    return request;
}

const PrintRequest& StudentRegistrationPrintRequest()
{
    static const PrintRequest request =
        makeStudentRequest(u"StudentsForm2", u"设置学生登记表(报表模版)", u"学生登记表", false);
    return request;
}

const PrintRequest& ArchivePrintRequest()
{
    static const PrintRequest request = makeArchiveRequest();
    return request;
}

void HandTo(TSelectPrintTableForm& window, const PrintRequest& request, const FieldLists& lists, db::DataSet* list,
            const TProgramRights& rights)
{
    window.PrintIndex = request.PrintIndex;
    window.SingleTableCaption = request.SingleTableCaption;
    window.TemplateKind = request.TemplateKind;
    window.MasterFields = lists.PrintFields;
    // For template kind 1 the window's MasterDetailFields are left as they are.
    if (request.TemplateKind == 2)
        window.MasterDetailFields = lists.MasterDetailPrintFields;
    window.MasterDataSet = request.MasterBinding;
    window.DetailDataSet = request.DetailBinding;
    window.TemplateTable.clear();
    window.TemplateFolder = DataDir;
    window.BookmarkDataSet = list;
    window.ExcelID = request.ExcelID;
    window.ExcelFields = excelFields(lists.PrintFields);
    window.ExcelFooterLines = request.ExcelFooterLines;
    window.Rights = rights;
    // The export reads the same data set as the print, through a plain pointer, so the list must
    // outlive the window's use of it.
    window.ZWExcel->DataSet = list;
    window.ZWExcel->ReportName = request.ReportName;
    window.Button_Excel->setEnabled(request.ExcelEnabled);
}

void ShowPrintWindow(TSelectPrintTableForm& window, db::DataSet& list)
{
    // Must be a named object: a temporary would be destroyed at the end of this statement,
    // enabling the controls before exec runs.
    const ControlsDisabled disabled(list);
    ForceForegroundFocus(&window);
    window.exec();
}

} // namespace records
