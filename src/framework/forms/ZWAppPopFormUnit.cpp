// The list pop-up base form.
#include "ZWAppPopFormUnit.h"

#include <QDate>
#include <QPushButton>

#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "framework/forms/ZWFormFunUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"

// Provides the base window for pop-ups that edit a list: function-key buttons, a grid and a query
// with cached updates. The constructor links Query through DS to DBGrid and gives DS the buttons
// it works with. FormCreate prepares the date text, and FormShow applies the rights and stamps the
// query. Since the stamps are cut from TodayText, it must be filled before SetupQuery runs.
TZWAppPopForm::TZWAppPopForm(QWidget* owner)
    : ZWPopForm(owner, {598, 360}), Query(new TZWQuery(this)), DS(new TZWDataSource(this)),
      UpdateSQL1(new db::UpdateSql(this))
{
    // Equal minimum and maximum heights fix the height at 360, while the width may vary from 553
    // to 598.
    setMinimumSize(553, 360);
    setMaximumSize(598, 360);
    // Fills the button members through their addresses, so every use of them must come after this
    // call.
    addButtons({
        {&button_add, "button_add", "新增[F5]", Qt::Key_F5, [this] { button_addClick(); }},
        {&button_edit, "button_edit", "编辑[F6]", Qt::Key_F6, [this] { button_editClick(); }},
        {&button_delete, "button_delete", "删除[F7]", Qt::Key_F7,
         [this] { button_deleteClick(); }},
        {&button_save, "button_save", "保存[F8]", Qt::Key_F8, [this] { button_saveClick(); }},
        {&button_cancel, "button_cancel", "取消[F9]", Qt::Key_F9,
         [this] { button_cancelClick(); }},
        {&button_find, "button_find", "查找[F10]", Qt::Key_F10, [this] { button_findClick(); }},
        {&Button_Print, "Button_Print", "打印[F11]", Qt::Key_F11,
         [this] { Button_PrintClick(); }},
        {&button_close, "button_close", "关闭[F12]", Qt::Key_F12,
         [this] { button_closeClick(); }},
        {&button_Ok, "button_Ok", "确定[F3]", Qt::Key_F3, [this] { button_OkClick(); }},
    });
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);
    DBGrid = ui::placed<TZWNDBGrid>(this, "DBGrid", {0, 0, 598, 320});
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui::connectGuarded(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { DBGridDblClick(); });
    Query->setObjectName(QStringLiteral("Query"));
    Query->SetCachedUpdates(true);
    Query->SetUpdateObject(UpdateSQL1);
    BindDataSource(DS, Query,
                   {.Add = button_add, .Edit = button_edit, .Delete = button_delete, .Save = button_save,
                    .Cancel = button_cancel, .Find = button_find, .Print = Button_Print});
    // The grid is attached last, when DS already has its query and buttons.
    DBGrid->SetDataSource(DS);
}

void TZWAppPopForm::FormCreate()
{
    // Its own set-up, not the base form's: no form settings, the remembered input method.
    hookChild();
    SetFormImeName(this, CurrentImeName);
    // For other servers the date is taken from this computer's clock; with urSql_Server TodayText
    // is left as it stands.
    if (SqlType != urSql_Server)
        TodayText = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

void TZWAppPopForm::FormShow()
{
    applyRights(button_add, button_edit, button_delete, Button_Print);
    SetupQuery(Query);
    SetupDataSource(DS);
    DS->UpdateControlLook();
    if (button_Ok->isEnabled() && button_Ok->isVisible())
        button_Ok->setFocus();
    DBGrid->setFocus();
}

void TZWAppPopForm::SetupQuery(TZWQuery* query)
{
    // Cuts by position and so relies on the yyyy-MM-dd form: "2024-03-15" gives "202403". An empty
    // TodayText gives an empty stamp.
    query->StampYearMonth = TodayText.left(4) + TodayText.mid(5, 2);
    query->StampUserName = CurrentUserName;
    query->StampDate = TodayText;
    query->ColorOnFocus = FocusColor;
    query->SqlType = SqlType;
}

void TZWAppPopForm::SetupDataSource(TZWDataSource* source)
{
    // The base set-up goes first, so that the loop has the last word on these three buttons; all
    // of them follow the single AddRight.
    TZWBaseForm::SetupDataSource(source);
    for (QPushButton* button : {button_add, button_edit, button_delete})
        button->setEnabled(Rights.AddRight);
}
