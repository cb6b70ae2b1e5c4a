// The detail title dialog.
#include "SetTitleNameFormUnit.h"

#include <QPushButton>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "platform/ui/WindowMessages.h"
#include "shell/MainFormUnit.h"

using namespace Qt::StringLiterals;

namespace {

// Group and Program together identify the one program row whose name carries the title. They are
// texts for SetProgramName and become numbers for the bound values in DetailTitleRefusal.
const QString Group = u"2"_s;
const QString Program = u"4"_s;
const QString Suffix = u"查询"_s;

} // namespace

QString DetailTitleRefusal(const QString& title)
{
    if (title.trimmed().isEmpty())
        return u"必须输入标题"_s;
    // The comparison uses the name as it would be stored, suffix included: the title "案卷" is
    // checked as "案卷查询".
    const QString name = title.trimmed() + Suffix;
    // The program's own row is left out of the count, so saving the title unchanged is not refused
    // as a duplicate.
    const double taken = SelectNumber(db::MainDatabaseName,
                                   u"SELECT COUNT(*) FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = :GROUP AND "
                                   "PROGRAM_ID <> :PROGRAM AND PROGRAM_NAME = :NAME"_s,
                                   {{u"GROUP"_s, Group.toInt()}, {u"PROGRAM"_s, Program.toInt()}, {u"NAME"_s, name}});
    if (taken > 0)
        return u"已有程序名称为\""_s + name + u"\",不能使用这个标题"_s;
    return {};
}

bool RenameArchiveDetailTitle(const QString& title)
{
    const QString trimmed = title.trimmed();
    // The program row is renamed first. The titles in memory and the main window follow only on
    // success, so they cannot run ahead of the database.
    if (!SetProgramName(trimmed, Group, Program, Suffix))
        return false;
    ArchiveDetailTitle = trimmed;
    ArchiveDetailQueryTitle = trimmed + Suffix;
    // The cast gives null when there is no main window or it is of another class; the rename then
    // still succeeds and only the display update is left out.
    if (auto* main = qobject_cast<TMainForm*>(ui::mainWindow()))
        main->ShowDetailTitle();
    return true;
}

TSetTitleNameForm::TSetTitleNameForm(QWidget* owner) : ui::SetUpDialog(owner)
{
    setObjectName(u"SetTitleNameForm"_s);
    setWindowTitle(u"标题编辑修改窗口"_s);
    setFixedSize(301, 153);
    ZWEdit1 = ui::placed<TZWEdit>(this, "ZWEdit1", {40, 40, 221, 21});
    ZWEdit1->SetMaxLength(18);
    // The focused and normal colours are the same, so the edit does not change colour on focus.
    ZWEdit1->ColorOnFocus = EditColor;
    ZWEdit1->NormalColor = EditColor;
    ZWEdit1->SetColor(EditColor);
    Button_ok = ui::placed<QPushButton>(this, "Button_ok", {60, 100, 75, 25});
    Button_ok->setText(u"保存"_s);
    Button_Close = ui::placed<QPushButton>(this, "Button_Close", {166, 100, 75, 25});
    Button_Close->setText(u"关闭"_s);
    // "保存" renames every detail window: only its click does, Enter presses no button.
    for (QPushButton* button : {Button_ok, Button_Close})
        button->setAutoDefault(false);
    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, &TSetTitleNameForm::Button_okClick);
    ui::connectGuarded(Button_Close, &QPushButton::clicked, this, &TSetTitleNameForm::Button_CloseClick);
}

void TSetTitleNameForm::FormShow()
{
    ZWEdit1->setText(ArchiveDetailTitle);
    ForceForegroundFocus(this);
    ZWEdit1->setFocus();
}

void TSetTitleNameForm::Button_okClick()
{
    const QString title = ZWEdit1->text().trimmed();
    // The refusal has to be asked for here, because RenameArchiveDetailTitle does not check for a
    // blank or taken title itself.
    if (const QString refused = DetailTitleRefusal(title); !refused.isEmpty()) {
        ShowWarningBoxFor(this, refused);
        ZWEdit1->setFocus();
        return;
    }
    if (!RenameArchiveDetailTitle(title)) {
        ShowErrorBoxFor(this, u"标题保存错误"_s);
        return;
    }
    accept();
}
