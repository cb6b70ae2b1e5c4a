// TVSplitForm: into how many parts (2 to 50) the selected cell is split side by side.
#pragma once

#include <QDialog>

class QGroupBox;
class QSpinBox;
class TReportControl;

class TVSplitForm : public QDialog {
    Q_OBJECT
public:
    explicit TVSplitForm(QWidget* owner = nullptr);

    QGroupBox* GroupBox1;
    QSpinBox* VSplitCount;

    void Apply(TReportControl& grid) const;
};
