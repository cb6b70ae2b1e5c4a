// The diagonal-line dialog.
#include "diagonal.h"

#include <QCheckBox>
#include <QGroupBox>

#include "printing/CellDialogParts.h"
#include "printing/ReportControl.h"

using printing::placed;

namespace {

// One row per check box, tying the form member that holds it to its label, its place in the group
// box and the bit it stands for. The box field is a pointer to member, so the constructor can fill
// the members and Lines() can read them from the same table.
struct Diagonal {
    QCheckBox* TDiagonalForm::*box;
    const char* name;
    const char* caption;
    std::int32_t bit;
    QRect geometry;
};

const Diagonal Diagonals[] = {
    {&TDiagonalForm::LeftDiagonal1, "LeftDiagonal1", "左斜线1", DiagonalTopLeftToBottomRight, {20, 24, 90, 22}},
    {&TDiagonalForm::LeftDiagonal2, "LeftDiagonal2", "左斜线2", DiagonalTopLeftToRightMiddle, {20, 52, 90, 22}},
    {&TDiagonalForm::LeftDiagonal3, "LeftDiagonal3", "左斜线3", DiagonalTopLeftToBottomMiddle, {20, 80, 90, 22}},
    {&TDiagonalForm::RightDiagonal1, "RightDiagonal1", "右斜线1", DiagonalTopRightToBottomLeft, {130, 24, 90, 22}},
    {&TDiagonalForm::RightDiagonal2, "RightDiagonal2", "右斜线2", DiagonalTopRightToLeftMiddle, {130, 52, 90, 22}},
    {&TDiagonalForm::RightDiagonal3, "RightDiagonal3", "右斜线3", DiagonalTopRightToBottomMiddle, {130, 80, 90, 22}},
};

} // namespace

TDiagonalForm::TDiagonalForm(QWidget* owner) : QDialog(owner)
{
    printing::setUpCellDialog(this, "DiagonalForm", QStringLiteral("斜线设置"), {260, 170}, false);
    GroupBox1 = placed<QGroupBox>(this, "GroupBox1", {10, 8, 240, 115});
    GroupBox1->setTitle(QStringLiteral("斜线"));
    // Lines() dereferences the member of each row without a null check, so the boxes for all rows
    // have to exist before it is called.
    for (const Diagonal& diagonal : Diagonals) {
        QCheckBox* box = placed<QCheckBox>(GroupBox1, diagonal.name, diagonal.geometry);
        box->setText(QString::fromUtf8(diagonal.caption));
        this->*diagonal.box = box;
    }
}

// Starts from 0 and ORs in one bit per checked box, so 左斜线1 with 右斜线1 gives
// DiagonalTopLeftToBottomRight | DiagonalTopRightToBottomLeft.
std::int32_t TDiagonalForm::Lines() const
{
    std::int32_t lines = 0;
    for (const Diagonal& diagonal : Diagonals)
        if ((this->*diagonal.box)->isChecked())
            lines |= diagonal.bit;
    return lines;
}

void TDiagonalForm::Apply(TReportControl& grid) const { grid.SetCellDiagonal(Lines()); }
