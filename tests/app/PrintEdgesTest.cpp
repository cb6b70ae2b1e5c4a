// The edges of the printing layer's own windows: the template catalogue, the record picker and
// the dialogs of the template designer. Each maps its own keys; Enter and the close box never
// confirm a write.
#include <QBuffer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>
#include <gtest/gtest.h>

#include "EdgeFixture.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/forms/SelectFormUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "printing/Border.h"
#include "printing/Color.h"
#include "printing/creport.h"
#include "printing/Margin.h"
#include "printing/margink.h"
#include "printing/NewDialog.h"
#include "printing/Preview.h"
#include "printing/ReportRunTime.h"
#include "printing/ReportControl.h"
#include "printing/SavePrintTableEditFormUnit.h"
#include "printing/SetPrintPaperFormUnit.h"
#include "printing/diagonal.h"
#include "printing/vsplit.h"
#include "scores/ScoreWindowsUnit.h"
#include "scores/SelectStudentsSubjectFormUnit.h"
#include "support/CodeTreeNodes.h"
#include "support/WhenShown.h"
#include "support/WindowEdges.h"

using namespace Qt::StringLiterals;
using test::Edge;

namespace {

class PrintEdgesTest : public test::EdgeFixture {
protected:
    void SetUp() override
    {
        EdgeFixture::SetUp();
        exec(u"INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_ID, PRINT_TYPE, PRINT_NAME) VALUES "
             "('UserForm', 'BX1', 'M', '用户名单'), ('UserForm', 'BX2', 'M', '花名册')"_s);
    }

    // The catalogue of the user list's templates as the designer's "打开" shows it.
    static std::unique_ptr<TSavePrintTableEditForm> catalogue()
    {
        auto form = std::make_unique<TSavePrintTableEditForm>();
        form->PrintIndex = u"UserForm"_s;
        form->PrintType = u"M"_s;
        form->TemplateTable = u"SYS_PRINT_DATA_TABLE"_s;
        form->TodayText = u"2026-12-27"_s;
        form->show();
        return form;
    }
};

TEST_F(PrintEdgesTest, TemplateCatalogue)
{
    const QString closed = u"closed"_s;
    const QString refused = u"said 必须保存或取消新增、修改的数据"_s;
    const std::vector<test::EdgeRow> rows = {
        // Browsing: Enter picks the current template for opening, as "确定[F3]" does; it only
        // reads, so the designer's key stays. "删除[F7]" asks first (declined here).
        {"template catalogue, browsing", [] { return catalogue(); },
         {{Edge::Enter, u"accepted"_s},
          {Edge::Esc, closed},
          {Edge::F3, u"accepted"_s},
          {Edge::F7, u"said 请确认是否删除 ?"_s},
          {Edge::F12, closed}}},
        // Renaming the current title: only "保存[F8]" writes it; Enter presses no button, and
        // every way out is refused until the rename is saved or cancelled.
        {"template catalogue, renaming",
         [] {
             auto form = catalogue();
             QTest::keyClick(form->DBGrid, Qt::Key_F6);
             form->ZWDBEdit1->setText(u"新名单"_s);
             return form;
         },
         {{Edge::Esc, refused}, {Edge::CloseBox, refused}, {Edge::F8, u"wrote"_s}, {Edge::F12, refused}}},
    };
    for (const test::EdgeRow& row : rows)
        sweep(row);
}

// The record picker over a caller's query: F3 and Enter pick the row, F12 and Esc close. The
// picker only fills a value in its opener, so Enter picking is the opener's key.
TEST_F(PrintEdgesTest, RecordPicker)
{
    sweep({"record picker",
           [] {
               auto picker = std::make_unique<TSelectForm>();
               db::DataSet& query = *picker->Query_Select;
               query.SetDatabaseName(db::MainDatabaseName);
               query.SQL() = QStringList{u"SELECT ARCHIVE_TYPE_NAME FROM ZW_ARCHIVE_TYPE_TABLE ORDER BY ORDER_ID"_s};
               query.Open();
               picker->show();
               return picker;
           },
           {{Edge::Enter, u"accepted"_s}, {Edge::Esc, u"closed"_s}, {Edge::F3, u"accepted"_s}, {Edge::F12, u"closed"_s}}});
}


// The designer's dialogs for the cells and the paper: each hands its values to the grid that
// the designer edits in memory, nothing is stored until the template is saved, so Enter may
// confirm them as their default button does.
TEST_F(PrintEdgesTest, DesignerDialogs)
{
    const QString closed = u"closed"_s;
    const QString accepted = u"accepted"_s;
    const std::vector<test::EdgeRow> rows = {
        // Its edits take only digits, but Esc is the dialog's key and cancels.
        {"new table", [] { return test::Shown<TfrmNewTable>(); }, {{Edge::Enter, accepted}, {Edge::Esc, closed}}},
        {"cell borders", [] { return test::Shown<TBorderForm>(); }, {{Edge::Enter, accepted}, {Edge::Esc, closed}}},
        {"cell colours", [] { return test::Shown<TColorForm>(); }, {{Edge::Enter, accepted}, {Edge::Esc, closed}}},
        {"cell diagonals", [] { return test::Shown<TDiagonalForm>(); }, {{Edge::Enter, accepted}, {Edge::Esc, closed}}},
        {"cell split", [] { return test::Shown<TVSplitForm>(); }, {{Edge::Enter, accepted}, {Edge::Esc, closed}}},
        // Enter in the width moves on to the height; Esc cancels.
        {"paper size", [] { return test::Shown<TSetPrintPaperForm>(); }, {{Edge::Esc, closed}}},
    };
    for (const test::EdgeRow& row : rows)
        sweep(row);
}

// The counts of a new table take digits only, yet Tab still moves on from the lines to the columns.
TEST_F(PrintEdgesTest, NewTableTabMovesToTheColumns)
{
    TfrmNewTable dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.Edit1->setFocus();
    QTest::keyClick(dialog.Edit1, Qt::Key_Tab);
    EXPECT_TRUE(dialog.Edit2->hasFocus());
}

// The preview's page set-up: its OK has the run time rewrite the template file, so only a
// click of "确定" confirms it; Esc cancels as "取消" does.
TEST_F(PrintEdgesTest, PreviewPageSetup)
{
    sweep({"page set-up of the preview",
           [] {
               TReportControl grid;
               grid.NewTable(2, 2);
               QBuffer buffer;
               buffer.open(QIODevice::WriteOnly);
               grid.SaveToStream(buffer, 0);
               std::unique_ptr<QWidget> form = TMarginForm::CreateForTemplate(nullptr, buffer.data());
               form->show();
               return form;
           },
           {{Edge::Esc, u"closed"_s}}});
}

// The preview of one page: its buttons are clicked, it maps no key; Esc closes it.
TEST_F(PrintEdgesTest, Preview)
{
    TReportControl::setPrinterPageSource([] { return std::optional<QSize>(); });
    sweep({"print preview",
           [] {
               auto* runTime = new TReportRunTime;
               auto preview = std::make_unique<TPreviewForm>(runTime);
               runTime->setParent(preview.get());
               TReportControl grid;
               grid.NewTable(2, 2);
               auto* page = new QBuffer(preview.get());
               page->open(QIODevice::ReadWrite);
               grid.SaveToStream(*page, 0);
               page->seek(0);
               preview->PageCount = 1;
               preview->SetPreviewFlag(true);
               preview->SetPages({page});
               preview->show();
               return std::unique_ptr<QWidget>(std::move(preview));
           },
           {{Edge::Esc, u"closed"_s}}});
    TReportControl::setPrinterPageSource(nullptr);
}

// The designer's paper and margins, brought up modally over its grid: OK sets the margins on the
// grid held in memory (nothing is stored until the template is saved), so Enter may confirm it
// as its default button; Esc cancels and puts the paper back.
TEST_F(PrintEdgesTest, DesignerPageSetup)
{
    TReportControl::setPrinterPageSource([] { return std::optional<QSize>(); });
    test::SweepModalEdges({"page set-up of the designer",
                           [] {
                               auto grid = std::make_unique<TReportControl>();
                               grid->NewTable(2, 2);
                               grid->show();
                               return grid;
                           },
                           [](QWidget& opener) {
                               auto& grid = static_cast<TReportControl&>(opener);
                               TMarginkForm::Execute(&grid, &grid);
                           },
                           "TMarginkForm", {}, {{Edge::Enter, u"accepted"_s}, {Edge::Esc, u"closed"_s}}},
                          database(), dialogs);
    TReportControl::setPrinterPageSource(nullptr);
}

// The designer with the user list's fields, fresh and with its grid changed: only "保存" (F2)
// saves, the ways out ask about an unsaved change and write nothing when it is declined.
TEST_F(PrintEdgesTest, TemplateDesigner)
{
    TReportControl::setPrinterPageSource([] { return std::optional<QSize>(); });
    const auto designer = [](bool changed) {
        return [changed]() -> std::unique_ptr<QWidget> {
            auto form = std::make_unique<TCreportForm>();
            form->PrintFields = {{"USE_ID", "编号", "M", true, true}, {"USE_NAME", "姓名", "M", true, true}};
            form->PrintIndex = u"UserForm"_s;
            form->PrintType = u"M"_s;
            form->TemplateTable = u"SYS_PRINT_DATA_TABLE"_s;
            form->show();
            if (changed) {
                form->MakeNewTable(2, 2);
                form->Saved = false;
            }
            return form;
        };
    };
    // F4 drops down the font list that has the focus, as a combo box's key.
    const QString fontList = u"opened QComboBoxPrivateContainer"_s;
    const QString unsaved = u"said 保存报表按“是”，不保存报表按“否”，取消本次操作按“取消”"_s;
    const std::vector<test::EdgeRow> rows = {
        // Nothing to save: F2 does nothing, the ways out close.
        {"template designer, fresh", designer(false), {{Edge::Esc, u"closed"_s}, {Edge::F4, fontList}}},
        // A new table unsaved: the ways out ask (cancelled here, the designer stays); F2 offers
        // where to save it, as the template has no place yet.
        {"template designer, changed", designer(true),
         {{Edge::Esc, unsaved}, {Edge::CloseBox, unsaved}, {Edge::F2, u"opened TSelectItemQueryForm"_s}, {Edge::F4, fontList}}},
    };
    for (const test::EdgeRow& row : rows)
        sweep(row);
    TReportControl::setPrinterPageSource(nullptr);
}

// "学生考试成绩" hands the score windows the registration form's print fields (the note among
// them, each for the master band only), which caption the student columns of the score prints.
TEST_F(PrintEdgesTest, TheScoreWindowsTakeTheRegistrationPrintFields)
{
    exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DElETE_RIGHT, "
         "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES "
         "('U1', 1, 4, '是', '是', '是', '是', '是', '是', '是')"_s);
    (void)ScoreWindowMakers();
    const auto window = students();
    auto& form = static_cast<TStudentsForm&>(*window);
    ASSERT_NE(test::SelectCodeNode(*form.ZWTreeView, u"001001001"_s), nullptr);
    const auto entry = [](const TPrintFields& field) {
        return field.FieldName + u'|' + field.Caption + u'|' + QString::number(field.MasterField) +
               QString::number(field.DetailField);
    };
    QStringList handed;
    test::whenShown<TSelectStudentsSubjectForm>([&](TSelectStudentsSubjectForm* scores) {
        for (const TPrintFields& field : scores->StudentPrintFields)
            if (!field.FieldName.isEmpty())
                handed << entry(field);
        scores->close();
    });
    QTest::mouseClick(form.SpeedButton9, Qt::LeftButton);
    StudentScoresOpener() = nullptr;
    QStringList registration;
    for (const TPrintFields& field : form.RegistrationPrintFields())
        if (!field.FieldName.isEmpty())
            registration << entry(field);
    EXPECT_EQ(handed, registration);
    EXPECT_TRUE(handed.contains(u"STUDENTS_NOTE|学生附注|10"_s)) << handed.join(u", "_s).toStdString();
}

} // namespace
