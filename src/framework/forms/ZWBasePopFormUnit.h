// TZWBasePopForm: the note pop-up over its own query.
#pragma once

#include "framework/forms/ZWPopFormUnit.h"

namespace db {
class UpdateSql;
}

// The form owns its Query, so TZWChild finds it below the window: closing is refused while a row
// is being edited, and the query is closed when the form goes.
class TZWBasePopForm : public ZWPopForm {
    Q_OBJECT
public:
    explicit TZWBasePopForm(QWidget* owner = nullptr);

    QPushButton* Button_add;
    QPushButton* button_edit;
    QPushButton* button_delete;
    QPushButton* button_find;
    QPushButton* button_save;
    QPushButton* button_cancel;
    QPushButton* Button_Print;
    QPushButton* button_Ok;
    QPushButton* button_close;
    QWidget* Panel1;
    TZWQuery* Query;
    db::UpdateSql* UpdateSQL1;
    TZWDataSource* DS;

    void FormCreate() override;
    void FormShow() override;

    virtual void Button_addClick() { appendRow(true); }
    // The constructor connects no button to this variant; it differs from Button_addClick in the
    // flag given to appendRow.
    virtual void Button_add8Click() { appendRow(false); }
    virtual void button_editClick() { editRow(true); }
    virtual void button_deleteClick() { deleteRow(); }
    virtual void button_findClick() {}
    virtual void button_saveClick() { saveRow(); }
    virtual void button_cancelClick() { cancelRow(); }
    virtual void Button_PrintClick() {}
    virtual void button_OkClick() { okClick(); }
    // Runs the close query first, so the form stays open during an unsaved edit.
    virtual void button_closeClick() { close(); }

protected:
    // Lets the base class reach the form's own query without knowing this class.
    TZWQuery* popDataSet() const override { return Query; }
};
