// The note pop-up base form.
#include "ZWBasePopFormUnit.h"

#include <QPushButton>

#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Placed.h"

// Browses and edits rows through a query that the form itself owns. The constructor creates the
// query, its update object and the data source as children of the form and joins them to the
// buttons. FormCreate adds the status value, and FormShow applies the rights and fills in the user
// and day before the look is refreshed.
TZWBasePopForm::TZWBasePopForm(QWidget* owner)
    : ZWPopForm(owner, {680, 400}), Query(new TZWQuery(this)), UpdateSQL1(new db::UpdateSql(this)),
      DS(new TZWDataSource(this))
{
    addButtons({
        {&Button_add, "Button_add", "增加[F5]", Qt::Key_F5, [this] { Button_addClick(); }},
        {&button_edit, "button_edit", "编辑[F6]", Qt::Key_F6, [this] { button_editClick(); }},
        {&button_delete, "button_delete", "删除[F7]", Qt::Key_F7, [this] { button_deleteClick(); }},
        {&button_find, "button_find", "查找[F10]", Qt::Key_F10, [this] { button_findClick(); }},
        {&button_save, "button_save", "保存[F8]", Qt::Key_F8, [this] { button_saveClick(); }},
        {&button_cancel, "button_cancel", "取消[F9]", Qt::Key_F9, [this] { button_cancelClick(); }},
        {&Button_Print, "Button_Print", "打印[F11]", Qt::Key_F11, [this] { Button_PrintClick(); }},
        {&button_Ok, "button_Ok", "确定[F3]", Qt::Key_F3, [this] { button_OkClick(); }},
        {&button_close, "button_close", "关闭[F12]", Qt::Key_F12, [this] { button_closeClick(); }},
    });
    button_close->setDefault(true);
    // No row is being edited yet, so there is nothing to save or cancel.
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);
    Panel1 = ui::placed<QWidget>(this, "Panel1", {0, 0, 680, 360});
    Query->setObjectName(QStringLiteral("Query"));
    Query->SetCachedUpdates(true);
    Query->SetUpdateObject(UpdateSQL1);
    BindDataSource(DS, Query,
                   {.Add = Button_add, .Edit = button_edit, .Delete = button_delete, .Save = button_save,
                    .Cancel = button_cancel, .Find = button_find, .Print = Button_Print});
}

void TZWBasePopForm::FormCreate()
{
    // The base part runs first, as it hooks the form and sets the database name of its data sets.
    ZWPopForm::FormCreate();
    Query->SetStatusEditValue(QStringLiteral("未审核"));
}

void TZWBasePopForm::FormShow()
{
    TZWBaseForm::FormShow();
    applyRights(Button_add, button_edit, button_delete, Button_Print);
    // Done at the first show and not in the constructor, so the query gets the user and day that
    // hold when the form opens. A later show does not refresh them.
    SetupQuery(Query);
    SetupDataSource(DS);
    DS->UpdateControlLook();
}
