// TEditStudentsForm: the card on which one student of the students window's list is added,
// edited, copied, deleted or viewed, laid out by the school year's design. Beyond the record
// card it titles itself with the row's class, refuses a new student without a class chosen,
// copies a student as a new one, removes a deleted student's photo, and loads, deletes, shows
// and exports the student's photo, each photo change written at once as that column alone.
#pragma once

#include <QString>
#include <memory>

#include "framework/data/ZWFun.h"
#include "framework/data/ZWRightsUnit.h"
#include "records/cards/RecordCardForm.h"

class QLabel;
class QPushButton;
namespace records {
class CardPhoto;
}
class TZW3DLabel;
class TZWDBEdit;
class TZWQuery;

namespace db {
class DataSet;
}

class TEditStudentsForm : public records::RecordCardForm {
    Q_OBJECT
public:
    explicit TEditStudentsForm(QWidget* owner = nullptr);
    ~TEditStudentsForm() override;

    // The class node chosen in the window's tree; empty unless a class (third level) is.
    QString SelectedClassName;

    TZW3DLabel* Label2400;
    QLabel* Image;
    TZWDBEdit* ZWDBEdit1; // the order number, shown only
    QPushButton* button_photo;
    QPushButton* Button_Copy;

    void FormCreate() override;
    void Button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;
    void Button_CopyClick();
    void button_photoClick();
    void LoadPhoto();
    void DeletePhoto();
    void ExportPhoto();
    void RefreshCard();
    void DSStateChange();

protected:
    void FormLaidOut() override;

private:
    bool hasRows() const;
    QString field(const QString& name) const;
    bool autoNumbered() const;
    void armRecordIdCheck();
    void focusNumber();
    void activateLooks();

    std::unique_ptr<records::CardPhoto> photo_;
};

// What the students window hands its card, and how it opens it.
struct StudentCardOpening {
    TZWQuery* Students = nullptr;       // the window's list, with its shared rules
    db::DataSet* Definitions = nullptr; // the school year's open layout rows
    TCheckDataArray CheckRules;         // the list's check rules, shared
    TProgramRights Rights;              // the window's
    QString SelectedClassName;
    bool Adding = false;                // false: the current row, browsed
};

// Shows the card modally on the window's list; the list stands on the card's last row after.
void ShowStudentCard(QWidget* owner, const StudentCardOpening& opening);
