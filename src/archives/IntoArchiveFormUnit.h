// TIntoArchiveForm, "EXCEL资料导入管理窗口": the staging store of imported archives. The
// archive-type tree on the left, the staged archives of the chosen type's subtree that meet
// the find on the right (none at the root), the import from Excel, the staging card, moves to
// another type, deletion singly and of every listed row, and verification into the archive one
// by one or of every listed row. The list machinery is its records::RecordList.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "framework/forms/ZWDFormUnit.h"
#include "records/lists/RecordList.h"

class QLabel;
class QTreeWidgetItem;
class StagingVerifier;
class TFindFormDialog;
class TSelectArchivesTypeForm;
class TZW3DLabel;
class TZWNDBGrid;
class TZWThread;
class TZWTreeView;

namespace db {
class DataSet;
class UpdateSql;
}

class TIntoArchiveForm : public TZWDForm {
    Q_OBJECT
public:
    explicit TIntoArchiveForm(QWidget* owner = nullptr);
    ~TIntoArchiveForm() override;

    TZWTreeView* ZWTreeView;
    QWidget* Panel4;
    TZW3DLabel* ZW3DLabel1;
    TZWNDBGrid* DBGrid1;
    QLabel* Label1; // the red note below the grid
    TFindFormDialog* FindFormDialog;
    TZWQuery* QyFieldName;
    db::DataSet* QyArchiveType;
    TZWQuery* QyInto; // the archive, appended to by verification
    std::unique_ptr<TZWThread> ZWThread;

    QString CurrentTypeCode = QStringLiteral("G001");
    QString CurrentTypeName;
    bool AutoNumbering = false;

    records::RecordList& List() { return *list_; }
    StagingVerifier& Verifier() { return *verifier_; }
    TSelectArchivesTypeForm* TypePicker();

    // The dialogs; a test answers them directly.
    std::function<bool(QString& typeId, QString& typeName)> PickType;
    // 1 batch verification, 2 batch deletion, 0 nothing.
    std::function<int()> AskBatch;

    void FormCreate() override;
    void FormShow() override;
    void ZWTreeViewChange(QTreeWidgetItem* node);
    void button_addClick() override;    // "导入F5"
    void button_editClick() override;   // "编辑F6"
    void button_deleteClick() override; // "删除F7"
    void button_findClick() override;
    void button_cancelClick() override; // "移动"
    void button_checkClick() override;  // "审核"
    void Button_OtherClick() override;  // "批处理"
    void button_printClick() override;
    void DBGrid1DblClick();
    void DSStateChange();
    void FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName);

    static const QString NoTypesText;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutPanels();
    bool hasTypes() const;
    void openCard(records::CardMode mode);
    void batchVerify();
    void batchDelete();

    db::UpdateSql* upInto_;
    std::unique_ptr<records::RecordList> list_;
    std::unique_ptr<StagingVerifier> verifier_;
    TSelectArchivesTypeForm* typePicker_ = nullptr;
};

// Stand-in a test puts in place of the staging card; while empty the window opens its own.
std::function<void(TIntoArchiveForm&, records::CardMode)>& StagingCardOpener();

TIntoArchiveForm* OpenIntoArchiveForm(QWidget* owner);
