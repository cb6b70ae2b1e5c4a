// TQueryArchiveLendForm, "学校档案借阅查询窗口": the lendings of every archive, joined with
// their archive, within the archive-type subtree chosen in the tree, meeting the find and in
// one of four orders; lendings out are coloured, overdue ones (due today included) in their own
// colour. From a lending its archive's read-only card and details open. The start-up reminder
// opens it on the overdue lendings without asking for the find.
#pragma once

#include <QString>
#include <functional>

#include "framework/forms/ZWDFormUnit.h"
#include "records/lists/FieldLists.h"
#include "records/lists/ListStatement.h"
#include "records/lists/RecordList.h"

class QPushButton;
class QTreeWidgetItem;
class TFindFormDialog;
class TZW3DLabel;
class TZWNDBGrid;
class TZWTreeView;

// The caption of an archive column from the archive definitions; "档案编号" and "档案名称"
// while there are none.
QString LendArchiveCaption(const QString& column);
// The field and print lists (15 entries each) with the archive captions of entries 4 and 5.
records::FieldLists LendQueryLists(const QString& archiveIdCaption, const QString& archiveNameCaption);

class TQueryArchiveLendForm : public TZWDForm {
    Q_OBJECT
public:
    explicit TQueryArchiveLendForm(QWidget* owner = nullptr);

    TZWTreeView* ZWTreeView;
    QWidget* Panel4;
    TZW3DLabel* ZW3DLabel1;
    TZWNDBGrid* DBGrid1;
    QWidget* Panel3;
    QWidget* Panel5;
    QPushButton *SpeedButton1, *SpeedButton2;
    TFindFormDialog* FindFormDialog;

    // Set by the reminder before the first show: the condition the window opens on.
    QString PresetCondition;

    QString CurrentTypeName;

    // The dialogs; a test may answer them directly. The sort gives the number of one of the
    // kind's orders (1 to 4), 0 when left without a choice.
    std::function<records::FindChoice()> AskFind;
    std::function<int()> AskSort;

    const records::FieldLists& Lists() const { return lists_; }

    void FormShow() override;
    // Opens the list on its statement unless it shows it already (force: always).
    void RunQuery(bool force = false);
    void button_findClick() override;
    void button_printClick() override;
    void ZWTreeViewChange(QTreeWidgetItem* node);
    void SpeedButton1Click();
    void SpeedButton2Click();
    void FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutPanels();
    void takeFind(const records::FindChoice& choice, bool firstShow);
    void askSort();
    QStringList sortCaptions() const;
    void arrangeColumns();
    bool hasNode() const;

    records::FieldLists lists_;
    records::ListStatement statement_;
    QString loadedSql_; // the statement the list shows; empty while it shows none
    bool loading_ = true;
};

TQueryArchiveLendForm* OpenQueryArchiveLendForm(QWidget* owner, const QString& presetCondition, bool usePreset);
