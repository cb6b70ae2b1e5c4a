// The lending list of one archive.
#include "SelectArchivesLendFormUnit.h"

#include <QLabel>
#include <QPushButton>

#include "archives/ArchiveOwnerTitle.h"
#include "archives/EditArchivesLendFormUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/FieldEntry.h"
#include "framework/data/LendOverdue.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Colour.h"
#include "platform/ui/Placed.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "records/lists/FieldLists.h"
#include "records/lists/OwnerSteps.h"
#include "records/lists/PrintRequest.h"

using namespace Qt::StringLiterals;

namespace {

const QString LendTable = u"ZW_ARCHIVE_LEND_TABLE"_s;
// These values are in BGR order, 0xBBGGRR, as ui::fromBgr expects: 0xCACAFF has blue CA, green CA
// and red FF.
const quint32 Black = 0x000000;
const quint32 OverdueColour = 0xCACAFF;  // light red
const quint32 NoDueColour = 0xFFD2FF;    // light violet
const quint32 NoDueTextColour = 0xFFACFF; // on the selection highlight

TFieldsDataArray lendFields()
{
    // The order counts: lendPrintFields takes the first ten by position. The archive's id stands
    // last and hidden; it is listed because UpdateSQL1 finds a row by it.
    TFieldsDataArray fields;
    for (const FieldEntry& entry :
         {FieldEntry(u"LEND_ID"_s, u"借阅编号"_s, u"C"_s).Required().Width(14),
          FieldEntry(u"LEND_DATE"_s, u"借阅日期"_s, u"D"_s).Find(u"D"_s).Required(),
          FieldEntry(u"LEND_NAME"_s, u"借阅人员"_s, u"C"_s).Find(u"DT"_s).Required().Width(10),
          FieldEntry(u"RETURN_LIMIT_DATE"_s, u"归还期限"_s, u"D"_s).Find(u"D"_s),
          FieldEntry(u"RETURN_DATE"_s, u"归还日期"_s, u"D"_s).Find(u"D"_s),
          FieldEntry(u"NOTE"_s, u"备注"_s, u"C"_s).Find(u"T"_s).Width(16),
          FieldEntry(u"CREATE_NAME"_s, u"建档人员"_s, u"C"_s).Find(u"T"_s).Width(10),
          FieldEntry(u"CREATE_DATE"_s, u"建档日期"_s, u"D"_s).Find(u"D"_s),
          FieldEntry(u"EDIT_NAME"_s, u"修改人员"_s, u"C"_s).Find(u"T"_s).Width(10),
          FieldEntry(u"EDIT_DATE"_s, u"修改日期"_s, u"D"_s).Find(u"D"_s),
          FieldEntry(u"ARCHIVE_RECORD_ID"_s, u"ARCHIVE_RECORD_ID"_s, u"C"_s).Required().Shown(false)})
        fields.push_back(entry);
    return fields;
}

// The first ten fields with their captions, the note as "借阅备注".
TPrintFieldsArray lendPrintFields(const TFieldsDataArray& fields)
{
    TPrintFieldsArray print;
    // Relies on at least ten fields being there. lendFields gives eleven, and index 10, the
    // archive's id, is left out of the print.
    for (int i = 0; i < 10; ++i)
        print.push_back({fields[i].FieldName, fields[i].FieldName == u"NOTE"_s ? u"借阅备注"_s : fields[i].Caption,
                         u"D"_s, true, true});
    return print;
}

const records::PrintRequest& LendPrintRequest()
{
    // Built on the first call and shared by later ones, so callers get a reference that stays
    // valid.
    static const records::PrintRequest request{u"SelectArchivesLend"_s, u"设置档案借阅报表(主从报表模版)"_s, 2,
                                               u"M,ArchiveForm.Query"_s, u"D,SelectArchivesLendForm.Query"_s,
                                               u"档案借阅单"_s, true, {}};
    return request;
}

// Six covers LEND_ID to NOTE, the entries ahead of the created and edited fields.
const int LendEntries = 6; // after the archive's master-detail print fields

} // namespace

// A returned lending gets no colours. An open one without a due date is violet, an overdue one
// red, and one still within its limit is left alone. A lending due in January and still out in
// March gives background 0xCACAFF with black text, or on the selected row no background and
// 0xCACAFF as text colour.
LendCellColours LendColours(const QString& returnDate, const QString& dueDate, const QString& today, bool selected)
{
    if (!returnDate.trimmed().isEmpty())
        return {};
    quint32 colour;
    // The blank due date is handled first, so IsLendOverdue is never asked about a lending without
    // a limit.
    if (dueDate.trimmed().isEmpty())
        colour = selected ? NoDueTextColour : NoDueColour;
    else if (IsLendOverdue(returnDate, dueDate, today))
        colour = OverdueColour;
    else
        return {};
    // The selected row keeps its highlight; only its text is coloured.
    if (selected)
        return {std::nullopt, colour};
    // Black is set along with the light background so that the text stays readable whatever colour
    // the grid would use.
    return {colour, Black};
}

void ColourLendRows(TZWNDBGrid& grid, db::DataSet& lendings)
{
    // The dates come from the dataset and not from the cell being drawn, so each cell of a row
    // gets the same colours. This relies on the dataset standing on the row being painted. It is
    // captured by reference and has to live as long as the handler is in use.
    grid.OnApplyCellAttr = [&lendings](QWidget*, db::Field*, ZWCellAttr& attr, QStyle::State state) {
        const LendCellColours colours =
            LendColours(lendings.FieldByName(u"RETURN_DATE"_s)->AsString(),
                        lendings.FieldByName(u"RETURN_LIMIT_DATE"_s)->AsString(), TodayText,
                        state.testFlag(QStyle::State_Selected));
        // A colour left out of the result keeps what the grid had put into attr.
        if (colours.background)
            attr.brush = ui::fromBgr(*colours.background);
        if (colours.font)
            attr.textColor = ui::fromBgr(*colours.font);
    };
}

TSelectArchivesLendForm::TSelectArchivesLendForm(QWidget* owner) : TZWAppPopForm(owner)
{
    setObjectName(u"SelectArchivesLendForm"_s);
    setWindowTitle(u"档案借阅录入编辑窗口"_s);
    const records::OwnerListFrame frame = records::FrameOwnerList(this);
    Panel240 = frame.panel;
    Label240 = frame.title;
    button_find->hide();
    button_Ok->hide();
    records::PlaceButtonRow({button_add, button_edit, button_delete, button_save, button_cancel, Button_Print, button_close}, 145, 4);
    // The address of the member is passed because ArchiveDataSet is still null here; the opener
    // sets it after construction.
    const records::OwnerSteps steps =
        records::AddOwnerSteps(this, Panel2, 31, &ArchiveDataSet, [this] { LoadLendings(); });
    button1_first = steps.first;
    button1_prior = steps.prior;
    button1_next = steps.next;
    button1_last = steps.last;
    ColourLendRows(*DBGrid, *Query);
    Query->SetDatabaseName(db::MainDatabaseName);
    FormCreate();
}

void TSelectArchivesLendForm::FormCreate()
{
    TZWAppPopForm::FormCreate();
    Query->SetTableName(LendTable);
    // A row is found by its old number and its old archive.
    UpdateSQL1->Generate(LendTable,
                         {u"LEND_ID"_s, u"ARCHIVE_RECORD_ID"_s, u"LEND_NAME"_s, u"LEND_DATE"_s, u"RETURN_LIMIT_DATE"_s,
                          u"RETURN_DATE"_s, u"NOTE"_s, u"EDIT_NAME"_s, u"EDIT_DATE"_s, u"CREATE_NAME"_s,
                          u"CREATE_DATE"_s},
                         {u"LEND_ID"_s, u"ARCHIVE_RECORD_ID"_s});
    // The query, the grid, the print fields and the SELECT of LoadLendings are all built from this
    // one array, so it has to be filled before they are. A column added here reaches the list, but
    // UpdateSQL1 above has its own column names and needs it too.
    lendFields_ = lendFields();
    Query->SetFieldsData(lendFields_);
    DBGrid->SetFieldsData(lendFields_);
    LendPrintFields = lendPrintFields(lendFields_);
    // Kept in a member and handed to the query; unlike the detail list, no archive condition is
    // added to the check.
    checkRules_ = {DuplicateCheck(LendTable, u"LEND_ID"_s, u"借阅编号重复"_s)};
    Query->SetCheckData(checkRules_);
    ProgramGroupName = u"学校档案管理"_s;
    ProgramName = u"学校档案借阅管理"_s;
    DBGrid->LayoutTable = u"SYS_ARCHIVE_LEND_TABLE"_s;
    DBGrid->LayoutFormName = u"SelectArchivesLendForm"_s;
    DBGrid->LayoutUserId = CurrentUserId;
    DBGrid->SetSaveColumnOrder(true);
    Query->DBNGride = DBGrid;
    LendAutoNumbering = SettingIsYes(u"档案借阅编号"_s);
}

void TSelectArchivesLendForm::setRules()
{
    // Set on showing, not in the constructor, so the user name and date are those of the moment
    // the window opens. A new lending starts with today as its lend date.
    insertRules_ = {{u"CREATE_NAME"_s, u"建档人员"_s, {}, 0, CurrentUserName, nullptr, u"A"_s, {}},
                    {u"CREATE_DATE"_s, u"建档日期"_s, {}, 0, TodayText, nullptr, u"A"_s, {}},
                    {u"LEND_DATE"_s, u"借阅日期"_s, {}, 0, TodayText, nullptr, u"A"_s, {}}};
    // Without this rule no number is drawn and it has to be typed in, as LEND_ID is a required
    // field either way.
    if (LendAutoNumbering)
        insertRules_.push_back({u"LEND_ID"_s, u"借阅编号"_s, {}, 12, {}, nullptr, u"Y"_s, {}});
    editRules_ = {{u"EDIT_NAME"_s, {}, CurrentUserName}, {u"EDIT_DATE"_s, {}, TodayText}};
    Query->SetInsertData(insertRules_);
    Query->SetEditData(editRules_);
}

void TSelectArchivesLendForm::FormShow()
{
    TZWAppPopForm::FormShow();
    // The rules are in place before the query opens. Loading waits until now because the
    // constructor has no archive yet.
    setRules();
    LoadLendings();
}

QString TSelectArchivesLendForm::archiveField(const QString& name) const
{
    return records::OwnerField(ArchiveDataSet, name);
}

void TSelectArchivesLendForm::LoadLendings()
{
    // The title is set on each load because the step buttons also come through here, and it has to
    // name the archive they moved to.
    Label240->setText(ArchiveOwnerTitle(ArchiveDataSet));
    // For archive G001 the statement ends in WHERE ARCHIVE_RECORD_ID = 'G001' ORDER BY LEND_ID.
    LendListSql = u"SELECT "_s + records::ListedColumns(lendFields_) + u" FROM ZW_ARCHIVE_LEND_TABLE WHERE ARCHIVE_RECORD_ID = "_s +
                  SqlQuoted(archiveField(u"ARCHIVE_RECORD_ID"_s)) + u" ORDER BY LEND_ID"_s;
    // The query is closed before its text is replaced, so that opening it runs the new statement.
    Query->CloseQuery();
    Query->SQL() = QStringList{LendListSql};
    Query->OpenQuery();
}

// Every opening hands the card the current archive's id, even from an empty list.
void TSelectArchivesLendForm::openCard(CardMode mode)
{
    // The card edits through the list's own query, so its changes are made to the rows shown here.
    // Browse sets neither of the two flags.
    TEditArchivesLendForm card(this);
    card.EditDataSet = Query;
    card.Rights = Rights;
    card.ArchiveRecordId = archiveField(u"ARCHIVE_RECORD_ID"_s);
    card.AutoNumber = LendAutoNumbering;
    card.AddOnShow = mode == CardMode::Add;
    card.EditOnShow = mode == CardMode::Edit;
    ForceForegroundFocus(&card);
    card.ShowModal();
}

void TSelectArchivesLendForm::button_addClick() { openCard(CardMode::Add); }

void TSelectArchivesLendForm::button_editClick()
{
    if (!Query->Active() || Query->IsEmpty()) {
        ShowWarningBoxFor(this, u"没有档案资料"_s);
        return;
    }
    openCard(CardMode::Edit);
}

void TSelectArchivesLendForm::Button_PrintClick()
{
    records::FieldLists lists;
    lists.PrintFields = LendPrintFields;
    // Builds a separate array with the lending entries behind the archive's, so the member can
    // serve the next print unchanged.
    lists.MasterDetailPrintFields = records::WithDetailEntries(MasterDetailPrintFields, LendPrintFields, LendEntries);
    TSelectPrintTableForm window(this);
    records::HandTo(window, LendPrintRequest(), lists, Query, Rights);
    window.ExcelHeaderLines = ArchiveOwnerHeaderLines(ArchiveDataSet);
    records::ShowPrintWindow(window, *Query);
}

void TSelectArchivesLendForm::DBGridDblClick() { openCard(CardMode::Browse); }

void ShowArchiveLendings(QWidget* owner, db::DataSet& archives, const TPrintFieldsArray& masterDetailPrintFields)
{
    TSelectArchivesLendForm list(owner);
    // Only a pointer is kept, so archives has to outlive the window. Stepping moves its current
    // row, and the opener may find itself on another archive afterwards.
    list.ArchiveDataSet = &archives;
    list.MasterDetailPrintFields = masterDetailPrintFields;
    list.ShowModal();
}
