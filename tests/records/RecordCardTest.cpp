// A test card over the archive card's descriptor, opened on a list query of the archive table:
// where the default layout puts each control, the required columns on save with the focus on
// the control placed for the column, the copy without its excluded columns, the pickers, and
// the focus target written into the opener's rules withdrawn when the card closes.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/SelectDateUnit.h"
#include "framework/data/SelectEditFormUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/UpdateSql.h"
#include "records/cards/RecordCardForm.h"
#include "records/layout/CardKinds.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "records/layout/SlotControls.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

using namespace records;
using namespace Qt::StringLiterals;

namespace {

// The tests open this card on a real query of the archive table and drive it as a user would, by
// typing, saving, moving and picking. The constructor sets both data sets before FormCreate, so
// they are in place when the form is set up, and the using lines open two inherited methods to the
// tests. The layout comes from the definitions query and the record from the fixture's rows, so
// stored layout changes must be made before that query is opened. The card keeps plain pointers to
// both, which therefore have to outlive it.
class TestCard : public RecordCardForm {
public:
    TestCard(TZWQuery* rows, db::DataSet* definitions) : RecordCardForm(EditArchivesCard())
    {
        EditDataSet = rows;
        FieldDefinitions = definitions;
        FormCreate();
    }
    using RecordCardForm::CopyRecord;
    using RecordCardForm::SetRuleFocus;
};

class RecordCardTest : public test::InstalledDatabaseTest {
protected:
    // The layout is seeded first, then R1 is inserted, and only then does the query open, so that
    // it starts on R1. Cached updates are switched on before opening.
    void SetUp() override
    {
        layout().SeedDefault();
        database().exec("INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_TYPE_ID, ARCHIVE_ID, "
                        "ARCHIVE_NAME, TEXT_FIELD1, CREATE_NAME) VALUES ('R1', '001', 'A-7', '合同', '秘密', '张')");
        rows.SQL() = QStringList{u"SELECT * FROM ZW_ARCHIVE_MASTER_TABLE"_s};
        rows.SetCachedUpdates(true);
        rows.OpenQuery();
    }

    FieldDefinitions layout() { return {database(), ArchiveCatalogue()}; }

    // Each test keeps the result in a variable declared before its card, so it is destroyed after
    // the card that points to it.
    std::unique_ptr<db::DataSet> definitions()
    {
        return OpenSql(db::MainDatabaseName, u"SELECT * FROM SYS_ARCHIVE_FIELD_TABLE ORDER BY FIELD_ORDER"_s);
    }

    // It reads the row the cursor is on, so the answer changes after a move, an append or a copy.
    QString field(const char* name) const { return rows.FieldByName(QString::fromLatin1(name))->AsString(); }

    ScriptedDialogs dialogs;
    // The list stands before rows because rows receives its address: members are built in this
    // order and destroyed in reverse.
    QWidget list;
    TZWQuery rows{&list};
};

TEST_F(RecordCardTest, TheDefaultArchiveLayoutStandsWhereTheEngineSays)
{
    const auto query = definitions();
    TestCard card(&rows, query.get());
    card.show();
    EXPECT_EQ(card.y(), 50);
    // Places in a row start 201 apart, at 63, 264, 465 and 666, and are 135 wide; rows are 20
    // apart. A widened control adds 201 for each further place, so the name at 264 is 135 + 2 *
    // 201 = 537 wide. All widened controls here end at 801.
    const struct {
        const char* control;
        QRect at;
        const char* column;
    } controls[] = {
        {"ZWDBEdit41", {63, 10, 135, 20}, "ARCHIVE_ID"},
        {"ZWDBEdit_ARCHIVE_NAME", {264, 10, 537, 20}, "ARCHIVE_NAME"},
        {"ZWDBComboEdit_DATE_FIELD1", {63, 30, 135, 20}, "DATE_FIELD1"},
        {"ZWDBComboEdit_TEXT_FIELD1", {264, 30, 135, 20}, "TEXT_FIELD1"},
        {"ZWDBComboEdit_TEXT_FIELD2", {465, 30, 336, 20}, "TEXT_FIELD2"},
        {"ZWDBEdit_TEXT_NOTE", {63, 50, 738, 20}, "TEXT_NOTE"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.control);
        auto* control = card.findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), c.at);
        EXPECT_EQ(dynamic_cast<ZWBoundProperties*>(control)->DataField(), QString::fromLatin1(c.column));
        // A control can count as visible and still be parked far below, so its top must also lie
        // within the panel's height.
        EXPECT_TRUE(control->isVisibleTo(card.Panel1) && control->y() < card.Panel1->height());
    }
    // TEXT_FIELD1 has two possible controls. The combo edit was placed above, so its plain twin
    // stays parked at 1000.
    EXPECT_EQ(card.findChild<QWidget*>(u"ZWDBEdit_TEXT_FIELD1"_s)->y(), 1000);
    EXPECT_EQ(card.findChild<TZWDBEdit*>(u"ZWDBEdit_ARCHIVE_NAME"_s)->text(), u"合同"_s);
    // Slots 3 and 8 show no label because the widened controls of slots 2 and 7 lie over them.
    const struct {
        int slot;
        const char* caption;
        bool visible;
    } labels[] = {{1, "档案编号", true}, {2, "档案名称", true}, {3, "未定义", false}, {5, "档案日期", true},
                  {8, "未定义", false}, {21, "档案备注", true}};
    for (const auto& l : labels) {
        SCOPED_TRACE(l.slot);
        EXPECT_EQ(card.SlotLabel(l.slot)->text(), QString::fromUtf8(l.caption));
        EXPECT_EQ(card.SlotLabel(l.slot)->isVisibleTo(card.Panel1), l.visible);
    }
    // A label sits 4 lower than its control: 54 beside the note at 50, and 34 beside the date at
    // 30.
    EXPECT_EQ(card.SlotLabel(21)->y(), 54);
    EXPECT_EQ(card.SlotLabel(5)->y(), 34);
    // QRect::right is the last pixel inside, so 60 leaves pixels 61 and 62 free before the edit at
    // 63.
    EXPECT_EQ(card.SlotLabel(5)->geometry().right(), 63 - 3);
}

// The name placed as a value-list edit: the refusal focuses that edit, not its parked twin.
// Six wide characters, the longest caption the slot dialog takes, show whole on the card.
TEST_F(RecordCardTest, TheLongestCaptionTheSlotDialogTakesFitsItsLabel)
{
    // Both captions are changed before definitions() runs, since the card takes its captions from
    // that query.
    database().exec("UPDATE SYS_ARCHIVE_FIELD_TABLE SET FIELD_DISPLAY_NAME = '档案存放位置' WHERE FIELD_ORDER = 7");
    database().exec("UPDATE SYS_ARCHIVE_FIELD_TABLE SET FIELD_DISPLAY_NAME = '档案日期和时' WHERE FIELD_ORDER = 5");
    const auto query = definitions();
    TestCard card(&rows, query.get());
    card.show();
    // Slots 5 and 7 carry the long captions; slot 1 keeps its default one for comparison.
    for (const int slot : {5, 7, 1}) {
        SCOPED_TRACE(slot);
        QLabel* label = card.SlotLabel(slot);
        // The text is measured in the label's own font, which may differ from the card's when a
        // caption would not fit.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << label->text().toStdString();
        EXPECT_EQ(label->geometry().right(), (slot == 7 ? 465 : 63) - 3) << "the label keeps its place";
    }
    EXPECT_EQ(card.SlotLabel(1)->font(), card.Panel1->font()) << "a caption that fits keeps the card's font";
}

TEST_F(RecordCardTest, ASaveRequiresNumberAndNameAndFocusesTheControlPlaced)
{
    // This moves the name to slot 3 as a value-list edit captioned 题名. The expected control, its
    // position and the wording of the second refusal all follow from this row.
    layout().Write({u"ARCHIVE_NAME"_s, u"题名"_s, u"String"_s, u"180"_s, u"60"_s, u"DT"_s, {}, u"3"_s, {}});
    const auto query = definitions();
    TestCard card(&rows, query.get());
    card.show();
    // A widget reports focus only while its window is active, so the focus checks below would fail
    // without this wait.
    QApplication::setActiveWindow(&card);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&card));
    QWidget* name = card.PlacedControl(u"ARCHIVE_NAME"_s);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->objectName(), u"ZWDBComboEdit_ARCHIVE_NAME"_s);
    EXPECT_EQ(name->pos(), QPoint(465, 10));

    db::UpdateSql update;
    // The save can write the new row only with this statement, which carries just the two required
    // columns.
    update.InsertSQL = {u"INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_ID, ARCHIVE_NAME) VALUES (:ARCHIVE_ID, :ARCHIVE_NAME)"_s};
    rows.SetUpdateObject(&update);
    rows.AppendRow();
    card.button_saveClick();
    // Both columns are empty, yet one message is expected: the number is checked first and the
    // save stops there.
    EXPECT_EQ(dialogs.texts(), QStringList{u"必须输入档案编号"_s});
    EXPECT_TRUE(card.findChild<QWidget*>(u"ZWDBEdit41"_s)->hasFocus());
    rows.FieldByName(u"ARCHIVE_ID"_s)->SetAsString(u"A-8"_s);
    dialogs.clear();
    card.button_saveClick();
    EXPECT_EQ(dialogs.texts(), QStringList{u"必须输入题名"_s});
    EXPECT_TRUE(name->hasFocus());
    // A refused save leaves the new row open, so the user can fill in the gap and try again.
    EXPECT_EQ(rows.State(), db::DataSetState::Insert);
    rows.FieldByName(u"ARCHIVE_NAME"_s)->SetAsString(u"新卷"_s);
    dialogs.clear();
    card.button_saveClick();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u","_s).toStdString();
    EXPECT_EQ(rows.State(), db::DataSetState::Browse);
    EXPECT_EQ(test::rowTexts(database(), u"SELECT ARCHIVE_NAME FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_ID = 'A-8'"_s),
              QStringList{u"新卷"_s});
    // The update object is local while rows belongs to the fixture, so the link is cut before the
    // object goes away.
    rows.SetUpdateObject(nullptr);
}

// Moving by its key leaves the focus in the edit: the typed text is still written with the row.
TEST_F(RecordCardTest, AMoveWritesTheTextOfTheFocusedEditFirst)
{
    database().exec("INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_ID, ARCHIVE_NAME) "
                    "VALUES ('R2', 'A-9', '账簿')");
    // The open query does not contain R2 yet; reopening brings it in as the second row.
    rows.CloseQuery();
    rows.OpenQuery();
    const auto query = definitions();
    TestCard card(&rows, query.get());
    card.show();
    QApplication::setActiveWindow(&card);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&card));
    rows.EditRow();
    QWidget* name = card.PlacedControl(u"ARCHIVE_NAME"_s);
    name->setFocus();
    QTest::keyClicks(name, u"Z"_s);
    // Where the Z lands depends on the cursor and selection, so the expected text is read from the
    // edit, not assumed.
    const QString typed = qobject_cast<QLineEdit*>(name)->text();
    // Guards against a lost keystroke, which would let the last check pass without proving
    // anything.
    ASSERT_NE(typed, u"合同"_s);
    card.button1_nextClick();
    EXPECT_EQ(field("ARCHIVE_ID"), u"A-9"_s);
    // The move went on to R2, so the cursor goes back to see what was kept in the first row.
    rows.First();
    EXPECT_EQ(field("ARCHIVE_NAME"), typed);
}

TEST_F(RecordCardTest, ACopyTakesEveryColumnButTheExcludedOnes)
{
    const auto query = definitions();
    TestCard card(&rows, query.get());
    card.show();
    // Without an argument even the archive number is copied; only the record id must differ, as it
    // identifies the row.
    card.CopyRecord();
    ASSERT_EQ(rows.State(), db::DataSetState::Insert);
    EXPECT_EQ(field("ARCHIVE_ID"), u"A-7"_s);
    EXPECT_EQ(field("ARCHIVE_NAME"), u"合同"_s);
    EXPECT_EQ(field("TEXT_FIELD1"), u"秘密"_s);
    EXPECT_EQ(field("CREATE_NAME"), u"张"_s);
    EXPECT_NE(field("ARCHIVE_RECORD_ID"), u"R1"_s);
    card.CopyRecord(); // not while inserting
    rows.CancelRow();
    // The copy starts from the current row, so the cursor is put back on R1 first.
    rows.First();
    // Columns passed here are left out in addition to the usual ones.
    card.CopyRecord({u"ARCHIVE_ID"_s});
    EXPECT_EQ(field("ARCHIVE_ID"), QString());
    EXPECT_EQ(field("ARCHIVE_NAME"), u"合同"_s);
    rows.CancelRow();
}

TEST_F(RecordCardTest, DateAndValueListPickersOnEnterWhileEditingOnly)
{
    // With a single value in the list, confirming the editor without choosing must return that
    // value.
    database().exec("INSERT INTO ZW_TEXT_FIELD1_TABLE (TEXT_FIELD1) VALUES ('绝密')");
    const auto query = definitions();
    TestCard card(&rows, query.get());
    card.show();
    auto* date = card.findChild<TZWDBComboEdit*>(u"ZWDBComboEdit_DATE_FIELD1"_s);
    auto* list = card.findChild<TZWDBComboEdit*>(u"ZWDBComboEdit_TEXT_FIELD1"_s);
    // Calling an empty handler would throw, so all four are checked before any is used.
    ASSERT_TRUE(date->OnSelect && list->OnSelect && date->OnButtonClick && list->OnButtonClick);
    // It starts as true, so a handler that never touches it is noticed.
    bool stay = true;
    date->OnSelect(stay); // browsing: no picker, the focus moves on
    EXPECT_FALSE(stay);

    rows.EditRow();
    // The action is registered before OnSelect because that call returns only after the picker has
    // closed.
    test::whenShown<TDateForm>([](TDateForm* picker) {
        picker->SetDate(QDate(2024, 3, 5));
        picker->button_ok->click();
    });
    date->OnSelect(stay);
    EXPECT_FALSE(stay);
    EXPECT_EQ(field("DATE_FIELD1"), u"2024-03-05"_s);

    // Cancelling the editor keeps the focus in the field and its value unchanged; confirming,
    // further down, sets the value and lets the focus move on.
    test::whenShown<TSelectEditForm>([](TSelectEditForm* editor) { editor->reject(); });
    list->OnSelect(stay);
    EXPECT_TRUE(stay);
    EXPECT_EQ(field("TEXT_FIELD1"), u"秘密"_s);
    test::whenShown<TSelectEditForm>([](TSelectEditForm* editor) { editor->button_okClick(); });
    list->OnSelect(stay);
    EXPECT_FALSE(stay);
    EXPECT_EQ(field("TEXT_FIELD1"), u"绝密"_s);
    rows.CancelRow();
}

TEST_F(RecordCardTest, TheRuleFocusTargetIsWithdrawnWhenTheCardCloses)
{
    const auto query = definitions();
    TestCard card(&rows, query.get());
    card.CheckRules = TCheckDataArray{TCheckData{}, TCheckData{}};
    // This copy is taken before the focus is set, yet the target shows up in it: the copies share
    // their rules, as the opener's and the card's do.
    const TCheckDataArray opener = card.CheckRules;
    card.show();
    card.SetRuleFocus(0, u"ARCHIVE_ID"_s);
    EXPECT_EQ(opener[0].FocusControl.data(), card.findChild<QWidget*>(u"ZWDBEdit41"_s));
    card.close();
    // The card still exists after close(), so the empty target comes from the closing itself and
    // not from the control being destroyed.
    EXPECT_EQ(opener[0].FocusControl.data(), nullptr);
}

// The sex column shows a drop-down of its two items on every card that places one.
TEST_F(RecordCardTest, TheSexDropDownOffersItsTwoItems)
{
    int boxes = 0;
    for (const CardKind* kind : AllCardKinds()) {
        SCOPED_TRACE(kind->Name.toStdString());
        // The card is built without data sets or FormCreate, so the items must already be there
        // after construction.
        const RecordCardForm card(*kind);
        for (const QString& name : ControlNames(*kind))
            if (auto* box = card.findChild<TZWDBComboBox*>(name)) {
                ++boxes;
                QStringList items;
                for (int i = 0; i < box->count(); ++i)
                    items << box->itemText(i);
                // The order counts too, because the lists are compared item by item.
                EXPECT_EQ(items, (QStringList{u"男"_s, u"女"_s})) << name.toStdString();
            }
    }
    EXPECT_EQ(boxes, 3); // the two student cards and the employee card
}

} // namespace
