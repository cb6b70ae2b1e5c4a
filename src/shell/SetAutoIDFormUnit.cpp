// The numbering and start-up settings window.
#include "shell/SetAutoIDFormUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "framework/data/ZWFunFileUnit.h"
#include "framework/forms/SelectItemFormUnit.h"
#include "platform/ui/Guarded.h"

using namespace Qt::StringLiterals;

namespace {

const QString Yes = u"是"_s;
const QString No = u"否"_s;

} // namespace

TSetAutoIDForm::TSetAutoIDForm(QWidget* owner) : ui::SetUpDialog(owner)
{
    setWindowTitle(u"编号方式设置窗口"_s);
    // No close box: the ways out are "确定" and Esc, which saves nothing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    CheckBox1 = new QCheckBox(u"系统自动填写档案编号"_s, this);
    CheckBox2 = new QCheckBox(u"系统自动填写档案明细资料编号"_s, this);
    CheckBox3 = new QCheckBox(u"系统自动填写档案借阅编号"_s, this);
    CheckBox4 = new QCheckBox(u"启动借阅档案过期未还提醒"_s, this);
    CheckBox5 = new QCheckBox(u"系统自动备份数据"_s, this);
    CheckBox6 = new QCheckBox(u"系统自动填写教师编号"_s, this);
    RadioGroup1 = new RadioGroupBox(this);
    RadioGroup1->setTitle(u"档案编号方式及重复检查设置"_s);
    for (const QString& caption : {u"统一档案编号"_s, u"按一级档案类别编号"_s, u"按档案类别编号"_s, u"不检查重复编号"_s})
        RadioGroup1->AddItem(caption);
    Button_ok = new QPushButton(u"确定"_s, this);
    // "确定" writes the settings: Enter does not press it.
    Button_ok->setAutoDefault(false);

    auto* boxes = new QGridLayout;
    QCheckBox* const order[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6};
    // Two boxes to a row: i = 3 lands in row 1, column 1.
    for (int i = 0; i < 6; ++i)
        boxes->addWidget(order[i], i / 2, i % 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(RadioGroup1);
    layout->addWidget(Button_ok, 0, Qt::AlignHCenter);
    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
}

// One table serves both loading and saving, so the two cannot drift apart. An inverted entry is a
// setting worded as a negative, whose box shows the opposite. The pointers come from the
// constructor, so the boxes must exist before this is called.
std::array<TSetAutoIDForm::Switch, 6> TSetAutoIDForm::switches() const
{
    // The order in which they are saved.
    return {{{u"档案编号"_s, CheckBox1, false},
             {u"档案明细编号"_s, CheckBox2, false},
             {u"档案借阅编号"_s, CheckBox3, false},
             {u"过期未还提醒"_s, CheckBox4, false},
             {u"不自动数据备份"_s, CheckBox5, true},
             {u"教师编号"_s, CheckBox6, false}}};
}

void TSetAutoIDForm::FormShow()
{
    // The != flips the value only for inverted entries: with "不自动数据备份" at "是", true != true leaves
    // the backup box unchecked.
    for (const Switch& s : switches())
        s.box->setChecked(SettingIsYes(s.setting) != s.inverted);
    // Replaces the constructor's fixed caption, since the title of the details is itself a setting
    // and is looked up at each showing.
    CheckBox2->setText(u"系统自动填写"_s + ArchiveDetailTitle + u"编号"_s);
    LoadArchiveTypeCodeSetting();
    // The four captions have indexes 0 to 3; a stored value outside them, such as 4 or -1, selects
    // the first instead.
    RadioGroup1->SetItemIndex(ArchiveTypeCodeSetting >= 0 && ArchiveTypeCodeSetting < RadioGroup1->Count()
                                  ? ArchiveTypeCodeSetting
                                  : 0);
}

void TSetAutoIDForm::Button_okClick()
{
    // The same flip as in FormShow, run backwards: an unchecked backup box gives false != true and
    // is saved as "是".
    for (const Switch& s : switches())
        SaveSetting(s.setting, s.box->isChecked() != s.inverted ? Yes : No);
    // With no button selected the index would be negative; it is saved as 0, the first way of
    // numbering.
    const int index = qMax(0, RadioGroup1->ItemIndex());
    SaveSetting(u"分类编号"_s, QString::number(index));
    // The shared variable is updated along with the saved setting, so code reading it sees the new
    // choice without loading it again.
    ArchiveTypeCodeSetting = index;
    done(QDialog::Accepted);
}
