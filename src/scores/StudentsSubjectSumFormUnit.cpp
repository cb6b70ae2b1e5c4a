// The score statistics window.
#include "StudentsSubjectSumFormUnit.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/FindFormDialogUnit.h"
#include "framework/forms/ZWFormFunUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "platform/ui/WhileDisabled.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "records/layout/Catalogues.h"
#include "records/lists/CodeTree.h"
#include "records/lists/OwnerSteps.h"
#include "records/lists/PrintRequest.h"
#include "scores/SelectStudentsSubjectPictureFormUnit.h"
#include "students/SelectStudentsYearRootFormUnit.h"
#include "students/ShowStudentsFormUnit.h"

using namespace Qt::StringLiterals;

namespace {

// Shows exam scores as two views of one tree node and one find condition: the detail records from
// Query in DBGrid2, and the averages from QySum in DBGrid1. A node change or a find updates
// Statements, and openView then runs the statement of whichever view is checked. The node's school
// year decides the columns, so BuildColumns has to run before another year is queried. While
// FirstQueryPending is set, node changes are recorded but open no query; showView clears it.
// Printing works on the checked view, the student card and the attachments on the current detail
// record.
constexpr int TreeWidth = 220;
constexpr int CaptionHeight = 24;
constexpr int BarHeight = 34;
const QString LayoutTable = u"SYS_STUDENTS_SUBJECT_SUM_TABLE"_s;

void keepUserLayout(TZWNDBGrid& grid, const QString& formName)
{
    // This name only holds until BuildColumns replaces it with one for the school year.
    grid.LayoutFormName = formName;
    grid.LayoutTable = LayoutTable;
    grid.LayoutUserId = CurrentUserId;
    grid.LayoutDatabase = db::MainDatabaseName;
    grid.SetSaveColumnOrder(true);
}

TZWNDBGrid* makeGrid(QWidget* parent, const char* name, db::DataSource* source)
{
    // Both grids take the same rectangle, because showView makes just one of them visible at a
    // time.
    auto* grid = ui::placed<TZWNDBGrid>(parent, name, {0, CaptionHeight, 538, 356});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->SetDataSource(source);
    return grid;
}

} // namespace

TStudentsSubjectSumForm::TStudentsSubjectSumForm(QWidget* owner) : TZWDForm(owner)
{
    setObjectName(u"StudentsSubjectSumForm"_s);
    ProgramGroupName = u"学生资料管理"_s;
    ProgramName = u"学生成绩统计查询"_s;
    button_find->setText(u"查找F10"_s);
    button_print->setText(u"打印F11"_s);
    button_close->setText(u"关闭F12"_s);
    for (QToolButton* button : {button_add, button_edit, button_delete, button_save, button_cancel, button_check,
                                Button_Other})
        ShowToolButton(button, false);

    QySum = new TZWQuery(this);
    QySum->setObjectName(u"QySum"_s);
    QySum->SetCachedUpdates(true);
    DSSum = new TZWDataSource(this);
    DSSum->SetDataSet(QySum);
    QyStudentsField = new TZWQuery(this);
    QyStudentsField->setObjectName(u"QyStudentsField"_s);

    ZWTreeView = ui::placed<TZWTreeView>(Panel1, "ZWTreeView", {0, 0, TreeWidth, 448});
    Panel4 = ui::placed<QWidget>(Panel1, "Panel4", {TreeWidth + 2, 0, 538, 448});
    ZW3DLabel1 = ui::placed<TZW3DLabel>(Panel4, "ZW3DLabel1", {5, 2, 528, CaptionHeight - 4});
    ZW3DLabel1->SetAlignment(taCenter);
    DBGrid1 = makeGrid(Panel4, "DBGrid1", DSSum);
    DBGrid2 = makeGrid(Panel4, "DBGrid2", DS);
    keepUserLayout(*DBGrid1, u"StudentsSubjectSum1"_s);
    keepUserLayout(*DBGrid2, u"StudentsSubjectSum2"_s);
    // The details come first, in step with RadioButton3 being checked below.
    DBGrid1->hide();

    Panel6 = ui::placed<QWidget>(Panel4, "Panel6", {0, 380, 538, BarHeight});
    const struct {
        QPushButton** button;
        const char* name;
        const char16_t* caption;
    } buttons[] = {{&SpeedButton3, "SpeedButton3", u"学生考试电子文档"},
                   {&SpeedButton2, "SpeedButton2", u"学生考试电子图片"},
                   {&SpeedButton1, "SpeedButton1", u"学生资料"}};
    int index = 0;
    // The buttons start at x 0, 136 and 272, each 132 wide with a gap of 4. layoutPanels later
    // centres them but keeps their y.
    for (const auto& [button, name, caption] : buttons) {
        *button = ui::placed<QPushButton>(Panel6, name, {index++ * 136, 4, 132, 26});
        (*button)->setText(QString::fromUtf16(caption));
    }
    ui::connectGuarded(SpeedButton1, &QPushButton::clicked, this, &TStudentsSubjectSumForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QPushButton::clicked, this, &TStudentsSubjectSumForm::SpeedButton2Click);
    ui::connectGuarded(SpeedButton3, &QPushButton::clicked, this, &TStudentsSubjectSumForm::SpeedButton3Click);

    Panel5 = ui::placed<QWidget>(Panel4, "Panel5", {0, 414, 538, BarHeight});
    RadioButton3 = ui::placed<QRadioButton>(Panel5, "RadioButton3", {0, 6, 180, 22});
    RadioButton3->setText(u"学生考试成绩明细"_s);
    RadioButton3->setChecked(true);
    RadioButton4 = ui::placed<QRadioButton>(Panel5, "RadioButton4", {190, 6, 220, 22});
    RadioButton4->setText(u"学生考试成绩平均分统计"_s);
    ui::connectGuarded(RadioButton3, &QRadioButton::clicked, this, &TStudentsSubjectSumForm::RadioButton3Click);
    ui::connectGuarded(RadioButton4, &QRadioButton::clicked, this, &TStudentsSubjectSumForm::RadioButton4Click);

    FindFormDialog = new TFindFormDialog(this);
    // The dialogs are called through these members. An empty string from AskSchoolYear means that
    // no year was chosen, and FormShow relies on that.
    AskSchoolYear = [this] {
        TSelectStudentsYearRootForm picker(this);
        return picker.exec() == QDialog::Accepted ? picker.ChosenId : QString();
    };
    AskFind = [this] { return records::RunFindDialog(*FindFormDialog); };
    AskSort = &records::RunSortDialog;
    ShowPrint = [this](TSelectPrintTableForm& window) {
        ForceForegroundFocus(&window);
        window.exec();
    };
    // Has to come last, since it uses the tree, the panels and the find dialog made above. Called
    // from a constructor, it runs this class's version even for a derived window.
    FormCreate();
}

void TStudentsSubjectSumForm::FormCreate()
{
    FitToMainClient(*this);
    TZWDForm::FormCreate();
    setWindowTitle(u"学生成绩统计查询窗口"_s);
    QyStudentsField->SetDatabaseName(db::MainDatabaseName);
    FindFormDialog->Caption = u"学生成绩"_s;
    // Offers "全部数据": without it a clerk must make up a condition to see every record.
    FindFormDialog->AllDataSql = u"SELECT * FROM ZW_STUDENTS_SUBJECT_TABLE"_s;
    ZW3DLabel1->SetCaption(u"查找条件："_s);
    records::PrepareTree(*ZWTreeView, records::YearClassTree(), db::MainDatabaseName);
    // The queries depend on the level of the node being opened, so they are set again at each
    // expansion.
    ZWTreeView->OnExpanding = [this](QTreeWidgetItem* node) {
        records::SetNodeQueries(*ZWTreeView, records::YearClassTree(), records::ItemLevel(node));
    };
    ZWTreeView->OnChange = [this](QTreeWidgetItem* node) { ZWTreeViewChange(node); };
    layoutPanels();
}

void TStudentsSubjectSumForm::FormShow()
{
    // The steps below depend on their order: the node gives the school year, the year gives the
    // columns, and the find dialog needs the columns as its fields before it is asked.
    TZWDForm::FormShow();
    SetupQuery(QySum);
    ZWTreeView->BuildRoot();
    if (QTreeWidgetItem* root = ZWTreeView->topLevelItem(0)) {
        // The root is selected before the year is asked, so a cancelled picker or a year not found
        // in the tree leaves a valid node selected.
        ZWTreeView->setCurrentItem(root);
        const QString year = AskSchoolYear();
        if (QTreeWidgetItem* node = year.isEmpty() ? nullptr : ZWTreeView->FindNodeByID(year))
            ZWTreeView->setCurrentItem(node);
    }
    SpeedButton3->setEnabled(Rights.EditRight);
    SpeedButton2->setEnabled(Rights.EditRight);
    // Needed even after the selection above: the tree handler builds columns only when the first
    // three characters of the node id change, which need not have happened yet.
    BuildColumns();
    const records::FindChoice choice = AskFind();
    applyFind(choice);
    // Nothing is shown until the next find, so the details ask no order.
    if (choice.Outcome == records::FindChoice::Cancelled)
        Statements.Details.KeepDefaultSort();
    OpenScoreDetail();
}

void TStudentsSubjectSumForm::applyFind(const records::FindChoice& choice)
{
    // Find must run first, because the caption is read back from the statement it has just
    // updated.
    Statements.Find(choice);
    ZW3DLabel1->SetCaption(Statements.Details.FindCaption());
}

QString TStudentsSubjectSumForm::schoolYear() const { return scores::SchoolYearOfNode(SelectedNodeId()); }

void TStudentsSubjectSumForm::BuildColumns()
{
    // The layouts are saved while the grids still carry the old year's names. After the renaming
    // below, the old columns' layout would be stored under the new year.
    DBGrid1->SaveLayoutNow();
    DBGrid2->SaveLayoutNow();
    const QString year = schoolYear();
    db::Database& database = db::Database::named(db::MainDatabaseName);
    // Seeding comes before the definitions are read, so that a year without a layout of its own
    // gets one in time.
    scores::SeedYearLayouts(database, year);
    // A node without a school year uses the definitions under G00; its grids are then named G001
    // for the averages and G002 for the details.
    const QString key = year.isEmpty() ? u"G00"_s : year;
    DBGrid1->LayoutFormName = key + u"1"_s;
    DBGrid2->LayoutFormName = key + u"2"_s;
    // The grids now go by other names, so the layout applied under the old ones no longer counts.
    DBGrid1->SetLayoutApplied(false);
    DBGrid2->SetLayoutApplied(false);
    QyStudentsField->CloseQuery();
    // This query stays open after the method, since SpeedButton1Click passes it to the student
    // card.
    QyStudentsField->SQL() = QStringList{u"SELECT * FROM SYS_STUDENTS_FIELD_TABLE WHERE YEAR_CLASS_ID = "_s + SqlQuoted(key) +
                                         u" ORDER BY FIELD_ORDER"_s};
    QyStudentsField->OpenQuery();
    const records::FieldDefinitions students(database, records::StudentCatalogue(), key);
    // A field without a definition in this year gets an empty caption.
    const auto caption = [&](const QString& name) {
        const auto row = students.Row(name);
        return row ? row->DisplayName : QString();
    };
    const auto scoreRows = records::FieldDefinitions(database, records::ScoreCatalogue(), key).Read();
    Columns = scores::BuildScoreColumns(scoreRows, {caption(u"STUDENTS_ID"_s), caption(u"STUDENTS_NAME"_s)});
    // The statement, the queries, the grids and the find dialog all take their fields from the
    // same Columns. Updating just some of them would leave a grid or a condition naming fields
    // that the query does not return.
    Statements.SetDetailColumns(Columns.DetailColumns);
    Query->SetFieldsData(Columns.DetailFields);
    QySum->SetFieldsData(Columns.AverageFields);
    DBGrid2->SetFieldsData(Columns.DetailFields);
    DBGrid1->SetFieldsData(Columns.AverageFields);
    FindFormDialog->SetFieldsData(Columns.DetailFields);
}

void TStudentsSubjectSumForm::ZWTreeViewChange(QTreeWidgetItem* node)
{
    if (!node) {
        Query->CloseQuery();
        Statements.ClearNode();
        return;
    }
    // Read before SetNode, which changes the selected id; afterwards the old and the new year
    // could no longer be compared.
    const QString previous = SelectedNodeId();
    Statements.SetNode(ZWTreeView->GetNodeID(node));
    // Another school year (or between a year and the root): its layouts, its orders.
    if (previous.left(3) != SelectedNodeId().left(3)) {
        // An order chosen for the old year may name a column the new year lacks. Clearing it also
        // makes openView ask again.
        Statements.ClearSorts();
        BuildColumns();
    }
    if (FirstQueryPending)
        return;
    // Both are called, but openView returns at once for the view that is not checked, so one query
    // runs at most.
    OpenScoreDetail();
    OpenClassAverages();
}

void TStudentsSubjectSumForm::showView(bool details)
{
    FirstQueryPending = false;
    DBGrid2->setVisible(details);
    DBGrid1->setVisible(!details);
    // These buttons act on the current detail record, so they go away with the details.
    Panel6->setVisible(details);
}

void TStudentsSubjectSumForm::OpenScoreDetail() { openView(true); }
void TStudentsSubjectSumForm::OpenClassAverages() { openView(false); }

// A view is queried again only when its statement changed (another node), its order was
// cleared or it is closed.
void TStudentsSubjectSumForm::openView(bool details)
{
    // The unchecked view keeps its old query. Its statement is compared when its button is
    // clicked, so a node change made in the meantime is picked up then.
    if (!(details ? RadioButton3 : RadioButton4)->isChecked())
        return;
    showView(details);
    TZWQuery& query = details ? *Query : *QySum;
    records::ListStatement& statement = details ? Statements.Details : Statements.Averages;
    // Switching to the averages and back on the same node finds the same text and a chosen order,
    // so the open records stay and no order is asked. The lines are joined without a separator
    // because the statement is stored below as a single line.
    if (query.Active() && statement.SortChosen() && query.SQL().join(QString()) == statement.Sql())
        return;
    // The order is settled before Sql is read again, so that the query runs with it.
    chooseOrder(statement, details);
    query.CloseQuery();
    query.SQL() = QStringList{statement.Sql()};
    query.OpenQuery();
}

// The order is asked for a year, grade or class; the root, which shows nothing, takes the
// default one.
void TStudentsSubjectSumForm::chooseOrder(records::ListStatement& statement, bool details)
{
    if (statement.ListsNothing())
        statement.KeepDefaultSort();
    else if (details)
        statement.ChooseSort(Columns.DetailSortCaptions, Columns.DetailSortFields, AskSort);
    else
        statement.ChooseSort(Columns.AverageSortCaptions, Columns.AverageSortFields, AskSort);
}

void TStudentsSubjectSumForm::RadioButton3Click() { OpenScoreDetail(); }
void TStudentsSubjectSumForm::RadioButton4Click() { OpenClassAverages(); }

void TStudentsSubjectSumForm::button_findClick()
{
    const records::FindChoice choice = AskFind();
    // Cancelling leaves the condition, the orders and the open records as they were.
    if (choice.Outcome == records::FindChoice::Cancelled)
        return;
    applyFind(choice);
    // Clears the orders of both views, so the checked one asks now and the other when it is next
    // shown, even if the condition is the same as before.
    Statements.ClearSorts();
    OpenScoreDetail();
    OpenClassAverages();
}

// Each view prints and exports what it shows: the records, or the class averages.
void TStudentsSubjectSumForm::button_printClick()
{
    const bool details = RadioButton3->isChecked();
    TZWQuery& shown = details ? *Query : *QySum;
    TSelectPrintTableForm window(this);
    window.PrintIndex = details ? u"StudentsSubjectSumForm1"_s : u"StudentsSubjectSumForm2"_s;
    window.TemplateKind = 1;
    window.SingleTableCaption = details ? u"设置学生考试成绩明细报表(报表模版)"_s : u"设置学生考试成绩平均分统计报表(报表模版)"_s;
    // Set before ExcelFields below, which is derived from it.
    window.MasterFields = details ? Columns.DetailPrintFields : Columns.AveragePrintFields;
    window.MasterDataSet.clear();
    window.DetailDataSet.clear();
    window.TemplateTable.clear();
    window.TemplateFolder = DataDir;
    window.BookmarkDataSet = &shown;
    window.ExcelID = true;
    window.ExcelFields = scores::ExportFields(window.MasterFields);
    window.Rights = Rights;
    window.ZWExcel->DataSet = &shown;
    window.ZWExcel->ReportName = details ? u"学生考试成绩明细报表"_s : u"学生考试成绩平均分统计报表"_s;
    window.Button_Excel->setEnabled(true);
    // The guard lasts until the method ends, so the controls of the shown query stay disabled
    // while the print window is open and come back even if it throws.
    const records::ControlsDisabled disabled(shown);
    ShowPrint(window);
}

// A card over no record would show an empty student: the list window's own word for an
// empty list instead.
void TStudentsSubjectSumForm::SpeedButton1Click()
{
    if (!Query->Active() || Query->IsEmpty()) {
        ShowWarningBox(u"没有数据记录"_s);
        return;
    }
    // The student card is laid out by the field definitions BuildColumns read last, those of the
    // selected node's year.
    ShowStudentRecord(this, *Query, *QyStudentsField);
}

void TStudentsSubjectSumForm::SpeedButton3Click() { showAttachments(SpeedButton3, false); }
void TStudentsSubjectSumForm::SpeedButton2Click() { showAttachments(SpeedButton2, true); }

// The current record's own documents or pictures, only to view from here.
void TStudentsSubjectSumForm::showAttachments(QPushButton* button, bool pictures)
{
    // Active is tested first, so a query that was never opened or was closed with its node gets
    // the warning too.
    if (!Query->Active() || Query->IsEmpty()) {
        ShowWarningBox(pictures ? u"没有学生考试成绩记录,不能有相关图片资料"_s : u"没有学生考试成绩记录,不能有相关电子文档"_s);
        return;
    }
    // Query is passed both as the score records and as the students, so each detail record has to
    // supply the class and name for the title. The button stays disabled until the modal list is
    // closed.
    ui::whileDisabled(button, [&] { ShowScoreAttachments(this, *Query, Query, pictures, true); });
}

void TStudentsSubjectSumForm::layoutPanels()
{
    // The client panel fills the window below the tool bar.
    const int height = std::max(200, this->height() - Panel1->y());
    Panel1->setGeometry(0, Panel1->y(), width(), height);
    // At a window width of 1000 this leaves 778 for the right side; a narrow window keeps 300 and
    // is cut off at its edge.
    const int right = std::max(300, width() - TreeWidth - 2);
    ZWTreeView->setGeometry(0, 0, TreeWidth, height);
    Panel4->setGeometry(TreeWidth + 2, 0, right, height);
    ZW3DLabel1->setGeometry(5, 2, right - 10, CaptionHeight - 4);
    // The caption, the grid and the two bars are stacked without gaps: for a height of 600 the
    // grid gets 600 - 24 - 68 = 508, Panel6 starts at 532 and Panel5 at 566.
    const int gridHeight = std::max(50, height - CaptionHeight - 2 * BarHeight);
    DBGrid1->setGeometry(0, CaptionHeight, right, gridHeight);
    DBGrid2->setGeometry(0, CaptionHeight, right, gridHeight);
    Panel6->setGeometry(0, CaptionHeight + gridHeight, right, BarHeight);
    Panel5->setGeometry(0, CaptionHeight + gridHeight + BarHeight, right, BarHeight);
    // The buttons and the view choice centred in their bars.
    const auto centre = [](std::initializer_list<QWidget*> row, int barWidth) {
        int width = 0;
        for (QWidget* widget : row)
            width += widget->width() + 4;
        // Three buttons of 132 with their gaps take 408, so in a bar of 778 they start at 185, 321
        // and 457. In a bar narrower than the row, the row starts at 0 and its first button stays
        // in view.
        int left = std::max(0, (barWidth - width) / 2);
        for (QWidget* widget : row) {
            widget->move(left, widget->y());
            left += widget->width() + 4;
        }
    };
    centre({SpeedButton3, SpeedButton2, SpeedButton1}, right);
    centre({RadioButton3, RadioButton4}, right);
}

void TStudentsSubjectSumForm::resizeEvent(QResizeEvent* event)
{
    TZWDForm::resizeEvent(event);
    // The panels are placed by plain geometry, not by a Qt layout, so nothing would follow the new
    // size without this call.
    layoutPanels();
}

// The window is created but not shown; the tree, the columns and the first query wait for
// FormShow.
TStudentsSubjectSumForm* OpenStudentsSubjectSumForm(QWidget* owner) { return new TStudentsSubjectSumForm(owner); }
