// The student record card opened as the students window opens it: on the window's list with
// its shared rules and rights. The record actions as one table of action × state × rights;
// the layout of the school year's default rows and of none; the pickers; the rule focus
// withdrawn when the card closes; closing and the function keys.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>

#include "StudentCardFixture.h"
#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/data/SelectDateUnit.h"
#include "framework/data/SelectEditFormUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Field.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "students/EditStudentsFormUnit.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

// The expected text of the refusal to add without a class, compared character by character, so its
// commas must stay exactly as the card shows them. It must also stay above Cases: both are
// initialised at run time in their order in the file, and the first row there copies this string
// into its message list.
const QString NoClass = u"先关闭此窗口,必须在大窗口里选择学年班级树节点的第三级节点,就是选择班级节点,"
                        u"就是要先选择录入的学生是哪个班的"_s;

// Adds two helpers to the shared fixture. The list, its definitions, the shared rules and the
// recorded dialogs belong to the base and outlive each card, which is what lets a test look at
// them after its card has been destroyed.
class StudentCardTest : public StudentCardFixture {
protected:
    // Gives a new card what the window would give it, without showing it. openList has to run
    // first, because the list, definitions and rules are handed over here as they stand. The
    // default class 二班 differs from that of row 1, which is 一班, so a test can tell whether a value
    // came from the window or from the row.
    std::unique_ptr<TEditStudentsForm> card(bool addRight = true, const QString& className = u"二班"_s)
    {
        auto form = std::make_unique<TEditStudentsForm>();
        // The card works on the fixture's own data set and not on a copy, so rows->State() and
        // field() in the tests show what the card did.
        form->EditDataSet = rows;
        form->FieldDefinitions = definitions;
        form->CheckRules = checks;
        form->Rights.AddRight = addRight;
        // The edit and delete rights stay granted even when addRight is false. The case "edit
        // without the add right" depends on this: the edit button is disabled there by the add
        // right alone.
        form->Rights.EditRight = true;
        form->Rights.DeleteRight = true;
        form->SelectedClassName = className;
        return form;
    }

    // A missing control is reported without stopping the test, because the fatal gtest macros
    // cannot be used in a function that returns a value. The result may therefore be null, and the
    // caller has to assert on it before use.
    template <typename T = QWidget>
    static T* control(TEditStudentsForm& form, const char* name)
    {
        T* found = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
};

// Replaces the edit's text as the user types it.
void type(TEditStudentsForm& form, const char* name, const char* text)
{
    auto* edit = form.findChild<QLineEdit*>(QString::fromLatin1(name));
    // The assertion leaves this helper only; the calling test goes on and fails at its later
    // checks as well.
    ASSERT_TRUE(edit) << name;
    edit->setFocus();
    // Selecting first makes Delete remove the whole old text. Without it the new characters would
    // be inserted into what the row already holds, "Zhang" into the old name for example.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // Key clicks carry Latin characters only, which is why the cases type names such as "Zhao"
    // while the fixture's rows hold Chinese ones.
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

using Action = std::function<void(TEditStudentsForm&, ScriptedDialogs&)>;

// QPushButton::click does nothing on a disabled button, just like a user's click. A case that must
// reach the handler in spite of that calls the handler itself, as "copy while editing" does.
void click(QPushButton* button) { button->click(); }

// action × state × rights → the row written, the message shown, the state afterwards.
struct Case {
    // Becomes part of the test's name once its blanks and punctuation are replaced by underscores,
    // so two names must still differ after that.
    const char* name;
    // Key of the row the list stands on before the card is opened over it.
    const char* startRow;
    bool addRight;
    // The class selected in the window, in UTF-8; "" means that none is selected.
    const char* className;
    bool autoNumber;
    Action act;
    // The boxes in the order they appear, written without the " ?" that the scenario strips from
    // the texts. An empty list demands that no box is shown.
    QStringList messages;
    // Checked before the scenario cancels an unfinished row, so refused saves are listed with
    // Insert and not with Browse.
    db::DataSetState after;
    // The fixture starts with the rows 1 to 3, so "4" is the row that an add or a copy creates.
    const char* checkedRow; // the stored row looked at, and its columns
    const char* columns;
    const char* stored;
};

// Each entry runs as a test of its own on a new fixture, so the deletes and edits here do not
// affect one another and the entries can stand in any order.
const Case Cases[] = {
    {"add without a class", "1", true, "", false,
     [](TEditStudentsForm& f, ScriptedDialogs&) { click(f.Button_add); }, {NoClass}, db::DataSetState::Browse,
     "4", "STUDENTS_NAME", "<none>"},
    {"add, type and save", "1", true, "二班", false,
     [](TEditStudentsForm& f, ScriptedDialogs&) {
         // Adding comes first so that the typing goes into the new row and not into row 1. The
         // saved class 001001002 is that of 二班, the class given to the card; row 1, on which the
         // card opened, belongs to 001001001.
         click(f.Button_add);
         type(f, "ZWDBEdit41", "00009");
         type(f, "ZWDBEdit5", "Zhao");
         click(f.button_save);
     },
     {}, db::DataSetState::Browse, "4",
     "STUDENTS_ID, STUDENTS_NAME, STATUS, YEAR_CLASS_ID, CREATE_NAME, STUDENTS_ORDER_ID",
     "00009|Zhao|未审核|001001002|王|4"},
    {"save without a number", "1", true, "二班", false,
     [](TEditStudentsForm& f, ScriptedDialogs&) {
         click(f.Button_add);
         // The name is filled in so that the number is the one thing lacking. The refused save
         // leaves the new row open in Insert and writes nothing.
         type(f, "ZWDBEdit5", "Zhao");
         click(f.button_save);
     },
     {u"必须输入学号"_s}, db::DataSetState::Insert, "4", "STUDENTS_NAME", "<none>"},
    {"save without a name", "1", true, "二班", false,
     [](TEditStudentsForm& f, ScriptedDialogs&) {
         click(f.Button_add);
         // Three blanks count as no number. With a real number the second save gets as far as the
         // name, so the two messages also fix the order of the checks: number first, then name.
         type(f, "ZWDBEdit41", "   ");
         click(f.button_save);
         type(f, "ZWDBEdit41", "00009");
         click(f.button_save);
     },
     {u"必须输入学号"_s, u"必须输入姓名"_s}, db::DataSetState::Insert, "4", "STUDENTS_NAME", "<none>"},
    {"edit and save", "1", true, "", false,
     [](TEditStudentsForm& f, ScriptedDialogs&) {
         // The window has no class selected here. That stops an add, as the first case shows, but
         // not an edit, since the row already has its class.
         click(f.button_edit);
         type(f, "ZWDBEdit5", "Zhang");
         click(f.button_save);
     },
     {}, db::DataSetState::Browse, "1", "STUDENTS_NAME, EDIT_NAME", "Zhang|王"},
    // The cards' add, edit and delete buttons all follow the add right.
    {"edit without the add right", "1", false, "二班", false,
     [](TEditStudentsForm& f, ScriptedDialogs&) {
         // Two ways into editing are tried, the button and the F6 key. The key is sent to the form
         // itself, so a disabled button alone would not be enough to keep the row in Browse.
         EXPECT_FALSE(f.button_edit->isEnabled());
         QTest::keyClick(&f, Qt::Key_F6);
     },
     {}, db::DataSetState::Browse, "1", "STUDENTS_NAME", "张三"},
    {"edit a verified row", "2", true, "二班", false,
     [](TEditStudentsForm& f, ScriptedDialogs&) { click(f.button_edit); }, {u"状态为： “ 已审核 ”  的记录不能编辑"_s},
     db::DataSetState::Browse, "2", "STUDENTS_NAME", "李四"},
    {"edit, then cancel", "1", true, "二班", false,
     [](TEditStudentsForm& f, ScriptedDialogs&) {
         click(f.button_edit);
         type(f, "ZWDBEdit5", "Zhang");
         // Cancel must drop the typed name, so the row read afterwards still has its old one.
         click(f.button_cancel);
     },
     {}, db::DataSetState::Browse, "1", "STUDENTS_NAME", "张三"},
    {"delete, yes", "3", true, "二班", false,
     [](TEditStudentsForm& f, ScriptedDialogs& d) {
         // The answer is set before the click because the question comes up inside the click and
         // has to be answered there.
         d.answerYes();
         click(f.button_delete);
     },
     {u"请确认是否删除"_s}, db::DataSetState::Browse, "3", "STUDENTS_NAME", "<none>"},
    {"delete, no", "3", true, "二班", false,
     [](TEditStudentsForm& f, ScriptedDialogs& d) {
         // The same question answered with no: the box is still shown and recorded, but row 3
         // stays.
         d.answerNo();
         click(f.button_delete);
     },
     {u"请确认是否删除"_s}, db::DataSetState::Browse, "3", "STUDENTS_NAME", "王五"},
    {"delete a verified row", "2", true, "二班", false,
     [](TEditStudentsForm& f, ScriptedDialogs&) { click(f.button_delete); }, {u"状态为： “ 已审核 ”   的记录不能删除"_s},
     db::DataSetState::Browse, "2", "STUDENTS_NAME", "李四"},
    {"copy, numbered by hand", "1", true, "", false,
     [](TEditStudentsForm& f, ScriptedDialogs&) {
         // Nothing is typed between copy and save, so the source's values have to be enough for
         // the checks; the number 00001 is taken over although row 1 has it too. The order number
         // is the class 001001001 followed by 00001, giving 00100100100001. The names of verifier
         // and editor and the picture come out empty.
         click(f.Button_Copy);
         click(f.button_save);
     },
     {}, db::DataSetState::Browse, "4",
     "STUDENTS_ID, STUDENTS_NAME, STUDENTS_SEX, STUDENTS_BIRTHDAY, STUDENTS_TEXT_FIELD2, YEAR_CLASS_ID, "
     "STUDENTS_ORDER_ID, STATUS, VERIFY_NAME, CREATE_NAME, EDIT_NAME, STUDENTS_PICTURE",
     // The copy stays in its source's class and takes that class's next place.
     "00001|张三|男|2010-03-04|汉族|001001001|00100100100001|未审核||王||"},
    {"copy, numbered automatically", "2", true, "", true,
     [](TEditStudentsForm& f, ScriptedDialogs&) {
         // The source is a verified row, yet its copy is saved as 未审核 with no verifier, so
         // verification is not inherited. With automatic numbering the copy gets the number 4 and
         // not its source's.
         click(f.Button_Copy);
         click(f.button_save);
     },
     {}, db::DataSetState::Browse, "4", "STUDENTS_ID, STUDENTS_NAME, STATUS, VERIFY_NAME",
     "4|李四|未审核|"},
    {"copy without the add right", "1", false, "二班", false,
     [](TEditStudentsForm& f, ScriptedDialogs&) { click(f.Button_Copy); }, {}, db::DataSetState::Browse, "4",
     "STUDENTS_NAME", "<none>"},
    {"copy while editing", "1", true, "二班", false,
     [](TEditStudentsForm& f, ScriptedDialogs&) {
         click(f.button_edit);
         // Called directly because the copy button is disabled during an edit and a click would
         // prove nothing. The handler must refuse by itself: no fourth row, no message, and the
         // edit still open.
         f.Button_CopyClick();
     },
     {}, db::DataSetState::Edit, "4", "STUDENTS_NAME", "<none>"},
    {"prior on the first row", "1", true, "二班", false,
     [](TEditStudentsForm& f, ScriptedDialogs&) { click(f.button1_prior); }, {u"已到第一个纪录"_s},
     db::DataSetState::Browse, "1", "STUDENTS_NAME", "张三"},
    {"next on the last row", "3", true, "二班", false,
     [](TEditStudentsForm& f, ScriptedDialogs&) { click(f.button1_next); }, {u"已到最后一个纪录"_s},
     db::DataSetState::Browse, "3", "STUDENTS_NAME", "王五"},
};


// TEST_P needs a class that knows its parameter type; this one joins that to the card fixture and
// adds nothing else.
class StudentCardScenario : public StudentCardTest, public ::testing::WithParamInterface<Case> {};

TEST_P(StudentCardScenario, WritesShowsAndEndsAsListed)
{
    const Case& c = GetParam();
    // The order of the setup matters: the list is opened with the case's numbering, then placed on
    // the start row, and only then is the card made, so that it opens on that row.
    openList(c.autoNumber);
    ASSERT_TRUE(locate(c.startRow));
    auto form = card(c.addRight, QString::fromUtf8(c.className));
    form->show();
    // Keyboard focus exists only in the active window, so the card is activated, and the
    // activation awaited, before an action sets focus and sends keys.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Drops whatever opening the card may have reported, leaving just the action's own boxes to
    // compare.
    dialogs.clear();
    c.act(*form, dialogs);
    QStringList shown = dialogs.boxTexts();
    // The texts are changed in place, which is why the list was copied into a variable that is not
    // const. A question ending in " ?" then equals its entry in the table.
    for (QString& text : shown)
        text.remove(u" ?"_s);
    EXPECT_EQ(shown, c.messages);
    EXPECT_EQ(rows->State(), c.after);
    EXPECT_EQ(stored(QString::fromLatin1(c.checkedRow), QString::fromLatin1(c.columns)), QString::fromUtf8(c.stored));
    // Refused saves and the copy during an edit end with an open row. It is cancelled while the
    // card still exists, so that card and list are taken down in Browse.
    if (rows->State() != db::DataSetState::Browse)
        rows->CancelRow();
}

INSTANTIATE_TEST_SUITE_P(Actions, StudentCardScenario, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // gtest accepts letters, digits and underscores in a test name, so
                             // other characters are replaced: "delete, yes" becomes "delete__yes".
                             // The cast is needed because isalnum is undefined for negative char
                             // values.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace

namespace {

// Position and size relative to the control's parent. A control that is not found gives an empty
// rectangle, so the comparison fails with readable numbers instead of crashing on a null pointer.
QRect at(QWidget* form, const char* name)
{
    QWidget* control = form->findChild<QWidget*>(QString::fromLatin1(name));
    return control ? QRect(control->pos(), control->size()) : QRect();
}

QString caption(TEditStudentsForm& form, int slot)
{
    QLabel* label = form.SlotLabel(slot);
    // isVisibleTo asks whether the label would show along with the form, so a label inside a
    // hidden parent counts as hidden too. A slot without a label gives the same "<hidden>".
    return label && label->isVisibleTo(&form) ? label->text() : u"<hidden>"_s;
}

// The default nine rows of a school year as the students window seeds them, on the real card.
TEST_F(StudentCardTest, TheDefaultLayoutStandsOnTheCardAsDesigned)
{
    openList();
    auto form = card();
    form->show();
    EXPECT_EQ(form->size(), QSize(950, 338));
    EXPECT_EQ(form->windowTitle(), u"学生资料录入编辑窗口"_s);
    const struct {
        const char* control;
        QRect geometry;
        int slot;
        const char* caption;
    } placed[] = {
        {"ZWDBEdit41", {63, 10, 135, 20}, 1, "学号"},
        {"ZWDBEdit5", {264, 10, 135, 20}, 2, "姓名"},
        {"ZWDBComboBox_STUDENTS_SEX", {465, 10, 135, 20}, 3, "性别"},
        {"ZWDBComboEdit_STUDENTS_BIRTHDAY", {666, 10, 135, 20}, 4, "出生日期"},
        {"ZWDBComboEdit_STUDENTS_TEXT_FIELD2", {63, 30, 135, 20}, 5, "民族"},
        {"ZWDBEdit_STUDENTS_TEXT_FIELD3", {264, 30, 135, 20}, 6, "父母姓名"},
        {"ZWDBEdit_STUDENTS_TEXT_FIELD4", {465, 30, 336, 20}, 7, "联系电话"},
        {"ZWDBEdit_STUDENTS_TEXT_FIELD16", {63, 50, 738, 20}, 9, "联系地址"},
        {"ZWDBEdit_STUDENTS_TEXT_NOTE", {63, 70, 738, 20}, 37, "备注"},
    };
    for (const auto& p : placed) {
        SCOPED_TRACE(p.control);
        EXPECT_EQ(at(form.get(), p.control), p.geometry);
        EXPECT_EQ(caption(*form, p.slot), QString::fromUtf8(p.caption));
    }
    // The sex text lies over its drop-down; the picked twin of a typed column is parked.
    EXPECT_EQ(at(form.get(), "ZWDBEdit_STUDENTS_SEX"), QRect(465, 10, 135, 20));
    // Parked at y 1000, far below a card 338 pixels high, so the unused twin exists but cannot be
    // seen.
    EXPECT_EQ(at(form.get(), "ZWDBEdit_STUDENTS_TEXT_FIELD2").top(), 1000);
    // A caption sits 4 pixels below the top of its field: 70 + 4 = 74.
    EXPECT_EQ(form->SlotLabel(37)->y(), 74);
    EXPECT_EQ(caption(*form, 8), u"<hidden>"_s);
    for (int slot = 10; slot <= 36; ++slot)
        EXPECT_EQ(caption(*form, slot), u"<hidden>"_s) << slot;
    // Every caption fits its label.
    for (const auto& p : placed) {
        // Measured with the font really in use, so a caption that would be cut off on the test
        // machine fails here even though its text is right.
        QLabel* label = form->SlotLabel(p.slot);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << p.caption;
    }
}

TEST_F(StudentCardTest, WithoutRowsTheCardFallsBackOnNumberNameAndNote)
{
    // The layout rows are removed before the list is opened, so list and card both start from the
    // empty table.
    database().exec("DELETE FROM SYS_STUDENTS_FIELD_TABLE");
    openList();
    auto form = card();
    form->show();
    // These captions differ from the seeded 学号 and 姓名, which shows that they come from the
    // built-in fallback and not from leftover rows.
    EXPECT_EQ(caption(*form, 1), u"学员编号"_s);
    EXPECT_EQ(caption(*form, 2), u"学员名称"_s);
    EXPECT_EQ(caption(*form, 37), u"备注"_s);
    // With one line of fields in use the note moves up to the second line, y 30, instead of the 70
    // it has in the default layout.
    EXPECT_EQ(at(form.get(), "ZWDBEdit_STUDENTS_TEXT_NOTE"), QRect(63, 30, 738, 20));
    EXPECT_EQ(form->SlotLabel(37)->y(), 34);
    for (int slot = 3; slot <= 36; ++slot)
        EXPECT_EQ(caption(*form, slot), u"<hidden>"_s) << slot;
}

// Rows whose kind or slot no placer takes are bound but shown nowhere; the number keeps slot 1.
TEST_F(StudentCardTest, RowsOfUnknownKindsOrSlotsBindWithoutShowing)
{
    database().exec("DELETE FROM SYS_STUDENTS_FIELD_TABLE WHERE FIELD_NAME <> 'STUDENTS_NAME'");
    // Six rows, each with one oddity: the number on slot 5, the kind "dt" in small letters, the
    // kind "T " with a blank, slot 0, slot 37, which is the note's, and last an ordinary slot 6
    // with kind B as the counterexample that must be shown.
    database().exec("INSERT INTO SYS_STUDENTS_FIELD_TABLE (YEAR_CLASS_ID, FIELD_NAME, FIELD_DISPLAY_NAME, "
                    "FIELD_TYPE, FIELD_FIND_TYPE, FIELD_ORDER) VALUES "
                    "('001', 'STUDENTS_ID', '学号', 'String', 'T', 5), "
                    "('001', 'STUDENTS_TEXT_FIELD1', '甲', 'String', 'dt', 3), "
                    "('001', 'STUDENTS_TEXT_FIELD5', '乙', 'String', 'T ', 4), "
                    "('001', 'STUDENTS_NUMBER_FIELD1', '丙', 'Float', 'T', 0), "
                    "('001', 'STUDENTS_NUMBER_FIELD2', '丁', 'Float', 'T', 37), "
                    "('001', 'STUDENTS_CARD_ID', '戊', 'String', 'B', 6)");
    openList();
    auto form = card();
    form->show();
    EXPECT_EQ(at(form.get(), "ZWDBEdit41").topLeft(), QPoint(63, 10));
    EXPECT_EQ(caption(*form, 1), u"学号"_s);
    EXPECT_EQ(caption(*form, 5), u"<hidden>"_s);
    EXPECT_EQ(caption(*form, 3), u"<hidden>"_s);
    EXPECT_EQ(caption(*form, 4), u"<hidden>"_s);
    // A kind that is not known exactly as spelled gives the column no placed control at all.
    EXPECT_EQ(form->PlacedControl(u"STUDENTS_TEXT_FIELD1"_s), nullptr);
    EXPECT_EQ(form->PlacedControl(u"STUDENTS_TEXT_FIELD5"_s), nullptr);
    for (const char* column : {"STUDENTS_NUMBER_FIELD1", "STUDENTS_NUMBER_FIELD2"}) {
        QWidget* bound = form->PlacedControl(QString::fromLatin1(column));
        ASSERT_TRUE(bound) << column;
        // A bad slot is treated differently from a bad kind: the column has its control, but that
        // control lies below the panel's lower edge, out of sight.
        EXPECT_GE(bound->y(), form->Panel1->height()) << column;
    }
    // Slot 6 is the second place on the second line: 63 + 201 = 264 and 10 + 20 = 30. The empty
    // slots 3 to 5 keep their places, so later fields do not move up.
    EXPECT_EQ(at(form.get(), "ZWDBEdit_STUDENTS_CARD_ID").topLeft(), QPoint(264, 30));
    EXPECT_EQ(caption(*form, 6), u"戊"_s);
}

// The title follows the row's class; a new row takes the class the window stands on.
TEST_F(StudentCardTest, TheTitleFollowsTheClassOfTheRowShown)
{
    openList();
    auto form = card();
    form->show();
    EXPECT_EQ(form->Label2400->Caption(), u"一班"_s);
    form->button1_last->click();
    EXPECT_EQ(form->Label2400->Caption(), u"二班"_s);
    // Going back to a row of 一班 before adding means that the 二班 seen next can come only from the
    // class given to the card.
    form->button1_first->click();
    form->Button_add->click();
    EXPECT_EQ(form->Label2400->Caption(), u"二班"_s);
    EXPECT_EQ(form->Label2400->width(), 940);
    // Dropping the new row brings the list back to the first row, and the title has to follow.
    form->button_cancel->click();
    EXPECT_EQ(form->Label2400->Caption(), u"一班"_s);
}

// Browsing shows the sex as text; editing brings its drop-down of "男" and "女" to the front.
TEST_F(StudentCardTest, TheSexIsTextWhileBrowsingAndADropDownWhileEditing)
{
    openList();
    auto form = card();
    form->show();
    auto* text = form->findChild<QLineEdit*>(u"ZWDBEdit_STUDENTS_SEX"_s);
    auto* box = form->findChild<QComboBox*>(u"ZWDBComboBox_STUDENTS_SEX"_s);
    ASSERT_TRUE(text && box);
    // Text and drop-down have the same rectangle, so the widget found at its centre is the one
    // lying on top. The lambda looks again at each call, before, during and after the edit.
    const auto front = [&] { return form->Panel1->childAt(text->geometry().center()); };
    EXPECT_EQ(front(), text);
    EXPECT_EQ(text->text(), u"男"_s);
    form->button_edit->click();
    // childAt may return a widget inside the drop-down, so a descendant of the box is accepted as
    // well.
    EXPECT_TRUE(front() == box || box->isAncestorOf(front()));
    EXPECT_EQ(box->count(), 2);
    EXPECT_TRUE(form->ZWDBEdit1->isReadOnly()); // the order number is the insert rules'
    EXPECT_FALSE(form->Button_Copy->isEnabled());
    EXPECT_FALSE(form->button_photo->isEnabled());
    form->button_cancel->click();
    EXPECT_EQ(front(), text);
    EXPECT_TRUE(form->Button_Copy->isEnabled());
    EXPECT_TRUE(form->button_photo->isEnabled());
}

// The caption of the value-list column 2 as the students window stored it from its layout; the
// captions are back as they were after the test.
struct ListCaption {
    // The captions live in a global map. The member kept is initialised before this body runs, so
    // it holds the map as it was before the new caption is put in.
    explicit ListCaption(const QString& caption) { StudentsFieldCaptions[u"STUDENTS_TEXT_FIELD2"_s] = caption; }
    // Puts the whole map back, also when a failed assertion leaves the test early, so later tests
    // do not see this caption.
    ~ListCaption() { StudentsFieldCaptions = kept; }
    TFieldCaptions kept = StudentsFieldCaptions;
};

TEST_F(StudentCardTest, DatesAndValueListsPickOnlyWhileEditing)
{
    const ListCaption caption(u"民族"_s);
    database().exec("INSERT INTO ZW_STUDENTS_TEXT_FIELD2_TABLE (STUDENTS_TEXT_FIELD2) VALUES ('回族')");
    openList();
    auto form = card();
    form->show();
    auto* date = form->findChild<TZWDBComboEdit*>(u"ZWDBComboEdit_STUDENTS_BIRTHDAY"_s);
    auto* list = form->findChild<TZWDBComboEdit*>(u"ZWDBComboEdit_STUDENTS_TEXT_FIELD2"_s);
    ASSERT_TRUE(date && list && date->OnSelect && list->OnSelect && list->OnButtonClick);
    // The flag starts as true, so the false expected below must have been set by the handler. No
    // callback waits for a picker here, since none may open while browsing.
    bool stay = true;
    list->OnSelect(stay); // browsing: nothing opens, the focus moves on
    EXPECT_FALSE(stay);
    date->OnButtonClick();

    form->button_edit->click();
    QString title;
    // The callback is registered before the call because the picker is modal: OnSelect returns
    // only once the editor has been closed from inside it.
    test::whenShown<TSelectEditForm>([&](TSelectEditForm* editor) {
        title = editor->windowTitle();
        editor->reject();
    });
    list->OnSelect(stay);
    EXPECT_TRUE(stay);
    EXPECT_EQ(title, u"民族数据选择编辑窗口"_s);
    EXPECT_EQ(field("STUDENTS_TEXT_FIELD2"), u"汉族"_s);
    test::whenShown<TSelectEditForm>([](TSelectEditForm* editor) {
        // Confirming takes the row the editor's query stands on, so the wanted value is located
        // first.
        editor->Query->Locate(u"STUDENTS_TEXT_FIELD2"_s, u"回族"_s);
        editor->button_okClick();
    });
    list->OnButtonClick();
    EXPECT_EQ(field("STUDENTS_TEXT_FIELD2"), u"回族"_s);
    // A filled date opens no calendar on Enter; its button does.
    date->OnSelect(stay);
    // The row already has the birthday 2010-03-04, so Enter just lets the focus go on.
    EXPECT_FALSE(stay);
    test::whenShown<TDateForm>([&](TDateForm* picker) {
        title = picker->windowTitle();
        picker->SetDate(QDate(2011, 9, 1));
        picker->button_ok->click();
    });
    date->OnButtonClick();
    EXPECT_EQ(title, u"日期选择窗口"_s);
    EXPECT_EQ(field("STUDENTS_BIRTHDAY"), u"2011-09-01"_s);
    // Enter on an empty date opens the calendar; closed without a date, the focus stays.
    rows->FieldByName(u"STUDENTS_BIRTHDAY"_s)->Clear();
    test::whenShown<TDateForm>([](TDateForm* picker) { picker->reject(); });
    date->OnSelect(stay);
    EXPECT_TRUE(stay);
    // A cancelled calendar must leave the date empty and not fill in the day it was showing.
    EXPECT_EQ(field("STUDENTS_BIRTHDAY"), u""_s);
    EXPECT_TRUE(dialogs.boxTexts().isEmpty());
    rows->CancelRow();
}

// The pickers as a user reaches them. A pick by the field's button or its key leaves the focus
// where it is (in the field the click went to, not on the next one); Enter moves it on after a
// choice and keeps it after a cancel; a list that cannot be opened is told once and moves
// nothing. The list is titled, and refuses a duplicate, with the column's caption as the
// students window stored it, not with the label of its slot.
TEST_F(StudentCardTest, APickByTheButtonLeavesTheFocusAndOneByEnterMovesItOn)
{
    // Chosen to differ from the slot's label 民族, so the title and the duplicate message below show
    // which of the two captions the list uses.
    const ListCaption caption(u"族别"_s);
    database().exec("INSERT INTO ZW_STUDENTS_TEXT_FIELD2_TABLE (STUDENTS_TEXT_FIELD2) VALUES ('回族'), ('汉族')");
    openList();
    auto form = card();
    form->show();
    // The card comes back to the front when a picker closes, as the window manager brings it.
    const auto activate = [&form] {
        QApplication::setActiveWindow(form.get());
        return QTest::qWaitForWindowActive(form.get());
    };
    ASSERT_TRUE(activate());
    form->button_edit->click();
    auto* list = control<TZWDBComboEdit>(*form, "ZWDBComboEdit_STUDENTS_TEXT_FIELD2");
    auto* date = control<TZWDBComboEdit>(*form, "ZWDBComboEdit_STUDENTS_BIRTHDAY");
    QWidget* name = control(*form, "ZWDBEdit5");
    QWidget* afterList = control(*form, "ZWDBEdit_STUDENTS_TEXT_FIELD3");
    ASSERT_TRUE(list && date && name && afterList);

    // The focus starts on a third field, so finding it on the list afterwards proves that the
    // click brought it there and the pick did not send it on.
    name->setFocus();
    QString title;
    test::whenShown<TSelectEditForm>([&](TSelectEditForm* editor) {
        title = editor->windowTitle();
        // Inside the editor F5 starts a new entry, F8 tries to save the value already listed and
        // is refused, F9 drops the entry and F3 takes the row located in between.
        QTest::keyClick(editor, Qt::Key_F5);
        for (QChar c : u"汉族"_s) {
            // QTest's key clicks cannot produce Chinese characters, so each one is sent as a key
            // press that carries it as text.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor->ZWDBEdit1, &press);
        }
        QTest::keyClick(editor->ZWDBEdit1, Qt::Key_F8);
        QTest::keyClick(editor->ZWDBEdit1, Qt::Key_F9);
        editor->Query->Locate(u"STUDENTS_TEXT_FIELD2"_s, u"回族"_s);
        QTest::keyClick(editor, Qt::Key_F3);
    });
    QTest::mouseClick(list->Button(), Qt::LeftButton);
    ASSERT_TRUE(activate());
    EXPECT_EQ(title, u"族别数据选择编辑窗口"_s);
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"族别重复"_s});
    EXPECT_EQ(field("STUDENTS_TEXT_FIELD2"), u"回族"_s);
    EXPECT_EQ(QApplication::focusWidget(), list) << "a value taken by the button";
    test::whenShown<TSelectEditForm>([](TSelectEditForm* editor) {
        editor->Query->Locate(u"STUDENTS_TEXT_FIELD2"_s, u"汉族"_s);
        QTest::keyClick(editor, Qt::Key_F3);
    });
    // Alt+Down is the keyboard's way to the field's button and has to behave like the mouse click,
    // leaving the focus on the list.
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(activate());
    EXPECT_EQ(field("STUDENTS_TEXT_FIELD2"), u"汉族"_s);
    EXPECT_EQ(QApplication::focusWidget(), list) << "a value taken by the button's key";
    test::whenShown<TDateForm>([](TDateForm* picker) {
        picker->SetDate(QDate(2011, 9, 1));
        QTest::keyClick(picker, Qt::Key_F3);
    });
    QTest::mouseClick(date->Button(), Qt::LeftButton);
    ASSERT_TRUE(activate());
    EXPECT_EQ(field("STUDENTS_BIRTHDAY"), u"2011-09-01"_s);
    EXPECT_EQ(QApplication::focusWidget(), date) << "a date taken by the button";

    list->setFocus();
    // F12 closes the list without a choice, the one outcome of Enter after which the focus must
    // stay.
    test::whenShown<TSelectEditForm>([](TSelectEditForm* editor) { QTest::keyClick(editor, Qt::Key_F12); });
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(activate());
    EXPECT_EQ(QApplication::focusWidget(), list) << "Enter, the list closed without a choice";
    test::whenShown<TSelectEditForm>([](TSelectEditForm* editor) {
        editor->Query->Locate(u"STUDENTS_TEXT_FIELD2"_s, u"回族"_s);
        QTest::keyClick(editor, Qt::Key_F3);
    });
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(activate());
    EXPECT_EQ(field("STUDENTS_TEXT_FIELD2"), u"回族"_s);
    EXPECT_EQ(QApplication::focusWidget(), afterList) << "Enter, a value taken";

    // With its table gone the list cannot be opened. Both attempts below must report that once
    // each, hence two equal messages, and the value picked earlier must remain.
    database().exec("DROP TABLE ZW_STUDENTS_TEXT_FIELD2_TABLE");
    dialogs.clear();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), list) << "Enter, the list could not be opened";
    QTest::mouseClick(list->Button(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), list) << "the button, the list could not be opened";
    EXPECT_EQ(dialogs.boxTexts(), (QStringList{u"数据库操作过程发生错误"_s, u"数据库操作过程发生错误"_s}));
    EXPECT_EQ(field("STUDENTS_TEXT_FIELD2"), u"回族"_s);
    rows->CancelRow();
}

// A listed value longer than the student's column is refused, naming the column and its width.
TEST_F(StudentCardTest, AValueTooLongForTheColumnIsRefusedNotCut)
{
    // A Chinese character takes two bytes in GBK, so 26 of them make 52 and exceed the column's
    // 50, while 25 would just fit.
    const QString tooLong = QString(26, u'藏'); // 52 GBK bytes
    database().exec(u"INSERT INTO ZW_STUDENTS_TEXT_FIELD2_TABLE (STUDENTS_TEXT_FIELD2) VALUES ('%1')"_s.arg(tooLong));
    openList();
    auto form = card();
    form->show();
    form->button_edit->click();
    auto* list = form->findChild<TZWDBComboEdit*>(u"ZWDBComboEdit_STUDENTS_TEXT_FIELD2"_s);
    test::whenShown<TSelectEditForm>([](TSelectEditForm* editor) { editor->button_okClick(); });
    // Starts as false, so the true below comes from the handler: a refused value keeps the focus
    // on the field.
    bool stay = false;
    list->OnSelect(stay);
    EXPECT_TRUE(stay);
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"所选的值超过“民族”的宽度50个字节,不能使用"_s});
    EXPECT_EQ(field("STUDENTS_TEXT_FIELD2"), u"汉族"_s);
    rows->CancelRow();
}

// A duplicate record id found on save focuses the student number; once the card is gone the
// window's shared rule points at nothing.
TEST_F(StudentCardTest, TheRecordIdRuleFocusesTheNumberUntilTheCardCloses)
{
    openList();
    auto form = card();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Button_add->click();
    QWidget* number = form->findChild<QWidget*>(u"ZWDBEdit41"_s);
    // The card points the shared record id rule at its number field, so the rule can send the user
    // there although it belongs to the window.
    EXPECT_EQ(checks[0].FocusControl.data(), number);
    type(*form, "ZWDBEdit41", "00009");
    type(*form, "ZWDBEdit5", "Zhao");
    // Forces the id of an existing row onto the new one. It is set after the texts and just before
    // saving, so that the number and name checks pass and the duplicate is what stops the save.
    rows->FieldByName(u"STUDENTS_RECORD_ID"_s)->SetAsString(u"1"_s);
    form->button_save->click();
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"纪录编号重复"_s});
    EXPECT_EQ(rows->State(), db::DataSetState::Insert);
    EXPECT_EQ(QApplication::focusWidget(), number);
    form->button_cancel->click();
    // The open row is cancelled first, then the card is destroyed while the rules live on in the
    // fixture. A pointer left in the rule would refer to a deleted widget at the next duplicate.
    form.reset();
    EXPECT_EQ(checks[0].FocusControl.data(), nullptr);
}

TEST_F(StudentCardTest, ClosingWhileEditingIsRefusedAndF3F11DoNothing)
{
    openList();
    auto form = card();
    form->show();
    form->button_edit->click();
    EXPECT_FALSE(form->button_close->isEnabled());
    // close() returns false when the window refuses the request, so this checks the refusal itself
    // as well as the message.
    EXPECT_FALSE(form->close());
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"必须先按“保存”或“取消”按钮后才能关闭窗口"_s});
    // F12 is the key for closing and is held back by the open edit too; after the cancel the same
    // key closes the card.
    QTest::keyClick(form.get(), Qt::Key_F12);
    EXPECT_TRUE(form->isVisible());
    form->button_cancel->click();
    QTest::keyClick(form.get(), Qt::Key_F3);
    QTest::keyClick(form.get(), Qt::Key_F11);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(rows->State(), db::DataSetState::Browse);
    QTest::keyClick(form.get(), Qt::Key_F12);
    EXPECT_FALSE(form->isVisible());
}

// The window's call: the card modal on the list, adding; the list keeps the saved row after.
TEST_F(StudentCardTest, TheWindowsCallAddsOnItsListAndTheListKeepsTheRow)
{
    openList();
    StudentCardOpening opening;
    opening.Students = rows;
    opening.Definitions = definitions;
    opening.CheckRules = checks;
    opening.Rights.AddRight = true;
    opening.SelectedClassName = u"二班"_s;
    opening.Adding = true;
    // Inactive is a value the callback cannot leave behind after an add, so the check below also
    // fails if the card never appeared.
    db::DataSetState shownState = db::DataSetState::Inactive;
    // The card is modal, so the whole session has to be played from this callback; ShowStudentCard
    // returns only after the close button at its end.
    test::whenShown<TEditStudentsForm>([&](TEditStudentsForm* shown) {
        shownState = rows->State();
        // The form's own focusWidget is asked because it knows the chosen field even before the
        // window is active.
        EXPECT_EQ(shown->focusWidget(), shown->findChild<QWidget*>(u"ZWDBEdit41"_s));
        QApplication::setActiveWindow(shown);
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
        type(*shown, "ZWDBEdit41", "00009");
        type(*shown, "ZWDBEdit5", "Zhao");
        shown->button_save->click();
        shown->button_close->click();
    });
    ShowStudentCard(window.get(), opening);
    EXPECT_EQ(shownState, db::DataSetState::Insert);
    EXPECT_EQ(rows->State(), db::DataSetState::Browse);
    // The list must stand on the new row after the card has closed, and not back on the row it had
    // before.
    EXPECT_EQ(field("STUDENTS_NAME"), u"Zhao"_s);
    EXPECT_EQ(field("CLASS_NAME"), u"二班"_s);
    EXPECT_EQ(rows->RecordCount(), 4);
    // The window's rules outlive this card as well, so the one for the record id must be detached
    // after a modal call too.
    EXPECT_EQ(checks[0].FocusControl.data(), nullptr);
}

} // namespace
