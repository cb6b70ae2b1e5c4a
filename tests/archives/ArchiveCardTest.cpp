// The archive card and the read-only archive card, opened as the archive window and the query
// windows open them: the card on a list query with the window's shared rules, the read-only
// card by a record id. The numbering scope per setting, the type on add and its change, the
// copy, the header, the buttons by state and rights; the read-only card's layout and buttons.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "archives/EditArchivesFormUnit.h"
#include "archives/SelectArchiveMasterPictureFormUnit.h"
#include "archives/SelectArchivesMasterFileFormUnit.h"
#include "archives/ShowArchivesFormUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/SelectArchivesTypeFormUnit.h"
#include "platform/db/Field.h"
#include "platform/db/UpdateSql.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

// A row is opened through the same list query, duplicate checks and insert rules that the archive
// window hands to its card, so these tests exercise the card and the query together. The fixture
// stores two archives, builds the rules and opens the queries; a test then builds a card, sets
// what it needs, shows it and presses its buttons. The rules are shared state: the card rewrites
// their conditions, and the tests read the result from the fixture's own arrays. The picker's
// answer must be scripted before the click that opens it. Results are read twice, from the current
// row while it is unsaved and from the database after a save.
const QString Table = u"ZW_ARCHIVE_MASTER_TABLE"_s;
// The columns handed to the update statement generator, with ARCHIVE_RECORD_ID as the key. A
// column that a test changes through the card and expects to find stored has to be in this list.
const QStringList Columns = {u"ARCHIVE_RECORD_ID"_s, u"ARCHIVE_TYPE_ID"_s, u"ARCHIVE_ID"_s, u"ARCHIVE_NAME"_s,
                             u"TEXT_FIELD1"_s,       u"CREATE_NAME"_s,     u"CREATE_DATE"_s, u"EDIT_NAME"_s};

// An insert rule that draws the next number for a column. With 0 digits the number comes out
// unpadded, as "3" and not "003", which the expected values below rely on.
TInsertData counter(const char* column, int digits)
{
    TInsertData rule;
    rule.FieldName = QString::fromLatin1(column);
    rule.Caption = rule.FieldName;
    rule.Kind = u"C"_s;
    rule.Digits = digits;
    return rule;
}

// An insert rule that puts a fixed text into a new row. The value is read as UTF-8 because it may
// be Chinese, while column names are plain Latin letters.
TInsertData constant(const char* column, const char* value)
{
    TInsertData rule;
    rule.FieldName = QString::fromLatin1(column);
    rule.Kind = u"A"_s;
    rule.Value = QString::fromUtf8(value);
    return rule;
}

// The archive window's part: its list query with the rules it builds and shares with its card.
class ArchiveCardTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        // The field definitions must be stored before the definitions query opens further down,
        // because the card takes its layout from that query.
        records::FieldDefinitions(database(), records::ArchiveCatalogue()).SeedDefault();
        // 文书 (001) has two child types and 科技 (002) has none. That lets a test tell numbering per
        // top-level type from numbering per exact type: 001001 and 001002 share the first three
        // digits but not the whole code.
        database().exec("INSERT INTO ZW_ARCHIVE_TYPE_TABLE (ARCHIVE_TYPE_ID, ORDER_ID, ARCHIVE_TYPE_NAME, PRIOR_ID) "
                        "VALUES ('001', 1, '文书', 'G001'), ('001001', 1, '行政', '001'), "
                        "('001002', 2, '人事', '001'), ('002', 2, '科技', 'G001')");
        // One archive sits in 001001 with number 1 and one in 002 with number 2, so the next
        // number depends on the scope: 3 over the whole table, 2 within 001001, 1 within the empty
        // 001002.
        database().exec("INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_TYPE_ID, ARCHIVE_ID, "
                        "ARCHIVE_NAME, TEXT_FIELD1, CREATE_NAME, CREATE_DATE, EDIT_NAME) VALUES "
                        "('1', '001001', '1', '合同', '秘密', '张', '2020-01-02', '李'), "
                        "('2', '002', '2', '图纸', '', '张', '2020-01-02', '')");
        // The tests address these rules by position: 0 is the archive number, 1 the text column, 2
        // the record id. Reordering them would make the assertions look at the wrong rule.
        checks = TCheckDataArray{DuplicateCheck(Table, u"ARCHIVE_ID"_s, u"档案编号重复"_s),
                                 DuplicateCheck(Table, u"TEXT_FIELD1"_s, u"密级重复,是否保存"_s),
                                 DuplicateCheck(Table, u"ARCHIVE_RECORD_ID"_s, u"纪录编号重复"_s)};
        // A repeated text is a question the user can answer with yes, unlike the two number
        // checks. Blank text is skipped, since otherwise two archives without it could count as
        // duplicates of one another.
        checks[1].AskToSave = true;
        checks[1].SkipWhenEmpty = true;
        // Position matters here too: rule 2 is the archive number's counter, the one whose
        // condition the card narrows to a type. The copy test drops it by cutting the array to
        // two.
        inserts = TInsertDataArray{counter("ARCHIVE_RECORD_ID", 0), constant("CREATE_NAME", "王"),
                                   counter("ARCHIVE_ID", 0)};
        update.Generate(Table, Columns, {u"ARCHIVE_RECORD_ID"_s});
        rows.SQL() = QStringList{u"SELECT * FROM ZW_ARCHIVE_MASTER_TABLE ORDER BY ARCHIVE_RECORD_ID"_s};
        rows.SetTableName(Table);
        rows.SetCachedUpdates(true);
        rows.SetUpdateObject(&update);
        rows.SetCheckData(checks);
        rows.SetInsertData(inserts);
        rows.OpenQuery();
        definitions.SQL() = QStringList{u"SELECT * FROM SYS_ARCHIVE_FIELD_TABLE ORDER BY FIELD_ORDER"_s};
        definitions.OpenQuery();
        // The setting is global, so it outlives the fixture and has to be put back in TearDown.
        // Value 2 numbers within the exact type; tests of other scopes overwrite it.
        ArchiveTypeCodeSetting = 2;
    }

    void TearDown() override
    {
        ArchiveTypeCodeSetting = 0;
        // Members are destroyed in reverse order, so the update object goes before the query that
        // points at it. Detaching it here keeps the query from holding a dangling pointer during
        // its own destruction.
        rows.SetUpdateObject(nullptr);
    }

    // The card as the window opens it, standing on typeId of its tree.
    std::unique_ptr<TEditArchivesForm> card(const QString& typeId, const QString& typeName, bool autoNumber = true)
    {
        // The card is returned unshown so that a test can still set AddOnShow or take a right away
        // before show() acts on them.
        auto form = std::make_unique<TEditArchivesForm>();
        form->EditDataSet = &rows;
        form->FieldDefinitions = &definitions;
        // The card receives the same rules as the query. A condition it writes on add, edit or
        // type change is therefore the one used at save, and it is visible in the fixture's
        // arrays.
        form->CheckRules = checks;
        form->InsertRules = inserts;
        form->ArchiveTypeId = typeId;
        form->ArchiveTypeName = typeName;
        form->AutoNumber = autoNumber;
        form->TypePicker = &picker;
        form->Rights.AddRight = true;
        return form;
    }

    // The picker ends on the node with that name below the root, or is cancelled.
    void pickNext(const char* name)
    {
        // This arms a handler for the picker's next appearance and returns at once, so it must be
        // called before the button that opens the picker.
        test::whenShown<TSelectArchivesTypeForm>([name](TSelectArchivesTypeForm* shown) {
            // The search covers nodes already in the tree and matches the whole name. That is why
            // tests expand a branch before they pick a name below it.
            const auto found = shown->ZWTreeView->findItems(QString::fromUtf8(name), Qt::MatchRecursive);
            // An unknown name presses the cancel button, which gives tests a way to script a
            // cancelled choice and keeps the dialog from staying open.
            if (found.isEmpty()) {
                shown->Button_Close->click();
                return;
            }
            shown->ZWTreeView->setCurrentItem(found.first());
            shown->Button_ok->click();
        });
    }

    // Reads the query's current row, including values not yet saved; stored() reads what reached
    // the table.
    QString field(const char* name) const { return rows.FieldByName(QString::fromLatin1(name))->AsString(); }
    // Gives one text per matching row, its columns joined by "|" in the order type, number,
    // creator, editor. A new archive without an editor thus ends in a bar, as in "001001|2|王|".
    QStringList stored(const char* where)
    {
        return test::rowTexts(database(), u"SELECT ARCHIVE_TYPE_ID, ARCHIVE_ID, CREATE_NAME, EDIT_NAME FROM "
                                          "ZW_ARCHIVE_MASTER_TABLE WHERE "_s + QString::fromUtf8(where));
    }

    ScriptedDialogs dialogs;
    // The queries and the picker name this widget as their parent, so it must be declared before
    // them. They are then destroyed first; in the other order the parent would delete children
    // that are members and not heap objects.
    QWidget window;
    TZWQuery rows{&window};
    TZWQuery definitions{&window};
    TSelectArchivesTypeForm picker{&window};
    db::UpdateSql update;
    TCheckDataArray checks;
    TInsertDataArray inserts;
};

// The check condition starts with AND because it extends an existing one, while the counter's
// condition stands alone. Under setting 1, type 001002 is cut to 001, so its sibling 001001 shares
// its numbers; under setting 2 the whole code must match. A quote in a code is doubled to stay
// inside the SQL literal.
TEST(ArchiveNumberScope, ConditionsPerSetting)
{
    const struct {
        int setting;
        const char* type;
        const char* check;
        const char* number;
    } cases[] = {
        {0, "001002", "", ""},
        {1, "001002", " AND  SUBSTRING(ARCHIVE_TYPE_ID FROM 1 FOR 3) = '001'",
         " SUBSTRING(ARCHIVE_TYPE_ID FROM 1 FOR 3) = '001'"},
        {2, "001002", " AND ARCHIVE_TYPE_ID = '001002'", " ARCHIVE_TYPE_ID = '001002'"},
        {2, "0'1", " AND ARCHIVE_TYPE_ID = '0''1'", " ARCHIVE_TYPE_ID = '0''1'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        const ArchiveNumberScope scope = NumberScopeOf(c.setting, QString::fromUtf8(c.type));
        EXPECT_EQ(scope.CheckWhere, QString::fromUtf8(c.check));
        EXPECT_EQ(scope.NumberWhere, QString::fromUtf8(c.number));
    }
    // A setting without a scope leaves the rules' conditions as they were; the next test shows
    // this with its row for 3.
    EXPECT_FALSE(NumberSettingHasScope(3));
}

// Each setting writes its scope into the window's shared rules on add: the number check and
// the duplicate questions within it, the counter too; the record id's check keeps its own.
TEST_F(ArchiveCardTest, AddScopesTheNumberToTheTypeBySetting)
{
    // The last column is the number expected for a new archive in 001002. Setting 0 sees numbers 1
    // and 2 and draws 3, setting 1 sees number 1 under 001 and draws 2, setting 2 finds no archive
    // in 001002 and draws 1.
    const struct {
        int setting;
        const char* check;
        const char* number;
        const char* drawn;
    } cases[] = {
        {0, "", "", "3"},
        {1, " AND  SUBSTRING(ARCHIVE_TYPE_ID FROM 1 FOR 3) = '001'", " SUBSTRING(ARCHIVE_TYPE_ID FROM 1 FOR 3) = '001'",
         "2"},
        {2, " AND ARCHIVE_TYPE_ID = '001002'", " ARCHIVE_TYPE_ID = '001002'", "1"},
        {3, "old", "old", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        ArchiveTypeCodeSetting = c.setting;
        // The marker "old" tells a condition that the card rewrote, even to an empty one, from a
        // condition it left alone.
        for (std::size_t i = 0; i < checks.size(); ++i)
            checks[i].ExtraWhere = u"old"_s;
        inserts[2].Where = u"old"_s;
        if (c.setting == 3)
            inserts[2].Where.clear(); // the old condition would leave the counter nothing to count
        auto form = card(u"001002"_s, u"人事"_s);
        form->AddOnShow = true;
        form->show();
        ASSERT_EQ(rows.State(), db::DataSetState::Insert);
        EXPECT_EQ(checks[0].ExtraWhere, QString::fromUtf8(c.check));
        EXPECT_EQ(checks[1].ExtraWhere, QString::fromUtf8(c.check));
        EXPECT_EQ(checks[2].ExtraWhere, u"old"_s);
        if (c.setting != 3) {
            EXPECT_EQ(inserts[2].Where, QString::fromUtf8(c.number));
        }
        EXPECT_EQ(field("ARCHIVE_ID"), QString::fromUtf8(c.drawn));
        EXPECT_EQ(field("ARCHIVE_TYPE_ID"), u"001002"_s);
        EXPECT_EQ(form->Label24->text(), u"文书 人事"_s);
        // The number rule gets the number's edit as its focus target, and renumbering stays
        // allowed because the row is new. Setting 3 is left out, as no scope is written there.
        if (c.setting != 3) {
            EXPECT_EQ(checks[0].FocusControl.data(), form->findChild<QWidget*>(u"ZWDBEdit41"_s));
            EXPECT_FALSE(checks[0].NoRenumber);
        }
        // Dropping the row keeps the table at two archives, so the numbers expected by the next
        // setting still hold.
        rows.CancelRow();
        form->close();
        form.reset();
        // The rules outlive the card, so once it is gone the rule must no longer point at the
        // card's edit.
        EXPECT_EQ(checks[0].FocusControl.data(), nullptr);
    }
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u","_s).toStdString();
}

// Refused on add before a row is appended; on edit the row stays in edit.
TEST_F(ArchiveCardTest, AnEmptyTypeIsRefusedWhereTheNumberIsScoped)
{
    database().exec("UPDATE ZW_ARCHIVE_MASTER_TABLE SET ARCHIVE_TYPE_ID = '' WHERE ARCHIVE_RECORD_ID = '1'");
    // The type was blanked by direct SQL, which the open query does not see until it is reopened.
    rows.CloseQuery();
    rows.OpenQuery();
    for (int setting : {1, 2}) {
        SCOPED_TRACE(setting);
        ArchiveTypeCodeSetting = setting;
        dialogs.clear();
        auto form = card({}, {});
        form->show();
        form->Button_add->click();
        // The refused add leaves one message, the Browse state and still two records, which shows
        // that no row was appended and then taken back.
        EXPECT_EQ(dialogs.texts(), QStringList{u"错误的档案类别"_s});
        EXPECT_EQ(rows.State(), db::DataSetState::Browse);
        EXPECT_EQ(rows.RecordCount(), 2);
        // The first record is the one with the blanked type. Editing it adds the second message.
        rows.First();
        form->button_edit->click();
        EXPECT_EQ(dialogs.texts().size(), 2);
        EXPECT_EQ(rows.State(), db::DataSetState::Edit);
        rows.CancelRow();
    }
}

TEST_F(ArchiveCardTest, AddOnTheWholeArchiveAsksForATypeFirst)
{
    // G001 is the root of the type tree and not a type of its own, so a new archive cannot simply
    // take the window's position.
    auto form = card(u"G001"_s, u"档案类别"_s);
    form->show();
    pickNext("no such type");
    form->Button_addClick();
    EXPECT_EQ(dialogs.texts(), QStringList{u"必须选择一个档案类别"_s});
    EXPECT_EQ(rows.State(), db::DataSetState::Browse);

    // 行政 lies two levels down, so both the root and 文书 are expanded before the picker can find it.
    // The first attempt above was a cancel, so the card must ask again.
    picker.ZWTreeView->topLevelItem(0)->setExpanded(true);
    picker.ZWTreeView->findItems(u"文书"_s, Qt::MatchRecursive).first()->setExpanded(true);
    pickNext("行政");
    form->Button_addClick();
    ASSERT_EQ(rows.State(), db::DataSetState::Insert);
    EXPECT_EQ(field("ARCHIVE_TYPE_ID"), u"001001"_s);
    EXPECT_EQ(field("ARCHIVE_ID"), u"2"_s); // counted within the type
    // The card moves to the chosen type, so its own position and the header agree with the new
    // row.
    EXPECT_EQ(form->ArchiveTypeId, u"001001"_s);
    EXPECT_EQ(form->Label24->text(), u"文书 行政"_s);
    rows.FieldByName(u"ARCHIVE_NAME"_s)->SetAsString(u"新卷"_s);
    form->button_save->click();
    EXPECT_EQ(rows.State(), db::DataSetState::Browse) << dialogs.texts().join(u","_s).toStdString();
    EXPECT_EQ(stored("ARCHIVE_NAME = '新卷'"), QStringList{u"001001|2|王|"_s});
}

// A number taken within the type is drawn anew on an added row and refused on an edited one.
TEST_F(ArchiveCardTest, ADuplicateIsRenumberedOnAddAndRefusedOnEdit)
{
    auto form = card(u"001001"_s, u"行政"_s);
    form->show();
    form->Button_addClick();
    // The add drew 2; typing 1 collides with the stored archive of this type. The save draws 2
    // again without a message, which is why the list of dialogs further down holds just the
    // refusal on edit.
    rows.FieldByName(u"ARCHIVE_ID"_s)->SetAsString(u"1"_s);
    rows.FieldByName(u"ARCHIVE_NAME"_s)->SetAsString(u"新卷"_s);
    form->button_save->click();
    ASSERT_EQ(rows.State(), db::DataSetState::Browse) << dialogs.texts().join(u","_s).toStdString();
    EXPECT_EQ(stored("ARCHIVE_NAME = '新卷'"), QStringList{u"001001|2|王|"_s});

    rows.First();
    form->button_edit->click();
    ASSERT_EQ(rows.State(), db::DataSetState::Edit);
    // Editing turns renumbering off, since an existing archive should not get another number
    // without the user's knowledge. Number 2 now belongs to the row just added, so typing it is
    // refused.
    EXPECT_TRUE(checks[0].NoRenumber);
    rows.FieldByName(u"ARCHIVE_ID"_s)->SetAsString(u"2"_s);
    form->button_save->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"档案编号重复"_s});
    EXPECT_EQ(rows.State(), db::DataSetState::Edit);
    rows.CancelRow();
}

// The name placed as a value-list edit: what is typed there counts on F8, without leaving it.
TEST_F(ArchiveCardTest, ANameTypedIntoItsValueListEditIsSavedWithF8)
{
    records::FieldDefinitions(database(), records::ArchiveCatalogue())
        .Write({u"ARCHIVE_NAME"_s, u"题名"_s, u"String"_s, u"180"_s, u"60"_s, u"DT"_s, {}, u"2"_s, {}});
    // The card builds its controls from this query's rows, so the changed definition counts after
    // a reopen and before the card is made.
    definitions.CloseQuery();
    definitions.OpenQuery();
    auto form = card(u"001001"_s, u"行政"_s);
    form->AddOnShow = true;
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget* name = form->PlacedControl(u"ARCHIVE_NAME"_s);
    // The edit's kind shows in its object name; this confirms that the definition took effect
    // before the typing starts.
    ASSERT_EQ(name->objectName(), u"ZWDBComboEdit_ARCHIVE_NAME"_s);
    name->setFocus();
    QTest::keyClicks(name, u"new"_s);
    // The key goes to the edit itself and focus does not move, so the save has to fetch the typed
    // text without help from a focus change.
    QTest::keyClick(name, Qt::Key_F8);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u","_s).toStdString();
    EXPECT_EQ(rows.State(), db::DataSetState::Browse);
    EXPECT_EQ(test::rowTexts(database(), u"SELECT ARCHIVE_NAME FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_RECORD_ID = '3'"_s),
              QStringList{u"new"_s});
}

// An edited archive moved to another type keeps its number only when the number is free there.
TEST_F(ArchiveCardTest, ATypeChangeChecksTheNumberInTheNewType)
{
    // Type 002 now holds number 1 as well as 2, so record 1 cannot bring its number along when it
    // moves there.
    database().exec("INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_TYPE_ID, ARCHIVE_ID, "
                    "ARCHIVE_NAME) VALUES ('3', '002', '1', '模型')");
    rows.CloseQuery();
    rows.OpenQuery();
    picker.ZWTreeView->topLevelItem(0)->setExpanded(true);
    auto form = card(u"001001"_s, u"行政"_s);
    form->show();
    EXPECT_FALSE(form->Button_Type->isEnabled());
    form->Button_TypeClick(); // browsing: nothing happens
    rows.First();
    form->button_edit->click();
    EXPECT_TRUE(form->Button_Type->isEnabled());
    EXPECT_FALSE(form->Button_Copy->isEnabled());
    pickNext("科技");
    form->Button_TypeClick();
    EXPECT_EQ(field("ARCHIVE_TYPE_ID"), u"002"_s);
    EXPECT_EQ(form->Label24->text(), u"科技"_s);
    // Choosing the type moves both conditions at once. If the check stayed on 001001, the save
    // would miss the number 1 already used in 002.
    EXPECT_EQ(checks[0].ExtraWhere, u" AND ARCHIVE_TYPE_ID = '002'"_s);
    EXPECT_EQ(inserts[2].Where, u" ARCHIVE_TYPE_ID = '002'"_s);
    form->button_save->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"档案编号重复"_s});
    ASSERT_EQ(rows.State(), db::DataSetState::Edit);

    // Back to its own type the number is its own again.
    picker.ZWTreeView->findItems(u"文书"_s, Qt::MatchRecursive).first()->setExpanded(true);
    pickNext("行政");
    form->Button_TypeClick();
    dialogs.clear();
    // Back in 001001 the one archive with number 1 is the edited row itself, and a row does not
    // count as its own duplicate.
    form->button_save->click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u","_s).toStdString();
    EXPECT_EQ(rows.State(), db::DataSetState::Browse);

    rows.First();
    form->button_edit->click();
    // 人事 holds no archives, so number 1 is free and is kept. The creator and the editor stay as
    // stored, because insert rules do not act on an edit.
    pickNext("人事");
    form->Button_TypeClick();
    form->button_save->click();
    EXPECT_EQ(rows.State(), db::DataSetState::Browse) << dialogs.texts().join(u","_s).toStdString();
    EXPECT_EQ(stored("ARCHIVE_RECORD_ID = '1'"), QStringList{u"001002|1|张|李"_s});
}

// While adding, the number drawn for the old type stays unless it is taken in the new one.
TEST_F(ArchiveCardTest, ATypeChangeWhileAddingRedrawsANumberTakenInTheNewType)
{
    picker.ZWTreeView->topLevelItem(0)->setExpanded(true);
    auto form = card(u"001001"_s, u"行政"_s);
    form->show();
    form->Button_add->click();
    ASSERT_EQ(field("ARCHIVE_ID"), u"2"_s);
    rows.FieldByName(u"ARCHIVE_NAME"_s)->SetAsString(u"新卷"_s);
    pickNext("科技");
    form->Button_Type->click();
    // The type change leaves the drawn 2 on show although 002 already has it. The collision is
    // settled at the save, which draws 3.
    EXPECT_EQ(field("ARCHIVE_ID"), u"2"_s);
    EXPECT_EQ(form->ArchiveTypeId, u"002"_s);
    form->button_save->click();
    EXPECT_EQ(rows.State(), db::DataSetState::Browse) << dialogs.texts().join(u","_s).toStdString();
    EXPECT_EQ(stored("ARCHIVE_NAME = '新卷'"), QStringList{u"002|3|王|"_s});
}

// The copy is a new archive of its source's type: numbered within that type, stamped anew.
TEST_F(ArchiveCardTest, ACopyIsNumberedInItsSourcesTypeWithItsOwnStamps)
{
    auto form = card(u"002"_s, u"科技"_s);
    form->show();
    EXPECT_TRUE(form->Button_Copy->isEnabled());
    // The source row and the window's position differ on purpose: a copy that took the window's
    // type would be numbered in 002 and get 3 instead of 2.
    rows.First(); // an archive of 001001, while the window stands on 002
    form->Button_CopyClick();
    ASSERT_EQ(rows.State(), db::DataSetState::Insert);
    EXPECT_FALSE(form->Button_Copy->isEnabled());
    EXPECT_EQ(checks[0].ExtraWhere, u" AND ARCHIVE_TYPE_ID = '001001'"_s);
    EXPECT_EQ(field("ARCHIVE_TYPE_ID"), u"001001"_s);
    EXPECT_EQ(field("ARCHIVE_NAME"), u"合同"_s);
    EXPECT_EQ(field("TEXT_FIELD1"), u"秘密"_s);
    EXPECT_EQ(field("ARCHIVE_ID"), u"2"_s);
    EXPECT_EQ(field("ARCHIVE_RECORD_ID"), u"3"_s);
    EXPECT_EQ(field("CREATE_NAME"), u"王"_s);
    // The creator comes from the constant rule, but no rule fills the creation date here, so an
    // empty value shows that the source's date was not carried over.
    EXPECT_EQ(field("CREATE_DATE"), QString());
    EXPECT_EQ(field("EDIT_NAME"), QString());
    // The copied 秘密 matches its source within the same type, and the text rule asks before saving.
    // The answer must be queued before the click.
    dialogs.answerYes(); // the duplicate question of the copied text column
    form->button_save->click();
    EXPECT_EQ(rows.State(), db::DataSetState::Browse) << dialogs.texts().join(u","_s).toStdString();
    EXPECT_EQ(stored("ARCHIVE_RECORD_ID = '3'"), QStringList{u"001001|2|王|"_s});

    // Without automatic numbering the copy keeps the number, and the check refuses it.
    inserts.resize(2); // the window draws no number then
    auto manual = card(u"002"_s, u"科技"_s, false);
    manual->show();
    rows.First();
    dialogs.clear();
    manual->Button_CopyClick();
    EXPECT_EQ(field("ARCHIVE_ID"), u"1"_s);
    manual->button_save->click();
    // The number's refusal is the sole message: the save stops there, before the question about
    // the copied text is reached. The row stays in Insert so that the user can type another
    // number.
    EXPECT_EQ(dialogs.texts(), QStringList{u"档案编号重复"_s});
    EXPECT_EQ(rows.State(), db::DataSetState::Insert);
    rows.CancelRow();
}

TEST_F(ArchiveCardTest, TheHeaderFollowsTheRowAndTheButtonsTheRights)
{
    // The query opens on record 1, of type 001001, while the card is given 002; moving to record 2
    // then changes the header. Without the add right copying stays disabled, and the type button
    // is disabled because no row is being edited.
    auto form = card(u"002"_s, u"科技"_s);
    form->Rights.AddRight = false;
    form->show();
    EXPECT_EQ(form->Label24->text(), u"文书 行政"_s); // the current row's type, not the window's
    form->button1_nextClick();
    EXPECT_EQ(form->Label24->text(), u"科技"_s);
    EXPECT_FALSE(form->Button_Copy->isEnabled());
    EXPECT_FALSE(form->Button_Type->isEnabled());
    EXPECT_EQ(form->windowTitle(), u"档案资料录入编辑窗口"_s);
    EXPECT_FALSE(form->Button_Print->isVisibleTo(form.get()));
    EXPECT_EQ(form->Button_Type->geometry(), QRect(297, 9, 107, 27));
}

// The read-only card as a query window opens it.
class ShowArchiveCardTest : public ArchiveCardTest {
protected:
    // Despite its name this returns the card unshown, so that a caller can install an opener
    // first. CurrencyRight decides whether the two attachment buttons are enabled.
    std::unique_ptr<TShowArchivesForm> shown(const char* recordId, bool attachments = true)
    {
        auto form = std::make_unique<TShowArchivesForm>();
        form->ArchiveRecordId = QString::fromLatin1(recordId);
        form->ArchiveTypeId = u"001001"_s;
        form->Rights.CurrencyRight = attachments;
        return form;
    }
};

TEST_F(ShowArchiveCardTest, ShowsTheArchiveAndOpensItsListsOnlyWithTheRight)
{
    auto form = shown("1");
    std::vector<TShowArchivesForm::Attachments> opened;
    // The opener replaces the real list windows and records which kind was asked for. While it
    // runs, at least one of the two buttons must be disabled; both are enabled again afterwards.
    form->OpenAttachments = [&](TZWQuery& archive, TShowArchivesForm::Attachments kind) {
        EXPECT_EQ(archive.FieldByName(u"ARCHIVE_RECORD_ID"_s)->AsString(), u"1"_s);
        EXPECT_FALSE(form->Button_add->isEnabled() && form->button_edit->isEnabled());
        opened.push_back(kind);
    };
    form->show();
    EXPECT_EQ(form->windowTitle(), u"档案资料显示窗口"_s);
    EXPECT_EQ(form->Label24->text(), u"文书 行政"_s);
    EXPECT_EQ(form->findChild<QLineEdit*>(u"ZWDBEdit_ARCHIVE_NAME"_s)->text(), u"合同"_s);
    EXPECT_EQ(form->Button_add->text(), u"电子文档"_s);
    EXPECT_FALSE(form->button_save->isVisibleTo(form.get()));
    QTest::keyClicks(form->findChild<QLineEdit*>(u"ZWDBEdit_ARCHIVE_NAME"_s), u"x"_s);
    EXPECT_EQ(form->QyMaster->State(), db::DataSetState::Browse); // typing starts no edit
    form->Button_add->click();
    form->button_edit->click();
    EXPECT_EQ(opened, (std::vector{TShowArchivesForm::Attachments::Documents,
                                   TShowArchivesForm::Attachments::Pictures}));
    EXPECT_TRUE(form->Button_add->isEnabled() && form->button_edit->isEnabled());
    EXPECT_TRUE(dialogs.texts().isEmpty());

    auto without = shown("1", false);
    without->show();
    EXPECT_FALSE(without->Button_add->isEnabled());
    EXPECT_FALSE(without->button_edit->isEnabled());
}

// Without an opener of its own the card opens the archive's real lists, read-only.
TEST_F(ShowArchiveCardTest, ItsButtonsOpenTheArchivesOwnListsReadOnly)
{
    auto form = shown("1");
    form->show();
    QStringList shownOwners;
    // Both lists derive from the same base form, so one handler serves for the two. It ends by
    // closing the list, which lets the click that opened it return.
    const auto inspect = [&](records::AttachmentListForm* list) {
        shownOwners << list->Label240->text();
        for (QPushButton* button : {list->button_add, list->button_edit, list->button_delete})
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
        EXPECT_FALSE(list->Query->CachedUpdates());
        list->button_close->click();
    };
    // The handler is armed before each click, as the list opens during the click itself.
    test::whenShown<TSelectArchivesMasterFileForm>(inspect);
    form->Button_add->click();
    test::whenShown<TSelectArchiveMasterPictureForm>(inspect);
    form->button_edit->click();
    // This must stop the test on a wrong count, because the lines below read both entries.
    ASSERT_EQ(shownOwners.size(), 2);
    EXPECT_TRUE(shownOwners[0].endsWith(u": 1"_s)) << shownOwners[0].toStdString(); // the archive's number
    EXPECT_EQ(shownOwners[0], shownOwners[1]);
    EXPECT_TRUE(form->Button_add->isEnabled() && form->button_edit->isEnabled());
}

TEST_F(ShowArchiveCardTest, AnArchiveNotFoundShowsAnEmptyCardAndRefusesItsLists)
{
    // With no matching record the card still opens with its captions in place, and each attachment
    // button answers with a message instead of a list.
    auto form = shown("nothing");
    form->show();
    EXPECT_EQ(form->findChild<QLineEdit*>(u"ZWDBEdit41"_s)->text(), QString());
    EXPECT_TRUE(form->SlotLabel(2)->isVisibleTo(form->Panel1));
    form->Button_add->click();
    form->button_edit->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{u"没有档案资料,不能有档案电子文档"_s, u"没有档案资料,不能有档案图片资料"_s}));
}

// Slots 1, 2, 13 and the note: slot 13 is pulled up into row 1, the note under it.
TEST_F(ShowArchiveCardTest, ALowerSlotIsPulledUpIntoAnEmptyRow)
{
    // The layout is changed before the card is built. Removing the three columns empties the rows
    // between slot 2 and slot 13.
    records::FieldDefinitions layout(database(), records::ArchiveCatalogue());
    for (const char* column : {"DATE_FIELD1", "TEXT_FIELD1", "TEXT_FIELD2"})
        layout.Remove(QString::fromLatin1(column));
    layout.Write({u"TEXT_FIELD3"_s, u"存放地点"_s, u"String"_s, u"20"_s, u"10"_s, u"T"_s, {}, u"13"_s, {}});
    auto form = shown("1");
    form->show();
    auto* place = form->findChild<QWidget*>(u"ZWDBEdit_TEXT_FIELD3"_s);
    EXPECT_EQ(place->pos(), QPoint(63, 30));
    // The caption moves with its edit: it appears on the label belonging to slot 5's place, and
    // slot 13's own label is hidden. The note then starts 20 pixels below the raised edit, at 50
    // instead of 30.
    EXPECT_EQ(form->SlotLabel(5)->text(), u"存放地点"_s);
    EXPECT_FALSE(form->SlotLabel(13)->isVisibleTo(form->Panel1));
    EXPECT_EQ(form->findChild<QWidget*>(u"ZWDBEdit_TEXT_NOTE"_s)->y(), 50);
}

// Both cards on the default layout: no caption cut off, the tab chain in slot order. Their
// pictures are left in the build folder for a look.
TEST_F(ShowArchiveCardTest, TheDefaultLayoutShowsWholeCaptionsAndTabsInSlotOrder)
{
    auto edit = card(u"001001"_s, u"行政"_s);
    auto show = shown("1");
    // The two cards have different types, so both are cast to their common base to fit in one
    // list.
    for (records::RecordCardForm* form : {static_cast<records::RecordCardForm*>(edit.get()),
                                          static_cast<records::RecordCardForm*>(show.get())}) {
        SCOPED_TRACE(form->Kind().Name.toStdString());
        form->show();
        for (QLabel* label : form->findChildren<QLabel*>())
            if (label->isVisibleTo(form) && !label->text().isEmpty()) {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                    << label->objectName().toStdString();
            }
        for (QPushButton* button : form->findChildren<QPushButton*>())
            if (button->isVisibleTo(form)) {
                // The extra 8 pixels leave room for the button's frame beside its text.
                EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width())
                    << button->objectName().toStdString();
            }
        QStringList chain;
        QWidget* start = form->findChild<QWidget*>(u"ZWDBEdit41"_s);
        // Qt's focus chain is a ring, so the walk needs its limit of eight names. Controls outside
        // the panel, without tab focus or placed below its visible height are passed over, and the
        // first six names are compared.
        for (QWidget* w = start; w && chain.size() < 8; w = w->nextInFocusChain())
            if (w->parentWidget() == form->Panel1 && w->focusPolicy() & Qt::TabFocus && w->y() < form->Panel1->height())
                chain << w->objectName();
        EXPECT_EQ(chain.mid(0, 6), (QStringList{u"ZWDBEdit41"_s, u"ZWDBEdit_ARCHIVE_NAME"_s,
                                                u"ZWDBComboEdit_DATE_FIELD1"_s, u"ZWDBComboEdit_TEXT_FIELD1"_s,
                                                u"ZWDBComboEdit_TEXT_FIELD2"_s, u"ZWDBEdit_TEXT_NOTE"_s}));
        // Saving an image does not create missing folders, so the folder is made first. The card's
        // kind name keeps the two pictures apart.
        QDir().mkpath(ZW_SCREENSHOT_DIR);
        EXPECT_TRUE(form->grab().save(QString(ZW_SCREENSHOT_DIR) + u"/"_s + form->Kind().Name + u".png"_s));
    }
}

} // namespace
