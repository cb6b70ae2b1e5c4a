// TfrmNewTable: asks for the line and column counts of a new table ("10" and "6" at first);
// the edits take digits only.
#pragma once

#include <QDialog>

class QLineEdit;
class TReportControl;

class TfrmNewTable : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNewTable(QWidget* owner = nullptr);

    QLineEdit* Edit1; // lines
    QLineEdit* Edit2; // columns

    // What the designer does on OK: a new table of Edit2 columns and Edit1 lines. A count
    // that is no whole number raises db::Error and makes no table.
    void Apply(TReportControl& grid) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
