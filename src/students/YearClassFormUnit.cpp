// The year-class dialog.
#include "students/YearClassFormUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItem>

#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/FieldEntry.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Field.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Placed.h"
#include "records/lists/ListRules.h"
#include "students/YearClassRules.h"

using namespace Qt::StringLiterals;

// Edits one row of ZW_YEAR_CLASS_TABLE: the chosen node's own row when renaming, or a new row
// whose PRIOR_ID is that node when adding. The constructor wires edits, data source and cached
// query once; the caller then sets TreeView, NodeLevel, NodeId and a mode, and FormShow loads the
// row and starts the edit or the add. Saving pushes the typed texts into the row, posts it, and
// touches the tree only after the post has succeeded. Captions and the duplicate-name message are
// recomputed from the query's state and NodeLevel, so they follow each switch between adding and
// renaming.
TYearClassForm::TYearClassForm(QWidget* owner) : TZWBasePopEditShowForm(owner)
{
    setObjectName(u"YearClassForm"_s);
    setWindowTitle(u"学年资料录入编辑窗口"_s);
    resize(432, 149);
    Panel1->setGeometry(0, 0, 432, 79);
    Panel2->setGeometry(0, 79, 432, 70);
    for (QPushButton* hidden : {button_delete, Button_Print, button_Ok, button1_first, button1_prior, button1_next,
                                button1_last})
        hidden->hide();
    button_delete->setEnabled(false);
    // Each button is 76 wide on a step of 78, so the five start at 24, 102, 180, 258 and 336 and
    // the last ends at 412, inside the 432 panel.
    int left = 24;
    for (QPushButton* button : {Button_add, button_edit, button_save, button_cancel, button_close}) {
        button->setGeometry(left, 22, 76, 25);
        left += 78;
    }
    Label14 = ui::placed<QLabel>(Panel1, "Label14", {20, 18, 40, 17});
    Label14->setText(u"序号"_s);
    Label1 = ui::placed<QLabel>(Panel1, "Label1", {20, 46, 40, 17});
    ZWDBEdit1 = ui::placed<TZWDBEdit>(Panel1, "ZWDBEdit1", {64, 14, 60, 21});
    ZWDBEdit1->setMaxLength(3);
    ZWDBEdit1->EditType = etInteger;
    ZWDBEdit2 = ui::placed<TZWDBEdit>(Panel1, "ZWDBEdit2", {64, 42, 340, 21});
    ZWDBEdit2->setMaxLength(20);
    QyYearClass = new TZWQuery(this);
    QyYearClass->setObjectName(u"QyYearClass"_s);
    QyYearClass->SetDatabaseName(db::MainDatabaseName);
    QyYearClass->SetTableName(u"ZW_YEAR_CLASS_TABLE"_s);
    QyYearClass->SetTag(100);
    auto* update = new db::UpdateSql(this);
    update->Generate(u"ZW_YEAR_CLASS_TABLE"_s,
                     {u"YEAR_CLASS_ID"_s, u"PRIOR_ID"_s, u"YEAR_CLASS_NAME"_s, u"ORDER_ID"_s, u"NOTE"_s, u"EDIT_NAME"_s,
                      u"EDIT_DATE"_s, u"CREATE_NAME"_s, u"CREATE_DATE"_s},
                     {u"YEAR_CLASS_ID"_s});
    QyYearClass->SetCachedUpdates(true);
    QyYearClass->SetUpdateObject(update);
    EditDataSet = QyYearClass;
    DS->SetDataSet(QyYearClass);
    ZWDBEdit1->SetDataSource(DS);
    ZWDBEdit1->SetDataField(u"ORDER_ID"_s);
    ZWDBEdit2->SetDataSource(DS);
    ZWDBEdit2->SetDataField(u"YEAR_CLASS_NAME"_s);
    // Adding and renaming use different texts, so a state change of the data source refreshes
    // them.
    DS->OnStateChange = [this] { ApplyLevelCaptions(); };
    // Built after the edits, because the first entry takes the ZWDBEdit2 pointer. The last three
    // entries are hidden from display but still required.
    fieldsData_ = {FieldEntry(u"YEAR_CLASS_NAME"_s, u"学年班级"_s, u"C"_s).Find(u"T"_s).Required().Focus(ZWDBEdit2),
                   FieldEntry(u"CREATE_NAME"_s, u"建档人员"_s, u"C"_s).Find(u"T"_s),
                   FieldEntry(u"CREATE_DATE"_s, u"建档日期"_s, u"D"_s).Find(u"D"_s),
                   FieldEntry(u"EDIT_NAME"_s, u"修改人员"_s, u"C"_s).Find(u"T"_s),
                   FieldEntry(u"EDIT_DATE"_s, u"修改日期"_s, u"D"_s).Find(u"D"_s),
                   FieldEntry(u"YEAR_CLASS_ID"_s, u"纪录编号"_s, u"C"_s).Required().Shown(false),
                   FieldEntry(u"PRIOR_ID"_s, u"PRIOR_ID"_s, u"C"_s).Required().Shown(false),
                   FieldEntry(u"ORDER_ID"_s, u"序号"_s, u"C"_s).Required().Shown(false)};
    BuildYearClassCheckRules(checkData_);
    // NodeId is read when the insert happens, not here, so the value the caller sets after
    // construction is the one that becomes the parent.
    QyYearClass->AfterInsert = [this](db::DataSet&) {
        QyYearClass->FieldByName(u"PRIOR_ID"_s)->SetAsString(NodeId);
    };
    FormCreate();
}

bool TYearClassForm::inserting() const
{
    return QyYearClass->State() == db::DataSetState::Insert;
}

// Entry 0 of the check rules must stay the duplicate-name rule: its message is replaced here and
// its SQL head at each save.
void TYearClassForm::ApplyLevelCaptions()
{
    const YearClassLevelTexts texts = LevelTexts(inserting(), NodeLevel);
    Label1->setText(texts.Label);
    setWindowTitle(texts.Caption);
    if (!checkData_.empty())
        checkData_[0].Message = texts.Duplicate;
}

void TYearClassForm::FormShow()
{
    TZWBasePopEditShowForm::FormShow();
    // The rules that depend on NodeId wait until now, since the constructor ran before the caller
    // could set it.
    BuildYearClassInsertRules(NodeId, insertData_);
    records::BuildEditRules(editData_);
    QyYearClass->SetInsertData(insertData_);
    QyYearClass->SetEditData(editData_);
    QyYearClass->SetCheckData(checkData_);
    QyYearClass->SetFieldsData(fieldsData_);
    QyYearClass->CloseQuery();
    QyYearClass->SQL() = QStringList{u"SELECT  *  FROM  ZW_YEAR_CLASS_TABLE WHERE YEAR_CLASS_ID = "_s + SqlQuoted(NodeId)};
    QyYearClass->OpenQuery();
    ApplyLevelCaptions();
    // Editing wins when both modes are set and the row exists. With EditMode alone and no row
    // found, neither an edit nor an add starts.
    if (EditMode && !QyYearClass->IsEmpty())
        QyYearClass->EditRow();
    else if (AddMode)
        Button_addClick();
    ZWDBEdit2->setFocus();
}

// A class takes no child: the dialog refuses a fourth level whatever opened it.
void TYearClassForm::Button_addClick()
{
    if (const QString refusal = AddChildRefusal(NodeLevel); !refusal.isEmpty()) {
        ShowWarningBox(refusal);
        return;
    }
    // Rebuilt for each add, then entries 1 and 2 are overwritten by position with the user and the
    // day; the order of the built rules must not change.
    BuildYearClassInsertRules(NodeId, insertData_);
    RefreshToday();
    insertData_[1].Value = CurrentUserName;
    insertData_[2].Value = TodayText;
    QyYearClass->AppendRow();
    ApplyLevelCaptions();
    ZWDBEdit2->setFocus();
}

void TYearClassForm::button_editClick()
{
    TZWBasePopEditShowForm::button_editClick();
    ZWDBEdit2->setFocus();
}

void TYearClassForm::button_saveClick()
{
    // Texts are trimmed before the test, so blanks alone count as missing, and the row is still
    // untouched when this returns.
    if (ZWDBEdit1->text().trimmed().isEmpty()) {
        ShowWarningBox(u"必须输入序号"_s);
        ZWDBEdit1->setFocus();
        return;
    }
    if (ZWDBEdit2->text().trimmed().isEmpty()) {
        ShowWarningBox(u"必须输入"_s + Label1->text());
        ZWDBEdit2->setFocus();
        return;
    }
    // Remembered before the post, because a successful post leaves the Insert state and
    // inserting() would then answer false.
    const bool added = inserting();
    // The typed texts reach the row even while their edit still has the focus.
    QyYearClass->FieldByName(u"ORDER_ID"_s)->SetAsString(ZWDBEdit1->text().trimmed());
    QyYearClass->FieldByName(u"YEAR_CLASS_NAME"_s)->SetAsString(ZWDBEdit2->text().trimmed());
    // The sibling set differs between an add and a rename, so the head is set afresh before each
    // post.
    checkData_[0].SqlHead = SiblingNameHead(added, NodeLevel, NodeId);
    QyYearClass->PostRow();
    // Any state but Browse means the row was not posted: the dialog keeps the input and the tree
    // stays as it was.
    if (QyYearClass->State() != db::DataSetState::Browse)
        return;
    const QString code = QyYearClass->FieldByName(u"YEAR_CLASS_ID"_s)->AsString();
    const QString name = QyYearClass->FieldByName(u"YEAR_CLASS_NAME"_s)->AsString();
    if (!TreeView)
        return;
    if (!added) {
        TreeView->SetNodeTextByID(code, name);
        return;
    }
    // The parent is the tree's current item, not a lookup of NodeId, so the selection must still
    // be the node the dialog was opened for.
    QTreeWidgetItem* node = TreeView->currentItem();
    if (!node)
        return;
    // Children not loaded yet show the new one when the node is expanded.
    const bool unloaded = node->childCount() == 1 && node->child(0)->text(0) == u"temp"_s;
    // A node holding just the "temp" placeholder gets nothing here; one with no children, or with
    // three loaded ones, gets the new child at once.
    if (!unloaded)
        TreeView->AddChildNode(node, name, code);
}
