// Verifying staged archives.
#include "StagingVerification.h"

#include <QDate>
#include <algorithm>
#include <optional>
#include <utility>

#include "archives/EditArchivesFormUnit.h"
#include "framework/data/BatchRun.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/data/TZWThreadFormUnit.h"
#include "framework/data/ZWThreadUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "platform/db/UpdateSql.h"
#include "records/imports/ImportKind.h"
#include "records/lists/ListKinds.h"

using namespace Qt::StringLiterals;

namespace {

const QString ArchiveTable = u"ZW_ARCHIVE_MASTER_TABLE"_s;
const QString KeyColumn = u"ARCHIVE_RECORD_ID"_s;
const QString TypeColumn = u"ARCHIVE_TYPE_ID"_s;

bool editing(const TZWQuery& query)
{
    return query.State() == db::DataSetState::Insert || query.State() == db::DataSetState::Edit;
}

QString textOf(const db::DataSet& row, const QString& column)
{
    const db::Field* field = row.FindField(column);
    return field ? field->AsString().trimmed() : QString();
}

QString numberCaption() { return ArchiveIdCaption.isEmpty() ? u"档案编号"_s : ArchiveIdCaption; }

// A staged row by its number; one still without a number by its name, so the clerk finds it.
QString rowNamed(const db::DataSet& row)
{
    const QString number = textOf(row, u"ARCHIVE_ID"_s);
    return number.isEmpty() ? u"（没有%1）"_s.arg(numberCaption()) + textOf(row, u"ARCHIVE_NAME"_s) : number;
}

} // namespace

const QString StagingVerifier::SaveFailedText = u"数据保存过程发生错误"_s;

void StampForToday(TZWQuery& query)
{
    query.StampYearMonth = TodayText.left(4) + TodayText.mid(5, 2);
    query.StampDay = QDate::fromString(TodayText, u"yyyy-MM-dd"_s).toString(u"yyyyMMdd"_s);
    query.StampUserName = CurrentUserName;
    query.StampDate = TodayText;
}

void PrepareArchiveTarget(TZWQuery& archive, db::UpdateSql& update)
{
    StampForToday(archive);
    const records::ListKind& kind = records::ArchiveList();
    update.Generate(kind.Table, kind.WrittenColumns, {kind.KeyField});
    archive.SetDatabaseName(db::MainDatabaseName);
    archive.SetTableName(kind.Table);
    archive.SetCachedUpdates(true);
    archive.SetUpdateObject(&update);
    archive.SQL() = QStringList{u"SELECT  *  FROM  ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_RECORD_ID = 'G'"_s};
}

StagingVerifier::StagingVerifier(TZWQuery& archive, const TCheckDataArray& checks, const TInsertDataArray& inserts)
    : archive_(archive), checks_(checks), inserts_(inserts)
{
}

QString StagingVerifier::BatchText(const BatchVerified& done)
{
    const QString counts = u"已审核%1条,没有审核%2条"_s.arg(done.Verified).arg(done.LeftStaged.size());
    QString text;
    if (!done.StorageError.isEmpty())
        text = done.StorageError + u"\n\r"_s + counts;
    else if (done.Messages.isEmpty())
        text = u"数据导入审核完成"_s;
    else
        text = u"数据导入审核完成,没导入的资料是下面的原因造成的"_s + u"\n\r"_s + done.Messages;
    if (!done.StorageError.isEmpty() && !done.Messages.isEmpty())
        text += u"\n\r"_s + done.Messages;
    if (!done.LeftStaged.isEmpty()) {
        // A batch that left rows behind says how many went, not only which stayed.
        if (done.StorageError.isEmpty())
            text += u"\n\r"_s + counts;
        text += u"\n\r"_s + LeftStagedText(done.LeftStaged);
    }
    return text;
}

// The numbers of the rows still staged; a long list names its first rows and their count.
QString StagingVerifier::LeftStagedText(const QStringList& numbers)
{
    constexpr int Named = 100;
    QString text = u"以下资料没有审核,仍在导入资料中："_s + numbers.mid(0, Named).join(u"，"_s);
    if (numbers.size() > Named)
        text += u"……共%1条"_s.arg(numbers.size());
    return text;
}

// A staged row without its number or name would enter the archive as no card lets one be saved.
QString StagingVerifier::missingColumn(const db::DataSet& staged) const
{
    if (textOf(staged, u"ARCHIVE_ID"_s).isEmpty())
        return u"必须输入"_s + numberCaption();
    if (textOf(staged, u"ARCHIVE_NAME"_s).isEmpty())
        return u"必须输入"_s + (ArchiveNameCaption.isEmpty() ? u"档案名称"_s : ArchiveNameCaption);
    return {};
}

// Only the rows appended since the last reopen are held.
void StagingVerifier::openTarget()
{
    if (++appended_ > records::ImportLimits::RowsPerReopen) {
        archive_.CloseQuery();
        appended_ = 0;
    }
    if (!archive_.Active())
        archive_.OpenQuery();
}

// The staged row's columns by name, as they are: its record id, number, type and stamps take
// the place of what the insert rules gave.
void StagingVerifier::copyRow(const db::DataSet& staged)
{
    for (int i = 0; i < staged.FieldCount(); ++i) {
        const db::Field* from = staged.Fields(i);
        if (from->FieldKind() != db::FieldKind::Data)
            continue;
        db::Field* to = archive_.FindField(from->FieldName());
        if (!to)
            continue;
        if (from->IsNull())
            to->Clear();
        else
            to->SetAsString(from->AsString());
    }
}

// One row in its own transaction (joining a chunk's): the archive row through the rules, then
// the staged row deleted. A database error propagates, the transaction undone.
VerifyOutcome StagingVerifier::verifyRow(db::DataSet& staged, QString& reason)
{
    reason = missingColumn(staged);
    if (!reason.isEmpty())
        return VerifyOutcome::Refused;
    // Scoped by the row's own type: the tree's node may stand above several types.
    if (!ApplyNumberScope(checks_, inserts_, AutoNumbering, ArchiveTypeCodeSetting, textOf(staged, TypeColumn))) {
        reason = u"错误的档案类别"_s;
        return VerifyOutcome::Refused;
    }
    openTarget();
    db::Database& database = db::Database::named(archive_.DatabaseName());
    const QString key = textOf(staged, KeyColumn);
    try {
        db::Transaction row(database);
        archive_.AppendRow();
        copyRow(staged);
        archive_.PostRow();
        if (!archive_.OperationDone)
            db::abort();
        db::Statement remove(database, u"DELETE FROM ZW_TARCHIVE_MASTER_TABLE WHERE ARCHIVE_RECORD_ID = :ID"_s);
        remove.bind(u"ID"_s, key);
        remove.execute();
        row.commit();
        return VerifyOutcome::Verified;
    } catch (const db::Abort&) {
        if (editing(archive_))
            archive_.CancelRow();
        return VerifyOutcome::Refused;
    } catch (const db::Error&) {
        // The archive query may hold the row its transaction no longer has.
        archive_.CloseQuery();
        throw;
    }
}

VerifyOutcome StagingVerifier::VerifyCurrent(TZWQuery& staged)
{
    if (!staged.Active() || staged.IsEmpty())
        return VerifyOutcome::Refused;
    // The rules' messages are held and shown after the row, so that a storage error comes back
    // as such and is the one message shown.
    archive_.CollectMessages = true;
    archive_.CollectedMessages.clear();
    struct Collecting {
        TZWQuery& archive;
        ~Collecting() { archive.CollectMessages = false; }
    } collecting{archive_};
    QString reason, storage;
    VerifyOutcome outcome = VerifyOutcome::Failed;
    try {
        outcome = verifyRow(staged, reason);
    } catch (const db::Error& error) {
        storage = BatchRun::StorageText(error);
    }
    const QString collected = std::exchange(archive_.CollectedMessages, QString());
    if (outcome == VerifyOutcome::Verified) {
        // Deleted with the archive row's insert: the list forgets it without writing it again.
        staged.db::DataSet::Delete();
        staged.CommitUpdates();
        return outcome;
    }
    if (!storage.isEmpty()) {
        ShowWarningBox(storage);
        return outcome;
    }
    for (const QString& message : collected.split(u"\n\r"_s, Qt::SkipEmptyParts))
        ShowWarningBox(message);
    if (!reason.isEmpty())
        ShowWarningBox(reason);
    ShowWarningBox(SaveFailedText);
    return outcome;
}

BatchVerified StagingVerifier::VerifyAll(TZWQuery& staged, TZWThread& progress)
{
    BatchVerified done;
    if (!staged.Active() || staged.IsEmpty())
        return done;
    archive_.CollectMessages = true;
    archive_.CollectedMessages.clear();
    archive_.HoldAnswers = true;
    archive_.HeldAnswers.clear();
    staged.DisableControls();
    // Collecting ends with the batch, so a later single verification shows its reasons again.
    struct End {
        TZWQuery& archive;
        TZWQuery& staged;
        ~End()
        {
            archive.CollectMessages = false;
            archive.CollectedMessages.clear();
            archive.HoldAnswers = false;
            archive.HeldAnswers.clear();
            staged.EnableControls();
        }
    } end{archive_, staged};
    // The staged rows by their numbers, to name those left staged.
    QStringList numbers;
    for (staged.First(); !staged.Eof(); staged.Next())
        numbers << rowNamed(staged);
    staged.First();
    BatchRun batch(db::Database::named(archive_.DatabaseName()), ChunkRows);
    batch.Window = &progress;
    const BatchOutcome outcome = batch.Run(int(numbers.size()), [&](int row) {
        if (row > 0)
            staged.Next();
        QString reason;
        if (verifyRow(staged, reason) == VerifyOutcome::Verified)
            return QString();
        if (reason.isEmpty())
            db::abort();
        CollectMessage(archive_.CollectedMessages, reason);
        return reason;
    });
    done.Verified = outcome.Done;
    done.Refused = outcome.Refused;
    done.Stopped = outcome.Stopped;
    done.StorageError = outcome.StorageError;
    for (int row = 0, next = 0; row < int(numbers.size()); ++row) {
        if (next < outcome.DoneRows.size() && outcome.DoneRows[next] == row)
            ++next;
        else
            done.LeftStaged << numbers[row];
    }
    done.Messages = archive_.CollectedMessages;
    staged.CloseQuery();
    staged.OpenQuery();
    return done;
}
