// TBorderForm: the four borders of the selected cells, each present or not and 1 or 2
// pixels wide, shown as the focus cell has them.
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QSpinBox;
class QToolButton;
class TReportCell;
class TReportControl;

class TBorderForm : public QDialog {
    Q_OBJECT
public:
    explicit TBorderForm(QWidget* owner = nullptr);

    QGroupBox* GroupBox1;
    QCheckBox *LeftLine, *TopLine, *RightLine, *BottomLine;
    QSpinBox *SpinEdit1, *SpinEdit2, *SpinEdit3, *SpinEdit4; // left, top, right, bottom widths
    QToolButton* SpeedButton1; // "添加全部"
    QToolButton* SpeedButton2; // "取消全部"

    void SpeedButton1Click();
    void SpeedButton2Click();

    // Before showing: the cell's border flags and widths (widths held to 1..2).
    void TakeFrom(const TReportCell& cell);
    // On OK: the borders for every selected cell.
    void Apply(TReportControl& grid) const;
};
