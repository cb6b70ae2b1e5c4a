// TDeleteArchivesForm, "档案删除窗口": lists the archives a find condition selects, for the
// purge to delete. Its result is OK with the condition (empty: every archive).
#pragma once

#include <QStringList>

#include "framework/data/ZWFun.h"
#include "framework/forms/ZWAppPopFormUnit.h"

class QLabel;
class QPushButton;
class TFindFormDialog;
class TSelectArchivesTypeForm;
class TZWDataSource;
class TZWNDBGrid;
class TZWQuery;

class TDeleteArchivesForm : public TZWAppPopForm {
    Q_OBJECT
public:
    explicit TDeleteArchivesForm(QWidget* owner = nullptr);
    ~TDeleteArchivesForm() override;

    QLabel* Label1; // the condition
    TFindFormDialog* FindFormDialog;

    // The purge condition: empty for every archive.
    QString Condition() const { return condition_; }
    QString OrderText() const { return order_; }

    void FormCreate() override;
    void FormShow() override;
    void button_findClick() override;
    void button_OkClick() override;
    void FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName);

    // The condition that no archive matches, for a cancelled first find.
    static const QString NoArchiveCondition;

private:
    void readLayout();
    // Runs the find dialog; false when it was cancelled (condition and list stay).
    bool find();
    void list();
    QString selectedColumns() const;

    TFieldsDataArray fieldsData_;
    QString condition_;
    QString order_;
    bool orderChosen_ = false;
    QStringList sortCaptions_;
    QStringList sortFields_;
    TSelectArchivesTypeForm* typePicker_ = nullptr;
};
