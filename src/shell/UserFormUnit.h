// TUserForm, "用户管理": the administrator's list of users and, on its second page, each user's
// rights on each program of the main menu, written as the boxes are clicked.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "framework/data/ZWFun.h"
#include "framework/forms/ZWDFormUnit.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class TFindSimpleFormDialog;
class TUserRights;
class TZWComboBox;
class TZWDBComboBox;
class TZWDBEdit;
class TZWNDBGrid;
class TZWPageControl;
struct ZWCellAttr;
namespace db {
class DataSet;
class Field;
class Transaction;
}
namespace report {
class ListReport;
}

class TUserForm : public TZWDForm {
    Q_OBJECT
public:
    explicit TUserForm(QWidget* owner = nullptr);
    ~TUserForm() override;

    TZWPageControl* PageControl1;
    TZWNDBGrid* DBGrid1;
    TZWDBEdit* ZWDBEdit1;         // USE_ID
    TZWDBEdit* ZWDBEdit2;         // USE_NAME
    TZWDBComboBox* ZWDBComboBox1; // STOP_RIGHT
    TZWDBEdit* ZWDBEdit3;         // NOTE
    QListWidget* ZWDBListBoxUser;
    TZWComboBox* ZWDBComboBoxCompose;
    QListWidget* ZWDBListBoxProgram;
    QWidget* RightsPanel;
    QCheckBox* CB1;
    QCheckBox* CB2;
    QCheckBox* CB3;
    QCheckBox* CB4;
    QCheckBox* CB5;
    QPushButton* SpeedButton3; // 全选
    QPushButton* SpeedButton4; // 反选
    TFindSimpleFormDialog* FindDialog;

    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    void PageControl1Change();
    void DSStateChange();
    void QueryBeforePost();
    void DBGrid1ApplyCellAttr(db::Field* field, ZWCellAttr& attr, bool selected);

    void button_addClick() override;
    void button_editClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    void button_deleteClick() override;
    void button_findClick() override;
    // Previews the user list report, with the export to a workbook.
    void button_printClick() override;
    // The report over the users' data set, owned by the owner.
    static report::ListReport* MakeUserReport(db::DataSet& users, QObject* owner);
    static QFont ReportFont();

    void ZWDBListBoxUserClick();
    void ZWDBListBoxProgramClick();
    void ZWDBComboBoxComposeClick();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void CBClick(int box);

    void CheckSelect();
    void checked_enabled();
    void checked_cancel();

    // The initial password of the user being added; empty otherwise.
    QString PendingPassword() const { return password_; }

private:
    QCheckBox* box(int index) const;
    void setUpdateStatements();
    void refreshStamps();
    void showRights();
    // Shows the boxes as stored; a failed write is said.
    void rightsWritten(bool written);
    // Writes the new user's password hash inside the row's write.
    bool storePassword(std::optional<db::Transaction>& write);
    void fillUsers();
    QString currentUserId() const;
    QString currentGroupId() const;
    QString currentProgramId() const;
    bool currentIsAdministrator() const;

    TFieldsDataArray fieldsData_;
    TCheckDataArray checkData_;
    TInsertDataArray insertData_;
    TEditDataArray editData_;
    std::unique_ptr<TUserRights> rights_;
    QString userKey_, groupKey_, programKey_;
    QStringList userIds_;
    QStringList programIds_;
    QString password_;
    // The write of the row being saved, opened when the row is written.
    std::optional<db::Transaction>* rowWrite_ = nullptr;
    bool userClicked_ = false;
    bool programClicked_ = false;
    bool newUser_ = false;
    bool updating_ = false;
};
