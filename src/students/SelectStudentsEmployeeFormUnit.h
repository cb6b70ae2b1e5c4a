// TSelectStudentsEmployeeForm, "授课教师资料录入编辑窗口": the teaching teachers of one class,
// listed in the order they were added, with their card above the grid laid out from the
// school's one teaching-teacher layout. The teacher's name is picked from the serving teachers
// in the picker the opener lends; each teacher keeps documents and pictures, which go with
// the teacher in one transaction, their files after the commit. Administrators redesign the
// card through "设置"; the card, the field lists and the list are then laid out again in place.
#pragma once

#include <QPointer>
#include <memory>

#include "framework/data/ZWFun.h"
#include "framework/forms/ZWAppPopFormUnit.h"
#include "printing/PrintFields.h"

class QLabel;
class TSelectEmployeeForm;
struct TProgramRights;

namespace db {
class DataSet;
}

namespace records {
class CardPanel;
struct AttachmentListKind;
} // namespace records

class TSelectStudentsEmployeeForm : public TZWAppPopForm {
    Q_OBJECT
public:
    explicit TSelectStudentsEmployeeForm(QWidget* owner = nullptr);
    ~TSelectStudentsEmployeeForm() override;

    // Set by the opener: its list whose current row gives YEAR_CLASS_ID and CLASS_NAME, and
    // the picker it owns and lends to every teaching-teacher window.
    QPointer<db::DataSet> OwnerDataSet;
    QPointer<TSelectEmployeeForm> TeacherPicker;

    QLabel* Label_Title;
    QWidget* Panel_Card;
    QLabel* Panel_Busy; // "正在处理数据......" over the grid while the card is laid out again
    QPushButton* Button_Set;
    QPushButton* button_File;
    QPushButton* button_Picture;
    TZWQuery* LayoutQuery;

    TFieldsDataArray FieldsData;
    TPrintFieldsArray PrintFields;

    const records::CardPanel& Card() const { return *card_; }

    void FormCreate() override;
    void FormShow() override;
    void SetupFieldLists();
    void LoadFieldLayout();
    void ResetCardSlots();
    void LoadTeachers();
    void Button_SetClick();
    void button_FileClick();
    void button_PictureClick();
    void PickTeacherForCard();
    void QueryBeforeDelete();
    void QueryAfterInsert();

private:
    void placeBelowCard();
    void showAttachments(QPushButton* button, const records::AttachmentListKind& kind);
    void stateChange();
    bool editing() const;
    QString ownerField(const QString& name) const;

    std::unique_ptr<records::CardPanel> card_;
    TCheckDataArray checkData_;
    TInsertDataArray insertData_;
    TEditDataArray editData_;
};

// The students window's "授课教师资料": the teaching teachers of the class of its current
// row, with its add right; the picker is the one it keeps for all of them.
void ShowClassTeachers(QWidget* owner, db::DataSet& classRows, const TProgramRights& rights,
                       TSelectEmployeeForm* picker);
