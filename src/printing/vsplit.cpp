// The split dialog.
#include "vsplit.h"

#include <QGroupBox>
#include <QSpinBox>

#include "printing/CellDialogParts.h"
#include "printing/ReportControl.h"

using printing::placed;

// Builds a dialog around one spin box, which holds the count to 2 through 50 and starts at 2;
// nothing reaches the grid until Apply passes the current count to VSplitCell.
TVSplitForm::TVSplitForm(QWidget* owner) : QDialog(owner)
{
    printing::setUpCellDialog(this, "VSplitForm", QStringLiteral("横向拆分单元格"), {240, 130}, false);
    GroupBox1 = placed<QGroupBox>(this, "GroupBox1", {10, 8, 220, 75});
    GroupBox1->setTitle(QStringLiteral("拆分个数"));
    VSplitCount = placed<QSpinBox>(GroupBox1, "VSplitCount", {60, 30, 100, 24});
    VSplitCount->setRange(2, 50);
    VSplitCount->setValue(2);
}

void TVSplitForm::Apply(TReportControl& grid) const { grid.VSplitCell(VSplitCount->value()); }
