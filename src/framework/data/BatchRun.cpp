// The batch routine.
#include "framework/data/BatchRun.h"

#include <algorithm>
#include <optional>

#include "framework/data/TZWThreadFormUnit.h"
#include "framework/data/ZWThreadUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"

using namespace Qt::StringLiterals;

namespace {
// A transaction SQLite ended for a cause without a text of its own (an I/O error).
const QString LostText = u"数据库操作过程发生错误，数据没有保存"_s;
} // namespace

QString BatchOutcome::EndText(const QString& doneText, const QString& unit) const
{
    // A batch with refusals or rows left over never gets doneText. With 7 rows done, 1 refused and
    // 2 left, the counts read 7 and 3, followed by the refusal's text. A storage error takes the
    // place of the line about stopping.
    if (Complete() && !Stopped)
        return doneText;
    QStringList lines;
    if (!StorageError.isEmpty())
        lines << StorageError;
    else if (Stopped)
        lines << u"已停止"_s;
    lines << u"已完成%1%3,未完成%2%3"_s.arg(Done).arg(Refused + Left).arg(unit);
    lines += Failures;
    return lines.join(u"\r\n"_s);
}

BatchRun::BatchRun(db::Database& database, int chunkSize) : database_(database), chunkSize_(std::max(chunkSize, 1)) {}

QString BatchRun::StorageText(const db::Error& error) { return db::storageErrorText(error.code()); }

bool BatchRun::EndsBatch(const db::Database& database, const db::Error& error)
{
    // The second test catches errors that have no storage text but have cost the open transaction:
    // without it no further row could join the chunk.
    return !StorageText(error).isEmpty() || database.transactionLost();
}

// Progress is asked first, and its refusal makes the question to the window needless. The window's
// Stop counts only while the window is active.
bool BatchRun::mayGoOn(int passed, BatchOutcome& outcome)
{
    if (Progress && !Progress(passed))
        outcome.Stopped = true;
    else if (Window && Window->Active() && Window->StopRequested())
        outcome.Stopped = true;
    return !outcome.Stopped;
}

BatchOutcome BatchRun::Run(int rows, const std::function<QString(int row)>& action)
{
    BatchOutcome outcome;
    if (Window) {
        Window->SetMax(rows);
        Window->SetPosition(0);
    }
    const bool shown = Window && rows > 1 && Window->Start();
    // Closes the window on every way out of Run, also when the action throws something not caught
    // here, but only if this run started it.
    struct Close {
        TZWThread* window;
        bool shown;
        ~Close()
        {
            if (shown)
                window->Stop();
        }
    } close{Window, shown};

    std::optional<db::Transaction> chunk;
    // Kept apart from the outcome until the commit succeeds, so a chunk that fails to commit adds
    // nothing to Done or DoneRows.
    QList<int> inChunk; // the rows done in the open chunk
    int passedInChunk = 0;
    const auto stopOn = [&](const db::Error& error) {
        const QString text = StorageText(error);
        outcome.StorageError = text.isEmpty() ? LostText : text;
    };
    const auto commitChunk = [&] {
        if (!chunk)
            return;
        try {
            chunk->commit();
            outcome.Done += int(inChunk.size());
            outcome.DoneRows += inChunk;
        } catch (const db::Error& error) {
            // The error that ended the loop is kept; a failing last commit does not replace it.
            if (outcome.StorageError.isEmpty())
                stopOn(error);
        }
        chunk.reset();
        inChunk.clear();
        passedInChunk = 0;
    };
    for (int row = 0; row < rows && outcome.StorageError.isEmpty(); ++row) {
        if (!mayGoOn(row, outcome))
            break;
        try {
            // The transaction opens with the first row of a chunk, so a batch without rows opens
            // none.
            if (!chunk)
                chunk.emplace(database_);
            db::Savepoint savepoint(database_);
            const QString refusal = action(row);
            if (refusal.isEmpty()) {
                // Only a row that is done releases its savepoint. On a refusal or an exception it
                // goes out of scope unreleased, and the chunk stays open for the next row.
                savepoint.release();
                inChunk << row;
            } else {
                ++outcome.Refused;
                outcome.Failures << refusal;
            }
        } catch (const db::Abort&) {
            ++outcome.Refused;
        } catch (const StorageStop& stop) {
            // The row that met the storage error counts as neither done nor refused, so it ends up
            // in Left.
            outcome.StorageError = stop.Text;
            break;
        } catch (const db::Error& error) {
            if (EndsBatch(database_, error)) {
                stopOn(error);
                break;
            }
            ++outcome.Refused;
            const QString text = FailureText ? FailureText(row, error) : error.message();
            if (!text.isEmpty())
                outcome.Failures << text;
        }
        if (Window)
            Window->SetPosition(row + 1);
        // Refused rows count towards the chunk as well, so its size limits the rows tried, not the
        // rows written.
        if (++passedInChunk >= chunkSize_)
            commitChunk();
    }
    // What was done before a storage error is kept when the database still takes the commit.
    commitChunk();
    // With 250 rows, chunks of 100, no refusals and a full disk at row index 150, Done is 150 and
    // Left 100 if the last commit succeeds, or 100 and 150 if it fails.
    outcome.Left = rows - outcome.Done - outcome.Refused;
    return outcome;
}

BatchOutcome BatchRun::Run(const QStringList& keys, const std::function<QString(const QString& key)>& action)
{
    return Run(int(keys.size()), [&](int row) { return action(keys[row]); });
}
