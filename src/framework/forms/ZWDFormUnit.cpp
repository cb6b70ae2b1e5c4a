// The list window over one query.
#include "ZWDFormUnit.h"

#include <QToolButton>
#include <algorithm>

#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Error.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Placed.h"

// Runs a list window over one query. The constructor ties the query, its update SQL and the data
// source to the toolbar buttons, FormCreate gives the query its dialect and database, and FormShow
// applies the user's rights. Row edits go through CurrentQuery and moves through
// NavigationDataSet; both start at Query, so a derived window can redirect one without the other.
// The add, edit and check handlers record the chosen mode in AddMode, EditMode and CheckMode,
// setting one and clearing the other two.
TZWDForm::TZWDForm(QWidget* owner)
    : TZWAppForm(owner), Query(new TZWQuery(this)), UpdateSQL1(new db::UpdateSql(this)), DS(new TZWDataSource(this))
{
    Query->setObjectName(QStringLiteral("Query"));
    Query->SetCachedUpdates(true);
    // The statement ends at FROM, so a table has to be added before the query can be opened.
    Query->SQL() = QStringList{QStringLiteral("SELECT  *  FROM  ")};
    Query->SetUpdateObject(UpdateSQL1);
    BindDataSource(DS, Query,
                   {.Add = button_add, .Edit = button_edit, .Delete = button_delete, .Save = button_save,
                    .Cancel = button_cancel, .Find = button_find, .Print = button_print, .Check = button_check,
                    .First = button_First, .Prior = button_Prior, .Next = button_next, .Last = button_Last});
    Panel1 = ui::placed<QWidget>(this, "Panel1", {0, 57, 760, 448});
    setMinimumSize(758, 500);
    setMaximumSize(760, 505);
    resize(760, 505);
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);
    for (QToolButton* button : {button_First, button_Prior, button_next, button_Last})
        ShowToolButton(button, true);
    ShowToolButton(button_check, false);
    CurrentQuery = Query;
    NavigationDataSet = Query;
}

void TZWDForm::FormCreate()
{
    TZWAppForm::FormCreate();
    Query->SetStatusEditValue(QStringLiteral("未审核"));
    Query->SqlType = SqlType;
    Query->SetDatabaseName(db::MainDatabaseName);
    // Both pointers are set back to Query here, so a derived window that redirects them has to do
    // so after this call.
    CurrentQuery = Query;
    NavigationDataSet = Query;
}

void TZWDForm::FormShow()
{
    TZWAppForm::FormShow();
    // A window without a rights key keeps what its opener handed over, nothing by default.
    ReadRights();
    for (QToolButton* button : {button_add, button_edit, button_delete})
        button->setEnabled(Rights.AddRight);
    button_print->setEnabled(Rights.PrintRight);
    button_check->setEnabled(Rights.VerifyRight);
    SetupQuery(Query);
    SetupDataSource(DS);
    DS->UpdateControlLook();
}

TZWQuery& TZWDForm::openQuery()
{
    // The handlers call this before they touch the row or the mode flags, so an abort leaves both
    // as they were.
    if (!CurrentQuery || !CurrentQuery->Active())
        throw db::Abort();
    return *CurrentQuery;
}

bool TZWDForm::hasRecords()
{
    if (NavigationDataSet && !NavigationDataSet->IsEmpty())
        return true;
    ShowWarningBox(QStringLiteral("没有数据记录"));
    return false;
}

void TZWDForm::button_addClick()
{
    TZWQuery& query = openQuery();
    RefreshToday();
    // The flags change only after the row is appended; if this throws, the previous mode stays.
    query.AppendRow();
    AddMode = true;
    EditMode = false;
    CheckMode = false;
}

void TZWDForm::button_editClick()
{
    TZWQuery& query = openQuery();
    if (query.IsEmpty())
        return;
    RefreshToday();
    query.EditRow();
    AddMode = false;
    EditMode = true;
    CheckMode = false;
}

void TZWDForm::button_deleteClick()
{
    TZWQuery& query = openQuery();
    if (!query.IsEmpty())
        query.DeleteRow();
}

void TZWDForm::button_saveClick()
{
    TZWAppForm::button_saveClick();
    TZWQuery& query = openQuery();
    if (query.State() == db::DataSetState::Insert || query.State() == db::DataSetState::Edit)
        query.PostRow();
}

void TZWDForm::button_cancelClick() { openQuery().CancelRow(); }

void TZWDForm::button_checkClick()
{
    if (Query->IsEmpty())
        return;
    AddMode = false;
    EditMode = false;
    CheckMode = true;
}

void TZWDForm::button_FirstClick()
{
    if (hasRecords())
        NavigationDataSet->First();
}

void TZWDForm::button_LastClick()
{
    if (hasRecords())
        NavigationDataSet->Last();
}

void TZWDForm::Button_PriorClick()
{
    if (!hasRecords())
        return;
    NavigationDataSet->Prior();
    // Tested after the move, so the message tells where this step ended.
    if (NavigationDataSet->Bof())
        ShowWarningBox(QStringLiteral("已到第一个纪录"));
}

void TZWDForm::Button_NextClick()
{
    if (!hasRecords())
        return;
    NavigationDataSet->Next();
    if (NavigationDataSet->Eof())
        ShowWarningBox(QStringLiteral("已到最后一个纪录"));
}

bool FitToMainClient(QWidget& window)
{
    if (MainClientHeight <= 0 || MainClientWidth <= 0)
        return false;
    // The constructor capped the window at 760 x 505 and Qt clamps a resize to the maximum, so the
    // cap has to go first. A client area of 1024 x 700 then gives 1014 x 665, while one 700 wide
    // keeps the present width of 760.
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); // the designed size is the least
    window.resize(std::max(MainClientWidth - 10, window.width()), std::max(MainClientHeight - 35, window.height()));
    return true;
}
