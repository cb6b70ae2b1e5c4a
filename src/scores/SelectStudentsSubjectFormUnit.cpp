// The score list of one student.
#include "SelectStudentsSubjectFormUnit.h"

#include <QLabel>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>

#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/FieldEntry.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWRightsUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/ui/WhileDisabled.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "records/layout/Catalogues.h"
#include "records/lists/Cascade.h"
#include "records/lists/RecordList.h"
#include "records/lists/FieldLists.h"
#include "records/lists/ListRules.h"
#include "records/lists/OwnerSteps.h"
#include "records/lists/PrintRequest.h"
#include "scores/EditStudentsSubjectFormUnit.h"
#include "scores/ScoreTotals.h"
#include "scores/SelectStudentsSubjectFileFormUnit.h"
#include "scores/SelectStudentsSubjectPictureFormUnit.h"
#include "scores/SetStudentsSubjectFieldFormUnit.h"
#include "scores/SetStudentsSubjectNoteFormUnit.h"

using namespace Qt::StringLiterals;

namespace {

// Shows the score records of one student in a modal list, works out total and average whenever a
// record is posted, and leads to the card, the comment, the attachments and the printing of the
// current record. ShowStudentScores checks the student list and the browse right and hands both
// over; FormShow then reads the year's layout, builds the field lists and opens the list, in that
// order, since each step uses the one before. The open layout query QyFieldName is shared by the
// field lists, the column order and the card. A step to another student reopens the list alone,
// while a layout change repeats the chain from the layout on.
const QString ScoreTable = u"ZW_STUDENTS_SUBJECT_TABLE"_s;
const QString KeyColumn = u"SUBJECT_RECORD_ID"_s;
const QString OwnerColumn = u"STUDENTS_RECORD_ID"_s;
const QString NoteColumn = u"SUBJECT_TEXT_NOTE"_s;
const QString AverageColumn = u"SUBJECT_NUMBER_AVG_FIELD"_s;
const QString TotalColumn = u"SUBJECT_NUMBER_SUM_FIELD"_s;
const int ListEntries = 58;
const int Width = 957;
const int Height = 550;
const QStringList Stamps{u"EDIT_NAME"_s, u"EDIT_DATE"_s, u"CREATE_NAME"_s, u"CREATE_DATE"_s};

// Every column of a score record, in the table's order.
QStringList scoreTableColumns()
{
    // The generated update statements and the SELECT built in ArrangeFields both draw on this
    // list: a layout column missing here is not selected, even if a definition row names it.
    QStringList columns{KeyColumn, OwnerColumn, u"SUBJECT_YEAR_FIELD"_s};
    columns << records::numbered(u"SUBJECT_DATE_FIELD"_s, 4) << records::numbered(u"SUBJECT_TEXT_FIELD"_s, 4)
            << records::numbered(u"SUBJECT_NUMBER_FIELD"_s, 36) << TotalColumn << AverageColumn << NoteColumn << Stamps;
    return columns;
}

// What goes with a score record: its documents and pictures with their files, its comment.
// The record itself is deleted by the list's query in the same transaction.
const records::CascadeSpec& ScoreCascade()
{
    // Each dependent table is reached through the score record's id, and each step carries the
    // message for its own failure.
    const auto step = [](const QString& table, const QString& message) {
        return records::OwnedStep(table, KeyColumn, {}, message);
    };
    static const records::CascadeSpec cascade{
        u"score"_s,
        {step(u"ZW_STUDENTS_SUBJECT_MASTER_FILE_TABLE"_s, u"该学生成绩的电子文档记录删除过程发生错误"_s),
         step(u"ZW_STUDENTS_SUBJECT_MASTER_PICTURE_TABLE"_s, u"该学生成绩的图片资料删除过程发生错误"_s),
         step(u"ZW_STUDENTS_SUBJECT_NOTE_TABLE"_s, u"该学生成绩的考试评语删除过程发生错误"_s)}};
    return cascade;
}

const records::PrintRequest& ScorePrintRequest()
{
    // The M text names QyPrint, the master row that fillPrintMaster fills, and the D text names
    // Query, whose score records are the detail lines.
    static const records::PrintRequest request{u"SelectStudentsSubjectForm"_s, u"设置学生成绩报表(主从报表模版)"_s, 2,
                                               u"M,SelectStudentsSubjectForm.QyPrint"_s,
                                               u"D,SelectStudentsSubjectForm.Query"_s, u"学生成绩"_s, true, {}};
    return request;
}

QString studentCaption(const QString& column, const QString& fallback)
{
    // A column without an entry and one with an empty caption both end in the fallback.
    const QString caption = StudentsFieldCaptions.value(column);
    return caption.isEmpty() ? fallback : caption;
}

} // namespace

// Sets up the frame, the buttons, the queries and the key handling; FormCreate comes last because
// it configures the grid and the query prepared here. The scores are opened in FormShow, after
// ShowStudentScores has set the student data set and the rights.
TSelectStudentsSubjectForm::TSelectStudentsSubjectForm(QWidget* owner)
    : TZWAppPopForm(owner), QyFieldName(new TZWQuery(this)), QyPrint(new TZWQuery(this))
{
    setObjectName(u"SelectStudentsSubjectForm"_s);
    setWindowTitle(u"学生考试成绩窗口"_s);
    const records::OwnerListFrame frame = records::FrameOwnerList(this);
    Panel3 = frame.panel;
    Label24 = frame.title;
    Label24->setObjectName(u"Label24"_s);
    Panel3->setObjectName(u"Panel3"_s);
    setFixedSize(Width, Height);
    Panel3->setGeometry(0, 0, Width, 30);
    Label24->setGeometry(0, 0, Width, 30);
    // Of the 550 in height the title takes 30 and the button panel 62, which leaves 458 for the
    // grid.
    DBGrid->setGeometry(0, 30, Width, Height - 30 - 62);
    Panel2->setGeometry(0, Height - 62, Width, 62);
    PanelShow = ui::placed<QLabel>(this, "PanelShow", {Width / 2 - 200, 200, 400, 80});
    PanelShow->setText(u"正在处理数据......"_s);
    PanelShow->setAlignment(Qt::AlignCenter);
    PanelShow->hide();
    button_find->hide();
    Button_Note = ui::placed<QPushButton>(Panel2, "Button_Note", {});
    Button_Note->setText(u"考试评语"_s);
    button_File = ui::placed<QPushButton>(Panel2, "button_File", {});
    button_File->setText(u"电子文档"_s);
    button_Picture = ui::placed<QPushButton>(Panel2, "button_Picture", {});
    button_Picture->setText(u"图片资料"_s);
    records::PlaceButtonRow({button_add, button_edit, button_delete, button_save, button_cancel, Button_Print,
                             Button_Note, button_File, button_Picture, button_close},
                            95, 4);
    // The inherited OK button leads to the layout designer here and does not close the list;
    // FormShow decides whether it is shown.
    button_Ok->setText(u"设置"_s);
    // The address of StudentDataSet is passed because the data set itself is assigned after
    // construction. The callback reopens the score list for the student a step has reached.
    const records::OwnerSteps steps = records::AddOwnerSteps(this, Panel2, 31, &StudentDataSet, [this] { OpenScoreList(); });
    button1_first = steps.first;
    button1_prior = steps.prior;
    button1_next = steps.next;
    button1_last = steps.last;
    records::PlaceButtonRow({button1_first, button1_prior, button1_next, button1_last}, 323, 31);
    // An auto-default button in a Qt dialog can be pressed by Enter; these three open further
    // windows and are left out of that.
    for (QPushButton* button : {Button_Note, button_File, button_Picture})
        button->setAutoDefault(false);
    ui::connectGuarded(Button_Note, &QPushButton::clicked, this, [this] { Button_NoteClick(); });
    ui::connectGuarded(button_File, &QPushButton::clicked, this, [this] { button_FileClick(); });
    ui::connectGuarded(button_Picture, &QPushButton::clicked, this, [this] { button_PictureClick(); });
    Query->SetDatabaseName(db::MainDatabaseName);
    QyFieldName->SetDatabaseName(db::MainDatabaseName);
    QyPrint->setObjectName(u"QyPrint"_s);
    QyPrint->SetDatabaseName(db::MainDatabaseName);
    QyPrint->SetTag(1); // not a data set the close check waits for
    printBuffer_ = std::make_unique<records::PrintBuffer>(*QyPrint, u"ZW_STUDENTS_SUBJECT_PRINT_TABLE"_s, KeyColumn,
                                                          QStringList{u"CLASS_NAME"_s});
    // F3 reaches "设置" also where the button is hidden: a user who is no administrator is told
    // why the layout stays as it is.
    ZWChild->OnKeyDown = [this, keys = ZWChild->OnKeyDown](QKeyEvent* event) {
        // While the button is visible F3 is left to the earlier handler kept in keys, as are all
        // other keys; an empty earlier handler is skipped.
        if (event->key() == Qt::Key_F3 && !button_Ok->isVisible()) {
            event->accept();
            button_OkClick();
        } else if (keys) {
            keys(event);
        }
    };
    FormCreate();
}

void TSelectStudentsSubjectForm::FormCreate()
{
    TZWAppPopForm::FormCreate();
    Query->SetTableName(ScoreTable);
    UpdateSQL1->Generate(ScoreTable, scoreTableColumns(), {KeyColumn, OwnerColumn});
    PrintFields.resize(ListEntries);
    DBGrid->LayoutTable = u"SYS_SELECT_STUDENTS_SUBJECT_TABLE"_s;
    DBGrid->LayoutFormName = u"SelectStudentsSubjectForm"_s;
    DBGrid->LayoutUserId = CurrentUserId;
    DBGrid->SetSaveColumnOrder(true);
    Query->DBNGride = DBGrid;
    TCheckData unique = DuplicateCheck(ScoreTable, KeyColumn, u"纪录编号重复"_s);
    unique.NoRenumber = true; // a taken id is refused, the row stays in insert
    // Kept in a member because the card receives the same rules and relayout gives them to the
    // query again.
    checkRules_ = {unique};
    Query->SetCheckData(checkRules_);
    // The rules hang on the query's events and not on the buttons, so they also hold for the card,
    // which edits this same query.
    Query->AfterInsert = [this](db::DataSet&) { QueryAfterInsert(); };
    Query->BeforePost = [this](db::DataSet&) { QueryBeforePost(); };
    Query->BeforeDelete = [this](db::DataSet&) { QueryBeforeDelete(); };
    Query->AfterScroll = [this](db::DataSet&) { attachmentsEnabled(); };
}

// The stamps' user; their dates are taken when the row is written (QueryBeforePost).
void TSelectStudentsSubjectForm::setRules()
{
    insertRules_ = {{KeyColumn, u"纪录编号"_s, {}, 12, {}, nullptr, u"T"_s, u"S"_s},
                    {u"CREATE_NAME"_s, u"建档人员"_s, {}, 0, CurrentUserName, nullptr, u"A"_s, {}},
                    {u"CREATE_DATE"_s, u"建档日期"_s, {}, 0, TodayText, nullptr, u"A"_s, {}}};
    // An edit renews the EDIT_ pair alone; the CREATE_ pair is named in the insert rules and keeps
    // its values.
    editRules_ = {{u"EDIT_NAME"_s, {}, CurrentUserName}, {u"EDIT_DATE"_s, {}, TodayText}};
    Query->SetInsertData(insertRules_);
    Query->SetEditData(editRules_);
}

QString TSelectStudentsSubjectForm::studentField(const QString& name) const
{
    return records::OwnerField(StudentDataSet, name);
}

// A closed query counts as having no scores, so emptiness is asked of an open one only.
bool TSelectStudentsSubjectForm::hasScores() const { return Query->Active() && !Query->IsEmpty(); }

// Reads the year's definitions in FIELD_ORDER and keeps the score columns for the totals in
// QueryBeforePost. The query stays open afterwards, for ResetFieldLists, ArrangeFields and the
// card read their definitions from it.
void TSelectStudentsSubjectForm::openLayout()
{
    QyFieldName->CloseQuery();
    QyFieldName->SQL() = QStringList{u"SELECT * FROM SYS_STUDENTS_SUBJECT_FIELD_TABLE WHERE YEAR_CLASS_ID = "_s +
                                     SqlQuoted(SchoolYearId) + u" ORDER BY FIELD_ORDER"_s};
    QyFieldName->OpenQuery();
    scoreColumns_ = scores::ScoreColumns(records::DefinitionRows(*QyFieldName, records::ScoreCatalogue()));
}

void TSelectStudentsSubjectForm::FormShow()
{
    TZWAppPopForm::FormShow();
    setRules();
    // The school year is the first three characters of the class id: "02103" gives "021", and a
    // shorter id is taken whole.
    SchoolYearId = studentField(u"YEAR_CLASS_ID"_s).left(3);
    // The score list's seed, which the statistics window writes too; a student without a
    // class names no school year to seed.
    if (!SchoolYearId.isEmpty())
        scores::SeedScoreLayout(db::Database::named(db::MainDatabaseName), SchoolYearId);
    openLayout();
    ResetFieldLists();
    if (IsAdministrator) {
        // The layout button takes 76 from 285 on, so the step buttons move from 323 to 361, where
        // it ends.
        button_Ok->setGeometry(285, 31, 76, 27);
        records::PlaceButtonRow({button1_first, button1_prior, button1_next, button1_last}, 361, 31);
        button_Ok->show();
    } else {
        button_Ok->hide();
    }
    OpenScoreList();
}

// Gives the SELECT its column order, with each table column exactly once: the layout's columns
// with average and total set among them, then the stamps, then whatever is left. A layout of
// SUBJECT_YEAR_FIELD, SUBJECT_NUMBER_FIELD1 and SUBJECT_TEXT_NOTE starts the list with term,
// score, average, total and note.
QStringList TSelectStudentsSubjectForm::ArrangeFields() const
{
    QStringList columns;
    const QStringList table = scoreTableColumns();
    for (const QString& column :
         scores::ColumnsWithTotals(records::DefinitionRows(*QyFieldName, records::ScoreCatalogue())))
        if (table.contains(column) && !Stamps.contains(column))
            columns << column;
    columns << Stamps;
    // Columns the layout does not use are selected too, the two ids among them: the delete, the
    // insert and the print code look those up by name.
    for (const QString& column : table)
        if (!columns.contains(column))
            columns << column;
    return columns;
}

// Rebuilds the field list of the query and grid together with the print list from the open
// definitions, so openLayout has to run first. Print entries 0 to 3 belong to the student and the
// comment and print in the master alone; the score record's columns start at entry 4.
void TSelectStudentsSubjectForm::ResetFieldLists()
{
    ScoreFields.clear(); // shared with the query and the grid: emptied in place
    PrintFields.assign(ListEntries, TPrintFields{});
    PrintFields[0] = {u"CLASS_NAME"_s, u"班级"_s, u"M"_s, true, false};
    PrintFields[1] = {u"STUDENTS_ID"_s, studentCaption(u"STUDENTS_ID"_s, u"学号"_s), u"M"_s, true, false};
    PrintFields[2] = {u"STUDENTS_NAME"_s, studentCaption(u"STUDENTS_NAME"_s, u"姓名"_s), u"M"_s, true, false};
    PrintFields[3] = {u"SUBJECT_NOTE"_s, u"考试评语"_s, u"M"_s, true, false};
    const std::vector<records::FieldDefinition> rows = records::DefinitionRows(*QyFieldName, records::ScoreCatalogue());
    std::size_t i = 0;
    // A score column prints in the master band (the current record) and in the detail lines.
    const auto add = [&](const TFieldsData& field, const QString& caption) {
        ScoreFields.push_back(field);
        // Here i counts the fields added so far, so the third one (i = 2) gets print entry 6. A
        // field beyond the print list would still reach the grid.
        if (4 + i < PrintFields.size())
            PrintFields[4 + i] = {field.FieldName, caption, u"D"_s, true, true};
        ++i;
    };
    for (const records::FieldDefinition& row : rows) {
        // Leaves room for average and total: with 58 entries the loop stops at i = 50, so layout
        // rows fill print entries 4 to 53 at most and the two results take 54 and 55.
        if (i + 8 >= std::size_t(ListEntries))
            break;
        // The width is stored as text and rounded to a whole number; lround takes a half away from
        // zero, so 12.5 becomes 13.
        add(FieldEntry(row.FieldName, row.DisplayName, FieldTypeToDataType(row.FieldType))
                .Find(row.FindType)
                .Width(int(std::lround(MoneyTextToFloat(row.DisplayWidth)))),
            row.DisplayName);
        if (row.FieldName == u"SUBJECT_YEAR_FIELD"_s || row.FieldName.startsWith(u"SUBJECT_TEXT_FIELD"_s))
            ExamScoreFieldCaptions[row.FieldName] = row.DisplayName;
    }
    // Average and total have fixed captions and close the record's own fields in these lists.
    // Their place before the note comes from ArrangeFields, whose order OpenScoreList gives to the
    // query's fields.
    add(FieldEntry(AverageColumn, u"平均分"_s, u"Float"_s).Find(u"T"_s), u"平均分"_s);
    add(FieldEntry(TotalColumn, u"总分"_s, u"Float"_s).Find(u"T"_s), u"总分"_s);
    // This is the first entry after the printed ones, taken before the stamps and ids are added to
    // ScoreFields. With 10 layout rows i ends at 12, so the value is 16 and entries 16 to 57 are
    // blanked.
    const std::size_t lastPrinted = 4 + i;
    for (const TFieldsData& field :
         {TFieldsData(FieldEntry(u"CREATE_NAME"_s, u"建档人员"_s, u"C"_s).Find(u"T"_s)),
          TFieldsData(FieldEntry(u"CREATE_DATE"_s, u"建档日期"_s, u"D"_s).Find(u"D"_s)),
          TFieldsData(FieldEntry(u"EDIT_NAME"_s, u"修改人员"_s, u"C"_s).Find(u"T"_s)),
          TFieldsData(FieldEntry(u"EDIT_DATE"_s, u"修改日期"_s, u"D"_s).Find(u"D"_s)),
          TFieldsData(FieldEntry(OwnerColumn, OwnerColumn, u"C"_s).Shown(false)),
          TFieldsData(FieldEntry(KeyColumn, KeyColumn, u"C"_s).Shown(false))})
        ScoreFields.push_back(field);
    // Only the record's own entries print; the stamps and ids do not.
    for (std::size_t k = lastPrinted; k < PrintFields.size(); ++k)
        PrintFields[k] = {};
    Query->SetFieldsData(ScoreFields);
    DBGrid->SetFieldsData(ScoreFields);
}

// Runs on show, after an owner step and after a layout change. It takes the title and the student
// id from the student data set's current row and rebuilds the statement each time, so a new column
// order takes effect here.
void TSelectStudentsSubjectForm::OpenScoreList()
{
    Label24->setText(studentField(u"CLASS_NAME"_s) + u"  "_s + studentField(u"STUDENTS_NAME"_s));
    const QStringList arranged = ArrangeFields();
    ScoreListSql = u"SELECT "_s + arranged.join(u", "_s) + u" FROM "_s + ScoreTable + u" WHERE "_s +
                   OwnerColumn + u" = "_s + SqlQuoted(studentField(OwnerColumn)) + u"  ORDER BY SUBJECT_YEAR_FIELD"_s;
    Query->DisableControls();
    // The destructor switches the controls on again on every way out, also when opening the query
    // throws. As it runs at the end of the method, the grid's stored layout is applied after the
    // fields have been given their indexes, and only if the query is open.
    struct Enable {
        TSelectStudentsSubjectForm* form;
        ~Enable()
        {
            form->Query->EnableControls();
            if (form->Query->Active()) {
                form->DBGrid->SetLayoutApplied(false);
                form->DBGrid->ApplyLayout();
            }
        }
    } enable{this};
    Query->CloseQuery();
    Query->SQL() = QStringList{ScoreListSql};
    Query->OpenQuery();
    // The query keeps the fields it had: a column the layout just gained is moved to its place.
    for (int k = 0; k < arranged.size(); ++k)
        if (db::Field* field = Query->FindField(arranged[k]))
            field->SetIndex(k);
    attachmentsEnabled();
}

void TSelectStudentsSubjectForm::attachmentsEnabled()
{
    // During an insert or edit the row may not be stored yet, so nothing can be attached to it. A
    // closed list counts as browsing; the click handlers then answer with a warning through
    // hasScores.
    const bool browsing = Query->State() == db::DataSetState::Browse || Query->State() == db::DataSetState::Inactive;
    button_File->setEnabled(browsing && Rights.CurrencyRight);
    button_Picture->setEnabled(browsing && Rights.CurrencyRight);
}

void TSelectStudentsSubjectForm::QueryAfterInsert()
{
    // Ties the new row to the current student; without the id it would not match the list's own
    // WHERE condition.
    Query->FieldByName(OwnerColumn)->SetAsString(studentField(OwnerColumn));
}

// The total and average over the layout's score columns, and the date of the write.
void TSelectStudentsSubjectForm::QueryBeforePost()
{
    // Every score column of the layout counts in the divisor, filled or not: 90, 85.5 and an empty
    // third score give a total of 175.5 and an average of 58.5. Whatever the two result fields
    // held before is overwritten at each post.
    const scores::ScoreTotal total =
        scores::TotalOf(scoreColumns_, [this](const QString& column) { return Query->FieldByName(column)->AsString(); });
    Query->FieldByName(TotalColumn)->SetAsFloat(total.Total);
    Query->FieldByName(AverageColumn)->SetAsFloat(total.Average);
    records::StampWrite(*Query);
}

// Runs inside the delete's transaction: a failing step rolls the record back with the rest,
// and the files go only once the delete has committed.
void TSelectStudentsSubjectForm::QueryBeforeDelete()
{
    // The id is read while the row is still current, and the cascade finds the dependent rows by
    // it. The database is looked up under the query's own name, so both deletes use the same one.
    const QString id = Query->FieldByName(KeyColumn)->AsString();
    db::Database& database = db::Database::named(Query->DatabaseName());
    records::DeleteDependentsOfRow(database, [&] { return records::DeleteCascade(database, ScoreCascade(), {id}); });
}

// Adding, editing and browsing share this one path; browsing is the case where both flags stay
// false. The card works directly on the list's query, so what it posts passes through this form's
// insert and post events, and it needs the layout query still open.
void TSelectStudentsSubjectForm::openCard(CardMode mode)
{
    TEditStudentsSubjectForm card(this);
    card.EditDataSet = Query;
    card.Rights = Rights;
    card.FieldDefinitions = QyFieldName;
    card.CheckRules = checkRules_;
    card.StudentDataSet = StudentDataSet;
    card.AddOnShow = mode == CardMode::Add;
    card.EditOnShow = mode == CardMode::Edit;
    ForceForegroundFocus(&card);
    card.ShowModal();
    // The card's edits leave the row without a scroll: the buttons follow the state it ends in.
    attachmentsEnabled();
}

void TSelectStudentsSubjectForm::button_addClick() { openCard(CardMode::Add); }

void TSelectStudentsSubjectForm::button_editClick()
{
    // Adding has no such check, since a student's first record is made from an empty list.
    if (!hasScores()) {
        ShowWarningBoxFor(this, u"没有学生成绩记录"_s);
        return;
    }
    openCard(CardMode::Edit);
}

void TSelectStudentsSubjectForm::DBGridDblClick() { openCard(CardMode::Browse); }

void TSelectStudentsSubjectForm::Button_NoteClick()
{
    if (!hasScores()) {
        ShowWarningBoxFor(this, u"没有学生考试记录,不能有学生考试评语资料"_s);
        return;
    }
    // The button stays disabled while the modal window is open, so it cannot start a second one
    // meanwhile.
    ui::whileDisabled(Button_Note, [&] {
        TSetStudentsSubjectNoteForm note(this);
        note.OwnerDataSet = Query;
        note.StudentDataSet = StudentDataSet;
        note.Rights = Rights;
        ForceForegroundFocus(&note);
        note.ShowModal();
    });
}

void TSelectStudentsSubjectForm::button_FileClick()
{
    if (!hasScores()) {
        ShowWarningBoxFor(this, u"没有学生考试成绩记录,不能有相关电子文档"_s);
        return;
    }
    // The false here and the true in button_PictureClick tell documents from pictures. The last
    // argument is true for a user without the add right.
    ui::whileDisabled(button_File, [this] { ShowScoreAttachments(this, *Query, StudentDataSet, false, !Rights.AddRight); });
}

void TSelectStudentsSubjectForm::button_PictureClick()
{
    if (!hasScores()) {
        ShowWarningBoxFor(this, u"没有学生考试成绩记录,不能有相关图片资料"_s);
        return;
    }
    ui::whileDisabled(button_Picture, [this] { ShowScoreAttachments(this, *Query, StudentDataSet, true, !Rights.AddRight); });
}

void TSelectStudentsSubjectForm::button_OkClick()
{
    // A false answer leaves the list, its fields and the users' stored columns as they are.
    if (!ShowStudentsSubjectDesigner(this, SchoolYearId))
        return;
    relayout();
}

// After a real layout change: the new layout, every user's stored columns gone.
void TSelectStudentsSubjectForm::relayout()
{
    PanelShow->show();
    PanelShow->raise();
    // The label is hidden again on every way out, an exception included.
    struct Hide {
        QLabel* panel;
        ~Hide() { panel->hide(); }
    } hide{PanelShow};
    Query->SetCheckData(checkRules_);
    // The new definitions come first, because the field lists and the statement are both built
    // from them. The list is closed before the stored layouts are cleared, and reopened last, when
    // the new field lists are in place.
    openLayout();
    Query->CloseQuery();
    DBGrid->ResetLayoutAllUsers();
    DBGrid->SetLayoutApplied(false);
    ResetFieldLists();
    OpenScoreList();
}

// The one-row master: the student, the current score record and its comment, kept in the
// cache and never written.
void TSelectStudentsSubjectForm::fillPrintMaster()
{
    // Clearing comes before the check, so a student without scores gets an empty master and not
    // the row of an earlier print.
    printBuffer_->Clear();
    if (!hasScores())
        return;
    // The class name is the student's, as the students window looks it up.
    const QString note = SelectValue(db::MainDatabaseName,
                                     u"SELECT SUBJECT_NOTE FROM ZW_STUDENTS_SUBJECT_NOTE_TABLE WHERE SUBJECT_RECORD_ID = :ID"_s,
                                     {{u"ID"_s, Query->FieldByName(KeyColumn)->AsString()}});
    // The comment is handed over as a separate value because it lives in its own table and is in
    // neither of the two data sets.
    printBuffer_->Fill({StudentDataSet.data(), Query}, {{u"SUBJECT_NOTE"_s, note}});
}

void TSelectStudentsSubjectForm::Button_PrintClick()
{
    // The captions are changed in a copy, so PrintFields keeps those that ResetFieldLists gave it.
    TPrintFieldsArray fields = PrintFields;
    // A caption handed over by the students window replaces the one chosen for the same column
    // here. Unused entries have an empty name and are passed over, so they cannot match a student
    // entry that has none either.
    for (TPrintFields& entry : fields)
        for (const TPrintFields& student : StudentPrintFields)
            if (!entry.FieldName.isEmpty() && student.FieldName == entry.FieldName)
                entry.Caption = student.Caption;
    records::FieldLists lists;
    lists.PrintFields = fields;
    lists.MasterDetailPrintFields = fields;
    fillPrintMaster();
    // Declared before the print window, so it is destroyed after it: the master row lasts as long
    // as the window and is dropped even if printing throws.
    struct Clear {
        records::PrintBuffer& buffer;
        ~Clear() { buffer.Clear(); }
    } clear{*printBuffer_};
    TSelectPrintTableForm window(this);
    records::HandTo(window, ScorePrintRequest(), lists, Query, Rights);
    window.ExcelHeaderLines = {{studentField(u"CLASS_NAME"_s), {}, u"班级"_s},
                               {studentField(u"STUDENTS_NAME"_s), {}, studentCaption(u"STUDENTS_NAME"_s, u"姓名"_s)}};
    records::ShowPrintWindow(window, *Query);
}

// The way in for the students window: both checks come before the form is built, so a refused user
// or an empty student list opens nothing. The rights are read at every call.
void ShowStudentScores(QWidget* owner, db::DataSet& students, const TPrintFieldsArray& studentPrintFields)
{
    if (!students.Active() || students.IsEmpty()) {
        ShowWarningBox(u"没有学生资料,不能有学生考试成绩资料"_s);
        return;
    }
    const TProgramRights rights =
        ReadProgramRights(db::MainDatabaseName, u"学生资料管理"_s, u"学生成绩录入编辑"_s, CurrentUserId);
    if (!rights.BrowseRight) {
        ShowWarningBox(u"您没有在程序\"学生成绩录入编辑\"中的权限"_s);
        return;
    }
    TSelectStudentsSubjectForm list(owner);
    // These members have to be set before ShowModal, because FormShow takes the school year, the
    // title and the statement from the student. The form points at the caller's data set, so its
    // step buttons move the caller's own current row.
    list.StudentDataSet = &students;
    list.StudentPrintFields = studentPrintFields;
    list.Rights = rights;
    ForceForegroundFocus(&list);
    list.ShowModal();
}
