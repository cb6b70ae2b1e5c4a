// TEditEmployeeForm, "员工资料录入编辑窗口": the card on which one employee of the employee
// list's rows is added, edited, copied or viewed. Beyond the record card it shows the row's
// department path in its title line, gives a new employee the list's department, changes the
// department through the list's department picker, and loads, removes and exports the photo.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "records/cards/RecordCardForm.h"

class QLabel;
class QPushButton;
class TSelectDeptForm;
class TZWDBEdit;
namespace records {
class CardPhoto;
}

class TEditEmployeeForm : public records::RecordCardForm {
    Q_OBJECT
public:
    explicit TEditEmployeeForm(QWidget* owner = nullptr);
    ~TEditEmployeeForm() override;

    QString DeptId;                        // the department of added rows
    QString DeptName;                      // and its name; the title line when the row has none
    TSelectDeptForm* DeptPicker = nullptr; // the list's, lent
    bool AutoNumber = false;               // a copy is numbered anew
    // The list's delete of its current row (documents, pictures, note and photo with it).
    std::function<bool()> DeleteCurrent;

    QLabel* Label2400;    // the title line
    QWidget* Panel3;      // the photo frame
    QLabel* Image;
    QPushButton* Button_Type;
    QPushButton* button_photo;
    QPushButton* Button_Copy;
    TZWDBEdit* ZWDBEdit1; // "排列序号"

    void FormCreate() override;
    void Button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_cancelClick() override;
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;
    void Button_CopyClick();
    void Button_TypeClick();
    void button_photoClick();
    void LoadPhoto();
    void DeletePhoto();
    void ExportPhoto();
    void ShowPhoto();
    void DSStateChange();

protected:
    void FormLaidOut() override;

private:
    QString field(const QString& name) const;
    void showTitle(const QString& fallback);
    void afterMove();
    void focusNumber();

    std::unique_ptr<records::CardPhoto> photo_;
};
