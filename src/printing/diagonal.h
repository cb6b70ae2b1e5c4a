// TDiagonalForm: which of the six diagonal lines the selected cells get (none checked at
// first; confirming with none checked removes them all).
#pragma once

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class TReportControl;

class TDiagonalForm : public QDialog {
    Q_OBJECT
public:
    explicit TDiagonalForm(QWidget* owner = nullptr);

    QGroupBox* GroupBox1;
    QCheckBox *LeftDiagonal1, *LeftDiagonal2, *LeftDiagonal3;
    QCheckBox *RightDiagonal1, *RightDiagonal2, *RightDiagonal3;

    // The bit set of the checked boxes.
    std::int32_t Lines() const;
    void Apply(TReportControl& grid) const;
};
