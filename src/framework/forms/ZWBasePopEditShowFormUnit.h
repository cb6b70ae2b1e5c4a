// TZWBasePopEditShowForm: the record card, editing the row of the data set its caller hands
// over (normally the list window's query), so its edits show in the caller's grid at once.
#pragma once

#include <QPointer>

#include "framework/data/ZWQueryUnit.h"
#include "framework/forms/ZWPopFormUnit.h"

class TZWBasePopEditShowForm : public ZWPopForm {
    Q_OBJECT
public:
    explicit TZWBasePopEditShowForm(QWidget* owner = nullptr);

    QPushButton* Button_add;
    QPushButton* button_edit;
    QPushButton* button_delete;
    QPushButton* button_save;
    QPushButton* button_cancel;
    QPushButton* Button_Print;
    QPushButton* button_Ok;
    QPushButton* button_close;
    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;
    QWidget* Panel1; // the fields
    TZWDataSource* DS;
    QPointer<TZWQuery> EditDataSet;

    void FormShow() override;
    // Refuses while EditDataSet is being edited.
    virtual void FormCloseQuery(bool& canClose);
    // An edit that cannot be saved here is cancelled when the card becomes active.
    virtual void FormActivate();

    virtual void Button_addClick() { appendRow(true); }
    virtual void Button_add8Click() { appendRow(false); }
    virtual void button_editClick() { editRow(true); }
    virtual void button_deleteClick() { deleteRow(); }
    virtual void button_saveClick() { saveRow(); }
    virtual void button_cancelClick() { cancelRow(); }
    virtual void Button_PrintClick() {}
    virtual void button_OkClick() { okClick(); }
    virtual void button_closeClick() { close(); }
    virtual void button1_firstClick();
    virtual void button1_priorClick();
    virtual void button1_nextClick();
    virtual void button1_lastClick();

protected:
    TZWQuery* popDataSet() const override { return EditDataSet; }
    bool event(QEvent* event) override;
};
