// Verification of staged archives into the archive: a staged row becomes an archive row through
// the archive query's insert and check rules and leaves the staging store in the same
// transaction, so a row is either verified or still staged, never both. The number check is
// scoped by the row's own type. A batch runs on the batch routine (chunks, a savepoint per row,
// Stop between rows, a storage error ending it once), asks each of the rules' questions once,
// and lists the refusals and the rows left staged at its end.
#pragma once

#include <QString>
#include <QStringList>

#include "framework/data/ZWFun.h"

class TZWQuery;
class TZWThread;

namespace db {
class DataSet;
class UpdateSql;
}

// Today's stamps and the current user on a query made outside a window's set-up, for its
// insert rules (the year of a number counted within the year).
void StampForToday(TZWQuery& query);

// The archive query a verification appends to: an empty selection of the archive table with
// update statements of its columns.
void PrepareArchiveTarget(TZWQuery& archive, db::UpdateSql& update);

enum class VerifyOutcome {
    Verified, // in the archive, out of the staging store
    Refused,  // a rule, a missing number or name, or a question answered No
    Failed,   // the database refused; nothing changed
};

struct BatchVerified {
    int Verified = 0;
    int Refused = 0;
    bool Stopped = false;
    QString Messages;        // the refusals' reasons, each once, lines separated by LF CR
    QString StorageError;    // what ended the batch, when the database refused it
    QStringList LeftStaged;  // the rows still staged, in list order, by number (by name without one)
};

class StagingVerifier {
public:
    // The archive query carries the rules; they are the browser's arrays, shared with its card.
    StagingVerifier(TZWQuery& archive, const TCheckDataArray& checks, const TInsertDataArray& inserts);

    bool AutoNumbering = false;
    int ChunkRows = 100;

    // The staged list's current row. A refusal or failure shows its reason, then
    // "数据保存过程发生错误"; a storage error shows its own text alone. The verified row leaves
    // the list without being written again.
    VerifyOutcome VerifyCurrent(TZWQuery& staged);
    // Every row of the list, first to last, with the progress window (which can stop it
    // between rows). The list is reopened afterwards.
    BatchVerified VerifyAll(TZWQuery& staged, TZWThread& progress);

    // "数据导入审核完成", and the refusals' reasons after it when there were any; the storage
    // error in its place when one ended the batch, with the counts; the rows left staged.
    static QString BatchText(const BatchVerified& done);
    static QString LeftStagedText(const QStringList& numbers);

    static const QString SaveFailedText;

private:
    VerifyOutcome verifyRow(db::DataSet& staged, QString& reason);
    QString missingColumn(const db::DataSet& staged) const;
    void copyRow(const db::DataSet& staged);
    void openTarget();

    TZWQuery& archive_;
    TCheckDataArray checks_;
    TInsertDataArray inserts_;
    int appended_ = 0;
};
