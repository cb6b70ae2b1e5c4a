// The border dialog.
#include "Border.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSpinBox>
#include <QToolButton>

#include "platform/ui/Guarded.h"
#include "printing/CellDialogParts.h"
#include "printing/ReportControl.h"

using printing::placed;

TBorderForm::TBorderForm(QWidget* owner) : QDialog(owner)
{
    printing::setUpCellDialog(this, "BorderForm", QStringLiteral("边框线"), {300, 230}, true);
    GroupBox1 = placed<QGroupBox>(this, "GroupBox1", {10, 8, 280, 140});
    GroupBox1->setTitle(QStringLiteral("边框线"));
    // Pointers to the members let one loop create all four rows and still store each control in
    // its own field.
    struct Row {
        QCheckBox** box;
        QSpinBox** width;
        const char* boxName;
        const char* widthName;
        const char* caption;
    };
    const Row rows[] = {
        {&LeftLine, &SpinEdit1, "LeftLine", "SpinEdit1", "左边线"},
        {&TopLine, &SpinEdit2, "TopLine", "SpinEdit2", "上边线"},
        {&RightLine, &SpinEdit3, "RightLine", "SpinEdit3", "右边线"},
        {&BottomLine, &SpinEdit4, "BottomLine", "SpinEdit4", "下边线"},
    };
    // Rows start at 22 and step by 28, giving 22, 50, 78 and 106. The last ends at 128, within the
    // group box's height of 140.
    int top = 22;
    for (const Row& row : rows) {
        *row.box = placed<QCheckBox>(GroupBox1, row.boxName, {20, top, 90, 22});
        (*row.box)->setText(QString::fromUtf8(row.caption));
        (*row.box)->setChecked(true);
        *row.width = placed<QSpinBox>(GroupBox1, row.widthName, {120, top, 60, 22});
        (*row.width)->setRange(1, 2);
        (*row.width)->setValue(1);
        top += 28;
    }
    // Both buttons are children of the dialog, not of the group box, so their positions are in
    // dialog coordinates. They must be created after the box they overlap, or they would lie
    // beneath it.
    SpeedButton1 = printing::flatButton(this, "SpeedButton1", QStringLiteral("添加全部"), {200, 40, 80, 25});
    SpeedButton2 = printing::flatButton(this, "SpeedButton2", QStringLiteral("取消全部"), {200, 80, 80, 25});
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TBorderForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TBorderForm::SpeedButton2Click);
}

void TBorderForm::SpeedButton1Click()
{
    for (QCheckBox* box : {LeftLine, TopLine, RightLine, BottomLine})
        box->setChecked(true);
}

void TBorderForm::SpeedButton2Click()
{
    // Only the checks change. The widths stay, so a border checked again comes back with its
    // former width.
    for (QCheckBox* box : {LeftLine, TopLine, RightLine, BottomLine})
        box->setChecked(false);
}

// Overwrites every check and width, so a call while the user is editing would lose the entries.
void TBorderForm::TakeFrom(const TReportCell& cell)
{
    LeftLine->setChecked(cell.LeftBorder != 0);
    TopLine->setChecked(cell.TopBorder != 0);
    RightLine->setChecked(cell.RightBorder != 0);
    BottomLine->setChecked(cell.BottomBorder != 0);
    SpinEdit1->setValue(cell.LeftBorderWidth); // the spin edits hold the value to 1..2
    SpinEdit2->setValue(cell.TopBorderWidth);
    SpinEdit3->setValue(cell.RightBorderWidth);
    SpinEdit4->setValue(cell.BottomBorderWidth);
}

void TBorderForm::Apply(TReportControl& grid) const
{
    // Flags and widths both go in the order left, top, right, bottom. The width of an unchecked
    // border is passed along as well.
    grid.SetCellBorder(LeftLine->isChecked(), TopLine->isChecked(), RightLine->isChecked(), BottomLine->isChecked(),
                       SpinEdit1->value(), SpinEdit2->value(), SpinEdit3->value(), SpinEdit4->value());
}
