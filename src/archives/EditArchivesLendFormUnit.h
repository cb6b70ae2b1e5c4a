// TEditArchivesLendForm, "档案借阅录入编辑窗口": the card of one lending, working on the lending
// list's query. Entering the return date returns the archive; with automatic numbering the
// lending number is drawn on save and cannot be typed.
#pragma once

#include "framework/forms/ZWBasePopEditShowFormUnit.h"

class QLabel;
class TZWDBComboEdit;
class TZWDBEdit;

class TEditArchivesLendForm : public TZWBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TEditArchivesLendForm(QWidget* owner = nullptr);

    TZWDBEdit* ZWDBEdit1;           // "借阅编号"
    TZWDBComboEdit* ZWDBComboEdit2; // "借阅日期"
    TZWDBComboEdit* ZWDBComboEdit1; // "借阅人员", from its value list
    TZWDBComboEdit* ZWDBComboEdit4; // "归还期限"
    TZWDBEdit* ZWDBEdit2;           // "备注"
    TZWDBComboEdit* ZWDBComboEdit3; // "归还日期"
    QLabel* Label1;                 // the number's caption

    QString ArchiveRecordId;
    bool AutoNumber = false;
    bool AddOnShow = false;
    bool EditOnShow = false;

    void FormCreate() override;
    void FormShow() override;
    void Button_addClick() override;
    void button_editClick() override;
    void button_saveClick() override;
    // The borrower from its value list; focus then to the return date.
    void ZWDBComboEdit1ButtonClick();
    // A date into column; true when the pick was cancelled (the focus stays).
    bool PickDateInto(TZWDBComboEdit* edit, const QString& column);

private:
    bool editing() const;
    void ApplyNumberingLook();
};
