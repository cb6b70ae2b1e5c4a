// The archive detail card opened as the detail list opens it: on the list's query of one
// archive with the list's shared rules. Add, edit and copy against the number's scope, the
// blank number, the closed card's rule reference, the default layout.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "archives/EditArchivesDetailFormUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Field.h"
#include "platform/db/UpdateSql.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"

using namespace Qt::StringLiterals;

namespace {

// Drives the archive detail card through its own buttons while the fixture plays the list. SetUp
// seeds two archives and opens the query, card() hands that query and its rules to a new form, and
// the tests read the result from the query's state, its current row, the recorded dialogs or the
// table itself. The duplicate checks are shared with the card, so what the card writes into them
// shows up in the fixture. A test that leaves a row open cancels it before the next card is made.
const QString Table = u"ZW_ARCHIVE_DETAIL_TABLE"_s;
const QStringList Columns = {u"ARCHIVE_RECORD_ID"_s, u"DETAIL_RECORD_ID"_s, u"DETAIL_ARCHIVE_ID"_s,
                             u"DETAIL_ARCHIVE_NAME"_s, u"DETAIL_TEXT_FIELD1"_s, u"CREATE_NAME"_s,
                             u"CREATE_DATE"_s, u"EDIT_NAME"_s};

// The caption is simply the column name. Where and Value are left for the caller to fill in, as
// SetUp does for the number and the creator.
TInsertData rule(const char* column, const char* kind, int digits = 0)
{
    TInsertData r;
    r.FieldName = QString::fromLatin1(column);
    r.Caption = r.FieldName;
    r.Kind = QString::fromLatin1(kind);
    r.Digits = digits;
    return r;
}

// The list's part: its query of archive "A" with the rules it builds and shares with its card.
class ArchiveDetailCardTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        // A global that the card builds its window title and copy button caption from, so it is
        // set before any form exists.
        ArchiveDetailTitle = u"档案明细资料"_s;
        records::FieldDefinitions(database(), records::ArchiveDetailCatalogue()).SeedDefault();
        // Archive A holds numbers 0001 and 0002, archive B holds 0003. The next number within A is
        // therefore 0003, which is also the number taken elsewhere, while the next record id over
        // the whole table is 4.
        database().exec("INSERT INTO ZW_ARCHIVE_DETAIL_TABLE (ARCHIVE_RECORD_ID, DETAIL_RECORD_ID, "
                        "DETAIL_ARCHIVE_ID, DETAIL_ARCHIVE_NAME, DETAIL_TEXT_FIELD1, CREATE_NAME, CREATE_DATE, "
                        "EDIT_NAME) VALUES ('A', '1', '0001', '合同', '秘密', '张', '2020-01-02', '李'), "
                        "('A', '2', '0002', '图纸', '', '张', '2020-01-02', ''), "
                        "('B', '3', '0003', '照片', '', '张', '2020-01-02', '')");
        // The order matters: the tests look at checks[0] for the number's rule.
        checks = TCheckDataArray{DuplicateCheck(Table, u"DETAIL_ARCHIVE_ID"_s, u"资料编号重复"_s),
                                 DuplicateCheck(Table, u"DETAIL_RECORD_ID"_s, u"纪录编号重复"_s)};
        TInsertData number = rule("DETAIL_ARCHIVE_ID", "C", 4);
        // Limits the search for the highest number to archive A. Without it B's 0003 would count
        // and the next number would not be 0003.
        number.Where = u"ARCHIVE_RECORD_ID = 'A'"_s;
        TInsertData creator = rule("CREATE_NAME", "A");
        creator.Value = u"王"_s;
        // The number's rule stands last so that card(false) can drop it by cutting the array to
        // two entries.
        inserts = TInsertDataArray{rule("DETAIL_RECORD_ID", "C"), creator, number};
        update.Generate(Table, Columns, {u"DETAIL_RECORD_ID"_s});
        rows.SetTableName(Table); // before the statement: it resets the statement
        rows.SQL() = QStringList{u"SELECT * FROM ZW_ARCHIVE_DETAIL_TABLE WHERE ARCHIVE_RECORD_ID = 'A' "
                                 "ORDER BY DETAIL_ARCHIVE_ID"_s};
        rows.SetCachedUpdates(true);
        rows.SetUpdateObject(&update);
        rows.SetCheckData(checks);
        rows.SetInsertData(inserts);
        rows.OpenQuery();
        definitions.SQL() = QStringList{u"SELECT * FROM SYS_ARCHIVE_DETAIL_FIELD_TABLE ORDER BY FIELD_ORDER"_s};
        definitions.OpenQuery();
    }

    // The update object is declared after the query and so is destroyed before it; detaching it
    // here keeps the query from pointing at a dead object. The title is cleared because it
    // outlives the test.
    void TearDown() override
    {
        rows.SetUpdateObject(nullptr);
        ArchiveDetailTitle.clear();
    }

    // Returns the form not yet shown, so that a test can still set AddOnShow. The form gets plain
    // pointers to the fixture's queries, which therefore have to outlive it.
    std::unique_ptr<TEditArchivesDetailForm> card(bool autoNumber)
    {
        if (!autoNumber) {
            inserts.resize(2); // the list draws no number then
            rows.SetInsertData(inserts);
        }
        auto form = std::make_unique<TEditArchivesDetailForm>();
        form->EditDataSet = &rows;
        form->FieldDefinitions = &definitions;
        form->CheckRules = checks;
        form->ArchiveRecordId = u"A"_s;
        form->AutoNumber = autoNumber;
        form->Rights.AddRight = true;
        return form;
    }

    // Reads the query's current row, not the text in the form's controls.
    QString field(const char* name) const { return rows.FieldByName(QString::fromLatin1(name))->AsString(); }
    QWidget* number(TEditArchivesDetailForm& form) const { return form.findChild<QWidget*>(u"ZWDBEdit41"_s); }

    ScriptedDialogs dialogs;
    // Declared before the two queries that take its address, so it is destroyed after them.
    QWidget window;
    TZWQuery rows{&window};
    TZWQuery definitions{&window};
    db::UpdateSql update;
    TCheckDataArray checks;
    TInsertDataArray inserts;
};

TEST_F(ArchiveDetailCardTest, AddGivesTheRowItsArchiveAndScopesTheNumberToIt)
{
    // Only A's rows are in the query; B's row is in the table but not here.
    ASSERT_EQ(rows.RecordCount(), 2);
    auto form = card(true);
    // The insert begins with show() itself, without a click on the add button.
    form->AddOnShow = true;
    form->show();
    ASSERT_EQ(rows.State(), db::DataSetState::Insert);
    EXPECT_EQ(field("ARCHIVE_RECORD_ID"), u"A"_s);
    EXPECT_EQ(field("DETAIL_ARCHIVE_ID"), u"0003"_s);
    // The card adds its own archive to the shared rule, so the number has to be unique only within
    // A.
    EXPECT_EQ(checks[0].ExtraWhere, u" AND ARCHIVE_RECORD_ID = 'A'"_s);
    EXPECT_EQ(checks[0].FocusControl, number(*form));
    EXPECT_FALSE(checks[0].NoRenumber);
    EXPECT_EQ(form->focusWidget(), number(*form));
    EXPECT_FALSE(form->Button_Copy->isEnabled());
    rows.CancelRow();
}

// Three spaces count as no number. The message is built with the field's caption 资料编号, and the row
// stays open for another try.
TEST_F(ArchiveDetailCardTest, ABlankNumberIsRefusedWithItsCaption)
{
    auto form = card(false);
    form->show();
    form->Button_addClick();
    rows.FieldByName(u"DETAIL_ARCHIVE_ID"_s)->SetAsString(u"   "_s);
    form->button_save->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"必须输入资料编号"_s});
    EXPECT_EQ(rows.State(), db::DataSetState::Insert);
    rows.CancelRow();
}

// The number typed on an added or edited row against the numbers of this archive and another.
struct NumberCase {
    // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    // True edits the last row, number 0002; false adds a new one.
    bool edit;
    bool autoNumber;
    const char* typed;
    const char* saved; // empty: refused with the rule's message
};

class ArchiveDetailNumberTest : public ArchiveDetailCardTest, public ::testing::WithParamInterface<NumberCase> {};

// Types a number into an open row and saves. A case that succeeds is checked in the table, a
// refused one by its message and by the row still being open.
TEST_P(ArchiveDetailNumberTest, IsUniqueWithinItsArchive)
{
    const NumberCase& c = GetParam();
    auto form = card(c.autoNumber);
    form->show();
    if (c.edit) {
        // The query is ordered by number, so this is 0002. Typing 0001 then clashes with another
        // row and not with the row itself.
        rows.Last();
        form->button_edit->click();
    } else {
        form->Button_addClick();
    }
    ASSERT_TRUE(rows.State() != db::DataSetState::Browse);
    rows.FieldByName(u"DETAIL_ARCHIVE_ID"_s)->SetAsString(QString::fromLatin1(c.typed));
    form->button_save->click();
    if (*c.saved) {
        EXPECT_EQ(rows.State(), db::DataSetState::Browse) << dialogs.texts().join(u","_s).toStdString();
        // A count of exactly 1 shows both that the number was stored and that no second row of A
        // has it.
        EXPECT_EQ(test::rowTexts(database(), u"SELECT COUNT(*) FROM ZW_ARCHIVE_DETAIL_TABLE WHERE "
                                             "ARCHIVE_RECORD_ID = 'A' AND DETAIL_ARCHIVE_ID = '"_s
                                                 + QString::fromLatin1(c.saved) + u"'"_s),
                  QStringList{u"1"_s});
    } else {
        EXPECT_EQ(dialogs.texts(), QStringList{u"资料编号重复"_s});
        EXPECT_NE(rows.State(), db::DataSetState::Browse);
        rows.CancelRow();
    }
}

// With automatic numbers a taken number on an added row is replaced, 0001 by 0003, but on an
// edited row it is refused all the same. 0003 is accepted as typed because only archive B has it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveDetailNumberTest,
    ::testing::Values(NumberCase{"AddTakenAuto", false, true, "0001", "0003"},
                      NumberCase{"AddTakenManual", false, false, "0001", ""},
                      NumberCase{"AddTakenElsewhere", false, false, "0003", "0003"},
                      NumberCase{"AddFree", false, false, "0009", "0009"},
                      NumberCase{"EditTakenAuto", true, true, "0001", ""},
                      NumberCase{"EditTakenManual", true, false, "0001", ""},
                      NumberCase{"EditTakenElsewhere", true, true, "0003", "0003"},
                      NumberCase{"EditFree", true, false, "0009", "0009"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArchiveDetailCardTest, ACopyTakesTheValuesButNotTheIdsOrStamps)
{
    // True has to come first: card(false) cuts the shared insert rules to two for the rest of the
    // test, so a later card(true) would draw no number.
    for (const bool autoNumber : {true, false}) {
        SCOPED_TRACE(autoNumber);
        auto form = card(autoNumber);
        form->show();
        ASSERT_TRUE(form->Button_Copy->isEnabled());
        rows.First();
        form->Button_Copy->click();
        ASSERT_EQ(rows.State(), db::DataSetState::Insert);
        EXPECT_FALSE(form->Button_Copy->isEnabled());
        EXPECT_EQ(field("ARCHIVE_RECORD_ID"), u"A"_s);
        EXPECT_EQ(field("DETAIL_ARCHIVE_NAME"), u"合同"_s);
        EXPECT_EQ(field("DETAIL_TEXT_FIELD1"), u"秘密"_s);
        // Record ids 1 to 3 are taken across both archives, and this rule has no archive
        // condition, so the copy gets 4.
        EXPECT_EQ(field("DETAIL_RECORD_ID"), u"4"_s);
        // Without automatic numbers the source row's 0001 is carried over.
        EXPECT_EQ(field("DETAIL_ARCHIVE_ID"), autoNumber ? u"0003"_s : u"0001"_s);
        // The creator comes from the insert rule's value, not from the copied row, which has 张.
        EXPECT_EQ(field("CREATE_NAME"), u"王"_s);
        EXPECT_EQ(field("CREATE_DATE"), QString());
        EXPECT_EQ(field("EDIT_NAME"), QString());
        form->Button_Copy->click(); // nothing while inserting
        // Two rows of A plus the one being inserted; a second copy would have made it four.
        EXPECT_EQ(rows.RecordCount(), 3);
        rows.CancelRow();
    }
}

// The check rules outlive the card, so a control left in them would be a dangling pointer. The
// inner scope destroys the first card, and a refused save on a second card then uses the same
// rules again.
TEST_F(ArchiveDetailCardTest, AClosedCardLeavesNoControlInTheRules)
{
    {
        auto form = card(true);
        form->show();
        form->Button_addClick();
        ASSERT_NE(checks[0].FocusControl, nullptr);
        rows.CancelRow();
    }
    EXPECT_EQ(checks[0].FocusControl, nullptr);
    auto form = card(true);
    form->show();
    rows.First();
    form->button_edit->click();
    // The first row is 0001 and 0002 belongs to the other row of A, so the save is refused and the
    // rule's focus control comes into use.
    rows.FieldByName(u"DETAIL_ARCHIVE_ID"_s)->SetAsString(u"0002"_s);
    form->button_save->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"资料编号重复"_s});
    rows.CancelRow();
}

// The default layout: whole captions, the tab chain in slot order, the buttons where they
// belong. The picture is left in the build folder for a look.
TEST_F(ArchiveDetailCardTest, TheDefaultLayoutShowsWholeCaptionsAndTabsInSlotOrder)
{
    auto form = card(true);
    form->show();
    EXPECT_EQ(form->windowTitle(), u"档案明细资料录入编辑窗口"_s);
    EXPECT_EQ(form->Button_Copy->text(), u"档案明细资料复制"_s);
    EXPECT_EQ(form->Button_Copy->geometry(), QRect(338, 9, 131, 27));
    EXPECT_EQ(form->button_close->x(), 707);
    EXPECT_FALSE(form->Button_Print->isVisibleTo(form.get()));
    for (QLabel* label : form->findChildren<QLabel*>())
        if (label->isVisibleTo(form.get()) && !label->text().isEmpty()) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << label->objectName().toStdString();
        }
    for (QPushButton* button : form->findChildren<QPushButton*>())
        if (button->isVisibleTo(form.get())) {
            // The extra 8 pixels leave room for the button's frame beside its text.
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width())
                << button->objectName().toStdString();
        }
    QStringList chain;
    // Qt's focus chain is a ring without an end, so the walk stops by count. It keeps controls
    // that sit directly on the panel, take Tab and lie within its height, which leaves out those
    // parked below.
    for (QWidget* w = number(*form); w && chain.size() < 4; w = w->nextInFocusChain())
        if (w->parentWidget() == form->Panel1 && w->focusPolicy() & Qt::TabFocus && w->y() < form->Panel1->height())
            chain << w->objectName();
    EXPECT_EQ(chain.mid(0, 3), (QStringList{u"ZWDBEdit41"_s, u"ZWDBEdit_DETAIL_ARCHIVE_NAME"_s,
                                            u"ZWDBEdit_DETAIL_TEXT_NOTE"_s}));
    // Saving a picture does not create the folder, so it is made first.
    QDir().mkpath(ZW_SCREENSHOT_DIR);
    EXPECT_TRUE(form->grab().save(QString(ZW_SCREENSHOT_DIR) + u"/TEditArchivesDetailForm.png"_s));
}

} // namespace
