// TZWDForm: the list window over one query, with its data source, the standard add, edit,
// delete, save, cancel, navigate and verify handlers, and the rights of the window's program.
#pragma once

#include "framework/forms/ZWAppUnit.h"

namespace db {
class DataSet;
class UpdateSql;
}
class TZWDataSource;
class TZWQuery;

class TZWDForm : public TZWAppForm {
    Q_OBJECT
public:
    explicit TZWDForm(QWidget* owner = nullptr);

    TZWQuery* Query;
    db::UpdateSql* UpdateSQL1;
    TZWDataSource* DS;
    QWidget* Panel1; // the client panel

    TZWQuery* CurrentQuery;
    db::DataSet* NavigationDataSet;
    bool AddMode = false;
    bool EditMode = false;

    void FormCreate() override;
    void FormShow() override;

    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    void button_checkClick() override;
    void button_FirstClick() override;
    void Button_PriorClick() override;
    void Button_NextClick() override;
    void button_LastClick() override;

private:
    // The current query, or a silent abort when it is closed.
    TZWQuery& openQuery();
    // False, after "没有数据记录", when there is nothing to move through.
    bool hasRecords();
};

// Sizes a list window to the main window's client area less the list windows' margins (never
// smaller than the window's own size); it can still be maximised and restored. False (nothing
// changed) before the main window recorded its client size.
bool FitToMainClient(QWidget& window);
