// The employee window's wiring: the card's openers and their refusals, the card's checks,
// copy and photo, the move and the status, the delete with all that hangs on an employee, the
// status filter, and the whole way from the main menu to a printed registration card and the
// purge of all teachers.
#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QClipboard>
#include <QLineEdit>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "EmployeeFixture.h"
#include "employees/DeptFormUnit.h"
#include "employees/EditEmployeeFormUnit.h"
#include "employees/EmployeeFormUnit.h"
#include "employees/EmployeeWindowsUnit.h"
#include "employees/SelectDeptFormUnit.h"
#include "employees/SelectEmployeeFieldFormUnit.h"
#include "employees/SetEmployeeFieldFormUnit.h"
#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/forms/SelectItemQueryFormUnit.h"
#include "framework/forms/SetStatusFormUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/data/SelectDateUnit.h"
#include "framework/data/SelectEditFormUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Field.h"
#include "printing/PrinterDevMode.h"
#include "printing/ReportControl.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "records/attachments/AttachmentEditForm.h"
#include "records/attachments/AttachmentListForm.h"
#include "records/attachments/PhotoStore.h"
#include "records/notes/MemoNoteForm.h"
#include "framework/forms/ZWPopFormUnit.h"
#include "shell/DeleteDataUnit.h"
#include "platform/ui/WindowMessages.h"
#include "shell/MainFormUnit.h"
#include "support/FileSizeLimit.h"
#include "support/FocusWalk.h"
#include "support/RefusedPhoto.h"
#include "support/WhenShown.h"
#include "support/TestFiles.h"

using namespace Qt::StringLiterals;

namespace {

// Drives the employee window and the windows it opens through clicks, keys and direct handler
// calls, then compares the boxes shown, the table rows and the files on disk with what is
// expected. A window opened by a click holds that click until it closes, so the callback for it is
// registered with whenShown or ShowPopup beforehand and has to close it. Answers for paths and yes
// or no questions are likewise queued in dialogs before the step that asks. The last test strings
// the single steps together from the main menu, counting the coloured pixels of the printed page.
class EmployeeFormTest : public test::EmployeeFixture {
protected:
    void SetUp() override
    {
        test::EmployeeFixture::SetUp();
        // Tests write stored documents straight into this folder, so it has to exist before they
        // start; mkpath also succeeds when it is already there.
        QDir().mkpath(attachments::Folder());
    }
    // The window on the department 教务处 listing its one employee 张三.
    std::unique_ptr<TEmployeeForm> openOnOneEmployee()
    {
        addDept(u"001"_s, u"教务处"_s, 1);
        // Number 1 makes the record id E1, which callers use in their own inserts, for example for
        // the note row.
        addEmployee(u"1"_s, u"张三"_s, u"001"_s);
        auto form = openForm();
        select(*form->ZWTreeView, u"001"_s);
        return form;
    }
    static void type(TEditEmployeeForm& card, const QString& column, const QString& text)
    {
        QWidget* control = card.PlacedControl(column);
        // ASSERT_TRUE leaves only this helper: a missing control marks the test as failed, but the
        // caller's next statements still run.
        ASSERT_TRUE(control) << column.toStdString();
        control->setFocus();
        test::typeText(control, text);
    }
    // Adds an employee through the card opened by the window's add button, with a photo when given.
    void addThroughCard(TEmployeeForm& form, const QString& number, const QString& name, const QString& photo = {})
    {
        // The callback is only registered here and runs once button_addClick at the end opens the
        // card. The row is saved before LoadPhoto, so the photo goes to an employee who is already
        // in the table.
        test::whenShown<TEditEmployeeForm>([&](TEditEmployeeForm* card) {
            type(*card, u"EMPLOYEE_ID"_s, number);
            type(*card, u"EMPLOYEE_NAME"_s, name);
            card->button_save->click();
            if (!photo.isEmpty()) {
                dialogs.answerPath(photo);
                card->LoadPhoto();
            }
            card->close();
        });
        form.button_addClick();
    }
    QString photoOf(const QString& name)
    {
        // The stored photo is found by record id, not by name or number. The lookup takes the
        // first matching row, so the name must be unique in the test; with no match value(0) gives
        // an empty key.
        const QString key = rows(u"SELECT EMPLOYEE_RECORD_ID FROM ZW_EMPLOYEE_TABLE WHERE EMPLOYEE_NAME = '%1'"_s.arg(name)).value(0);
        return records::PhotoStore(records::EmployeePhoto()).Path(key);
    }
    bool locate(TEmployeeForm& form, const QString& name)
    {
        // Moves the window's own query, so a delete, status change, move or print that follows
        // acts on this employee.
        return form.Query->Locate(u"EMPLOYEE_NAME"_s, name);
    }
};

// Two stages of refusal: first no department exists, then one exists but no node is chosen and no
// employee is listed. The order of the expected texts is the order of the calls, so the edit
// button and the double click can be told apart in the second stage, where their texts differ.
TEST_F(EmployeeFormTest, CardOpenersRefuseWithoutDepartmentsNodeOrRows)
{
    auto form = openForm();
    form->button_addClick();
    form->button_editClick();
    form->DBGrid1DblClick();
    EXPECT_EQ(dialogs.texts(), (QStringList{u"必须先关闭这个窗口，然后打开“学校部门资料录入编辑”窗口输入部门名称资料"_s,
                                           u"必须先在“基本数据录入编辑”菜单下打开“学校部门资料录入编辑”窗口输入部门名称资料"_s,
                                           u"必须先在“基本数据录入编辑”菜单下打开“学校部门资料录入编辑”窗口输入部门名称资料"_s}));
    addDept(u"001"_s, u"教务处"_s, 1);
    // Opened anew so that the window starts with the department in the table. The boxes of the
    // first stage are cleared afterwards, leaving just the two new refusals to compare.
    form = openForm();
    dialogs.clear();
    form->button_editClick();
    form->DBGrid1DblClick();
    EXPECT_EQ(dialogs.texts(), (QStringList{u"没有教师资料"_s, u"必须选择一个部门名称节点"_s}));
}

// A right click on the list offers the default columns once.
TEST_F(EmployeeFormTest, ARightClickAsksOnceToRestoreTheDefaultColumns)
{
    addDept(u"001"_s, u"教务处"_s, 1);
    auto form = openForm();
    dialogs.clear();
    // Answering no keeps the columns as they are, so the test covers the question alone. Comparing
    // the whole list of texts catches a second box, which would add a second entry.
    dialogs.answerNo();
    QTest::mouseClick(form->DBGrid1->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(dialogs.texts(), QStringList{u"是否恢复默认显示设置 ?"_s});
}

TEST_F(EmployeeFormTest, DeletingOnAnEmptyListDoesNothing)
{
    addDept(u"001"_s, u"教务处"_s, 1);
    auto form = openForm();
    select(*form->ZWTreeView, u"001"_s);
    ASSERT_TRUE(form->Query->IsEmpty());
    // A disabled button swallows the click, and the test would then pass without reaching the
    // delete code. Enabling it by hand makes the empty list the only thing that can stop the
    // delete.
    form->button_delete->setEnabled(true);
    QTest::mouseClick(form->button_delete, Qt::LeftButton);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// The double click opens the card on an empty list too, for adding.
TEST_F(EmployeeFormTest, TheCardIsFramedWithItsHeaderSlotPanelAndButtonPanel)
{
    addDept(u"001"_s, u"教务处"_s, 1);
    auto form = openForm();
    select(*form->ZWTreeView, u"001"_s);
    // Shows that the callback ran. Without this flag a card that failed to open would leave the
    // size checks unexecuted and the test would pass.
    bool checked = false;
    test::whenShown<TEditEmployeeForm>([&](TEditEmployeeForm* card) {
        EXPECT_EQ(card->size(), QSize(950, 338));
        // The three panels stack without a gap: 32 for the header, 234 for the fields and 72 for
        // the buttons add up to the card's height of 338.
        EXPECT_EQ(card->findChild<QWidget*>(u"Panel4"_s)->geometry(), QRect(0, 0, 950, 32));
        EXPECT_EQ(card->Panel1->geometry(), QRect(0, 32, 950, 234));
        EXPECT_EQ(card->Panel2->geometry(), QRect(0, 266, 950, 72));
        checked = true;
        card->close();
    });
    form->DBGrid1DblClick();
    EXPECT_TRUE(checked);
}

TEST_F(EmployeeFormTest, TheCardRequiresNumberAndNameAndCopiesIntoAnUnsavedRow)
{
    addDept(u"001"_s, u"教务处"_s, 1);
    addEmployee(u"1"_s, u"张三"_s, u"001"_s);
    auto form = openForm();
    select(*form->ZWTreeView, u"001"_s);
    test::whenShown<TEditEmployeeForm>([&](TEditEmployeeForm* card) {
        EXPECT_EQ(card->Label2400->text(), u"教务处"_s);
        // The first save finds both fields empty and names the number; with number 2 typed, the
        // second save gets as far as the missing name. Cancelling then drops this row before the
        // copy is tried.
        card->Button_add->click();
        card->button_save->click();
        type(*card, u"EMPLOYEE_ID"_s, u"2"_s);
        card->button_save->click();
        card->button_cancel->click();
        card->button1_first->click();
        // The copy carries number 1 over from 张三, so its save is refused as a duplicate. The row
        // is still pending after that refusal, and the cancel that follows discards it, which
        // leaves one employee in the table.
        card->Button_Copy->click();
        EXPECT_EQ(card->EditDataSet->State(), db::DataSetState::Insert) << "the copy waits for its save";
        card->button_save->click();
        card->button_cancel->click();
        card->close();
    });
    form->DBGrid1DblClick();
    EXPECT_EQ(dialogs.texts(), (QStringList{u"必须输入教师编号"_s, u"必须输入教师姓名"_s, u"教师编号重复"_s}));
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ZW_EMPLOYEE_TABLE"_s), QStringList{u"1"_s}) << "no copy breaks the rules";
}

// Tab and Shift+Tab move one control along the card's tab order: from the number to the name,
// the sex and the birthday, never past one of them.
TEST_F(EmployeeFormTest, TabMovesOneControlAlongTheCard)
{
    addDept(u"001"_s, u"教务处"_s, 1);
    addEmployee(u"1"_s, u"张三"_s, u"001"_s);
    auto form = openForm();
    select(*form->ZWTreeView, u"001"_s);
    test::whenShown<TEditEmployeeForm>([&](TEditEmployeeForm* card) {
        std::vector<QWidget*> order;
        // The columns are listed in the expected tab order, which expectTabWalk then follows;
        // changing the card's tab order means changing this list.
        for (const QString& column : {u"EMPLOYEE_ID"_s, u"EMPLOYEE_NAME"_s, u"EMPLOYEE_SEX"_s, u"EMPLOYEE_BIRTHDAY"_s})
            order.push_back(card->PlacedControl(column));
        ASSERT_TRUE(std::all_of(order.begin(), order.end(), [](QWidget* w) { return w != nullptr; }));
        // Keyboard focus follows the active window, so the walk starts only after the card has
        // become active.
        card->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(card));
        test::expectTabWalk(order);
        card->close();
    });
    form->DBGrid1DblClick();
}

// The card opens where it is designed to: centred on the main window, its Top at 50.
TEST_F(EmployeeFormTest, TheCardOpensCentredOnTheMainWindowAtItsTop)
{
    addDept(u"001"_s, u"教务处"_s, 1);
    addEmployee(u"1"_s, u"张三"_s, u"001"_s);
    QWidget main;
    // The main window begins at 80, while the card is expected at 50: its top is counted on the
    // screen, not from the main window. Horizontally the 1400 wide window from 100 has its middle
    // near 800, and the card's middle may differ from it by 2 for whole-pixel rounding.
    main.setGeometry(100, 80, 1400, 900);
    main.show();
    ui::setMainWindow(&main);
    auto form = openForm();
    select(*form->ZWTreeView, u"001"_s);
    // Taken while the card is open and compared after it has closed.
    QRect placed;
    test::whenShown<TEditEmployeeForm>([&](TEditEmployeeForm* card) {
        placed = card->frameGeometry();
        card->close();
    });
    form->DBGrid1DblClick();
    // The main window is a local variable, so the registered pointer is cleared before the test
    // ends and leaves nothing behind for later tests.
    ui::setMainWindow(nullptr);
    EXPECT_EQ(placed.top(), 50);
    EXPECT_NEAR(placed.center().x(), main.frameGeometry().center().x(), 2);
}

// The pickers: the buttons show what they pick, the value list opens on the field's value, a
// choice by Enter moves the focus on (so Enter does not open the picker again), one by the
// button leaves it where it was, and the sex drop-down opens from the keyboard.
TEST_F(EmployeeFormTest, AValuePickedByEnterMovesTheFocusOnAndTheListOpensOnTheFieldsValue)
{
    addDept(u"001"_s, u"教务处"_s, 1);
    addEmployee(u"1"_s, u"张三"_s, u"001"_s);
    exec(u"INSERT INTO ZW_EMPLOYEE_TEXT_FIELD1_TABLE (EMPLOYEE_TEXT_FIELD1) VALUES ('北京'), ('上海'), ('广州')"_s);
    // 上海 is neither the first nor the last value inserted, so a list that simply opened at one end
    // of that order would not pass by chance.
    exec(u"UPDATE ZW_EMPLOYEE_TABLE SET EMPLOYEE_TEXT_FIELD1 = '上海'"_s);
    auto form = openForm();
    select(*form->ZWTreeView, u"001"_s);
    test::whenShown<TEditEmployeeForm>([&](TEditEmployeeForm* card) {
        card->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(card));
        // The pickers write into the current row, so the card must be editing before one of them
        // is opened.
        card->button_edit->click();
        ASSERT_EQ(card->EditDataSet->State(), db::DataSetState::Edit);
        auto* birthday = qobject_cast<TZWDBComboEdit*>(card->PlacedControl(u"EMPLOYEE_BIRTHDAY"_s));
        auto* place = qobject_cast<TZWDBComboEdit*>(card->PlacedControl(u"EMPLOYEE_TEXT_FIELD1"_s));
        ASSERT_TRUE(birthday && place);
        EXPECT_FALSE(birthday->Button()->icon().isNull());
        EXPECT_EQ(place->Button()->text(), u"..."_s);

        QString listedFirst;
        place->setFocus();
        test::whenShown<TSelectEditForm>([&](TSelectEditForm* list) {
            // Read before the confirming key is sent, so it shows where the list opened rather
            // than what was chosen afterwards.
            listedFirst = list->CurrentValue();
            QTest::keyClick(list, Qt::Key_F3);
        });
        // The key click returns only after the list has closed, so the focus can be checked
        // directly below. The list itself is confirmed with F3 from within the callback.
        QTest::keyClick(place, Qt::Key_Return);
        EXPECT_EQ(listedFirst, u"上海"_s);
        EXPECT_EQ(card->focusWidget(), card->PlacedControl(u"EMPLOYEE_TEXT_FIELD2"_s));

        birthday->setFocus();
        test::whenShown<TDateForm>([](TDateForm* picker) {
            picker->SetDate(QDate(1980, 5, 6));
            QTest::keyClick(picker, Qt::Key_F3);
        });
        // Opened with the mouse this time, to contrast with Enter: the date arrives in the field
        // as 1980-05-06, but the focus stays on the birthday instead of moving on.
        QTest::mouseClick(birthday->Button(), Qt::LeftButton);
        EXPECT_EQ(card->EditDataSet->FieldByName(u"EMPLOYEE_BIRTHDAY"_s)->AsString(), u"1980-05-06"_s);
        EXPECT_EQ(card->focusWidget(), birthday);

        auto* sex = qobject_cast<QComboBox*>(card->PlacedControl(u"EMPLOYEE_SEX"_s));
        ASSERT_TRUE(sex);
        sex->setFocus();
        QTest::keyClick(sex, Qt::Key_Down, Qt::AltModifier);
        EXPECT_TRUE(sex->view()->isVisible()) << "Alt+Down opens the list";
        // An open drop-down takes keyboard and mouse for itself, so it is closed before the card's
        // own buttons are used.
        sex->hidePopup();
        card->button_cancel->click();
        card->close();
    });
    form->DBGrid1DblClick();
}

// 基本工资 on a new employee as a user types it: a letter typed over the selected number is
// refused, a digit, a minus or a pasted number replaces it, and the card saves the number.
TEST_F(EmployeeFormTest, ALetterTypedOverTheSelectedSalaryIsRefused)
{
    auto form = openOnOneEmployee();
    test::whenShown<TEditEmployeeForm>([&](TEditEmployeeForm* card) {
        card->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(card));
        // F5 starts a new row on the card, and F8 further down saves it. The keys go to whichever
        // control has the focus, as they would for a user.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        ASSERT_EQ(card->EditDataSet->State(), db::DataSetState::Insert);
        auto* salary = qobject_cast<QLineEdit*>(card->PlacedControl(u"EMPLOYEE_NUMBER_FIELD3"_s));
        ASSERT_TRUE(salary);
        salary->setFocus();
        // Selects the whole text before typing, so an accepted key replaces everything. Starting
        // from 7, q is refused and 7 stays; the minus replaces it; 12.5a ends as 12.5 because only
        // its last letter is refused. A refused key must not delete the selection either.
        const auto overAll = [salary](const QString& keys) {
            QTest::keyClick(salary, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(salary, keys);
            return salary->text();
        };
        QTest::keyClicks(salary, u"7"_s);
        EXPECT_EQ(overAll(u"q"_s), u"7"_s);
        EXPECT_EQ(overAll(u"-"_s), u"-"_s);
        EXPECT_EQ(overAll(u"12.5a"_s), u"12.5"_s);
        // A paste arrives as one text instead of key by key, so it is tried separately: x over the
        // selected 12.5 must leave 12.5.
        QApplication::clipboard()->setText(u"x"_s);
        QTest::keyClick(salary, Qt::Key_A, Qt::ControlModifier);
        QTest::keySequence(salary, QKeySequence::Paste);
        EXPECT_EQ(salary->text(), u"12.5"_s);
        type(*card, u"EMPLOYEE_ID"_s, u"2"_s);
        type(*card, u"EMPLOYEE_NAME"_s, u"李四"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        EXPECT_EQ(card->EditDataSet->State(), db::DataSetState::Browse);
        card->close();
    });
    form->DBGrid1DblClick();
    // An accepted minus or a refused letter must not raise a box on the way to the save; the texts
    // are joined into the failure message to show which one did.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u" / "_s).toStdString();
    EXPECT_EQ(rows(u"SELECT EMPLOYEE_NUMBER_FIELD3 FROM ZW_EMPLOYEE_TABLE WHERE EMPLOYEE_NAME = '李四'"_s),
              QStringList{u"12.5"_s});
}

// Through the card's photo button: a new photo whose row change the database refuses leaves the
// old photo and the row as they were; a file without a picture extension is refused with one
// box; a photo whose file is gone is deleted with a word; a stored photo's file goes with the
// row's change.
TEST_F(EmployeeFormTest, ThePhotoIsReplacedOnlyWhenTheNewOneIsStored)
{
    addDept(u"001"_s, u"教务处"_s, 1);
    auto form = openForm();
    select(*form->ZWTreeView, u"001"_s);
    // The starting point is a photo stored the normal way, so there is a real file and a .JPG mark
    // in the row for the refused attempts to leave alone.
    addThroughCard(*form, u"1"_s, u"张三"_s, pictureFile(u"red.jpg"_s, Qt::red, "JPEG"));
    const QString stored = photoOf(u"张三"_s);
    ASSERT_TRUE(QFile::exists(stored));
    EXPECT_EQ(QFileInfo(stored).fileName(), rows(u"SELECT EMPLOYEE_RECORD_ID FROM ZW_EMPLOYEE_TABLE"_s).value(0))
        << "named by the record id, no extension";
    EXPECT_EQ(rows(u"SELECT EMPLOYEE_PICTURE FROM ZW_EMPLOYEE_TABLE"_s), QStringList{u".JPG"_s});
    const auto bytes = test::fileBytes;
    // The content is kept for comparison, because a file that merely still exists could already
    // hold the blue picture.
    const QByteArray before = bytes(stored);
    // Choices are counted from 1 here and from 0 in the radio group: choose(1) sets index 0, which
    // loads a photo, and choose(2) sets index 1, which deletes it. It must be called before the
    // photo button is clicked.
    const auto choose = [](int choice) {
        test::whenShown<TSelectItemQueryForm>([choice](TSelectItemQueryForm* window) {
            window->RadioGroup->SetItemIndex(choice - 1);
            window->Button_ok->click();
        });
    };
    const QString blue = pictureFile(u"blue.bmp"_s, Qt::blue, "BMP");
    const QString plain = installed.scratchPath(u"picture"_s);
    // The content is a valid bitmap and just the name lacks an extension, so the refusal below can
    // come only from the name.
    QFile::copy(blue, plain);
    // The trigger fires only for updates that set EMPLOYEE_PICTURE and makes them fail. The photo
    // file can therefore be prepared normally, and the failure comes at the row change.
    database().exec(u"CREATE TRIGGER refuse_photo BEFORE UPDATE OF EMPLOYEE_PICTURE ON ZW_EMPLOYEE_TABLE "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);

    test::whenShown<TEditEmployeeForm>([&](TEditEmployeeForm* card) {
        EXPECT_TRUE(card->Image->isVisible());
        dialogs.clear();
        choose(1);
        dialogs.answerPath(blue);
        card->button_photo->click();
        EXPECT_EQ(dialogs.boxTexts(), QStringList{u"数据保存过程发生错误"_s}) << "one box";
        // The failed change must not leave the row in editing, and the field must show .JPG again
        // rather than the .BMP that was refused.
        EXPECT_EQ(card->EditDataSet->State(), db::DataSetState::Browse);
        EXPECT_EQ(card->EditDataSet->FieldByName(u"EMPLOYEE_PICTURE"_s)->AsString(), u".JPG"_s);

        dialogs.clear();
        choose(1);
        dialogs.answerPath(plain);
        card->button_photo->click();
        EXPECT_EQ(dialogs.boxTexts(), QStringList{u"只能装载BMP或JPEG格式的照片文件"_s}) << "one box";
        card->close();
    });
    form->DBGrid1DblClick();
    EXPECT_EQ(bytes(stored), before) << "the refused change keeps the old photo";
    // The trailing star also matches names that extend the photo's own, so a staged copy left
    // beside it would turn up as a second entry.
    EXPECT_EQ(QDir(QFileInfo(stored).absolutePath()).entryList({QFileInfo(stored).fileName() + u"*"_s}),
              QStringList{QFileInfo(stored).fileName()})
        << "no staged copy is left";
    EXPECT_EQ(rows(u"SELECT EMPLOYEE_PICTURE FROM ZW_EMPLOYEE_TABLE"_s), QStringList{u".JPG"_s});

    // Deleting a photo changes the same column, so the trigger has to go first. Removing the file
    // by hand then leaves a row that claims a photo which is no longer there.
    database().exec(u"DROP TRIGGER refuse_photo"_s);
    QFile::remove(stored);
    dialogs.clear();
    test::whenShown<TEditEmployeeForm>([&](TEditEmployeeForm* card) {
        choose(2);
        dialogs.answerYes();
        card->button_photo->click();
        EXPECT_FALSE(card->Image->isVisible());
        card->close();
    });
    form->DBGrid1DblClick();
    EXPECT_EQ(dialogs.boxTexts(), (QStringList{u"职工名称:张三\r\n该职工的照片文件不存在"_s, u"是否删除照片 ?"_s,
                                              u"照片文件不存在,已删除该员工的照片资料"_s}));
    // COALESCE turns NULL into an empty text, so either way of storing no photo passes.
    EXPECT_EQ(rows(u"SELECT COALESCE(EMPLOYEE_PICTURE, '') FROM ZW_EMPLOYEE_TABLE"_s), QStringList{QString()});
}

// A photo the storage refuses (the photo folder read-only or full, the database read-only) is
// told in one error box that names the chosen file and why, through the card's photo button;
// the employee keeps no photo.
TEST_F(EmployeeFormTest, ARefusedPhotoIsToldInOneBoxNamingTheFile)
{
    addDept(u"001"_s, u"教务处"_s, 1);
    auto form = openForm();
    select(*form->ZWTreeView, u"001"_s);
    addThroughCard(*form, u"1"_s, u"张三"_s);
    // Each refusal runs against the same employee, who must therefore come out of every pass
    // without a photo for the next one to start alike.
    for (const test::PhotoRefusal& refusal : test::PhotoRefusals) {
        SCOPED_TRACE(refusal.Name);
        const QString chosen = installed.scratchPath(u"face.jpg"_s);
        // Noise compresses poorly, so the side length really governs how large the file becomes,
        // which matters when the refusal is a full disk.
        test::writeNoisyPhoto(chosen, refusal.PhotoSide);
        const test::RefusedPhotoStorage refused(refusal, *records::EmployeePhoto().Kind, database());
        // A refusal that this machine cannot set up is recorded as a test property and passed
        // over, so the run stays green although that case was not tried.
        if (!refused.ready()) {
            RecordProperty(refusal.Name, "no small disk here: not run");
            continue;
        }
        dialogs.clear();
        test::whenShown<TEditEmployeeForm>([&](TEditEmployeeForm* card) {
            // Registered inside the card's callback because the choice window is opened from the
            // card, by the photo click below.
            test::whenShown<TSelectItemQueryForm>([](TSelectItemQueryForm* choice) {
                choice->RadioGroup->SetItemIndex(0); // "装载照片"
                choice->Button_ok->click();
            });
            dialogs.answerPath(chosen);
            QTest::mouseClick(card->button_photo, Qt::LeftButton);
            EXPECT_FALSE(card->Image->isVisible());
            EXPECT_EQ(card->EditDataSet->State(), db::DataSetState::Browse);
            card->close();
        });
        form->DBGrid1DblClick();
        EXPECT_EQ(dialogs.boxTexts(), QStringList{refused.told(chosen)});
        EXPECT_EQ(rows(u"SELECT COALESCE(EMPLOYEE_PICTURE, '') FROM ZW_EMPLOYEE_TABLE"_s), QStringList{QString()});
        // The row alone is not enough: a file written before the refusal would remain under the
        // record id, so the path is checked as well.
        EXPECT_FALSE(QFile::exists(records::PhotoStore(records::EmployeePhoto()).Path(
            rows(u"SELECT EMPLOYEE_RECORD_ID FROM ZW_EMPLOYEE_TABLE"_s).value(0))));
    }
}

TEST_F(EmployeeFormTest, MoveAndStatusWriteOnlyAChange)
{
    addDept(u"001"_s, u"教务处"_s, 1);
    addDept(u"002"_s, u"总务处"_s, 2);
    addEmployee(u"1"_s, u"张三"_s, u"001"_s);
    auto form = openForm();
    select(*form->ZWTreeView, u"001"_s);
    // Moving to the present department and setting the present status both return false. EDIT_NAME
    // is filled by a real change, so its NULL shows that the row was not written even with equal
    // values.
    EXPECT_FALSE(form->MoveEmployee(u"001"_s));
    EXPECT_FALSE(form->SetStatus(u"在职教师"_s));
    EXPECT_EQ(rows(u"SELECT EDIT_NAME FROM ZW_EMPLOYEE_TABLE"_s), QStringList{u"NULL"_s}) << "nothing written";
    // Added while the window is open, so the name shown after the move cannot come from a list
    // read when the window was opened.
    addDept(u"003"_s, u"后勤处"_s, 3);
    EXPECT_TRUE(form->MoveEmployee(u"003"_s));
    EXPECT_EQ(form->Query->FieldByName(u"COMPANY_DEPT_NAME"_s)->AsString(), u"后勤处"_s)
        << "a department added since the window opened";
    // The second move takes the employee from 003 to 002; together with the status the row then
    // reads 002, 离职教师, and U01 from the logon as the editor.
    EXPECT_TRUE(form->MoveEmployee(u"002"_s));
    EXPECT_TRUE(form->SetStatus(u"离职教师"_s));
    EXPECT_EQ(rows(u"SELECT COMPANY_ID || ' ' || EMPLOYEE_TYPE || ' ' || EDIT_NAME FROM ZW_EMPLOYEE_TABLE"_s),
              QStringList{u"002 离职教师 U01"_s});
    EXPECT_EQ(listed(*form), QStringList{u"张三"_s}) << "the row stays listed until the list is opened again";
    EXPECT_EQ(form->Query->State(), db::DataSetState::Browse);

    // Stands in for the filter's question; choice 2 shows those who have left, as the button's new
    // text confirms.
    form->AskStatusFilter = [] { return 2; };
    form->SpeedButton1Click();
    EXPECT_EQ(form->SpeedButton1->text(), u"显示离职教师"_s);
    // The employee now belongs to 002, so the node 001 would no longer list him; the root covers
    // the whole school.
    select(*form->ZWTreeView, u"G001"_s);
    EXPECT_EQ(listed(*form), QStringList{u"张三"_s});
}

TEST_F(EmployeeFormTest, DeleteTakesDocumentsPicturesNoteAndPhotoInOneGo)
{
    addDept(u"001"_s, u"教务处"_s, 1);
    addEmployee(u"1"_s, u"张三"_s, u"001"_s);
    // The second employee is there to survive: a delete that took too many rows would show up in
    // the remaining names.
    addEmployee(u"2"_s, u"李四"_s, u"001"_s);
    const QString photo = records::PhotoStore(records::EmployeePhoto()).Path(u"E1"_s);
    ASSERT_TRUE(QFile::copy(pictureFile(u"p.bmp"_s, Qt::blue, "BMP"), photo));
    exec(u"UPDATE ZW_EMPLOYEE_TABLE SET EMPLOYEE_PICTURE = '.BMP' WHERE EMPLOYEE_RECORD_ID = 'E1'"_s);
    exec(u"INSERT INTO ZW_EMPLOYEE_MASTER_FILE_TABLE (FILE_RECORD_ID, EMPLOYEE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) "
         "VALUES ('F1', 'E1', 'a.doc', 1)"_s);
    exec(u"INSERT INTO ZW_EMPLOYEE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, EMPLOYEE_RECORD_ID, PICTURE_TITLE_NAME, "
         "PICTURE_ORDER) VALUES ('G1', 'E1', 'a.jpg', 1)"_s);
    exec(u"INSERT INTO ZW_EMPLOYEE_NOTE_TABLE (EMPLOYEE_RECORD_ID, EMPLOYEE_RESUME) VALUES ('E1', '简历')"_s);
    // A stored file is found by the record id of its row, so F1 and G1 in the tables above belong
    // to these two files. Their content is irrelevant, since only their removal is checked.
    for (const QString& id : {u"F1"_s, u"G1"_s})
        ASSERT_TRUE(test::writeFile(attachments::StoredPath(id), "x"));
    auto form = openForm();
    select(*form->ZWTreeView, u"001"_s);
    // The delete acts on the current row, so it is set explicitly instead of relying on the order
    // of the list.
    ASSERT_TRUE(locate(*form, u"张三"_s));
    // Answering no comes first and must leave the photo in place; the same call answered with yes
    // then removes everything, which shows that the answer alone decides.
    dialogs.answerNo();
    EXPECT_FALSE(form->DeleteEmployee());
    EXPECT_TRUE(QFile::exists(photo));
    dialogs.answerYes();
    EXPECT_TRUE(form->DeleteEmployee());
    for (const char* table : {"ZW_EMPLOYEE_MASTER_FILE_TABLE", "ZW_EMPLOYEE_MASTER_PICTURE_TABLE", "ZW_EMPLOYEE_NOTE_TABLE"})
        EXPECT_EQ(rows(u"SELECT COUNT(*) FROM %1"_s.arg(QLatin1String(table))), QStringList{u"0"_s}) << table;
    EXPECT_EQ(rows(u"SELECT EMPLOYEE_NAME FROM ZW_EMPLOYEE_TABLE"_s), QStringList{u"李四"_s});
    EXPECT_FALSE(QFile::exists(photo));
    EXPECT_FALSE(QFile::exists(attachments::StoredPath(u"F1"_s)));
    EXPECT_FALSE(QFile::exists(attachments::StoredPath(u"G1"_s)));
    EXPECT_EQ(listed(*form), QStringList{u"李四"_s});
}

TEST_F(EmployeeFormTest, TheRegistrationCardsPrintRowCarriesPhotoAndMemos)
{
    addDept(u"001"_s, u"教务处"_s, 1);
    addEmployee(u"1"_s, u"张三"_s, u"001"_s);
    addEmployee(u"2"_s, u"李四"_s, u"001"_s);
    const QString photo = records::PhotoStore(records::EmployeePhoto()).Path(u"E1"_s);
    ASSERT_TRUE(QFile::copy(pictureFile(u"p.jpg"_s, Qt::red, "JPEG"), photo));
    exec(u"UPDATE ZW_EMPLOYEE_TABLE SET EMPLOYEE_PICTURE = '.JPG' WHERE EMPLOYEE_RECORD_ID = 'E1'"_s);
    // Only the extension is set for 李四, without a file. The later check that no box appears shows
    // that the missing file is not reported for this extension.
    exec(u"UPDATE ZW_EMPLOYEE_TABLE SET EMPLOYEE_PICTURE = '.PNG' WHERE EMPLOYEE_RECORD_ID = 'E2'"_s);
    exec(u"INSERT INTO ZW_EMPLOYEE_NOTE_TABLE (EMPLOYEE_RECORD_ID, EMPLOYEE_RESUME, EMPLOYEE_NOTE) VALUES ('E1', '简历', '附注')"_s);
    auto form = openForm();
    select(*form->ZWTreeView, u"001"_s);
    ASSERT_TRUE(locate(*form, u"张三"_s));
    // Collects the current employee, the photo and both memos into one row of QyPrint. That row
    // exists for the print alone, and the count of zero further down confirms that its table stays
    // empty.
    ASSERT_TRUE(form->FillPrintRow());
    EXPECT_EQ(form->QyPrint->FieldByName(u"EMPLOYEE_RESUME"_s)->AsString(), u"简历"_s);
    EXPECT_EQ(form->QyPrint->FieldByName(u"EMPLOYEE_NOTE"_s)->AsString(), u"附注"_s);
    EXPECT_EQ(form->QyPrint->FieldByName(u"COMPANY_DEPT_NAME"_s)->AsString(), u"教务处"_s);
    const QImage printed = QImage::fromData(form->QyPrint->FieldByName(u"EMPLOYEE_PHOTO"_s)->AsBytes());
    // The photo travels as encoded bytes inside the row; decoding them must give back the 90 by
    // 120 picture that pictureFile drew.
    EXPECT_EQ(printed.size(), QSize(90, 120));
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ZW_EMPLOYEE_PRINT_TABLE"_s), QStringList{u"0"_s}) << "never written";
    // Filling again for 李四 must also clear what 张三 left behind: a photo or résumé carried over
    // would print on the wrong person's card.
    ASSERT_TRUE(locate(*form, u"李四"_s));
    ASSERT_TRUE(form->FillPrintRow()) << "another extension prints without a photo";
    EXPECT_TRUE(form->QyPrint->FieldByName(u"EMPLOYEE_PHOTO"_s)->IsNull());
    EXPECT_TRUE(form->QyPrint->FieldByName(u"EMPLOYEE_RESUME"_s)->AsString().isEmpty());
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(EmployeeFormTest, StatusIsChosenWithNothingPreselectedAndOtherStatusRowsArePink)
{
    addDept(u"001"_s, u"教务处"_s, 1);
    addEmployee(u"1"_s, u"张三"_s, u"001"_s);
    auto form = openForm();
    select(*form->ZWTreeView, u"001"_s);
    test::whenShown<TSetStatusForm>([&](TSetStatusForm* dialog) {
        EXPECT_EQ(dialog->windowTitle(), u"状态选择窗口"_s);
        EXPECT_EQ(dialog->ZWComboBox1->currentIndex(), -1);
        // Confirming without a choice shows a message and keeps the dialog open, so the same
        // callback can go on, pick index 1, which is 离职教师, and confirm again.
        dialog->Button_ok->click();
        EXPECT_EQ(dialogs.last().text, u"必须选择状态"_s);
        dialog->ZWComboBox1->setCurrentIndex(1);
        dialog->Button_ok->click();
    });
    form->button_status->click();
    EXPECT_EQ(rows(u"SELECT EMPLOYEE_TYPE FROM ZW_EMPLOYEE_TABLE"_s), QStringList{u"离职教师"_s});
    int asked = 0;
    // Replaces the status question with a counter and gives no status. If F9 or F8 reached the
    // status button by mistake, asked would rise above 0.
    form->AskStatus = [&] {
        ++asked;
        return QString();
    };
    QTest::keyClick(form.get(), Qt::Key_F9);
    QTest::keyClick(form.get(), Qt::Key_F8);
    EXPECT_EQ(asked, 0) << "the keys of the hidden save and cancel do nothing";
    EXPECT_FALSE(form->button_check->isHidden()) << "\"移动\" is on the tool bar";
    ZWCellAttr plain;
    // The current row has just been set to 离职教师, so it counts as another status. Its colour goes
    // to the background of a normal cell, but to the text of a selected one.
    form->DBGrid1ApplyCellAttr(form->Query->FieldByName(u"EMPLOYEE_NAME"_s), plain, false);
    EXPECT_EQ(plain.brush.color(), QColor(0xFF, 0xD2, 0xFF));
    ZWCellAttr selected;
    form->DBGrid1ApplyCellAttr(form->Query->FieldByName(u"EMPLOYEE_NAME"_s), selected, true);
    EXPECT_EQ(selected.textColor, QColor(0xFF, 0xD2, 0xFF));
}

TEST_F(EmployeeFormTest, OnlyAnAdministratorDesignsAndASavedSlotRebuildsTheList)
{
    addDept(u"001"_s, u"教务处"_s, 1);
    addEmployee(u"1"_s, u"张三"_s, u"001"_s);
    logOnAs(u"U01"_s, false);
    auto plain = openForm();
    EXPECT_TRUE(plain->Button_Other->isHidden());
    // The button is hidden for this user, so the handler is called directly to show that it checks
    // the rights itself and does not rely on the hiding.
    plain->Button_OtherClick();
    EXPECT_EQ(dialogs.last().text, u"只有系统管理员才能设置"_s);
    // The window is closed before the logon changes, so the administrator's part starts with a
    // window opened under the new rights.
    plain.reset();

    logOnAs(u"U01"_s, true);
    auto form = openForm();
    // The layout belongs to U02 while U01 is logged on, so its removal shows that the reset
    // reaches beyond the current user.
    exec(u"INSERT INTO SYS_EMPLOYEE_DBGRID_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH) VALUES "
         "('U02', 'EmployeeForm', 'DBGrid1', 'EMPLOYEE_NAME', '30')"_s);
    test::whenShown<TSetEmployeeFieldForm>([&](TSetEmployeeFieldForm* designer) {
        test::whenShown<TSelectEmployeeFieldForm>([](TSelectEmployeeFieldForm* dialog) {
            dialog->ZWEdit1->setText(u"学历"_s);
            dialog->ZWComboBox1->setEditText(u"9字符字段"_s);
            dialog->Button_okClick();
        });
        // The slots are counted from 1 in the call and from 0 in the array, so slot 25 is
        // SpeedButtons[24]. The call returns after the field dialog has closed, and the new
        // caption can be read at once.
        designer->SpeedButtonClick(25);
        EXPECT_EQ(designer->SpeedButtons[24]->text(), u"学历"_s);
        designer->Button_CloseClick();
    });
    form->Button_OtherClick();
    QStringList captions;
    // Read after the designer has closed, from the same window that was already open, so the
    // caption can only be there if the list was rebuilt in place.
    for (const TFieldsData& field : form->List().lists().Fields)
        captions << field.Caption;
    EXPECT_TRUE(captions.contains(u"学历"_s)) << "the field list follows the new layout";
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM SYS_EMPLOYEE_DBGRID_TABLE WHERE FORM_NAME = 'EmployeeForm'"_s), QStringList{u"0"_s})
        << "every user's column layout is dropped";
    // The rebuild must also open the list again, not just replace its columns.
    EXPECT_EQ(listed(*form), QStringList{u"张三"_s});
}

TEST_F(EmployeeFormTest, APhotoThatCannotBeReadIsToldAndTheCardPrintsFromTheList)
{
    addDept(u"001"_s, u"教务处"_s, 1);
    addEmployee(u"1"_s, u"张三"_s, u"001"_s);
    // The file exists and the row gives an accepted extension, so only decoding the content can
    // fail.
    ASSERT_TRUE(test::writeFile(records::PhotoStore(records::EmployeePhoto()).Path(u"E1"_s), "not a picture"));
    exec(u"UPDATE ZW_EMPLOYEE_TABLE SET EMPLOYEE_PICTURE = '.JPG'"_s);
    auto form = openForm();
    select(*form->ZWTreeView, u"001"_s);
    TSelectPrintTableForm window;
    // Kind 2 is the registration card and kind 1 the list. A photo that cannot be decoded is
    // reported but does not stop the preparation: the window still gets its index and its rows to
    // choose from. The card has no Excel export, while the list has one.
    form->PreparePrint(window, 2);
    EXPECT_EQ(dialogs.last().text, u"图形文件装载过程发生错误"_s);
    EXPECT_EQ(window.BookmarkDataSet.data(), form->Query);
    EXPECT_EQ(window.PrintIndex, u"EmployeeFormMaster2"_s);
    EXPECT_FALSE(window.Button_Excel->isEnabled());
    TSelectPrintTableForm list;
    form->PreparePrint(list, 1);
    EXPECT_EQ(list.PrintIndex, u"EmployeeFormMaster1"_s);
    EXPECT_EQ(list.MasterDataSet, u"M,EmployeeForm.Query"_s);
    EXPECT_EQ(list.ExcelFields.size(), 25u) << "the department, the twenty layout columns, the four stamps";
    EXPECT_TRUE(list.Button_Excel->isEnabled());
}

// The employee's document and picture editors, opened from the strip's lists: their export's
// save dialog offers no filter, and an export the disk takes only part of keeps the file that
// was there, with nothing beside it.
TEST_F(EmployeeFormTest, TheAttachmentEditorsExportWithoutAFilterAndOnlyWhole)
{
    auto form = openOnOneEmployee();
    const QString folder = installed.scratchPath(u"exports"_s);
    const QString target = QDir(folder).filePath(u"out.bin"_s);
    const QString picture = pictureFile(u"photo.jpg"_s, Qt::red, "JPEG");
    // A JPEG reader stops at the picture's end mark, so the 300000 bytes behind it make the file
    // large without spoiling the picture. The same bytes serve as the document in the first pass.
    QByteArray stored = test::fileBytes(picture).append(QByteArray(300000, 'z'));
    QStringList filters, said;
    for (QPushButton* strip : {form->SpeedButton2, form->SpeedButton3}) {
        // Written anew for each strip, so the second pass starts from the clerk's content even if
        // the first one had damaged it.
        ASSERT_TRUE(test::writeFile(target, "the clerk's own file"));
        test::whenShown<records::AttachmentListForm>([&](records::AttachmentListForm* list) {
            const bool pictures = list->Kind().Kind->Pictures;
            const QString chosen = installed.writeScratch(pictures ? u"big.jpg"_s : u"big.txt"_s, stored);
            test::whenShown<TAttachmentEditForm>([&](TAttachmentEditForm* editor) {
                dialogs.answerPath(chosen);
                QTest::mouseClick(editor->ZWDBComboEdit1->Button(), Qt::LeftButton);
                QTest::keyClick(editor->ZWDBEdit1, Qt::Key_F8);
                editor->close();
            });
            list->button_add->click();
            test::whenShown<TAttachmentEditForm>([&](TAttachmentEditForm* editor) {
                // F9 cancels the edit that button_edit began. While a row is being edited the file
                // button picks a file at once; outside an edit it offers its options, among them
                // the export.
                QTest::keyClick(editor->ZWDBEdit1, Qt::Key_F9);
                test::whenShown<TSelectItemQueryForm>([pictures](TSelectItemQueryForm* options) {
                    // The export is the second option for pictures and the first for documents.
                    options->RadioGroup->SetItemIndex(pictures ? 1 : 0);
                    options->Button_ok->click();
                });
                dialogs.answerPath(target);
                {
                    // A third of the file, a little over 100000 bytes, fits before the limit is
                    // reached, so the export fails midway and not at the start. The inner block
                    // ends the limit right after this one click.
                    const test::FileSizeLimit fullDisk(stored.size() / 3);
                    QTest::mouseClick(editor->ZWDBComboEdit1->Button(), Qt::LeftButton);
                }
                said << dialogs.last().text;
                filters << dialogs.last(ScriptedDialogs::Kind::SaveFile).filter;
                editor->close();
            });
            list->button_edit->click();
            list->button_close->click();
        });
        QTest::mouseClick(strip, Qt::LeftButton);
        EXPECT_EQ(test::fileBytes(target), "the clerk's own file");
        // Hidden and system entries are included, since a half-written temporary file could
        // otherwise go unnoticed beside the target.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{u"out.bin"_s});
    }
    EXPECT_EQ(said, (QStringList{u"电子文档导出错误"_s, u"图片文件复制错误"_s}));
    EXPECT_EQ(filters, (QStringList{QString(), QString()}));
}

TEST_F(EmployeeFormTest, TheStripOpensTheCurrentEmployeesListsAndMemos)
{
    addDept(u"001"_s, u"教务处"_s, 1);
    auto form = openForm();
    select(*form->ZWTreeView, u"001"_s);
    // With no employee listed, each of the four buttons must stop with its own text; the expected
    // list follows the order of this loop.
    for (EmployeeButton button : {EmployeeButton::Documents, EmployeeButton::Pictures, EmployeeButton::Resume, EmployeeButton::Note})
        form->SpeedButtonClick(button);
    EXPECT_EQ(dialogs.texts(), (QStringList{u"没有教师记录，不能有教师电子文档"_s, u"没有教师记录,不能有教师图片资料"_s,
                                           u"没有教师记录,不能有教师简历资料"_s, u"没有教师记录,不能有教师附注资料"_s}));
    addEmployee(u"1"_s, u"张三"_s, u"001"_s);
    form = openForm();
    select(*form->ZWTreeView, u"001"_s);
    QStringList shown;
    // Takes the place of the normal showing, so each window can be examined and closed here
    // without a callback per type. Only the two lists pass the cast; the résumé and note windows
    // just add their name and title.
    form->ShowPopup = [&](EmployeeButton, ZWPopForm& window) {
        window.show();
        shown << window.objectName() + u" "_s + window.windowTitle();
        if (auto* list = qobject_cast<records::AttachmentListForm*>(&window)) {
            // The department's full name and the employee's, on a window of one button row.
            EXPECT_EQ(list->Label240->text(), u"教务处 张三"_s);
            EXPECT_EQ(list->size(), QSize(790, 450));
            for (QPushButton* step : {list->button1_first, list->button1_prior, list->button1_next, list->button1_last})
                EXPECT_FALSE(step->isVisible());
            EXPECT_TRUE(list->AttachmentListSql.endsWith(u","_s + list->Kind().Kind->TitleField))
                << list->AttachmentListSql.toStdString();
            EXPECT_TRUE(list->Rights.AddRight && list->Rights.EditRight && list->Rights.DeleteRight);
        }
        window.close();
    };
    for (EmployeeButton button : {EmployeeButton::Documents, EmployeeButton::Pictures, EmployeeButton::Resume, EmployeeButton::Note})
        form->SpeedButtonClick(button);
    EXPECT_EQ(shown, (QStringList{u"SelectEmployeeFileForm 员工电子文档保存浏览窗口"_s,
                                  u"SelectEmployeePictureForm 员工图片资料保存浏览窗口"_s, u"SetResumeForm 员工简历录入编辑窗口"_s,
                                  u"SetNoteForm 学员附注录入编辑窗口"_s}));
    EXPECT_TRUE(form->SpeedButton2->isEnabled()) << "enabled again after the window";
}

// The résumé and the note fill their window above the buttons; no line above names the
// employee.
TEST_F(EmployeeFormTest, TheResumeAndNoteMemoFillsTheUpperPartWithNoTitleLine)
{
    auto form = openOnOneEmployee();
    exec(u"INSERT INTO ZW_EMPLOYEE_NOTE_TABLE (EMPLOYEE_RECORD_ID, EMPLOYEE_RESUME, EMPLOYEE_NOTE) VALUES ('E1', '简历', '附注')"_s);
    for (const auto& [button, memo] : {std::pair{form->SpeedButton4, u"简历"_s}, std::pair{form->SpeedButton5, u"附注"_s}}) {
        bool seen = false;
        // memo is copied by an init-capture, because C++17 does not let a lambda capture a
        // structured binding by its name.
        test::whenShown<records::MemoNoteForm>([&, memo = memo](records::MemoNoteForm* window) {
            seen = true;
            EXPECT_EQ(window->size(), QSize(759, 409));
            // mapTo gives the memo's place in the window even if it sits inside a panel. It takes
            // 352 of the 409 high window and leaves 57 for the buttons.
            EXPECT_EQ(QRect(window->ZWDBMemo1->mapTo(window, QPoint(0, 0)), window->ZWDBMemo1->size()),
                      QRect(0, 0, 759, 352));
            EXPECT_EQ(window->ZWDBMemo1->toPlainText(), memo);
            for (QWidget* label : window->findChildren<QWidget*>())
                if (qobject_cast<QLabel*>(label) || qobject_cast<TZW3DLabel*>(label)) {
                    EXPECT_FALSE(label->isVisible() && label->mapTo(window, QPoint(0, 0)).y() < 352)
                        << label->objectName().toStdString();
                }
            QTest::mouseClick(window->button_close, Qt::LeftButton);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // Guards against a button that opens nothing, in which case the checks in the callback
        // would be skipped silently.
        EXPECT_TRUE(seen);
    }
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.texts().join(u"; "_s).toStdString();
}

TEST_F(EmployeeFormTest, TheCardChoosesTheDepartmentAndExportsThePhoto)
{
    addDept(u"001"_s, u"教务处"_s, 1);
    addDept(u"002"_s, u"总务处"_s, 2);
    addEmployee(u"1"_s, u"张三"_s, u"001"_s);
    const QString photo = records::PhotoStore(records::EmployeePhoto()).Path(u"E1"_s);
    ASSERT_TRUE(QFile::copy(pictureFile(u"p.jpg"_s, Qt::red, "JPEG"), photo));
    exec(u"UPDATE ZW_EMPLOYEE_TABLE SET EMPLOYEE_PICTURE = '.JPG'"_s);
    auto form = openForm();
    select(*form->ZWTreeView, u"001"_s);
    const QString target = installed.scratchPath(u"张三照片"_s);
    test::whenShown<TEditEmployeeForm>([&](TEditEmployeeForm* card) {
        // The department button is tried before and after the edit begins: disabled while
        // browsing, and usable for the picker once button_edit has been clicked.
        EXPECT_FALSE(card->Button_Type->isEnabled()) << "only while editing";
        // The path has no extension, and the file must appear under exactly this name; an added
        // .jpg would make the later check fail.
        dialogs.answerPath(target);
        card->ExportPhoto();
        card->button_edit->click();
        test::whenShown<TSelectDeptForm>([](TSelectDeptForm* picker) {
            select(*picker->ZWTreeView, u"002"_s);
            picker->Button_ok->click();
        });
        card->Button_Type->click();
        // The label shows the new department at once, while the table is read only after the save.
        EXPECT_EQ(card->Label2400->text(), u"总务处"_s);
        card->button_save->click();
        card->close();
    });
    form->DBGrid1DblClick();
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"图片成功导出到："_s + target});
    EXPECT_TRUE(QFile::exists(target)) << "the name as typed";
    EXPECT_EQ(rows(u"SELECT COMPANY_ID FROM ZW_EMPLOYEE_TABLE"_s), QStringList{u"002"_s});
}

// The picture list checks its own id column: a picture id another picture holds is refused.
TEST_F(EmployeeFormTest, APictureIdTakenIsRefusedByThePictureListsOwnCheck)
{
    addDept(u"001"_s, u"教务处"_s, 1);
    addEmployee(u"1"_s, u"张三"_s, u"001"_s);
    exec(u"INSERT INTO ZW_EMPLOYEE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, EMPLOYEE_RECORD_ID, PICTURE_TITLE_NAME, "
         "PICTURE_ORDER) VALUES ('G1', 'E1', 'a.jpg', 1)"_s);
    auto form = openForm();
    select(*form->ZWTreeView, u"001"_s);
    // The list's query is used directly, without its editor, so the refusal has to come from a
    // check tied to the query itself.
    form->ShowPopup = [&](EmployeeButton, ZWPopForm& window) {
        window.show();
        auto& list = static_cast<records::AttachmentListForm&>(window);
        list.Query->AppendRow();
        list.Query->FieldByName(u"PICTURE_RECORD_ID"_s)->SetAsString(u"G1"_s);
        list.Query->FieldByName(u"PICTURE_TITLE_NAME"_s)->SetAsString(u"b.jpg"_s);
        // Posting shows the box and also throws, so the caller cannot go on as if the row had been
        // stored. The pending row is then cancelled before the window closes, which leaves the one
        // original picture.
        EXPECT_ANY_THROW(list.Query->PostRow());
        list.Query->CancelRow();
        window.close();
    };
    form->SpeedButtonClick(EmployeeButton::Pictures);
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"纪录编号重复"_s});
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ZW_EMPLOYEE_MASTER_PICTURE_TABLE"_s), QStringList{u"1"_s});
}

// The employee editors, through the strip's lists: the order number is typed (four digits at
// most), the note and the title are not.
TEST_F(EmployeeFormTest, TheEditorsTakeATypedOrderNumberButNoNoteOrTitle)
{
    auto form = openOnOneEmployee();
    const QString picture = pictureFile(u"red.jpg"_s, Qt::red, "JPEG");
    // Clears the control and types the new text as a user would. A control that refuses typing
    // keeps its old value through all of this, which is what the title and the note must do.
    const auto retype = [](QWidget* edit, const QString& text) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    };
    form->ShowPopup = [&](EmployeeButton, ZWPopForm& window) {
        window.show();
        auto& list = static_cast<records::AttachmentListForm&>(window);
        test::whenShown<TAttachmentEditForm>([&](TAttachmentEditForm* editor) {
            dialogs.answerPath(picture);
            QTest::mouseClick(editor->ZWDBComboEdit1->Button(), Qt::LeftButton);
            retype(editor->ZWDBComboEdit1, u"typed.pdf"_s);
            retype(editor->ZWDBEdit2, u"note"_s);
            // Five digits are typed and four are kept, so 98765 is stored as 9876.
            retype(editor->ZWDBEdit1, u"98765"_s);
            QTest::keyClick(editor->ZWDBEdit1, Qt::Key_F8);
            editor->close();
        });
        list.button_add->click();
        window.close();
    };
    form->SpeedButtonClick(EmployeeButton::Documents);
    form->SpeedButtonClick(EmployeeButton::Pictures);
    // The rows are read as joined columns: order number, title and an empty note. The title
    // red.jpg is the chosen file's name and not the typed typed.pdf.
    EXPECT_EQ(rows(u"SELECT FILE_ORDER, FILE_TITLE_NAME, COALESCE(NOTE, '') FROM ZW_EMPLOYEE_MASTER_FILE_TABLE"_s),
              QStringList{u"9876|red.jpg|"_s});
    EXPECT_EQ(rows(u"SELECT PICTURE_ORDER, PICTURE_TITLE_NAME, COALESCE(NOTE, '') FROM ZW_EMPLOYEE_MASTER_PICTURE_TABLE"_s),
              QStringList{u"9876|red.jpg|"_s});
}

// Both editors name the employee whose file they hold; an export that cannot be written is a
// copy error in the list, an export error in the document editor, a copy error for pictures.
TEST_F(EmployeeFormTest, TheEditorsNameTheEmployeeAndAFailedExportSaysTheWindowsText)
{
    auto form = openOnOneEmployee();
    const QString picture = pictureFile(u"red.jpg"_s, Qt::red, "JPEG");
    // The folder does not exist, so opening the target for writing fails on its own, without a
    // limit or altered permissions.
    const QString target = installed.scratchPath(u"no such folder/out.jpg"_s);
    QStringList said;
    // Serves the editor's button and the list's button alike. The export stands second when
    // viewing is offered first, and the text of the last box is collected because the wording is
    // what differs.
    const auto exportFrom = [&](const AttachmentKind& kind, QWidget* button) {
        test::whenShown<TSelectItemQueryForm>([&kind](TSelectItemQueryForm* options) {
            options->RadioGroup->SetItemIndex(kind.ViewFirst ? 1 : 0);
            options->Button_ok->click();
        });
        dialogs.answerPath(target);
        QTest::mouseClick(button, Qt::LeftButton);
        said << dialogs.last().text;
    };
    form->ShowPopup = [&](EmployeeButton, ZWPopForm& window) {
        window.show();
        auto& list = static_cast<records::AttachmentListForm&>(window);
        EXPECT_EQ(list.Label240->width(), 769);
        test::whenShown<TAttachmentEditForm>([&](TAttachmentEditForm* editor) {
            said << editor->Label24->text();
            dialogs.answerPath(picture);
            QTest::mouseClick(editor->ZWDBComboEdit1->Button(), Qt::LeftButton);
            // The row is saved before the export, since the file button offers its options only
            // when no edit is going on.
            QTest::keyClick(editor->ZWDBEdit1, Qt::Key_F8);
            exportFrom(editor->Kind(), editor->ZWDBComboEdit1->Button());
            editor->close();
        });
        QTest::mouseClick(list.button_add, Qt::LeftButton);
        exportFrom(*list.Kind().Kind, list.button_find);
        window.close();
    };
    form->SpeedButtonClick(EmployeeButton::Documents);
    form->SpeedButtonClick(EmployeeButton::Pictures);
    // Each kind adds three entries: the name in the editor, the failure told by the editor, and
    // the failure told by the list.
    EXPECT_EQ(said, (QStringList{u"教务处 张三"_s, u"电子文档导出错误"_s, u"电子文档复制错误"_s, u"教务处 张三"_s,
                                 u"图片文件复制错误"_s, u"图片文件复制错误"_s}));
}

// A file replaced in either editor, the write then refused by the database and cancelled: the
// row and the stored file stay as they were, and no staged copy is left.
TEST_F(EmployeeFormTest, ARefusedWriteThenCancelKeepsTheOldFileInEitherEditor)
{
    auto form = openOnOneEmployee();
    const QString red = pictureFile(u"red.jpg"_s, Qt::red, "JPEG");
    const QString blue = pictureFile(u"blue.jpg"_s, Qt::blue, "JPEG");
    const auto choose = [this](TAttachmentEditForm* editor, const QString& path) {
        dialogs.answerPath(path);
        QTest::mouseClick(editor->ZWDBComboEdit1->Button(), Qt::LeftButton);
    };
    form->ShowPopup = [&](EmployeeButton, ZWPopForm& window) {
        window.show();
        auto& list = static_cast<records::AttachmentListForm&>(window);
        const AttachmentKind& kind = *list.Kind().Kind;
        test::whenShown<TAttachmentEditForm>([&](TAttachmentEditForm* editor) {
            choose(editor, red);
            QTest::keyClick(editor->ZWDBEdit1, Qt::Key_F8);
            editor->close();
        });
        list.button_add->click();
        // The stored file is found by the key of the row just added. Its content is read before
        // the trigger exists, as the state to return to.
        const QString stored = attachments::StoredPath(list.Query->FieldByName(kind.KeyField)->AsString());
        const QByteArray before = test::fileBytes(stored);
        // Created only after the first file is stored, and it refuses any update of this kind's
        // table. It is dropped again before the next kind, which creates a trigger of the same
        // name.
        exec(u"CREATE TRIGGER refuse BEFORE UPDATE ON "_s + kind.Table + u" BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
        test::whenShown<TAttachmentEditForm>([&](TAttachmentEditForm* editor) {
            // Yes is queued ahead of the path because replacing a file that is already stored asks
            // first.
            dialogs.answerYes();
            choose(editor, blue);
            QTest::keyClick(editor->ZWDBEdit1, Qt::Key_F8);
            // A refused save leaves the row in editing, so the user can try again or cancel; F9
            // takes the second way, and the checks below look for traces of the blue file.
            EXPECT_EQ(list.Query->State(), db::DataSetState::Edit);
            QTest::keyClick(editor->ZWDBEdit1, Qt::Key_F9);
            editor->close();
        });
        list.button_edit->click();
        exec(u"DROP TRIGGER refuse"_s);
        EXPECT_EQ(rows(u"SELECT "_s + kind.TitleField + u" FROM "_s + kind.Table), QStringList{u"red.jpg"_s});
        EXPECT_EQ(test::fileBytes(stored), before);
        EXPECT_FALSE(QFile::exists(attachments::StagedPath(stored)));
        window.close();
    };
    form->SpeedButton2->click();
    form->SpeedButton3->click();
}

// The pixels of the page in that colour, rendered by poppler's pdftoppm.
int pixelsOfColour(const QString& pdf, const QString& png, QRgb colour)
{
    QProcess render;
    // At 72 dots per inch one pixel equals one point of the page. With -singlefile just the first
    // page is written and no page number is added, so the result is the given name plus .png.
    render.start(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"72"_s, u"-singlefile"_s, pdf, png});
    // A missing program, a run of over a minute or an error code gives -1, which fails the
    // caller's comparison and can be told apart from a page without the colour.
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return -1;
    const QImage page(png + u".png"_s);
    int count = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            const QColor wanted(colour);
            // Compression and scaling shift the colours, so each channel may be off by up to 39.
            // For a wanted 230, 20, 20 that accepts red from 191 and green and blue up to 59,
            // which leaves out white paper and black text.
            if (std::abs(pixel.red() - wanted.red()) < 40 && std::abs(pixel.green() - wanted.green()) < 40 &&
                std::abs(pixel.blue() - wanted.blue()) < 40)
                ++count;
        }
    return count;
}

// From the main menu: a department, two employees with photos through the card, one moved,
// the other departed, a registration card printed with its photo, all teachers purged.
TEST_F(EmployeeFormTest, FromTheMenuToAPrintedCardAndThePurge)
{
    TMainForm main(test::uniqueTitle());
    ASSERT_TRUE(main.Started());
    // Registered before any menu action is triggered, because the main window opens its windows
    // through these makers by form name.
    for (const auto& [formName, maker] : EmployeeWindowMakers())
        main.WindowMakers[formName] = maker;
    // PRINT_ID is the name of the template file in the data folder, and PRINT_INDEX is the index
    // that the registration card's print window asks for. The name is what the test later selects
    // by.
    exec(u"INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) VALUES "
         "('EmployeeFormMaster2', '教师登记表', 'M', '200700000009')"_s);
    ASSERT_TRUE(QFile::exists(QDir(DataDir).filePath(u"200700000009"_s))) << "the shipped template";

    main.Action(u"N14"_s)->trigger();
    auto* dept = test::shownWindow<TDeptForm>();
    ASSERT_TRUE(dept);
    dept->activateWindow();
    QApplication::setActiveWindow(dept);
    for (const QString& name : {u"教务处"_s, u"总务处"_s}) {
        // The root is chosen again for each department, so both are added directly under the
        // school. Only names are typed; the codes 001 and 002 are given by the window.
        select(*dept->ZWTreeView, u"G001"_s);
        dept->button_addClick();
        dept->ZWDBEdit1->setFocus();
        test::typeText(dept->ZWDBEdit1, name);
        dept->button_save->click();
    }
    EXPECT_EQ(rows(u"SELECT COMPANY_ID || COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = 'G001' ORDER BY 1"_s),
              (QStringList{u"001教务处"_s, u"002总务处"_s}));
    dept->close();

    // The first show asks the sort order; closing the choice keeps the default.
    test::whenShown<QDialog>([](QDialog* sort) { sort->reject(); });
    main.Action(u"N23"_s)->trigger();
    auto* form = test::shownWindow<TEmployeeForm>();
    ASSERT_TRUE(form);
    // Set once the window exists, so that any later sorting is answered without a dialog.
    form->List().AskSort = [](const QStringList&, const QStringList&) { return u"EMPLOYEE_ID"_s; };
    select(*form->ZWTreeView, u"001"_s);
    addThroughCard(*form, u"1001"_s, u"张三"_s, pictureFile(u"red.jpg"_s, QColor(230, 20, 20), "JPEG"));
    addThroughCard(*form, u"1002"_s, u"李四"_s, pictureFile(u"green.bmp"_s, QColor(20, 200, 20), "BMP"));
    // The paths are looked up now, because photoOf needs the employees' rows and the purge removes
    // those.
    const QString photos[] = {photoOf(u"张三"_s), photoOf(u"李四"_s)};
    for (const QString& photo : photos)
        ASSERT_TRUE(QFile::exists(photo));

    ASSERT_TRUE(locate(*form, u"张三"_s));
    // The move asks for its department in a picker, whereas the status below is answered through
    // the hook; both write to the row located just before.
    test::whenShown<TSelectDeptForm>([](TSelectDeptForm* picker) {
        select(*picker->ZWTreeView, u"002"_s);
        picker->Button_ok->click();
    });
    form->button_checkClick();
    ASSERT_TRUE(locate(*form, u"李四"_s));
    form->AskStatus = [] { return u"离职教师"_s; };
    form->button_status->click();
    // The rows are sorted by their joined text, which begins with the name; 张 has a lower code
    // point than 李, so 张三 comes first.
    EXPECT_EQ(rows(u"SELECT EMPLOYEE_NAME || ' ' || COMPANY_ID || ' ' || EMPLOYEE_TYPE FROM ZW_EMPLOYEE_TABLE ORDER BY 1"_s),
              (QStringList{u"张三 002 在职教师"_s, u"李四 001 离职教师"_s}));

    const QString pdf = installed.scratchPath(u"card.pdf"_s);
    // Reports no printer page, so the print does not depend on the machine's printer. This setting
    // and the output file name apply to the whole program and are both reset after printing, so
    // they do not reach later tests.
    TReportControl::setPrinterPageSource([] { return std::optional<QSize>(); });
    printing::setPdfOutputFileName(pdf);
    ASSERT_TRUE(locate(*form, u"张三"_s));
    // Answers the print question with the registration card, the same kind 2 that PreparePrint
    // takes.
    form->AskPrint = [] { return 2; };
    form->ShowPrint = [](TSelectPrintTableForm& window) {
        window.show();
        // The template is picked by its name, not by position, so further templates in the list
        // would not change the choice.
        window.SetItemIndex(window.TemplateNames().indexOf(u"教师登记表"_s));
        window.Button_PrintClick();
        window.close();
    };
    form->button_printClick();
    printing::setPdfOutputFileName({});
    TReportControl::setPrinterPageSource(nullptr);
    ASSERT_TRUE(QFile::exists(pdf)) << dialogs.texts().join(u","_s).toStdString();
    // More than 200 pixels is a patch of about 15 by 15, well beyond a few stray dots, and the red
    // was chosen for the photo so that it can be found on the page.
    EXPECT_GT(pixelsOfColour(pdf, installed.scratchPath(u"card"_s), qRgb(230, 20, 20)), 200) << "the photo is on the page";

    const TPurgeResult purged = PurgeAllTeachers(database(), attachments::Folder());
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ZW_EMPLOYEE_TABLE"_s), QStringList{u"0"_s});
    for (const QString& photo : photos)
        EXPECT_FALSE(QFile::exists(photo)) << photo.toStdString();
    // A lower bound, because the two photos must be counted but the purge may remove other files
    // too.
    EXPECT_GE(purged.FilesRemoved, 2);
    form->close();
}

} // namespace
