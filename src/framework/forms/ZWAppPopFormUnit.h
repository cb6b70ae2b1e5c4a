// TZWAppPopForm: the pop-up of attachment lists and record pickers: a grid over its own query,
// a row of function-key buttons and OK. Its controls receive the remembered input method.
#pragma once

#include "framework/forms/ZWPopFormUnit.h"

namespace db {
class UpdateSql;
}
class TZWNDBGrid;

class TZWAppPopForm : public ZWPopForm {
    Q_OBJECT
public:
    explicit TZWAppPopForm(QWidget* owner = nullptr);

    QPushButton* button_add;
    QPushButton* button_edit;
    QPushButton* button_delete;
    QPushButton* button_save;
    QPushButton* button_cancel;
    QPushButton* button_find;
    QPushButton* Button_Print;
    QPushButton* button_close;
    QPushButton* button_Ok;
    TZWNDBGrid* DBGrid;
    TZWQuery* Query;
    TZWDataSource* DS;
    db::UpdateSql* UpdateSQL1;

    void FormCreate() override;
    void FormShow() override;
    void SetupQuery(TZWQuery* query);
    void SetupDataSource(TZWDataSource* source);

    virtual void button_addClick() { appendRow(false); }
    virtual void button_editClick() { editRow(false); }
    virtual void button_deleteClick() { deleteRow(); }
    virtual void button_saveClick() { saveRow(); }
    virtual void button_cancelClick() { cancelRow(); }
    virtual void button_findClick() {}
    virtual void Button_PrintClick() {}
    virtual void button_OkClick() { okClick(); }
    virtual void button_closeClick() { closeClick(); }
    // Descendants fill it.
    virtual void DBGridDblClick() {}

protected:
    TZWQuery* popDataSet() const override { return Query; }
};
