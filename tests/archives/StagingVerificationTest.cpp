// The staging store without its windows: the numbering scope written into the shared rules, the
// rule arrays the browser builds, the verification of staged rows into the archive (one row,
// a batch, a database failure inside a batch), the import's record ids and its clearing of the
// staged rows of one first-level type, and the browser's list statement.
#include <QDateTime>
#include <QRegularExpression>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>
#include <ostream>

#include "ArchiveListFixture.h"
#include "archives/EditArchivesFormUnit.h"
#include "archives/StagingImport.h"
#include "archives/StagingVerification.h"
#include "framework/data/TZWThreadFormUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/data/ZWThreadUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/UpdateSql.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/excel/WorkbookWriter.h"
#include "records/imports/ImportKinds.h"
#include "records/imports/ImportRun.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "records/lists/ListKinds.h"
#include "records/lists/ListRules.h"
#include "records/lists/ListStatement.h"
#include "support/ScriptedDialogs.h"

using namespace Qt::StringLiterals;

namespace {

// Tests the staging store in layers: the rule arrays and their scope as plain data, then
// verification and import on a seeded database, and last the list statement. A database test
// stages rows, builds the rules with verifier(), opens the list with staged() and verifies, then
// reads both tables through separate statements. The rule arrays, the archive query and the list
// are shared members, so changes to settings or definitions must come before verifier(), which
// reads them. Answers are queued in dialogs before the call that asks.
records::FieldDefinition textDefinition(const QString& column, const QString& caption, const QString& iteration)
{
    records::FieldDefinition row;
    row.FieldName = column;
    row.DisplayName = caption;
    row.FieldType = u"String"_s;
    row.Iteration = iteration;
    return row;
}

// ---- the numbering scope -------------------------------------------------------------------

struct ScopeCase {
    // 0 checks across the whole archive, 1 within the first-level type, 2 within the exact type,
    // and 3 leaves the conditions as they are.
    int setting;
    QString type;
    // Decides whether the counter's condition is rewritten; without automatic numbering the
    // counter keeps what it had.
    bool autoNumber;
    // False where the setting needs a type and the row has none; then nothing is written.
    bool applied;
    QString check;   // the number rule's and the text rules' condition
    QString counter; // the number counter's condition
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter of a
// failing case readably.
void PrintTo(const ScopeCase& c, std::ostream* out)
{
    *out << "setting " << c.setting << " type '" << c.type.toStdString() << "' auto " << c.autoNumber;
}

class ScopeTable : public ::testing::TestWithParam<ScopeCase> {};

// A marker put into the conditions beforehand. It tells a condition left alone from one that was
// cleared, which comes out as an empty string.
const QString Untouched = u"(as before)"_s;

TEST_P(ScopeTable, WritesTheTypesScopeIntoTheNumberCheckTheTextQuestionsAndTheCounter)
{
    const ScopeCase& c = GetParam();
    TCheckDataArray checks;
    records::BuildCheckRules(records::StagingArchiveList(),
                             {textDefinition(u"TEXT_FIELD1"_s, u"保密等级"_s, u"1"_s)}, true, checks);
    // One marked text column gives three rules: number, text question, record id. The indexes
    // below depend on that order.
    ASSERT_EQ(checks.size(), 3u);
    for (TCheckData& rule : checks)
        rule.ExtraWhere = Untouched;
    TInsertDataArray inserts;
    // Built with automatic numbering in every case, so that the counter is there as the last rule
    // even where the case must leave it untouched.
    records::BuildInsertRules(records::StagingArchiveList(), true, inserts);
    inserts[inserts.size() - 1].Where = Untouched;

    EXPECT_EQ(ApplyNumberScope(checks, inserts, c.autoNumber, c.setting, c.type), c.applied);
    EXPECT_EQ(checks[0].ExtraWhere, c.check);
    EXPECT_EQ(checks[1].ExtraWhere, c.check) << "the text column's question looks within the same scope";
    EXPECT_EQ(checks[2].ExtraWhere, Untouched) << "the record id keeps its own";
    EXPECT_EQ(inserts[inserts.size() - 1].Where, c.counter);
}

// The check's condition is appended to another one and so begins with AND. The counter's stands
// alone: mid(5) drops the five characters of " AND " and keeps the second blank.
const QString FirstLevel = u" AND  SUBSTRING(ARCHIVE_TYPE_ID FROM 1 FOR 3) = '001'"_s;

// Under setting 1 the types 001, 001002 and 001002001 are all cut to 001, while setting 2 compares
// the full code. An empty type is accepted under setting 0, which needs none, and refused under 1
// and 2.
INSTANTIATE_TEST_SUITE_P(
    SettingsLevelsNumbering, ScopeTable,
    ::testing::Values(
        ScopeCase{0, u"001"_s, true, true, {}, {}}, ScopeCase{0, u"001002"_s, false, true, {}, Untouched},
        ScopeCase{0, {}, true, true, {}, {}},
        ScopeCase{1, u"001"_s, true, true, FirstLevel, FirstLevel.mid(5)},
        ScopeCase{1, u"001002"_s, true, true, FirstLevel, FirstLevel.mid(5)},
        ScopeCase{1, u"001002001"_s, false, true, FirstLevel, Untouched},
        ScopeCase{1, {}, true, false, Untouched, Untouched},
        ScopeCase{2, u"001"_s, true, true, u" AND ARCHIVE_TYPE_ID = '001'"_s, u" ARCHIVE_TYPE_ID = '001'"_s},
        ScopeCase{2, u"001002"_s, false, true, u" AND ARCHIVE_TYPE_ID = '001002'"_s, Untouched},
        ScopeCase{2, {}, true, false, Untouched, Untouched},
        ScopeCase{3, u"001002"_s, true, true, Untouched, Untouched}));

// ---- the rule arrays -------------------------------------------------------------------------

struct ShapeCase {
    // How many text columns are marked for duplicates, each of which must give one question.
    int warnings;
    bool checkNumbers;
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.warnings << " warnings, numbers " << c.checkNumbers; }

class RuleShapeTable : public ::testing::TestWithParam<ShapeCase> {};

// The number check comes first (empty, never run, where numbers are not checked), then one
// question per text column marked for duplicates, then the record id; all look in the archive.
TEST_P(RuleShapeTable, NumberCheckQuestionsAndRecordIdAllAgainstTheArchive)
{
    const ShapeCase& c = GetParam();
    std::vector<records::FieldDefinition> rows;
    for (int i = 1; i <= c.warnings; ++i)
        rows.push_back(textDefinition(u"TEXT_FIELD%1"_s.arg(i), u"字段%1"_s.arg(i), u"1"_s));
    // A column with iteration 0 must give no rule. With two warnings the array therefore holds
    // four: number, two questions and record id.
    rows.push_back(textDefinition(u"TEXT_FIELD9"_s, u"不查"_s, u"0"_s));
    TCheckDataArray checks;
    records::BuildCheckRules(records::StagingArchiveList(), rows, c.checkNumbers, checks);
    ASSERT_EQ(int(checks.size()), c.warnings + 2);
    // The slot stays in place with an empty head when numbers are not checked, so the questions
    // start at index 1 in both shapes.
    EXPECT_EQ(checks[0].SqlHead, c.checkNumbers ? u"SELECT ARCHIVE_ID FROM ZW_ARCHIVE_MASTER_TABLE WHERE "_s : QString());
    for (int i = 1; i <= c.warnings; ++i) {
        // This flag makes the rule a question that Yes can pass, where the number rule refuses
        // outright.
        EXPECT_TRUE(checks[i].AskToSave);
        EXPECT_EQ(checks[i].Message, u"字段%1重复,是否保存"_s.arg(i));
        // The rules are built for the staging list, yet duplicates are looked for in the archive's
        // table.
        EXPECT_TRUE(checks[i].SqlHead.contains(u"ZW_ARCHIVE_MASTER_TABLE"_s));
    }
    EXPECT_EQ(checks[checks.size() - 1].SqlHead, u"SELECT ARCHIVE_RECORD_ID FROM ZW_ARCHIVE_MASTER_TABLE WHERE "_s);
    EXPECT_EQ(checks[checks.size() - 1].Message, u"纪录编号重复"_s);
}

INSTANTIATE_TEST_SUITE_P(WarningsAndSettings, RuleShapeTable,
                         ::testing::Values(ShapeCase{0, true}, ShapeCase{0, false}, ShapeCase{2, true},
                                           ShapeCase{2, false}));

// ---- verification on a fixture ---------------------------------------------------------------

class StagingTest : public test::ArchiveListFixture {
protected:
    void SetUp() override
    {
        test::ArchiveListFixture::SetUp();
        RefreshToday();
        keptSetting_ = ArchiveTypeCodeSetting;
        ArchiveTypeCodeSetting = 0;
        // verifier() builds its rules from these definitions, and some tests alter one of them by
        // SQL afterwards.
        records::FieldDefinitions(database(), records::ArchiveCatalogue()).SeedDefault();
        // Messages checked below carry these captions, as in 档案编号重复 and 必须输入档案名称.
        ArchiveIdCaption = u"档案编号"_s;
        ArchiveNameCaption = u"档案名称"_s;
        PrepareArchiveTarget(archive, update);
    }
    // The setting is global, so it is put back for the tests that follow in the same process.
    void TearDown() override { ArchiveTypeCodeSetting = keptSetting_; }

    // The archive's rules as the browser builds them, on the archive query and the verifier.
    StagingVerifier& verifier(bool autoNumber)
    {
        const records::ListKind& kind = records::StagingArchiveList();
        records::BuildInsertRules(kind, autoNumber, inserts);
        // Definitions and setting are read at this moment: a test that changes FIELD_ITERATION or
        // ArchiveTypeCodeSetting has to do so before it calls verifier(). Setting 3 switches the
        // number check off.
        records::BuildCheckRules(kind, records::FieldDefinitions(database(), records::ArchiveCatalogue()).Read(),
                                 ArchiveTypeCodeSetting != 3, checks);
        archive.SetInsertData(inserts);
        archive.SetCheckData(checks);
        // Each call replaces the verifier, so a reference returned by an earlier call is no longer
        // valid.
        verifier_ = std::make_unique<StagingVerifier>(archive, checks, inserts);
        verifier_->AutoNumbering = autoNumber;
        return *verifier_;
    }
    void stage(const QString& id, const QString& type, const QString& number, const QString& name,
               const QString& secrecy = {})
    {
        // The values are pasted into the statement as they are, so they must not contain a quote.
        // An empty secrecy is stored as NULL, an empty number or name as an empty text.
        exec(u"INSERT INTO ZW_TARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_TYPE_ID, ARCHIVE_ID, ARCHIVE_NAME, "
             "TEXT_FIELD1, CREATE_NAME) VALUES ('"_s + id + u"','"_s + type + u"','"_s + number + u"','"_s + name +
             u"',"_s + (secrecy.isEmpty() ? u"NULL"_s : u"'"_s + secrecy + u"'"_s) + u",'王五')"_s);
    }
    // The staging list over every staged row, in record-id order.
    TZWQuery& staged()
    {
        list.SetDatabaseName(db::MainDatabaseName);
        list.SetTableName(u"ZW_TARCHIVE_MASTER_TABLE"_s);
        list.SetCachedUpdates(true);
        // Closed before its statement is set, so that a further call reads the table again and
        // starts at the first row.
        list.CloseQuery();
        list.SQL() = QStringList{u"SELECT * FROM ZW_TARCHIVE_MASTER_TABLE ORDER BY ARCHIVE_RECORD_ID"_s};
        list.OpenQuery();
        return list;
    }
    // Asks the table and not the list, so it shows what has left staging in the database whatever
    // rows the list holds.
    QStringList stagedIds() { return rows(u"SELECT ARCHIVE_RECORD_ID FROM ZW_TARCHIVE_MASTER_TABLE ORDER BY 1"_s); }
    QString archived(const QString& name, const QString& columns = u"ARCHIVE_RECORD_ID"_s)
    {
        const QStringList found = rows(u"SELECT "_s + columns + u" FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_NAME = '"_s +
                                       name + u"'"_s);
        // Only a single match returns its columns. None or several return a count, so "0 rows" is
        // how the tests state that an archive was not written.
        return found.size() == 1 ? found.front() : u"%1 rows"_s.arg(found.size());
    }

    ScriptedDialogs dialogs;
    TZWQuery archive;
    db::UpdateSql update;
    TZWQuery list;
    TInsertDataArray inserts;
    TCheckDataArray checks;
    // Declared after the query and the arrays it is built on, and therefore destroyed before them.
    std::unique_ptr<StagingVerifier> verifier_;
    int keptSetting_ = 0;
};

// The staged row brings its own record id, number, type and stamps; a record id the archive
// already has is drawn anew ("B" + time code).
TEST_F(StagingTest, AVerifiedRowLeavesStagingWithItsColumnsAndATakenRecordIdRenewed)
{
    // The archive already has a record R1, while the number 2025000001 is free, so only the record
    // id has to change.
    stage(u"R1"_s, u"001002"_s, u"2025000001"_s, u"新档案"_s, u"公开"_s);
    StagingVerifier& v = verifier(false);
    EXPECT_EQ(v.VerifyCurrent(staged()), VerifyOutcome::Verified);
    EXPECT_TRUE(dialogs.boxTexts().isEmpty()) << qPrintable(dialogs.boxTexts().join(u'|'));
    EXPECT_TRUE(stagedIds().isEmpty());
    EXPECT_TRUE(list.IsEmpty()) << "the row leaves the list";
    // The columns are joined by bars so that one pattern can check the renewed id and the four
    // values that must arrive unchanged.
    const QString row = archived(u"新档案"_s, u"ARCHIVE_RECORD_ID||'|'||ARCHIVE_TYPE_ID||'|'||ARCHIVE_ID||'|'||TEXT_FIELD1||'|'||CREATE_NAME"_s);
    EXPECT_TRUE(QRegularExpression(u"^B\\d{12}\\|001002\\|2025000001\\|公开\\|王五$"_s).match(row).hasMatch()) << qPrintable(row);
}

struct ClashCase {
    bool autoNumber;
    VerifyOutcome outcome;
    // The expected messages in order: first the reason, then the general text that a refused save
    // adds.
    QStringList boxes;
};

void PrintTo(const ClashCase& c, std::ostream* out) { *out << "auto " << c.autoNumber; }

// The fixture is already a test class, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class NumberClashTable : public StagingTest, public ::testing::WithParamInterface<ClashCase> {};

// R1 holds 2024000003: with automatic numbering the staged row gets a new number of this year,
// without it the row is refused and stays staged.
TEST_P(NumberClashTable, ATakenNumberIsRenumberedOnlyUnderAutomaticNumbering)
{
    const ClashCase& c = GetParam();
    stage(u"S1"_s, u"001001"_s, u"2024000003"_s, u"重号档案"_s);
    EXPECT_EQ(verifier(c.autoNumber).VerifyCurrent(staged()), c.outcome);
    EXPECT_EQ(dialogs.boxTexts(), c.boxes);
    if (c.outcome == VerifyOutcome::Verified) {
        const QString number = archived(u"重号档案"_s, u"ARCHIVE_ID"_s);
        EXPECT_EQ(number.left(4), QString::number(QDate::currentDate().year()));
        // Four digits of the year and six of the counter make ten.
        EXPECT_EQ(number.size(), 10);
        EXPECT_TRUE(stagedIds().isEmpty());
    } else {
        // A refusal must leave all three places as they were: nothing in the archive, the row in
        // staging and the row in the list.
        EXPECT_EQ(archived(u"重号档案"_s), u"0 rows"_s);
        EXPECT_EQ(stagedIds(), QStringList{u"S1"_s});
        EXPECT_EQ(list.RecordCount(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    AutomaticOrNot, NumberClashTable,
    ::testing::Values(ClashCase{true, VerifyOutcome::Verified, {}},
                      ClashCase{false, VerifyOutcome::Refused, {u"档案编号重复"_s, u"数据保存过程发生错误"_s}}));

// A text column marked for duplicates asks; Yes verifies, No keeps the row staged.
TEST_F(StagingTest, AnAskOnlyWarningVerifiesOnYesAndKeepsTheRowOnNo)
{
    // Changed before verifier(), which turns the marked column into a question.
    exec(u"UPDATE SYS_ARCHIVE_FIELD_TABLE SET FIELD_ITERATION = 1 WHERE FIELD_NAME = 'TEXT_FIELD1'"_s);
    stage(u"S1"_s, u"001001"_s, u"2025000001"_s, u"甲"_s, u"秘密"_s);
    stage(u"S2"_s, u"001001"_s, u"2025000002"_s, u"乙"_s, u"秘密"_s);
    StagingVerifier& v = verifier(false);
    TZWQuery& rows = staged();
    // S1 is asked about although nothing has been verified yet, because the archive already holds
    // a 秘密 record.
    dialogs.answerNo();
    EXPECT_EQ(v.VerifyCurrent(rows), VerifyOutcome::Refused);
    EXPECT_EQ(dialogs.boxTexts(), (QStringList{u"保密等级重复,是否保存 ?"_s, u"数据保存过程发生错误"_s}));
    // A refused row stays current, so the test has to move on to S2 itself.
    rows.Next();
    dialogs.clear();
    dialogs.answerYes();
    EXPECT_EQ(v.VerifyCurrent(rows), VerifyOutcome::Verified);
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"保密等级重复,是否保存 ?"_s});
    EXPECT_EQ(stagedIds(), QStringList{u"S1"_s});
}

// The scope is the row's own type, whatever the tree shows: under "按档案类别编号" R1's number
// (type 001001) is free in 001002 and taken in 001001.
TEST_F(StagingTest, TheNumberIsCheckedWithinTheRowsOwnType)
{
    // Has to be set before the rules are built and the rows verified; under 2 a number is compared
    // only within the same type code.
    ArchiveTypeCodeSetting = 2;
    stage(u"S1"_s, u"001002"_s, u"2024000003"_s, u"别类同号"_s);
    stage(u"S2"_s, u"001001"_s, u"2024000003"_s, u"同类同号"_s);
    StagingVerifier& v = verifier(false);
    TZWQuery& rows = staged();
    EXPECT_EQ(v.VerifyCurrent(rows), VerifyOutcome::Verified);
    // No Next is needed here: S1 left the list when it was verified, which made S2 the current
    // row.
    EXPECT_EQ(v.VerifyCurrent(rows), VerifyOutcome::Refused);
    EXPECT_EQ(stagedIds(), QStringList{u"S2"_s});
}

// No archive without its number or name, as no card saves one.
TEST_F(StagingTest, ARowWithoutNumberOrNameIsRefusedWithTheCardsMessage)
{
    stage(u"S1"_s, u"001001"_s, {}, u"无号"_s);
    stage(u"S2"_s, u"001001"_s, u"2025000009"_s, {});
    // Automatic numbering is on, and still the empty number is refused; it replaces only a number
    // that is taken.
    StagingVerifier& v = verifier(true);
    TZWQuery& rows = staged();
    EXPECT_EQ(v.VerifyCurrent(rows), VerifyOutcome::Refused);
    rows.Next();
    EXPECT_EQ(v.VerifyCurrent(rows), VerifyOutcome::Refused);
    // Each refusal shows two boxes, its reason and then the general text, so two rows give four.
    EXPECT_EQ(dialogs.boxTexts(), (QStringList{u"必须输入档案编号"_s, u"数据保存过程发生错误"_s, u"必须输入档案名称"_s,
                                               u"数据保存过程发生错误"_s}));
    EXPECT_EQ(stagedIds().size(), 2);
}

// A batch lists each refusal's reason once at its end; afterwards a single verification shows
// its reason again (collecting ended with the batch).
TEST_F(StagingTest, ABatchVerifiesInChunksAndListsTheReasonsOnceAtTheEnd)
{
    // These seven take the free numbers 2025000000 to 2025000006, while T1 and T2 both carry the
    // number R1 already holds.
    for (int i = 0; i < 7; ++i)
        stage(u"S%1"_s.arg(i), u"001002"_s, u"20250000%1"_s.arg(i, 2, 10, QChar(u'0')), u"批%1"_s.arg(i));
    stage(u"T1"_s, u"001001"_s, u"2024000003"_s, u"重号一"_s);
    stage(u"T2"_s, u"001001"_s, u"2024000003"_s, u"重号二"_s);
    StagingVerifier& v = verifier(false);
    // Small enough for the nine rows to spread over several chunks.
    v.ChunkRows = 3;
    TZWThread progress;
    const BatchVerified done = v.VerifyAll(staged(), progress);
    EXPECT_EQ(done.Verified, 7);
    EXPECT_EQ(done.Refused, 2);
    EXPECT_FALSE(done.Stopped);
    // Two rows were refused for the same reason, so the reason stands once while both numbers are
    // listed.
    EXPECT_EQ(StagingVerifier::BatchText(done), u"数据导入审核完成,没导入的资料是下面的原因造成的\n\r档案编号重复"
                                                u"\n\r已审核7条,没有审核2条"
                                                u"\n\r以下资料没有审核,仍在导入资料中：2024000003，2024000003"_s);
    EXPECT_EQ(stagedIds(), (QStringList{u"T1"_s, u"T2"_s}));
    EXPECT_EQ(list.RecordCount(), 2) << "the list is read again";
    EXPECT_TRUE(dialogs.boxTexts().isEmpty());
    EXPECT_FALSE(archive.CollectMessages);
    v.VerifyCurrent(list);
    EXPECT_EQ(dialogs.boxTexts(), (QStringList{u"档案编号重复"_s, u"数据保存过程发生错误"_s}));
    // A result without refusals gives the heading alone, with no counts.
    EXPECT_EQ(StagingVerifier::BatchText({}), u"数据导入审核完成"_s);
}

// A staged row the database will not delete undoes only itself (its savepoint): that row alone
// stays staged and out of the archive, every other one of its chunk verified.
TEST_F(StagingTest, ADatabaseFailureInsideABatchCostsOnlyItsRowAndLeavesNothingHalfDone)
{
    for (int i = 0; i < 6; ++i)
        stage(u"S%1"_s.arg(i), u"001002"_s, u"20250001%1"_s.arg(i, 2, 10, QChar(u'0')), u"批%1"_s.arg(i));
    // ABORT undoes the failing delete but leaves the surrounding transaction open, so the batch
    // can go on after S3.
    exec(u"CREATE TRIGGER KEEP_S3 BEFORE DELETE ON ZW_TARCHIVE_MASTER_TABLE WHEN OLD.ARCHIVE_RECORD_ID = 'S3' "
         "BEGIN SELECT RAISE(ABORT, 'kept'); END"_s);
    StagingVerifier& v = verifier(false);
    // Puts S3 in the first four rows together with S0, S1 and S2, whose work must survive when S3
    // is undone.
    v.ChunkRows = 4;
    TZWThread progress;
    const BatchVerified done = v.VerifyAll(staged(), progress);
    EXPECT_EQ(done.Verified, 5);
    EXPECT_EQ(done.Refused, 1);
    EXPECT_EQ(stagedIds(), QStringList{u"S3"_s});
    // Its archive record must be gone as well, or the same row would stand in both tables.
    EXPECT_EQ(archived(u"批3"_s), u"0 rows"_s);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_NAME LIKE '批%'"_s), QStringList{u"5"_s});
}

// A batch asks a rule's question once: the first row's answer holds for every later row that
// asks it, No keeping them all staged, Yes verifying them all; a refused row undoes only itself.
TEST_F(StagingTest, ABatchAsksEachQuestionOnceAndItsAnswerHolds)
{
    exec(u"UPDATE SYS_ARCHIVE_FIELD_TABLE SET FIELD_ITERATION = 1 WHERE FIELD_NAME = 'TEXT_FIELD1'"_s);
    // All five rows share one secrecy value, so each of them would raise the question by itself.
    for (int i = 0; i < 5; ++i)
        stage(u"S%1"_s.arg(i), u"001002"_s, u"20250002%1"_s.arg(i, 2, 10, QChar(u'0')), u"问%1"_s.arg(i), u"秘密"_s);
    StagingVerifier& v = verifier(false);
    // Five rows need more than one chunk, so the answer has to outlast the chunk in which it was
    // given.
    v.ChunkRows = 2;
    TZWThread progress;
    dialogs.answerNo();
    BatchVerified done = v.VerifyAll(staged(), progress);
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"保密等级重复,是否保存 ?"_s});
    EXPECT_EQ(done.Verified, 0);
    EXPECT_EQ(done.Refused, 5);
    EXPECT_EQ(stagedIds().size(), 5);
    dialogs.clear();
    // The answer No ended with the first batch; the second one asks again and needs an answer of
    // its own.
    dialogs.answerYes();
    done = v.VerifyAll(staged(), progress);
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"保密等级重复,是否保存 ?"_s});
    EXPECT_EQ(done.Verified, 5);
    EXPECT_TRUE(stagedIds().isEmpty());
    EXPECT_FALSE(archive.HoldAnswers) << "a later single verification asks again";
}

// Stop between rows: what was verified stays verified (its chunk committed), the rest staged.
TEST_F(StagingTest, StopLeavesVerifiedRowsVerifiedAndTheOthersStaged)
{
    // Two padded digits keep the ids S00 to S29 in numerical order when the list sorts them as
    // text.
    for (int i = 0; i < 30; ++i)
        stage(u"S%1"_s.arg(i, 2, 10, QChar(u'0')), u"001002"_s, u"202500%1"_s.arg(i, 4, 10, QChar(u'0')), u"停%1"_s.arg(i));
    StagingVerifier& v = verifier(false);
    v.ChunkRows = 8;
    TZWThread progress;
    // Set before the batch starts, because the stop is pressed on the form that the batch shows.
    progress.CanStop = true;
    int positions = 0;
    // The stop is pressed once the window shows its 12th verified row.
    QTimer poll;
    // The counter goes up with each firing of the timer while the form exists, so the row at which
    // the batch stops is not fixed. The checks below therefore accept any count from 1 to 29.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (TThreadForm* form = progress.Form(); form && ++positions >= 12)
            form->button_close->click();
    });
    // An interval of 0 fires whenever events are processed, which here happens while the batch is
    // running.
    poll.start(0);
    const BatchVerified done = v.VerifyAll(staged(), progress);
    ASSERT_TRUE(done.Stopped);
    EXPECT_GT(done.Verified, 0);
    EXPECT_LT(done.Verified, 30);
    // Every row is in exactly one place: with 12 verified, for example, 18 must still be staged.
    EXPECT_EQ(int(stagedIds().size()), 30 - done.Verified);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_NAME LIKE '停%'"_s),
              QStringList{QString::number(done.Verified)});
}

// ---- the import --------------------------------------------------------------------------------

class StagingImportTest : public StagingTest {
protected:
    void SetUp() override
    {
        StagingTest::SetUp();
        keptName_ = CurrentUserName;
        // The import writes this name into CREATE_NAME, which the record id test reads back.
        CurrentUserName = u"导入员"_s;
        PrepareStagingImport(target, targetUpdate, importInserts, importChecks);
        // Only the title 名称 is mapped; the sheet's 序号 column is left out of the import.
        records::ColumnMap({{u"ARCHIVE_NAME"_s, u"名称"_s}}).Replace(database(), records::ArchiveImport());
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, with the base fixture last.
        CurrentUserName = keptName_;
        StagingTest::TearDown();
    }
    excel::Sheet sheet(int rowsCount)
    {
        const QString path = installed.dataFolder() + u"/档案.xlsx"_s;
        {
            // The inner block destroys the writer before the workbook is read back. The path is
            // the same on each call, so a later sheet takes the place of an earlier one.
            excel::WorkbookWriter writer(path, u"Sheet1"_s);
            writer.writeText(1, 1, u"序号"_s);
            writer.writeText(1, 2, u"名称"_s);
            for (int row = 1; row <= rowsCount; ++row) {
                writer.writeNumber(row + 1, 1, row);
                writer.writeText(row + 1, 2, u"档案%1"_s.arg(row));
            }
            writer.close();
        }
        return excel::readFirstSheet(path);
    }
    records::ImportResult run(const excel::Sheet& rowsSheet, const QString& type)
    {
        const records::ImportKind& kind = records::ArchiveImport();
        // The column map is read from the database, where SetUp stored it, and the type decides
        // both where the rows go and which staged ones are cleared.
        records::ImportRun importRun(kind, rowsSheet,
                                     records::ColumnMap::Read(database(), kind), StagingImportTarget(target, type));
        return importRun.Run();
    }

    TZWQuery target;
    db::UpdateSql targetUpdate;
    TInsertDataArray importInserts;
    TCheckDataArray importChecks;
    QString keptName_;
};

// 1,001 rows: the time code followed by 0 … 999, then 0 again on a later time code; every id new,
// also against the ids staged before, at most 15 characters.
TEST_F(StagingImportTest, RecordIdsRunTo999ThenStartAgainOnALaterTimeCode)
{
    // These two ids are ones the import could draw for its first or second row if it starts in
    // this second or the next. They are staged under 002001, because the clearing for 001002 would
    // remove them under 001.
    const QString now = QDateTime::currentDateTime().toString(u"yyMMddHHmmss"_s);
    const QString later = QDateTime::currentDateTime().addSecs(1).toString(u"yyMMddHHmmss"_s);
    stage(now + u"0"_s, u"002001"_s, u"X1"_s, u"先有一"_s);
    stage(later + u"1"_s, u"002001"_s, u"X2"_s, u"先有二"_s);
    const records::ImportResult result = run(sheet(1001), u"001002"_s);
    EXPECT_EQ(result.Imported, 1001);
    // In SQLite rowid gives the order of insertion here, which the comparison of each id with its
    // index needs.
    const QStringList ids = rows(u"SELECT ARCHIVE_RECORD_ID FROM ZW_TARCHIVE_MASTER_TABLE WHERE ARCHIVE_TYPE_ID = "
                                 "'001002' ORDER BY rowid"_s);
    ASSERT_EQ(ids.size(), 1001);
    // A set drops duplicates, so an unchanged size proves that every id is different.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 1001);
    for (int i = 0; i < ids.size(); ++i) {
        ASSERT_TRUE(QRegularExpression(u"^\\d{12}\\d{1,3}$"_s).match(ids[i]).hasMatch()) << qPrintable(ids[i]);
        // After the twelve digits of the time code comes the index modulo 1000: row 999 ends in
        // 999 and row 1000 in 0 again.
        EXPECT_EQ(ids[i].mid(12), QString::number(i % 1000)) << i;
        EXPECT_NE(ids[i], now + u"0"_s);
        EXPECT_NE(ids[i], later + u"1"_s);
    }
    // Both time codes have twelve digits, so comparing them as text compares them as times.
    EXPECT_GT(ids[1000].left(12), ids[0].left(12)) << "the 1,001st row's id is renewed on a later second";
    // The sheet brings no number, so the import draws one: the year and 000001 for the first row.
    const QStringList first = rows(u"SELECT ARCHIVE_ID||'|'||CREATE_NAME||'|'||CREATE_DATE FROM ZW_TARCHIVE_MASTER_TABLE "
                                   "WHERE ARCHIVE_NAME = '档案1'"_s);
    EXPECT_EQ(first, QStringList{QString::number(QDate::currentDate().year()) + u"000001|导入员|"_s + TodayText});
}

struct ClearCase {
    QString importedType;
    QStringList stagedAfter; // the rows staged before that stay
};

void PrintTo(const ClearCase& c, std::ostream* out) { *out << "into " << c.importedType.toStdString(); }

class ClearingTable : public StagingImportTest, public ::testing::WithParamInterface<ClearCase> {};

// The staged rows under the imported type's first level go; those of other first-level types stay.
TEST_P(ClearingTable, OnlyTheStagedRowsOfTheImportedFirstLevelTypeAreReplaced)
{
    // P1 and P2 lie under 001 at different depths and P3 under 002, so the clearing has to go by
    // the first three characters.
    stage(u"P1"_s, u"001001"_s, u"N1"_s, u"旧一"_s);
    stage(u"P2"_s, u"001002001"_s, u"N2"_s, u"旧二"_s);
    stage(u"P3"_s, u"002001"_s, u"N3"_s, u"旧三"_s);
    EXPECT_EQ(run(sheet(2), GetParam().importedType).Imported, 2);
    // Imported ids begin with digits, so the pattern picks out only the rows staged before.
    EXPECT_EQ(rows(u"SELECT ARCHIVE_RECORD_ID FROM ZW_TARCHIVE_MASTER_TABLE WHERE ARCHIVE_RECORD_ID LIKE 'P%' ORDER BY 1"_s),
              GetParam().stagedAfter);
}

// Type 002 is itself a first level and clears 002001 beneath it; 003 has nothing staged, so all
// three rows stay.
INSTANTIATE_TEST_SUITE_P(TwoFirstLevels, ClearingTable,
                         ::testing::Values(ClearCase{u"001002"_s, {u"P3"_s}}, ClearCase{u"002"_s, {u"P1"_s, u"P2"_s}},
                                           ClearCase{u"003"_s, {u"P1"_s, u"P2"_s, u"P3"_s}}));

// A clearing the database refuses ends the run before anything is written: the staged rows stay.
TEST_F(StagingImportTest, AFailedClearingImportsNothingAndKeepsTheStagedRows)
{
    stage(u"P1"_s, u"001001"_s, u"N1"_s, u"旧一"_s);
    // The trigger fires for each deleted row, so it needs P1: without a staged row under 001 the
    // clearing would succeed.
    exec(u"CREATE TRIGGER KEEP_STAGED BEFORE DELETE ON ZW_TARCHIVE_MASTER_TABLE BEGIN SELECT RAISE(ABORT, 'kept'); END"_s);
    const records::ImportResult result = run(sheet(3), u"001002"_s);
    EXPECT_EQ(result.Stop, records::ImportStop::Failed);
    EXPECT_TRUE(result.StopText.contains(u"档案临时中转库现有的记录删除过程发生错误"_s)) << qPrintable(result.StopText);
    // None of the sheet's three rows may appear beside P1.
    EXPECT_EQ(stagedIds(), QStringList{u"P1"_s});
}

// ---- the browser's list statement ---------------------------------------------------------------

struct StatementCase {
    // Tells a tree without a selected node from one with a node; both the root and no node must
    // list nothing.
    bool hasNode;
    QString node;
    bool find;
    QString where;
};

void PrintTo(const StatementCase& c, std::ostream* out)
{
    *out << "node " << c.hasNode << " '" << c.node.toStdString() << "' find " << c.find;
}

class StagingStatementTable : public ::testing::TestWithParam<StatementCase> {};

// Compares the column with its own name as a text, which no record id equals, so the statement
// stays valid and returns no rows.
const QString NoRows = u"ARCHIVE_RECORD_ID = 'ARCHIVE_RECORD_ID'"_s;

// The root lists nothing whatever the find; a node its subtree within the find.
TEST_P(StagingStatementTable, TheRootListsNothingANodeItsSubtree)
{
    const StatementCase& c = GetParam();
    records::ListStatement statement(records::StagingArchiveList());
    if (c.hasNode)
        statement.SetNode(c.node);
    else
        statement.ClearNode();
    if (c.find)
        statement.FindWhere({u"ARCHIVE_NAME LIKE '%表%'"_s}, u"档案名称 包含 表"_s);
    // For the root the find is dropped altogether; for a node it is put in parentheses and joined
    // to the subtree by AND.
    EXPECT_EQ(statement.Where(), c.where);
    EXPECT_TRUE(statement.Sql().startsWith(u"SELECT * FROM ZW_TARCHIVE_MASTER_TABLE "_s));
}

// The compared length follows the node's code: 001002 compares six characters, while 001 compares
// three and so takes in 001001 and 001002 alike.
INSTANTIATE_TEST_SUITE_P(
    NodesAndFinds, StagingStatementTable,
    ::testing::Values(StatementCase{true, u"G001"_s, false, NoRows}, StatementCase{true, u"G001"_s, true, NoRows},
                      StatementCase{false, {}, true, NoRows},
                      StatementCase{true, u"001002"_s, false, u"SUBSTRING(ARCHIVE_TYPE_ID FROM 1 FOR 6) = '001002'"_s},
                      StatementCase{true, u"001"_s, true,
                                    u"(ARCHIVE_NAME LIKE '%表%') AND SUBSTRING(ARCHIVE_TYPE_ID FROM 1 FOR 3) = '001'"_s}));

} // namespace
