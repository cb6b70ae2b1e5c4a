// The archive tree-and-list windows' shared pieces.
#include "ArchiveTreeList.h"

#include <QMouseEvent>
#include <QTreeWidgetItem>
#include <algorithm>

#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/PickListUnit.h"
#include "framework/forms/SelectArchivesTypeFormUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/db/Aliases.h"
#include "records/lists/CodeTree.h"
#include "records/lists/RecordList.h"

using namespace Qt::StringLiterals;

void PrepareArchiveTypeTree(TZWTreeView& tree, std::function<void(QTreeWidgetItem*)> onChange)
{
    records::PrepareTree(tree, records::ArchiveTypeTree(), db::MainDatabaseName);
    // The queries depend on the level of the node being opened, so they are set each time before
    // its children are read. The handler refers to the tree that holds it and so cannot outlive
    // it.
    tree.OnExpanding = [&tree](QTreeWidgetItem* node) {
        records::SetNodeQueries(tree, records::ArchiveTypeTree(), records::ItemLevel(node));
    };
    tree.OnChange = std::move(onChange);
    QObject::connect(&tree, &QTreeWidget::itemCollapsed, &tree, [&tree](QTreeWidgetItem* node) { tree.SetNodeImage(node, 0); });
}

void KeepUserGridLayout(TZWNDBGrid& grid, const QString& formName, const QString& table)
{
    grid.LayoutFormName = formName;
    grid.LayoutTable = table;
    grid.LayoutUserId = CurrentUserId;
    grid.LayoutDatabase = db::MainDatabaseName;
    grid.SetSaveColumnOrder(true);
}

// The picker has no parent, so the caller owns it and must delete it, as TArchiveForm does in its
// destructor.
TSelectArchivesTypeForm* MakeArchiveTypePicker()
{
    auto* picker = new TSelectArchivesTypeForm;
    picker->setWindowTitle(u"档案类别选择窗口"_s);
    return picker;
}

bool PickArchiveType(TSelectArchivesTypeForm& picker, QString& typeId, QString& typeName)
{
    // Both results are written only after a confirmed choice; a cancelled one leaves the caller's
    // values as they were.
    ForceForegroundFocus(&picker);
    if (picker.exec() != QDialog::Accepted)
        return false;
    typeId = picker.ChosenTypeId;
    typeName = picker.ChosenTypeName;
    return true;
}

bool FitToMainClient(QWidget& window)
{
    if (MainClientHeight <= 0 || MainClientWidth <= 0)
        return false;
    // The window never shrinks: a client area of 1024 by 768 gives at least 1014 by 733, but a
    // window already 1100 wide keeps its width.
    window.setFixedSize(std::max(MainClientWidth - 10, window.width()), std::max(MainClientHeight - 35, window.height()));
    return true;
}

void ShowRecordListFirst(records::RecordList& list, TZWTreeView& tree, bool autoNumbering,
                         const std::function<void()>& firstFind)
{
    const bool checkNumbers = ArchiveTypeCodeSetting != 3;
    list.BuildRules(autoNumbering, checkNumbers);
    tree.BuildRoot();
    tree.setCurrentItem(tree.topLevelItem(0));
    // Lifts the flag when the function is left, after Open has run and also when a step throws, so
    // that the list is not stuck in its loading state.
    struct EndLoading {
        records::RecordList& list;
        ~EndLoading() { list.Loading = false; }
    } endLoading{list};
    list.Seed();
    list.Arrange();
    list.Refresh();
    list.BuildCheckRules(checkNumbers);
    firstFind();
    list.Open();
}

void FollowTypeNode(records::RecordList& list, TZWTreeView& tree, QTreeWidgetItem* node, QString& typeCode,
                    QString& typeName)
{
    // With no node the code falls back to the root's and the name is emptied, so the window does
    // not keep the type chosen before.
    if (!node) {
        typeCode = records::ArchiveTypeTree().RootId;
        typeName.clear();
        list.ClearNode();
        return;
    }
    typeCode = tree.GetNodeID(node);
    typeName = tree.GetNodeName(node);
    list.SetNode(typeCode);
}

bool PickArchiveTextValue(QString& value, QString& id, const QString& fieldName)
{
    // Only an exact name matches: TEXT_FIELD7 opens value list 7 under that column's caption,
    // while TEXT_FIELD13 runs through the loop and gives false.
    for (int number = 1; number <= 12; ++number)
        if (fieldName == u"TEXT_FIELD%1"_s.arg(number)) {
            PickTextField(number, value, id, ArchiveFieldCaptions.value(fieldName));
            return true;
        }
    return false;
}
