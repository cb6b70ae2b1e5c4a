// The record card base form.
#include "ZWBasePopEditShowFormUnit.h"

#include <QPushButton>

#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/ui/Placed.h"

// Browses and edits the rows of a data set that belongs to the caller. The constructor builds the
// buttons and binds DS without a data set; the caller sets EditDataSet before the first show, and
// FormShow then connects it. The navigation handlers move the cursor of that shared data set.
// Closing is refused while a row is being edited, and activating the card cancels an edit whose
// save button is disabled. EditDataSet is a QPointer that becomes null when the query is deleted,
// so the handlers test it before use.
TZWBasePopEditShowForm::TZWBasePopEditShowForm(QWidget* owner)
    : ZWPopForm(owner, {680, 400}), DS(new TZWDataSource(this))
{
    // Replaces the flags of the base constructor: the title bar keeps its system menu and close
    // button but has no minimise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    addButtons({
        {&button1_first, "button1_first", "首条", 0, [this] { button1_firstClick(); }},
        {&button1_prior, "button1_prior", "前条", 0, [this] { button1_priorClick(); }},
        {&button1_next, "button1_next", "下条", 0, [this] { button1_nextClick(); }},
        {&button1_last, "button1_last", "末条", 0, [this] { button1_lastClick(); }},
    });
    for (QPushButton* nav : {button1_first, button1_prior, button1_next, button1_last})
        nav->resize(40, 25);
    addButtons({
        {&Button_add, "Button_add", "增加[F5]", Qt::Key_F5, [this] { Button_addClick(); }},
        {&button_edit, "button_edit", "编辑[F6]", Qt::Key_F6, [this] { button_editClick(); }},
        {&button_delete, "button_delete", "删除[F7]", Qt::Key_F7, [this] { button_deleteClick(); }},
        {&button_save, "button_save", "保存[F8]", Qt::Key_F8, [this] { button_saveClick(); }},
        {&button_cancel, "button_cancel", "取消[F9]", Qt::Key_F9, [this] { button_cancelClick(); }},
        {&Button_Print, "Button_Print", "打印[F11]", Qt::Key_F11, [this] { Button_PrintClick(); }},
        {&button_Ok, "button_Ok", "确定[F3]", Qt::Key_F3, [this] { button_OkClick(); }},
        {&button_close, "button_close", "关闭[F12]", Qt::Key_F12, [this] { button_closeClick(); }},
    });
    // The navigation buttons take less room: the function-key buttons follow them closely.
    int x = 4 + 4 * 44;
    for (QPushButton* b : {Button_add, button_edit, button_delete, button_save, button_cancel, Button_Print, button_Ok,
                           button_close}) {
        // The function-key buttons start at 4 + 4 * 44 = 180, just after the last navigation
        // button, which ends at 136 + 40 = 176. The eighth one starts at 180 + 7 * 62 = 614 and
        // ends at 674, inside the width of 680.
        b->setGeometry(x, 8, 60, 25);
        x += 62;
    }
    // Places the navigation buttons at x 4, 48, 92 and 136. The temporary list lives until the end
    // of the statement, so begin() can be used within it.
    for (int i = 0; i < 4; ++i)
        (std::initializer_list<QPushButton*>{button1_first, button1_prior, button1_next, button1_last}.begin()[i])
            ->move(4 + 44 * i, 8);
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);
    Panel1 = ui::placed<QWidget>(this, "Panel1", {0, 0, 680, 360});
    // The caller's query is not known yet, so the data set stays null until FormShow. Find and
    // Check keep their null default because the card has no such buttons.
    BindDataSource(DS, nullptr,
                   {.Add = Button_add, .Edit = button_edit, .Delete = button_delete, .Save = button_save,
                    .Cancel = button_cancel, .Print = Button_Print, .First = button1_first, .Prior = button1_prior,
                    .Next = button1_next, .Last = button1_last});
    // TZWChild checks just the data sets found below its own window. The caller's query normally
    // belongs to the list window, so the card has to check it here.
    ZWChild->OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
}

void TZWBasePopEditShowForm::FormShow()
{
    TZWBaseForm::FormShow();
    applyRights(Button_add, button_edit, button_delete, Button_Print);
    // The card works on the caller's query as the list window prepared it.
    DS->SetDataSet(EditDataSet);
    SetupDataSource(DS);
    DS->UpdateControlLook();
}

void TZWBasePopEditShowForm::FormCloseQuery(bool& canClose)
{
    if (EditDataSet
        && (EditDataSet->State() == db::DataSetState::Insert || EditDataSet->State() == db::DataSetState::Edit)) {
        ShowWarningBox(QStringLiteral("必须先按“保存”或“取消”按钮后才能关闭窗口"));
        canClose = false;
    }
}

// While the save button is enabled the edit is left alone, so coming back from another window does
// not lose what was typed.
void TZWBasePopEditShowForm::FormActivate()
{
    if (EditDataSet && !button_save->isEnabled()
        && (EditDataSet->State() == db::DataSetState::Insert || EditDataSet->State() == db::DataSetState::Edit))
        EditDataSet->CancelRow();
}

bool TZWBasePopEditShowForm::event(QEvent* event)
{
    // Activation can come many times in the life of the card, unlike FormShow. The event still
    // goes on to the base class afterwards.
    if (event->type() == QEvent::WindowActivate)
        Guarded([this] { FormActivate(); });
    return ZWPopForm::event(event);
}

void TZWBasePopEditShowForm::button1_firstClick()
{
    if (EditDataSet && !EditDataSet->IsEmpty())
        EditDataSet->First();
}

void TZWBasePopEditShowForm::button1_lastClick()
{
    if (EditDataSet && !EditDataSet->IsEmpty())
        EditDataSet->Last();
}

void TZWBasePopEditShowForm::button1_priorClick()
{
    if (!EditDataSet || EditDataSet->IsEmpty())
        return;
    EditDataSet->Prior();
    // Asked after the move, so the message depends on where Prior has left the cursor. The next
    // button does the same with Eof.
    if (EditDataSet->Bof())
        ShowWarningBox(QStringLiteral("已到第一个纪录"));
}

void TZWBasePopEditShowForm::button1_nextClick()
{
    if (!EditDataSet || EditDataSet->IsEmpty())
        return;
    EditDataSet->Next();
    if (EditDataSet->Eof())
        ShowWarningBox(QStringLiteral("已到最后一个纪录"));
}
