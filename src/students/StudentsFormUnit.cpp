// The students window.
#include "students/StudentsFormUnit.h"
#include "students/StudentListLooks.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <algorithm>

#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/AttachmentStore.h"
#include "framework/data/TZWThreadFormUnit.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWRightsUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/data/ZWThreadUnit.h"
#include "framework/forms/FindFormDialogUnit.h"
#include "framework/forms/PickListUnit.h"
#include "framework/forms/SelectOptionUnit.h"
#include "framework/forms/SetStatusFormUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Colour.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "records/lists/ListRules.h"
#include "platform/ui/WhileDisabled.h"
#include "records/cards/RecordCardForm.h"
#include "students/EditStudentsFormUnit.h"
#include "students/SelectEmployeeFormUnit.h"
#include "students/SelectStudentsEmployeeFormUnit.h"
#include "students/SelectStudentsExcelIntoFormUnit.h"
#include "students/SetStudentsFieldFormUnit.h"
#include "students/StudentAttachments.h"
#include "records/layout/CardKinds.h"
#include "records/lists/CodeTree.h"
#include "records/lists/FieldLists.h"
#include "records/lists/PrintRequest.h"
#include "students/ClassNoteFormUnit.h"
#include "students/SelectStudentsFormUnit.h"
#include "students/SelectStudentsYearClassFormUnit.h"
#include "students/SelectStudentsYearRootFormUnit.h"
#include "students/SelectYearClassFormUnit.h"
#include "students/SetStudentsNoteFormUnit.h"
#include "students/YearClassFormUnit.h"
#include "students/YearClassRules.h"

using namespace Qt::StringLiterals;

namespace {

// Runs the students window: the tree of school years, grades and classes chooses which students
// the grid lists, and the buttons work on that list. SelectedNodeId, SelectedClassName and
// SchoolYearId carry the tree's choice to the insert rules, the batches, the import and the
// designer. The constructor wires the controls and calls FormCreate; FormShow later fills the
// tree, loads the school year's layout, asks for the find and opens the list. Batches pass through
// runWithProgress, then the list is read again and the outcome reported.
constexpr int TreeWidth = 220;
constexpr int CaptionHeight = 24;
constexpr int ButtonRowHeight = 32;
const QString NotInProgram = u"该窗口不在本程序中"_s;
const QString NoStudents = u"没有学生资料,不可以删除、复制、移动学生"_s;
const QString FirstYearClasses = u"必须先录入学年班级资料"_s;
const QString YearClassRightMissing = u"您没有学年班级的编辑权限，不能增加新的学年班级"_s;
const QString Unverified = u"未审核"_s;
const QString Verified = u"已审核"_s;

// Enables the list's controls again however the work ends.
struct ControlsDisabled {
    explicit ControlsDisabled(db::DataSet& list) : list(list) { list.DisableControls(); }
    ~ControlsDisabled() { list.EnableControls(); }
    db::DataSet& list;
};

QPushButton* rowButton(QWidget* parent, const char* name, const QString& caption, int index)
{
    // Buttons stand 116 apart and are 112 wide, which leaves a gap of 4: index 2 covers 232 to
    // 344. layoutPanels centres the rows with the same 116 and 4, so both places change together.
    auto* button = ui::placed<QPushButton>(parent, name, {index * 116, 3, 112, 26});
    button->setText(caption);
    return button;
}

} // namespace

// The geometry given here is provisional; layoutPanels sets the final sizes when the window is
// fitted or resized. The order matters further down: controls and datasets first, then the list
// engine and print buffer that are handed them, then FormCreate.
TStudentsForm::TStudentsForm(QWidget* owner) : TZWDForm(owner), ZWThread(std::make_unique<TZWThread>())
{
    setObjectName(u"StudentsForm"_s);
    setWindowTitle(u"学生资料录入编辑窗口"_s);
    ProgramGroupName = u"学生资料管理"_s;
    ProgramName = u"学生资料录入编辑"_s;
    // Two of the bar's buttons carry other work than their names say: button_save starts the batch
    // choice and button_cancel the Excel import. Their click handlers have to be read that way.
    const std::pair<QToolButton*, const char16_t*> captions[] = {
        {button_add, u"增加F5"},     {button_edit, u"编辑F6"},    {button_delete, u"删除F7"},
        {button_save, u"批处理"},    {button_cancel, u"导入Excel"}, {button_find, u"查找F10"},
        {button_check, u"审核"},     {button_print, u"打印F11"},  {Button_Other, u"设 置"},
        {button_close, u"关闭F12"},
    };
    for (const auto& [button, caption] : captions)
        button->setText(QString::fromUtf16(caption));
    ShowToolButton(button_check, true);
    // "批处理" and "导入Excel" have no key.
    FunctionKeys = {{Qt::Key_F5, button_add},   {Qt::Key_F6, button_edit},   {Qt::Key_F7, button_delete},
                    {Qt::Key_F10, button_find}, {Qt::Key_F11, button_print}, {Qt::Key_F12, button_close}};
    // The longest caption of the bar.
    button_cancel->setFixedWidth(64);

    ZWTreeView = ui::placed<TZWTreeView>(Panel1, "ZWTreeView", {0, 0, TreeWidth, 414});
    SpeedButton8 = ui::placed<QPushButton>(Panel1, "SpeedButton8", {0, 418, TreeWidth, 28});
    SpeedButton8->setText(u"学年班级录入编辑"_s);
    PopupMenu1 = new QMenu(this);
    MenuItem1 = PopupMenu1->addAction(u"增加学年班级"_s);
    MenuItem2 = PopupMenu1->addAction(u"修改学年班级"_s);
    MenuItem3 = PopupMenu1->addAction(u"删除学年班级"_s);
    ZWTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the menu position in viewport coordinates, so the viewport and not the
    // tree itself maps it to the screen.
    connect(ZWTreeView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(ZWTreeView->viewport()->mapToGlobal(at)); });
    ui::connectGuarded(MenuItem1, &QAction::triggered, this, [this] { MenuItem1Click(); });
    ui::connectGuarded(MenuItem2, &QAction::triggered, this, [this] { MenuItem2Click(); });
    ui::connectGuarded(MenuItem3, &QAction::triggered, this, [this] { MenuItem3Click(); });
    ui::connectGuarded(SpeedButton8, &QPushButton::clicked, this, [this] {
        PopupMenu1->popup(mapToGlobal(QPoint(SpeedButton8->x() + 30, Panel1->y() + 60)));
    });

    Panel4 = ui::placed<QWidget>(Panel1, "Panel4", {TreeWidth + 2, 0, 538, 448});
    ZW3DLabel1 = ui::placed<TZW3DLabel>(Panel4, "ZW3DLabel1", {5, 2, 528, CaptionHeight - 4});
    ZW3DLabel1->SetAlignment(taCenter);
    ZW3DLabel1->SetCaption(u"查找条件："_s);
    PanelShow = ui::placed<QWidget>(Panel4, "PanelShow", {0, CaptionHeight, 538, 360});
    ui::placed<QLabel>(PanelShow, "LabelShow", {0, 170, 538, 20})->setText(u"正在处理数据......"_s);
    // The grid takes the same rectangle as PanelShow and is placed after it, so it lies over the
    // waiting text.
    DBGrid1 = ui::placed<TZWNDBGrid>(Panel4, "DBGrid1", {0, CaptionHeight, 538, 360});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->SetDataSource(DS);
    MarkUnverifiedStudents(*DBGrid1, *Query);
    // An item view receives its mouse events on the viewport; a filter on the grid itself would
    // miss the double clicks that eventFilter looks for.
    DBGrid1->viewport()->installEventFilter(this);
    Panel6 = ui::placed<QWidget>(Panel4, "Panel6", {0, 384, 538, ButtonRowHeight});
    SpeedButton2 = rowButton(Panel6, "SpeedButton2", u"班级资料"_s, 0);
    SpeedButton1 = rowButton(Panel6, "SpeedButton1", u"授课教师资料"_s, 1);
    Panel7 = ui::placed<QWidget>(Panel4, "Panel7", {0, 416, 538, ButtonRowHeight});
    SpeedButton7 = rowButton(Panel7, "SpeedButton7", u"学生附注"_s, 0);
    SpeedButton5 = rowButton(Panel7, "SpeedButton5", u"学生图片资料"_s, 1);
    SpeedButton6 = rowButton(Panel7, "SpeedButton6", u"学生电子文档"_s, 2);
    SpeedButton9 = rowButton(Panel7, "SpeedButton9", u"学生考试成绩"_s, 3);
    const std::pair<QPushButton*, std::function<void()>> handlers[] = {
        {SpeedButton1, [this] { OpenTeachingTeachers(); }}, {SpeedButton2, [this] { SpeedButton2Click(); }},
        {SpeedButton7, [this] { SpeedButton7Click(); }},    {SpeedButton5, [this] { OpenStudentPictures(); }},
        {SpeedButton6, [this] { OpenStudentDocuments(); }}, {SpeedButton9, [this] { OpenScores(); }}};
    for (const auto& [button, handler] : handlers)
        ui::connectGuarded(button, &QPushButton::clicked, this, handler);
    DS->OnStateChange = [this] { DSStateChange(); };

    FindFormDialog = new TFindFormDialog(this);
    QyFieldName = new TZWQuery(this);
    QyFieldName->setObjectName(u"QyFieldName"_s);
    QyFieldName->SetCachedUpdates(true);
    QyYearClass = new db::DataSet(this);
    QyYearClass->setObjectName(u"QyYearClass"_s);
    QyPrint = new db::DataSet(this);
    QyPrint->setObjectName(u"QyPrint"_s);
    // The list engine is handed references to the queries, the grid, the find dialog and the title
    // label, so those have to exist before this line.
    list_ = std::make_unique<records::RecordList>(records::StudentList(), *Query, *QyFieldName, QyYearClass, *DBGrid1,
                                                  *FindFormDialog, *ZW3DLabel1);
    printBuffer_ = std::make_unique<records::PrintBuffer>(*QyPrint, u"ZW_STUDENTS_PRINT_TABLE"_s,
                                                          u"STUDENTS_RECORD_ID"_s);
    const records::ListKind& kind = list_->kind();
    printBuffer_->AddLookup(kind.LookupField, kind.LookupKey, QyYearClass, kind.LookupKey, kind.LookupResult,
                            kind.LookupWidth);
    UpdateSQL1->Generate(list_->kind().Table, list_->kind().WrittenColumns, {list_->kind().KeyField});
    list_->OpenCardHook = [this](records::CardMode mode) { OpenCard(mode); };
    // Every new row is drawn for the node it is added to, however the card started it.
    Query->BeforeInsert = [this](db::DataSet&) { prepareInsert(); };

    // The questions to the user are held in function members instead of being called directly, so
    // another function can be put in their place after construction. An optional without a value
    // means the dialog was left without accepting.
    AskSchoolYear = [this]() -> std::optional<std::pair<QString, QString>> {
        TSelectStudentsYearRootForm picker(this);
        if (picker.exec() != QDialog::Accepted)
            return std::nullopt;
        return std::pair{picker.ChosenId, picker.ChosenName};
    };
    // The order of the captions is the number button_saveClick switches on: 1 and 2 move all or
    // one, 3 and 4 copy all or one, 5 deletes the listed students. Swapping two captions here
    // without the switch would run the wrong batch.
    AskBatch = [] {
        return SelectOption5(u"从选择的班级移动全部学生"_s, u"从选择的班级移动一个学生"_s, u"从选择的班级复制全部学生"_s,
                             u"从选择的班级复制一个学生"_s, u"删除显示的全部学生数据"_s, u"操作选择窗口"_s);
    };
    PickClass = [this]() -> std::optional<QString> {
        TSelectStudentsYearClassForm picker(this);
        if (picker.exec() != QDialog::Accepted)
            return std::nullopt;
        return picker.ChosenId;
    };
    PickCopySource = [this](bool all, const QString& caption) -> std::optional<QStringList> {
        // Declared before the window that keeps a pointer to it, and therefore destroyed after it.
        TSelectStudentsYearClassForm classes(this);
        TSelectStudentsForm window(this);
        window.setWindowTitle(caption);
        window.ClassPicker = &classes;
        window.SchoolYearId = SchoolYearId;
        if (window.ShowModal() != mrOk)
            return std::nullopt;
        // For a single student the current id is wrapped in a list of one, so batchCopy handles
        // both cases alike.
        return all ? window.ListedIds() : QStringList{window.CurrentId()};
    };
    AskVerify = [this](const QString& current) -> std::optional<std::pair<QString, bool>> {
        TSetStatusForm dialog(this);
        dialog.ZWComboBox1->addItems({Unverified, Verified});
        dialog.CheckBox1->setText(u"全部审核"_s);
        dialog.CheckBox1->setVisible(true);
        dialog.CurrentStatus = current;
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // The second value is the tick for all: button_checkClick then takes every listed student
        // instead of the current one.
        return std::pair{dialog.ZWComboBox1->currentText(), dialog.CheckBox1->isChecked()};
    };
    AskPrint = [] { return SelectOption2(u"打印多个学生资料列表"_s, u"打印单个学生登记表"_s, u"打印选择窗口"_s); };
    ShowPrint = [this](TSelectPrintTableForm& window) { records::ShowPrintWindow(window, *Query); };
    FormCreate();
    // Runs last, so what the hook changes on the window is not overwritten by the constructor or
    // FormCreate.
    if (StudentsFormSetUp())
        StudentsFormSetUp()(*this);
}

std::function<void(TStudentsForm&)>& StudentsFormSetUp()
{
    // A static inside the function is created on the first call, so code that registers during
    // program start finds it ready whatever the order of initialisation. An empty function means
    // no hook, which the constructor tests before calling.
    static std::function<void(TStudentsForm&)> setUp;
    return setUp;
}

TStudentsForm::~TStudentsForm()
{
    // The callback captures this window. It is cleared before the members go, so a state change
    // during the rest of the destruction cannot reach DSStateChange on a half-destroyed window.
    DS->OnStateChange = nullptr;
    delete classPicker_;
}

void TStudentsForm::FormCreate()
{
    if (FitToMainClient(*this))
        layoutPanels();
    TZWDForm::FormCreate();
    AutoStudentId = SettingIsYes(u"学生学号"_s);
    Query->UpDateTable = true;
    // New and editable rows are tied to the unverified state; ActiveStatus switches on the list's
    // status lock that works with this value.
    Query->SetStatusEditValue(Unverified);
    Query->ActiveStatus = true;
    QyFieldName->SetDatabaseName(db::MainDatabaseName);
    QyYearClass->SetDatabaseName(db::MainDatabaseName);
    QyPrint->SetDatabaseName(db::MainDatabaseName);
    DBGrid1->LayoutTable = u"SYS_STUDENTS_DBGRID_TABLE"_s;
    DBGrid1->LayoutUserId = CurrentUserId;
    DBGrid1->LayoutDatabase = db::MainDatabaseName;
    DBGrid1->LayoutFormName = SchoolYearId;
    DBGrid1->SetSaveColumnOrder(true);
    FindFormDialog->Caption = u"学生资料"_s;
    PickStudentFindValues(*FindFormDialog);
    // While Loading is set, ZWTreeViewChange just notes the node and returns. Building the tree
    // and choosing a node in FormShow therefore do not reload the layout or open the list;
    // FormShow does that once at its end.
    list_->Loading = true;
    records::PrepareTree(*ZWTreeView, records::YearClassTree(), db::MainDatabaseName);
    ZWTreeView->OnExpanding = [this](QTreeWidgetItem* node) { ZWTreeViewExpanding(node); };
    ZWTreeView->OnChange = [this](QTreeWidgetItem* node) { ZWTreeViewChange(node); };
}

void TStudentsForm::FormShow()
{
    TZWDForm::FormShow();
    ZWChild->GetRights(u"学生资料管理"_s, u"学年班级录入编辑"_s, YearClassRights, CurrentUserId);
    list_->BuildRules(false, false);
    // The insert rules are built once for the starting node already; BeforeInsert builds them
    // again for the node chosen at that moment.
    prepareInsert();
    // These follow the add right of the students window. The right on school years and classes is
    // a separate one, held in YearClassRights and tested by yearClassRight when a menu item is
    // clicked.
    SpeedButton8->setEnabled(Rights.AddRight);
    for (QAction* item : {MenuItem1, MenuItem2, MenuItem3})
        item->setEnabled(Rights.AddRight);
    SpeedButton5->setEnabled(Rights.EditRight);
    SpeedButton6->setEnabled(Rights.EditRight);
    ShowToolButton(Button_Other, IsAdministrator);
    Button_Other->setVisible(IsAdministrator);
    // Clears Loading on each way out, also when a dialog or the opening of the list throws. Left
    // set, it would make later clicks in the tree note the node without switching the school
    // year's layout.
    struct EndLoading {
        records::RecordList& list;
        ~EndLoading() { list.Loading = false; }
    } endLoading{*list_};
    ZWTreeView->BuildRoot();
    ZWTreeView->setCurrentItem(ZWTreeView->topLevelItem(0));
    if (!treeHasOnlyRoot())
        if (const auto chosen = AskSchoolYear()) {
            if (QTreeWidgetItem* node = ZWTreeView->FindNodeByID(chosen->first))
                ZWTreeView->setCurrentItem(node);
            // The choice is taken over directly as well, because FindNodeByID may not find the
            // node in the tree and the change handler would then not run. The first three
            // characters of a code name its school year.
            SelectedNodeId = chosen->first;
            SelectedNodeName = chosen->second;
            SchoolYearId = SelectedNodeId.left(3);
        }
    LoadLayout();
    // A cancelled first find shows no rows and asks no sort order; the find line stays bare.
    const records::FindChoice choice = list_->AskFind();
    if (choice.Outcome == records::FindChoice::Cancelled) {
        list_->statement().FindPreset(list_->kind().NoRowsCondition, ZW3DLabel1->Caption());
        list_->statement().SetSort(u"STUDENTS_NAME"_s);
    } else {
        list_->statement().FindWhere(choice.WhereList, choice.ConditionText);
    }
    list_->Open();
    DSStateChange();
}

// Switches grid and list to the layout of SchoolYearId. The definitions in QyFieldName are brought
// up to date first, then the columns are arranged and the check rules rebuilt, so a caller sets
// SchoolYearId before calling.
void TStudentsForm::LoadLayout()
{
    // The columns on screen still belong to the previous school year. They are saved before
    // LayoutFormName changes, or they would be stored under the new year's name.
    DBGrid1->SaveLayoutNow();
    DBGrid1->LayoutFormName = SchoolYearId;
    DBGrid1->SetLayoutApplied(false);
    list_->SetSchoolYear(SchoolYearId);
    // Only a real school year gets a layout; without one the list shows the fixed columns.
    if (YearClassLevel(SchoolYearId) == 1 && SchoolYearId != YearClassRoot.left(3)) {
        list_->Seed();
    } else {
        QyFieldName->Close();
        QyFieldName->Open();
    }
    list_->Arrange();
    list_->Refresh();
    list_->BuildCheckRules(false);
}

bool TStudentsForm::treeHasOnlyRoot() const
{
    QTreeWidgetItem* root = ZWTreeView->topLevelItem(0);
    if (!root)
        return true;
    // A single child called "temp" is a placeholder for children not read yet, so the tree cannot
    // tell whether there are school years. The table is counted in that case.
    if (root->childCount() == 1 && root->child(0)->text(0) == u"temp"_s)
        return SelectNumber(db::MainDatabaseName,
                            u"SELECT COUNT(*) FROM ZW_YEAR_CLASS_TABLE WHERE PRIOR_ID = 'G001'"_s) == 0;
    return root->childCount() == 0;
}

QTreeWidgetItem* TStudentsForm::currentNode() const
{
    return ZWTreeView->currentItem();
}

int TStudentsForm::currentLevel() const
{
    return YearClassLevel(SelectedNodeId);
}

void TStudentsForm::ZWTreeViewChange(QTreeWidgetItem* node)
{
    if (!node) {
        SelectedNodeId = YearClassRoot;
        SelectedNodeName = u"学年班级"_s;
        // Here the root's code is kept whole, while the other paths cut a code to three
        // characters. Button_OtherClick therefore compares with two values to recognise that no
        // school year is chosen.
        SchoolYearId = YearClassRoot;
        SelectedClassName.clear();
        list_->ClearNode();
        return;
    }
    SelectedNodeId = ZWTreeView->GetNodeID(node);
    SelectedNodeName = ZWTreeView->GetNodeName(node);
    // Filled for a class (level 3) and empty for the root, a school year or a grade; requireClass
    // uses the empty name as its sign that no class is chosen.
    SelectedClassName = currentLevel() == 3 ? SelectedNodeName : QString();
    if (list_->Loading) {
        list_->SetNode(SelectedNodeId);
        return;
    }
    // Another school year: its layout, no find, the order asked again.
    if (SelectedNodeId.left(3) != SchoolYearId && SelectedNodeId != YearClassRoot) {
        SchoolYearId = SelectedNodeId.left(3);
        // Find and sort go before the new layout is loaded, since they may name text columns set
        // up for the previous school year. Moving between two classes of one year does not come
        // here: their first three characters are equal, and the find stays.
        list_->statement().FindAll();
        list_->statement().ClearSort();
        LoadLayout();
        list_->SetNode(SelectedNodeId);
        list_->Open(true);
        return;
    }
    list_->SetNode(SelectedNodeId);
}

void TStudentsForm::ZWTreeViewExpanding(QTreeWidgetItem* node)
{
    // The level of the opened node decides which queries read its children, so they are set anew
    // for each node that expands.
    records::SetNodeQueries(*ZWTreeView, records::YearClassTree(), records::ItemLevel(node));
}

// The rules of the next new row: the list's record id, stamps and number, then its class and
// its place in the class.
void TStudentsForm::prepareInsert()
{
    const TInsertDataArray& rules = list_->InsertRules;
    records::BuildInsertRules(list_->kind(), AutoStudentId, rules);
    TInsertData order;
    order.FieldName = u"STUDENTS_ORDER_ID"_s;
    order.Kind = u"C"_s;
    // The order number is the class's path followed by five digits, counted within this class
    // through Where. With the path 001002003 and 7 as the next number the new row gets
    // 00100200300007.
    order.Prefix = ClassOrderPath(db::Database::named(db::MainDatabaseName), SelectedNodeId);
    order.Digits = 5;
    order.Where = u"YEAR_CLASS_ID = "_s + SqlQuoted(SelectedNodeId);
    rules.push_back(order);
    TInsertData status;
    status.FieldName = u"STATUS"_s;
    status.Kind = u"A"_s;
    status.Value = Unverified;
    rules.push_back(status);
    // Copied from the status rule to take over its kind, a fixed value; the name and the value are
    // replaced below.
    TInsertData yearClass = status;
    yearClass.FieldName = u"YEAR_CLASS_ID"_s;
    yearClass.Value = SelectedNodeId;
    rules.push_back(yearClass);
}

bool TStudentsForm::requireClass()
{
    // Without any school year there is nothing to choose, so the dialog for adding one opens at
    // once. The answer is still false: the user starts the original action again afterwards.
    if (treeHasOnlyRoot()) {
        ShowWarningBox(FirstYearClasses);
        MenuItem1Click();
        return false;
    }
    if (SelectedClassName.isEmpty()) {
        ShowWarningBox(list_->kind().NoNodeMessage);
        return false;
    }
    return true;
}

// True means refused and already told, so the caller just returns. An empty key stands for a list
// without a current student.
bool TStudentsForm::refuseEmpty(const QString& message)
{
    if (!list_->CurrentKey().isEmpty())
        return false;
    ShowWarningBox(message);
    return true;
}

void TStudentsForm::button_addClick()
{
    if (!requireClass())
        return;
    OpenCard(records::CardMode::Add);
}

// The card opens on any student, to look at; the list's status lock refuses editing a
// verified one on the card.
void TStudentsForm::button_editClick()
{
    if (list_->CurrentKey().isEmpty())
        return;
    OpenCard(records::CardMode::Edit);
}

// Unlike the edit button, the double click opens the card on an empty list too, where the
// clerk may add the class's first student.
void TStudentsForm::DBGrid1DblClick()
{
    if (Query->Active())
        OpenCard(records::CardMode::Edit);
}

bool TStudentsForm::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested before the cast, which is valid for mouse events. Returning true
    // ends the event here, so the grid does not handle the double click as well.
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        DBGrid1DblClick();
        return true;
    }
    return TZWDForm::eventFilter(watched, event);
}

// The student card over the window's list, its rules shared; the list stands on the card's last
// row afterwards.
void TStudentsForm::OpenCard(records::CardMode mode)
{
    StudentCardOpening opening;
    opening.Students = Query;
    opening.Definitions = QyFieldName;
    opening.CheckRules = list_->CheckRules;
    opening.Rights = Rights;
    opening.SelectedClassName = SelectedClassName;
    // The card knows two ways of opening; whatever is not Add opens on the current row.
    opening.Adding = mode == records::CardMode::Add;
    ShowStudentCard(this, opening);
}

void TStudentsForm::button_deleteClick()
{
    if (list_->CurrentKey().isEmpty())
        return;
    // The lock is asked before DeleteCurrent, so a verified student is refused with the reason and
    // nothing is touched.
    if (const QString lock = StudentLockMessage(Query->FieldByName(u"STATUS"_s)->AsString(), true); !lock.isEmpty()) {
        ShowWarningBox(lock);
        return;
    }
    list_->DeleteCurrent();
}

void TStudentsForm::button_findClick()
{
    list_->Find();
}

// Common frame of the batches: resets the progress window, freezes the list's controls and gives
// the run a callback that is called with the rows passed so far. Both guards act in their
// destructors, so window and controls recover even if the run throws.
StudentBatchOutcome TStudentsForm::runWithProgress(
    const QString& caption, int rows, const std::function<StudentBatchOutcome(const StudentProgress&)>& run)
{
    ZWThread->Caption = caption;
    ZWThread->CanStop = true;
    ZWThread->SetMax(rows);
    ZWThread->SetPosition(0);
    // A batch of one row runs without the progress window. When Start does not succeed, shown is
    // false too, and the guard does not stop a window that was not started.
    const bool shown = rows > 1 && ZWThread->Start();
    struct Stop {
        TZWThread& progress;
        bool shown;
        ~Stop()
        {
            if (shown)
                progress.Stop();
        }
    } stop{*ZWThread, shown};
    // Declared after the stop guard, so the list's controls come back before the progress window
    // is stopped.
    const ControlsDisabled disabled(*Query);
    return run([this, shown](int passed) {
        ZWThread->SetPosition(passed);
        // False ends the batch, and comes back once the window is shown and a stop was requested;
        // without the window the run goes through to its end.
        return !(shown && ZWThread->StopRequested());
    });
}

void TStudentsForm::ReportBatch(const StudentBatchOutcome& outcome, const QString& doneText)
{
    // Callers pass an empty doneText where an ordinary end needs no message. If EndText then
    // returns nothing and no file was kept, no box appears.
    QString text = outcome.EndText(doneText, u"个学生"_s);
    if (!outcome.KeptFiles.isEmpty())
        text += u"\r\n以下文件未能删除："_s + outcome.KeptFiles.join(u"，"_s);
    if (!text.isEmpty())
        ShowWarningBox(text);
}

void TStudentsForm::button_saveClick()
{
    TZWDForm::button_saveClick();
    const int choice = AskBatch();
    // Copying brings students from another class, so it may start on an empty list; moving and
    // deleting need at least one student shown.
    if (choice != 3 && choice != 4 && refuseEmpty(NoStudents))
        return;
    // Moving a whole class and both copies depend on the chosen node being a class, for the copies
    // because it is their target. Moving one student (2) and deleting the listed ones (5) work
    // from any node.
    if ((choice == 1 || choice == 3 || choice == 4) && !requireClass())
        return;
    switch (choice) {
    case 1: return batchMove(true);
    case 2: return batchMove(false);
    case 3: return batchCopy(true, u"从选择的班级复制全部学生"_s);
    case 4: return batchCopy(false, u"从选择的班级复制一个学生"_s);
    case 5: return batchDelete();
    default: return;
    }
}

void TStudentsForm::batchMove(bool all)
{
    const std::optional<QString> target = PickClass();
    if (!target)
        return;
    if (*target == SelectedNodeId) {
        ShowWarningBox(u"移动源班和目标班是同一个班，不能移动"_s);
        return;
    }
    const QStringList ids = all ? list_->ListedKeys() : QStringList{list_->CurrentKey()};
    const StudentBatchOutcome outcome = runWithProgress(u"正在移动......"_s, int(ids.size()), [&](const auto& progress) {
        return MoveStudents(db::Database::named(db::MainDatabaseName), ids, *target, progress);
    });
    // Read again whatever the outcome: a run that was stopped or ended by an error may already
    // have committed some chunks.
    list_->Reopen();
    ReportBatch(outcome, all ? u"学生批移动完成"_s : QString());
}

void TStudentsForm::batchCopy(bool all, const QString& caption)
{
    const std::optional<QStringList> sources = PickCopySource(all, caption);
    if (!sources || sources->isEmpty())
        return;
    const StudentBatchOutcome outcome =
        runWithProgress(u"正在复制......"_s, int(sources->size()), [&](const auto& progress) {
            db::Database& database = db::Database::named(db::MainDatabaseName);
            // Taken once before the copy, so the rows of one batch share the time. CopyStudents
            // tells their record ids apart by a running number, while CopyStudent needs none for
            // its single row.
            const QDateTime now = QDateTime::currentDateTime();
            return all ? CopyStudents(database, *sources, SelectedNodeId, now, progress)
                       : CopyStudent(database, sources->value(0), SelectedNodeId, now);
        });
    list_->Reopen();
    ReportBatch(outcome, all ? u"复制完成"_s : QString());
}

void TStudentsForm::batchDelete()
{
    if (!ShowQuestionBox(u"学生资料删除时，学生的电子文件和学生考试成绩记录也同时被删除，是否开始删除"_s))
        return;
    // Verified students are not sorted out here; DeleteStudents refuses them one by one, and the
    // report tells the outcome.
    const QStringList ids = list_->ListedKeys();
    // The progress window is shared by the batches, so its kind is set for deleting here and put
    // back to crCopy after the run.
    ZWThread->Kind = crDelete;
    const StudentBatchOutcome outcome = runWithProgress(u"正在删除....."_s, int(ids.size()), [&](const auto& progress) {
        return DeleteStudents(db::Database::named(db::MainDatabaseName), ids, progress);
    });
    ZWThread->Kind = crCopy;
    list_->Reopen();
    ReportBatch(outcome, u"学生资料删除完成"_s);
}

void TStudentsForm::button_cancelClick()
{
    if (requireClass())
        OpenExcelImport();
}

// Verification follows the verify right; rows already in the chosen state keep their verifier.
void TStudentsForm::button_checkClick()
{
    if (list_->CurrentKey().isEmpty())
        return;
    // An administrator may verify without the right. DSStateChange enables the button by the same
    // condition, so a change to one belongs in the other.
    if (!Rights.VerifyRight && !IsAdministrator) {
        ShowWarningBox(u"您没有审核权限"_s);
        return;
    }
    const auto choice = AskVerify(Query->FieldByName(u"STATUS"_s)->AsString());
    if (!choice)
        return;
    const QStringList ids = choice->second ? list_->ListedKeys() : QStringList{list_->CurrentKey()};
    // Reopening the list loses the current row, so its key is kept and located again below.
    const QString current = list_->CurrentKey();
    const StudentBatchOutcome outcome = runWithProgress(u"正在审核......"_s, int(ids.size()), [&](const auto& progress) {
        return VerifyStudents(db::Database::named(db::MainDatabaseName), ids, choice->first, progress);
    });
    list_->Reopen();
    Query->Locate(u"STUDENTS_RECORD_ID"_s, current);
    ReportBatch(outcome, {});
}

TPrintFieldsArray TStudentsForm::RegistrationPrintFields() const
{
    // A copy, so the two extra rows do not enter the list's own fields.
    TPrintFieldsArray fields = list_->lists().MasterDetailPrintFields;
    // The note and the photo follow the layout's rows, before the stamps.
    const size_t after = size_t(std::max<qsizetype>(0, qsizetype(list_->kind().Leading.size())));
    // The search starts behind the leading fields and stops at the first empty name, at
    // CREATE_NAME or at the end of the list.
    size_t at = after;
    while (at < fields.size() && !fields[at].FieldName.isEmpty() && fields[at].FieldName != u"CREATE_NAME"_s)
        ++at;
    // Both rows go in at the same index, so the one inserted last stands first. With at = 20 the
    // photo lands on 20, then the note takes 20 and pushes the photo to 21.
    fields.insert(fields.begin() + qsizetype(at), {u"STUDENTS_PHOTO"_s, u"学生照片"_s, u"M"_s, true, false});
    fields.insert(fields.begin() + qsizetype(at), {u"STUDENTS_NOTE"_s, u"学生附注"_s, u"M"_s, true, false});
    // Brings the list to its fixed length again after the two insertions: entries past that size
    // are cut off, and a shorter list is filled with blank ones.
    fields.resize(size_t(list_->kind().MasterDetailListSize));
    return fields;
}

// Puts the current student with photo and note into the print buffer. False means no current
// student, a photo that could not be opened or a failed Fill; button_printClick then hands over
// the list itself instead of the buffer.
bool TStudentsForm::FillRegistrationRow()
{
    if (list_->CurrentKey().isEmpty())
        return false;
    const QString id = list_->CurrentKey();
    QMap<QString, QByteArray> pictures;
    // The column holds the file extension with its dot, and upper case makes ".jpg" and ".JPG"
    // equal.
    const QString extension = Query->FieldByName(u"STUDENTS_PICTURE"_s)->AsString().toUpper();
    // Only the three picture kinds print; another extension prints without photo, its file
    // never opened.
    if (extension == u".BMP"_s || extension == u".JPG"_s || extension == u".JPEG"_s) {
        QFile photo(attachments::StoredPath(id));
        if (!photo.open(QIODevice::ReadOnly)) {
            ShowWarningBox(u"图形文件装载过程发生错误"_s);
            return false;
        }
        pictures.insert(u"STUDENTS_PHOTO"_s, photo.readAll());
    }
    const QString note = SelectValue(db::MainDatabaseName,
                                     u"SELECT STUDENTS_NOTE FROM ZW_STUDENTS_NOTE_TABLE WHERE STUDENTS_RECORD_ID = :ID"_s,
                                     {{u"ID"_s, id}});
    return printBuffer_->Fill(*Query, {{u"STUDENTS_NOTE"_s, note}}, pictures);
}

void TStudentsForm::button_printClick()
{
    const int choice = AskPrint();
    if (choice != 1 && choice != 2)
        return;
    // Declared before the print window and so destroyed after it: the buffer is emptied once the
    // window that reads it is gone, also when printing throws.
    struct ClearBuffer {
        records::PrintBuffer& buffer;
        ~ClearBuffer() { buffer.Clear(); }
    } clear{*printBuffer_};
    TSelectPrintTableForm window(this);
    if (choice == 1) {
        list_->HandPrint(window, Rights);
    } else {
        const bool filled = FillRegistrationRow();
        // A copy again, as its print fields are replaced for this one form.
        records::FieldLists lists = list_->lists();
        lists.PrintFields = RegistrationPrintFields();
        records::PrintRequest request = records::StudentRegistrationPrintRequest();
        // The master data is bound to the buffer when it holds the row; otherwise the request
        // keeps its own binding and Query is handed over below.
        if (filled)
            request.MasterBinding = u"M,StudentsForm.QyPrint"_s;
        records::HandTo(window, request, lists, filled ? QyPrint : static_cast<db::DataSet*>(Query), Rights);
    }
    ShowPrint(window);
}

void TStudentsForm::Button_OtherClick()
{
    if (SchoolYearId == YearClassRoot || SchoolYearId == u"G00"_s) {
        ShowWarningBox(u"必须先选择一个学年"_s);
        return;
    }
    OpenDesigner();
}

// Only a real change of the school year's layout re-lays the list and resets the users' grids.
void TStudentsForm::OpenDesigner()
{
    if (ShowStudentsDesigner(this, SchoolYearId))
        list_->AfterLayoutChange(true);
}

void TStudentsForm::OpenExcelImport() { ShowStudentImport(this, *Query, SelectedNodeId, SelectedClassName); }

void TStudentsForm::OpenTeachingTeachers()
{
    if (refuseEmpty(u"没有学生记录,不能有授课教师资料"_s))
        return;
    // Created at the first use and kept for later openings. The window owns it and lends the
    // pointer to ShowClassTeachers.
    if (!teacherPicker_)
        teacherPicker_ = std::make_unique<TSelectEmployeeForm>();
    // The button stays disabled until the window is closed, so a second click cannot open another
    // one over it. The other record buttons do the same.
    ui::whileDisabled(SpeedButton1, [this] { ShowClassTeachers(this, *Query, Rights, teacherPicker_.get()); });
}

void TStudentsForm::OpenStudentPictures()
{
    if (!refuseEmpty(u"没有学生记录,不能有学生图片资料"_s))
        ui::whileDisabled(SpeedButton5,
                          [this] { ShowStudentAttachments(this, *Query, StudentAttachments::Pictures, Rights); });
}

void TStudentsForm::OpenStudentDocuments()
{
    if (!refuseEmpty(u"没有学生记录,不能有学生电子文档"_s))
        ui::whileDisabled(SpeedButton6,
                          [this] { ShowStudentAttachments(this, *Query, StudentAttachments::Documents, Rights); });
}

std::function<void(TStudentsForm&)>& StudentScoresOpener()
{
    // Empty until the score windows register; OpenScores tests it first, because calling an empty
    // std::function throws.
    static std::function<void(TStudentsForm&)> opener;
    return opener;
}

// The score windows sit above this library: they register their opening.
void TStudentsForm::OpenScores()
{
    if (refuseEmpty(u"没有学生资料,不能有学生考试成绩资料"_s))
        return;
    if (!StudentScoresOpener()) {
        ShowWarningBox(NotInProgram);
        return;
    }
    ui::whileDisabled(SpeedButton9, [this] { StudentScoresOpener()(*this); });
}

void TStudentsForm::SpeedButton2Click()
{
    if (refuseEmpty(u"没有学生记录,不能有学生班级资料"_s))
        return;
    ui::whileDisabled(SpeedButton2, [&] {
        TClassNoteForm note(this);
        note.OwnerDataSet = Query;
        note.Rights = Rights;
        // The third argument chooses the kind: false opens the class's documents, true its
        // pictures. Both callbacks use this window's Query, so they work on the student shown
        // here.
        note.OpenClassDocuments = [this] { ShowClassAttachments(this, *Query, false, Rights); };
        note.OpenClassPictures = [this] { ShowClassAttachments(this, *Query, true, Rights); };
        note.ShowModal();
    });
}

void TStudentsForm::SpeedButton7Click()
{
    if (refuseEmpty(u"没有学生记录,不能有学生附注资料"_s))
        return;
    ui::whileDisabled(SpeedButton7, [&] {
        TSetStudentsNoteForm note(this);
        note.OwnerDataSet = Query;
        note.Rights = Rights;
        note.ShowModal();
    });
}

bool TStudentsForm::yearClassRight()
{
    // The add right on school years and classes covers adding, renaming and deleting alike.
    if (YearClassRights.AddRight || IsAdministrator)
        return true;
    ShowWarningBox(YearClassRightMissing);
    return false;
}

void TStudentsForm::MenuItem1Click()
{
    if (!yearClassRight())
        return;
    // The level of the chosen node decides whether it may take a child; an empty text means yes.
    if (const QString refusal = AddChildRefusal(currentLevel()); !refusal.isEmpty()) {
        ShowWarningBox(refusal);
        return;
    }
    showYearClassDialog(false);
}

void TStudentsForm::MenuItem2Click()
{
    if (!yearClassRight())
        return;
    // Without a node SelectedNodeId holds the root's code as well, so this test comes first and
    // gives its own message.
    if (!currentNode()) {
        ShowWarningBox(u"必须选择一个学年班级(节点)"_s);
        return;
    }
    if (SelectedNodeId == YearClassRoot) {
        ShowWarningBox(u"当前节点不是学年班级(节点)"_s);
        return;
    }
    showYearClassDialog(true);
}

// Adds a child of the chosen node, or renames it; the list's class names follow.
void TStudentsForm::showYearClassDialog(bool edit)
{
    TYearClassForm dialog(this);
    dialog.AddMode = !edit;
    dialog.EditMode = edit;
    dialog.TreeView = ZWTreeView;
    dialog.NodeLevel = currentLevel();
    dialog.NodeId = SelectedNodeId;
    // yearClassRight has already passed in both callers, so the dialog gets the rights without
    // asking again.
    dialog.Rights.AddRight = true;
    dialog.Rights.EditRight = true;
    dialog.ShowModal();
    // New classes under a grade, or a renamed class, show their names in the list.
    if (currentLevel() == (edit ? 3 : 2))
        reopenYearClasses();
}

void TStudentsForm::reopenYearClasses()
{
    const ControlsDisabled disabled(*Query);
    // The list takes its class names from this set, so it is read again before the list is
    // reopened.
    QyYearClass->Close();
    QyYearClass->Open();
    list_->Reopen();
}

// A node with children or students is refused; otherwise it goes with what hangs on its code.
void TStudentsForm::MenuItem3Click()
{
    if (!yearClassRight())
        return;
    QTreeWidgetItem* node = currentNode();
    // Without a node the id is empty rather than the root's code. The node is used untested
    // further down, so YearClassDeletionRefusal has to refuse the empty id.
    const QString id = node ? SelectedNodeId : QString();
    const bool hasChildren = node && node->childCount() > 0;
    db::Database& database = db::Database::named(db::MainDatabaseName);
    if (const QString refusal = YearClassDeletionRefusal(database, id, hasChildren); !refusal.isEmpty()) {
        ShowWarningBox(refusal);
        return;
    }
    if (!ShowQuestionBox(u"是否删除学年班级："_s + node->text(0)))
        return;
    try {
        DeleteYearClass(database, id);
    } catch (const records::CascadeError& error) {
        // A failed deletion ends here with list and tree unchanged.
        ShowWarningBox(error.message());
        return;
    }
    reopenYearClasses();
    // A picker built earlier would still show the deleted class.
    if (classPicker_)
        classPicker_->ClearTree();
    // The node goes last, once its rows are deleted, so the tree does not lose a class that is
    // still stored.
    ZWTreeView->DeleteNode(node, false);
}

void TStudentsForm::DSStateChange()
{
    // A closed list counts as browsing, so the buttons are not blocked while no student is being
    // edited.
    const bool browsing = Query->State() == db::DataSetState::Browse || !Query->Active();
    for (QPushButton* button : {SpeedButton1, SpeedButton2, SpeedButton7, SpeedButton9})
        button->setEnabled(browsing);
    SpeedButton5->setEnabled(browsing && Rights.EditRight);
    SpeedButton6->setEnabled(browsing && Rights.EditRight);
    // Batch work and import follow the add button's state instead of testing rights and list state
    // again.
    button_save->setEnabled(button_add->isEnabled());
    button_cancel->setEnabled(button_add->isEnabled());
    button_check->setEnabled(browsing && (Rights.VerifyRight || IsAdministrator));
}

void TStudentsForm::layoutPanels()
{
    const int width = this->width();
    // The bar holds fourteen buttons: it takes the window's width.
    CoolBar1->resize(width, CoolBar1->height());
    ToolBar1->resize(width, ToolBar1->height());
    const int height = this->height() - Panel1->y();
    Panel1->setGeometry(0, Panel1->y(), width, height);
    ZWTreeView->setGeometry(0, 0, TreeWidth, height - 32);
    SpeedButton8->setGeometry(0, height - 30, TreeWidth, 28);
    Panel4->setGeometry(TreeWidth + 2, 0, width - TreeWidth - 2, height);
    // The grid gets the height left by the title and both button rows: of 600 pixels, 600 - 24 -
    // 64 = 512.
    const int gridHeight = height - CaptionHeight - 2 * ButtonRowHeight;
    ZW3DLabel1->setGeometry(5, 2, Panel4->width() - 10, CaptionHeight - 4);
    PanelShow->setGeometry(0, CaptionHeight, Panel4->width(), gridHeight);
    DBGrid1->setGeometry(0, CaptionHeight, Panel4->width(), gridHeight);
    Panel6->setGeometry(0, CaptionHeight + gridHeight, Panel4->width(), ButtonRowHeight);
    Panel7->setGeometry(0, CaptionHeight + gridHeight + ButtonRowHeight, Panel4->width(), ButtonRowHeight);
    // The rows of buttons stay centred.
    const std::pair<QWidget*, std::vector<QPushButton*>> rows[] = {
        {Panel6, {SpeedButton2, SpeedButton1}}, {Panel7, {SpeedButton7, SpeedButton5, SpeedButton6, SpeedButton9}}};
    for (const auto& [panel, buttons] : rows) {
        // The last button has no gap behind it, hence the 4 less: four buttons take 460 pixels,
        // two take 228.
        const int used = int(buttons.size()) * 116 - 4;
        // Adding 1 rounds an odd remainder up: in a panel of 801 pixels the four buttons start at
        // (801 - 460 + 1) / 2 = 171.
        const int left = (panel->width() - used + 1) / 2;
        for (size_t i = 0; i < buttons.size(); ++i)
            buttons[i]->move(left + int(i) * 116, buttons[i]->y());
    }
}

void TStudentsForm::resizeEvent(QResizeEvent* event)
{
    TZWDForm::resizeEvent(event);
    layoutPanels();
}

TStudentsForm* OpenStudentsForm(QWidget* owner)
{
    return new TStudentsForm(owner);
}
