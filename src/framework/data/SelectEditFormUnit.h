// TSelectEditForm: the window through which every value list is both edited and used. The
// caller names the value column, its caption and the table; the window builds its query,
// update statements, audit stamps and duplicate check from them. The user adds, renames,
// deletes and searches values and confirms one, which the caller reads from Query.
#pragma once

#include <QString>

#include "framework/data/ZWFun.h"
#include "platform/ui/SetUpDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TZWDataSource;
class TZWQuery;

namespace db {
class DataSetModel;
class UpdateSql;
} // namespace db

class TSelectEditForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    explicit TSelectEditForm(QWidget* parent = nullptr);
    ~TSelectEditForm() override;

    // Prepares the window for one value list; once, before it is shown.
    void SetupTable(const QString& fieldName, const QString& caption, const QString& tableName);
    void SetupQuery(TZWQuery* query);
    void SetupDataSource(TZWDataSource* source);

    // The value of the current row (what a caller stores on OK).
    QString CurrentValue() const;

    TZWQuery* Query;
    db::UpdateSql* UpdateSQL1;
    TZWDataSource* DS;
    QTableView* DBGrid; // the plain grid until the list grid takes its place
    db::DataSetModel* GridModel;
    QLineEdit* ZWDBEdit1;
    QLineEdit* ZWEdit1;
    QLabel* Label1;
    QPushButton* button_add;
    QPushButton* button_edit;
    QPushButton* button_delete;
    QPushButton* button_save;
    QPushButton* button_cancel;
    QPushButton* button_All;
    QPushButton* button_ok;
    QPushButton* button_close;

    void button_addClick();
    void button_editClick();
    void button_deleteClick();
    void button_saveClick();
    void button_cancelClick();
    void button_AllClick();
    void button_okClick();
    void ZWEdit1Search();
    void DSStateChange();

    QString FieldName() const { return fieldName_; }
    QString Caption() const { return caption_; }
    QString TableName() const { return tableName_; }
    QString BaseSql() const { return baseSql_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormShow() override;
    // Refused while a row is being added or edited.
    void done(int result) override;

private:
    bool Editing() const;
    void ShowCurrentValue();
    void ReopenWith(const QString& sql);

    QString fieldName_, caption_, tableName_, baseSql_;
    TFieldsDataArray fieldsData_;
    TCheckDataArray checkData_;
    TInsertDataArray insertData_;
    TEditDataArray editData_;
};
