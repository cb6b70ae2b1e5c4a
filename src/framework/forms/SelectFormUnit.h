// TSelectForm: the record picker. A grid over the caller's query Query_Select; F3, Enter or a
// double click on a row confirm, F12 closes. The caller reads the current row on OK.
#pragma once

#include <vector>

#include "platform/ui/SetUpDialog.h"

class QPushButton;
class QTableView;

namespace db {
class DataSet;
class DataSetModel;
class DataSource;
} // namespace db

class TSelectForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    explicit TSelectForm(QWidget* parent = nullptr);
    ~TSelectForm() override;

    db::DataSet* Query_Select;
    db::DataSource* Source_Select;
    QTableView* DBGrid; // the plain grid until the list grid takes its place
    db::DataSetModel* GridModel;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

    // The display widths fitted to 102 characters in all (ties of the rounding go to even).
    static std::vector<int> FittedWidths(const std::vector<int>& widths);

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitFieldWidths();
};
