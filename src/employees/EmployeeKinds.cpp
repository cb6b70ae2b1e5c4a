// The employee descriptors.
#include "EmployeeKinds.h"

#include "framework/data/AttachmentStore.h"
#include "framework/data/FieldEntry.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "records/attachments/PhotoStore.h"
#include "records/layout/Catalogues.h"
#include "records/lists/CodeTree.h"
#include "records/lists/ListRules.h"
#include "records/lists/OwnerSteps.h"

using namespace Qt::StringLiterals;

namespace employees {

namespace {

// Holds the fixed descriptions that generic list, cascade, print and attachment code works from,
// and the functions that turn layout rows into print lists and sort choices. The descriptors are
// built on first call and handed out by reference, so callers share one constant object. The
// employee list ties several parts together: it keeps the addresses of the cascade function, the
// list print request and the two adjusting functions. Print lists, sort choices and the cascade
// are made anew on each call.
const QString Table = u"ZW_EMPLOYEE_TABLE"_s;
const QString MasterSet = u"M"_s;

// Works on the shared EmployeeFieldCaptions: a known column gets its caption replaced, while an
// unknown one is ignored, so the set of keys never grows here.
void storeCaption(const QString& column, const QString& caption)
{
    // Only the columns the program's other windows name keep a caption.
    if (EmployeeFieldCaptions.contains(column))
        EmployeeFieldCaptions.insert(column, caption);
}

// The number's footer reads "合计:"; the sex is found among its two values; right after the
// birthday the find-only month-and-day entry.
void adjustEntries(std::vector<TFieldsData>& entries)
{
    for (auto at = entries.begin(); at != entries.end(); ++at) {
        if (at->FieldName == u"EMPLOYEE_ID"_s)
            at->FooterKind = u"合计:"_s;
        else if (at->FieldName == u"EMPLOYEE_SEX"_s)
            at->FindCaption = u"男;女"_s;
        else if (at->FieldName == u"EMPLOYEE_BIRTHDAY"_s) {
            // Inserting may move the vector's storage, so the loop must go on from the returned
            // iterator. That one points at the new entry: with the birthday at index 3 the entry
            // lands at 4 and the loop continues at 5.
            at = entries.insert(at + 1, FieldEntry(u"EMPLOYEE_BIRTHDAY_FIND"_s, u"教师生日"_s, u"D"_s)
                                            .Find(u"BS"_s)
                                            .Shown(false));
        }
    }
}

// Runs inside the initialisation of EmployeeList's static, so nothing called from here may call
// EmployeeList again.
records::ListKind makeList()
{
    records::ListKind kind;
    kind.FormName = u"EmployeeForm"_s;
    kind.Table = Table;
    kind.KeyField = u"EMPLOYEE_RECORD_ID"_s;
    kind.BaseSql = u"SELECT * FROM ZW_EMPLOYEE_TABLE "_s;
    kind.Catalogue = &records::EmployeeCatalogue();
    kind.Tree = &records::DepartmentTree();
    kind.NoRowsCondition = u"EMPLOYEE_TYPE = 'A'"_s; // no employee has that status
    kind.DefaultSort = u"EMPLOYEE_ID,EMPLOYEE_NAME"_s;
    kind.OtherSortColumns = {u"EMPLOYEE_ORDER_ID"_s};
    // The window adds "排列序号" to the sortable definitions and asks between two or more.
    kind.FewestSortChoices = 1;
    kind.LeadingColumns = {u"COMPANY_DEPT_NAME"_s};
    // The department name is missing because it is a lookup, found in SYS_COMPANY_TABLE by
    // COMPANY_ID. The résumé and the note are missing because they live in the employee's note
    // row.
    kind.WrittenColumns = QStringList{u"COMPANY_ID"_s,         u"EMPLOYEE_RECORD_ID"_s, u"EMPLOYEE_ID"_s,
                                      u"EMPLOYEE_NAME"_s,      u"EMPLOYEE_SEX"_s,       u"EMPLOYEE_BIRTHDAY"_s,
                                      u"EMPLOYEE_CARD_ID"_s}
                          + records::numbered(u"EMPLOYEE_DATE_FIELD"_s, 5) + records::numbered(u"EMPLOYEE_TEXT_FIELD"_s, 16)
                          + QStringList{u"EMPLOYEE_TEXT_NOTE"_s} + records::numbered(u"EMPLOYEE_NUMBER_FIELD"_s, 6)
                          + QStringList{u"EMPLOYEE_ORDER_ID"_s, u"EMPLOYEE_TYPE"_s, u"EMPLOYEE_PICTURE"_s,
                                        u"CREATE_NAME"_s, u"EDIT_NAME"_s, u"CREATE_DATE"_s, u"EDIT_DATE"_s};
    kind.NoNodeMessage = u"必须选择一个部门名称节点"_s;
    kind.NoRowsMessage = u"没有教师资料"_s;
    kind.NoCardMessage = u"教师资料卡片不在本程序中"_s;
    kind.Leading = {FieldEntry(u"COMPANY_DEPT_NAME"_s, u"任职部门"_s, u"C"_s).Width(20)};
    // The record id and COMPANY_ID are hidden but must stay in the field list: one is the key
    // field, the other finds the department name.
    kind.Trailing = {
        FieldEntry(u"EMPLOYEE_RESUME"_s, u"教师简历"_s, u"C"_s).Shown(false),
        FieldEntry(u"EMPLOYEE_NOTE"_s, u"教师附注"_s, u"C"_s).Shown(false),
        FieldEntry(u"CREATE_NAME"_s, u"建档人员"_s, u"C"_s).Find(u"T"_s),
        FieldEntry(u"CREATE_DATE"_s, u"建档日期"_s, u"D"_s).Find(u"D"_s),
        FieldEntry(u"EDIT_NAME"_s, u"修改人员"_s, u"C"_s).Find(u"T"_s),
        FieldEntry(u"EDIT_DATE"_s, u"修改日期"_s, u"D"_s).Find(u"D"_s),
        FieldEntry(u"EMPLOYEE_RECORD_ID"_s, u"纪录编号"_s, u"C"_s).Required().Shown(false),
        FieldEntry(u"COMPANY_ID"_s, u"COMPANY_ID"_s, u"C"_s).Required().Shown(false),
        FieldEntry(u"EMPLOYEE_ORDER_ID"_s, u"排列序号"_s, u"C"_s).Required(),
    };
    kind.CountColumn = u"EMPLOYEE_NAME"_s;
    kind.AdjustEntries = &adjustEntries;
    kind.StoreCaption = &storeCaption;
    kind.RecordIdPrefix = u"E"_s;
    kind.RecordIdMessage = u"纪录编号重复"_s;
    kind.NumberColumn = u"EMPLOYEE_ID"_s;
    kind.NumberKind = u"C"_s;
    kind.NumberDigits = 5;
    kind.UniqueWhenFilled = {u"EMPLOYEE_NAME"_s, u"EMPLOYEE_CARD_ID"_s};
    kind.LookupField = u"COMPANY_DEPT_NAME"_s;
    kind.LookupKey = u"COMPANY_ID"_s;
    kind.LookupSql = u"SELECT COMPANY_ID,COMPANY_NAME FROM SYS_COMPANY_TABLE"_s;
    kind.LookupResult = u"COMPANY_NAME"_s;
    kind.LookupWidth = 20;
    // Stored as a function, not as its result, so the steps are put together only when a cascade
    // is asked for.
    kind.Cascade = &EmployeeCascade;
    kind.Print = &ListPrintRequest();
    return kind;
}

TInsertData insertRule(const QString& field, const QString& kind, const QString& value = {})
{
    TInsertData rule;
    rule.FieldName = field;
    rule.Kind = kind;
    rule.Value = value;
    return rule;
}

// A rule of kind "C" with a width; its value stays empty.
TInsertData counter(const QString& field, int digits)
{
    TInsertData rule = insertRule(field, u"C"_s);
    rule.Digits = digits;
    return rule;
}

// The department, the layout's columns, then the kind's own tail.
TPrintFieldsArray printList(const std::vector<records::FieldDefinition>& rows, std::size_t size, bool detailToo,
                            const std::vector<std::pair<QString, QString>>& tail)
{
    // The size is fixed here and the entries fill it from the front. Slots left over keep their
    // default value, and an entry that finds no slot is dropped without a message.
    TPrintFieldsArray list(size);
    std::size_t at = 0;
    const auto add = [&](const QString& field, const QString& caption) {
        if (at < list.size())
            list[at++] = {field, caption, MasterSet, true, detailToo};
    };
    add(u"COMPANY_DEPT_NAME"_s, u"部门名称"_s);
    for (const records::FieldDefinition& row : rows)
        add(row.FieldName, row.DisplayName);
    // The tail comes last and so loses its place first. With 48 slots and 45 layout rows, the
    // department and the rows take 46, and only the first two tail entries fit.
    for (const auto& [field, caption] : tail)
        add(field, caption);
    return list;
}

// Sets what differs between the two requests; other members keep the defaults of PrintRequest.
records::PrintRequest makeRequest(const QString& index, const QString& caption, const QString& binding,
                                  const QString& report, bool excelId)
{
    records::PrintRequest request;
    request.PrintIndex = index;
    request.SingleTableCaption = caption;
    request.MasterBinding = binding;
    request.ReportName = report;
    request.ExcelID = excelId;
    return request;
}

// The employee's department path, a blank, and the name.
QString employeeTitle(const db::DataSet* owner)
{
    return GetCompanyFullName(records::OwnerField(owner, u"COMPANY_ID"_s)) + u" "_s +
           records::OwnerField(owner, u"EMPLOYEE_NAME"_s);
}

// Serves documents and pictures alike: the settings that differ come from the arguments or from
// the Pictures flag of the table's kind.
records::AttachmentListKind attachmentList(const QString& table, const QString& formName, const QString& caption,
                                           const QString& layoutTable, const QString& emptyEdit)
{
    records::AttachmentListKind list;
    // Only the address is kept, so the kind must live as long as the descriptor.
    list.Kind = &attachments::KindOf(table);
    list.FormName = formName;
    list.Caption = caption;
    list.LayoutTable = layoutTable;
    list.LayoutFormName = formName;
    list.EmptyEditMessage = emptyEdit;
    // Documents list no order number; both are sorted by it and then by title.
    list.OrderFirst = list.Kind->Pictures;
    list.OrderShown = list.Kind->Pictures;
    list.OrderByTitle = true;
    list.DoubleClickViews = false;
    list.KeyCaption = u"纪录编号重复"_s;
    list.OwnerTitle = &employeeTitle;
    list.StepsOwners = false;
    list.Width = 790;
    list.Height = 450;
    list.TitleWidth = 769;
    return list;
}

} // namespace

const records::ListKind& EmployeeList()
{
    // Built on first use, after this file's strings exist. A static initialiser in another file
    // must not call this, as the order between files is not fixed.
    static const records::ListKind kind = makeList();
    return kind;
}

// Every step finds its rows by EMPLOYEE_RECORD_ID and brings its own failure message. Another
// table that hangs on the employee belongs before the last step, which removes the employee row
// itself.
records::CascadeSpec EmployeeCascade()
{
    const auto step = [](const QString& table, const QString& message) {
        return records::OwnedStep(table, u"EMPLOYEE_RECORD_ID", {}, message);
    };
    // The note row goes with its employee: a résumé left behind would belong to nobody.
    return {u"employee"_s,
            {step(u"ZW_EMPLOYEE_MASTER_FILE_TABLE"_s, u"该教师的电子文档记录删除过程发生错误"_s),
             step(u"ZW_EMPLOYEE_MASTER_PICTURE_TABLE"_s, u"该教师的图片记录删除过程发生错误"_s),
             step(u"ZW_EMPLOYEE_NOTE_TABLE"_s, u"该教师的简历和附注删除过程发生错误"_s),
             step(Table, u"该教师记录删除过程发生错误"_s)},
            records::EmployeePhoto().Kind};
}

// The rules are appended to the caller's array, which allows push_back through a const reference.
// The general list rules go in first, then the two that only employees need.
void BuildEmployeeInsertRules(bool autoNumbering, const TInsertDataArray& rules)
{
    records::BuildInsertRules(EmployeeList(), autoNumbering, rules);
    rules.push_back(counter(u"EMPLOYEE_ORDER_ID"_s, 5));
    // "A" is the rule's kind here, not the status. The column receives the text of Serving, so
    // such a row does not match the list's NoRowsCondition.
    rules.push_back(insertRule(u"EMPLOYEE_TYPE"_s, u"A"_s, Serving));
}

// Of the 48 slots the department takes one and the tail four, which leaves room for 43 layout rows
// before the tail is cut.
TPrintFieldsArray ListPrintFields(const std::vector<records::FieldDefinition>& rows)
{
    return printList(rows, 48, true,
                     {{u"CREATE_NAME"_s, u"建档人员"_s},
                      {u"CREATE_DATE"_s, u"建档日期"_s},
                      {u"EDIT_NAME"_s, u"修改人员"_s},
                      {u"EDIT_DATE"_s, u"修改日期"_s}});
}

// The photo is one value of the print row, printed where the template names "照片".
TPrintFieldsArray CardPrintFields(const std::vector<records::FieldDefinition>& rows)
{
    // Of the 100 slots, 96 remain for layout rows beside the department and these three.
    return printList(rows, 100, false,
                     {{u"EMPLOYEE_RESUME"_s, u"教师简历"_s},
                      {u"EMPLOYEE_NOTE"_s, u"教师附注"_s},
                      {u"EMPLOYEE_PHOTO"_s, u"照片"_s}});
}

const records::PrintRequest& ListPrintRequest()
{
    // The "M" in the binding is the set name that printList gives its entries through MasterSet;
    // change both together.
    static const records::PrintRequest request =
        makeRequest(u"EmployeeFormMaster1"_s, u"设置教师资料报表(报表模版)"_s, u"M,EmployeeForm.Query"_s, u"教师资料"_s, true);
    return request;
}

// Names no query to bind, unlike the list request: the card prints the single row that the
// employee window prepares.
const records::PrintRequest& CardPrintRequest()
{
    static const records::PrintRequest request =
        makeRequest(u"EmployeeFormMaster2"_s, u"设置教师登记表(报表模版)"_s, {}, u"教师登记表"_s, false);
    return request;
}

// Captions and Columns run in parallel, so one index serves both. Index 0 is a single choice
// although its column text names two columns; the first sortable row becomes index 1. Without
// sortable rows that one choice remains, so the result is never empty.
SortChoices EmployeeSortChoices(const std::vector<records::FieldDefinition>& rows)
{
    SortChoices choices{{u"排列序号"_s}, {u"EMPLOYEE_ORDER_ID,EMPLOYEE_ID"_s}};
    for (const records::FieldDefinition& row : rows)
        if (row.OrderType == u"是"_s) {
            // Append to both lists or to neither, or later captions would sort by the wrong
            // column.
            choices.Captions << row.DisplayName;
            choices.Columns << row.FieldName;
        }
    return choices;
}

const records::AttachmentListKind& EmployeeDocuments()
{
    // The form name given here also becomes the layout's form name, so renaming the window changes
    // which layout it asks for.
    static const records::AttachmentListKind list =
        attachmentList(u"ZW_EMPLOYEE_MASTER_FILE_TABLE"_s, u"SelectEmployeeFileForm"_s, u"员工电子文档保存浏览窗口"_s,
                       u"SYS_SELECT_EMPLOYEE_FILE_TABLE"_s, u"没有员工电子文档资料"_s);
    return list;
}

const records::AttachmentListKind& EmployeePictures()
{
    // Differs from the documents in table, names and messages, and in what follows from the kind's
    // Pictures flag.
    static const records::AttachmentListKind list =
        attachmentList(u"ZW_EMPLOYEE_MASTER_PICTURE_TABLE"_s, u"SelectEmployeePictureForm"_s, u"员工图片资料保存浏览窗口"_s,
                       u"SYS_SELECT_EMPLOYEE_PICTURE_TABLE"_s, u"没有员工图片资料"_s);
    return list;
}

} // namespace employees
