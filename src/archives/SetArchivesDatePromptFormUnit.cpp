// The date-reminder setting.
#include "SetArchivesDatePromptFormUnit.h"

#include <QLabel>
#include <QPushButton>
#include <memory>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"

using namespace Qt::StringLiterals;

namespace {

// The name setting holds the column's caption, used to preselect the entry in the dialog, while
// the field setting holds the column name itself or the "否" below.
const QString NameSetting = u"提醒名称"_s;
const QString FieldSetting = u"提醒字段"_s;
const QString DaysSetting = u"提醒天数"_s;
// Stored in place of a column name when no reminder is wanted.
const QString NoReminder = u"否"_s;

} // namespace

TSetArchivesDatePromptForm::TSetArchivesDatePromptForm(QWidget* owner) : ui::SetUpDialog(owner)
{
    setObjectName(u"SetArchivesDatePromptForm"_s);
    setWindowTitle(u"档案提醒字段选择设置窗口"_s);
    setFixedSize(300, 120);
    ui::placed<QLabel>(this, "Label1", {16, 16, 90, 20})->setText(u"提醒字段选择"_s);
    ui::placed<QLabel>(this, "Label2", {16, 46, 90, 20})->setText(u"提醒天数输入"_s);
    ZWDBComboBox1 = ui::placed<TZWComboBox>(this, "ZWDBComboBox1", {110, 14, 170, 21});
    ZWEdit1 = ui::placed<TZWEdit>(this, "ZWEdit1", {110, 44, 170, 21});
    ZWEdit1->EditType = etInteger;
    Button_ok = ui::placed<QPushButton>(this, "Button_ok", {110, 80, 75, 25});
    Button_ok->setText(u"确定"_s);
    // "确定" stores the reminder: Enter does not press it.
    Button_ok->setAutoDefault(false);
    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, &TSetArchivesDatePromptForm::Button_okClick);
}

void TSetArchivesDatePromptForm::FormShow()
{
    // The combo box and the edit share only this base for their focus colours, hence the list of
    // base pointers.
    for (auto* control : std::initializer_list<ZWFocusLook*>{ZWDBComboBox1, ZWEdit1}) {
        control->ColorOnFocus = FocusColor;
        control->NormalColor = EditColor;
        control->SetColor(EditColor);
    }
    const QString name = GetSetting(NameSetting);
    // Runs after the caller has added the entries. A stored caption that is no longer offered
    // leaves -1, so nothing is selected. The last match wins: with three date captions at 0 to 2
    // and the blanks at 3 and 4, an empty stored name selects 4.
    int chosen = -1;
    for (int i = 0; i < ZWDBComboBox1->count(); ++i)
        if (ZWDBComboBox1->itemText(i) == name)
            chosen = i;
    ZWDBComboBox1->setCurrentIndex(chosen);
    ZWEdit1->setText(QString::number(ReminderDays));
}

void TSetArchivesDatePromptForm::Button_okClick()
{
    // Days are required only together with a field; a blank field passes without them, since it
    // means switching the reminder off.
    if (!ZWDBComboBox1->currentText().trimmed().isEmpty() && ZWEdit1->text().isEmpty()) {
        ShowWarningBoxFor(this, u"必须输入提醒天数"_s);
        ZWEdit1->setFocus();
        return;
    }
    accept();
}

void SetArchiveDateReminder(QWidget* owner)
{
    // Only the four date columns can be watched: the setting later names a column in SQL.
    const std::unique_ptr<db::DataSet> dates = OpenSql(
        db::MainDatabaseName, u"SELECT FIELD_NAME, FIELD_DISPLAY_NAME FROM SYS_ARCHIVE_FIELD_TABLE WHERE FIELD_NAME IN "
                              "('DATE_FIELD1', 'DATE_FIELD2', 'DATE_FIELD3', 'DATE_FIELD4') ORDER BY FIELD_ORDER"_s);
    // Without a date column there is nothing to choose, so the reminder is switched off and the
    // dialog is never opened.
    if (dates->IsEmpty()) {
        ShowWarningBoxFor(owner, u"档案字段没有日期字段,不能设置提醒字段"_s);
        // The setting is for later starts and the variable for the running program; each path that
        // changes the field writes both, so that they agree.
        SaveSetting(FieldSetting, NoReminder);
        ReminderField = NoReminder;
        return;
    }
    TSetArchivesDatePromptForm dialog(owner);
    // The dialog deals only in captions; this map leads from the chosen one back to its column
    // name.
    QMap<QString, QString> columnOfCaption;
    for (dates->First(); !dates->Eof(); dates->Next()) {
        const QString caption = dates->FieldByName(u"FIELD_DISPLAY_NAME"_s)->AsString();
        columnOfCaption.insert(caption, dates->FieldByName(u"FIELD_NAME"_s)->AsString());
        dialog.ZWDBComboBox1->addItem(caption);
    }
    // Choosing a blank entry is how the user switches the reminder off. They follow the captions,
    // so the date columns stay first in the list.
    dialog.ZWDBComboBox1->addItems({QString(), QString()});
    ForceForegroundFocus(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString caption = dialog.ZWDBComboBox1->currentText().trimmed();
    // Only the field setting changes here. The stored caption and days remain, so the next dialog
    // offers them again.
    if (caption.isEmpty()) {
        SaveSetting(FieldSetting, NoReminder);
        ReminderField = NoReminder;
        return;
    }
    const QString days = dialog.ZWEdit1->text();
    ReminderField = columnOfCaption.value(caption);
    SaveSetting(NameSetting, caption);
    SaveSetting(FieldSetting, ReminderField);
    SaveSetting(DaysSetting, days);
    // The setting keeps the text as typed, while the running program needs a whole number; the
    // cast drops any fraction.
    ReminderDays = int(MoneyTextToFloat(days));
}
