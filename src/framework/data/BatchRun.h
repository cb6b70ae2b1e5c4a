// The one routine of every batch that writes many rows (moves, copies, verifications, deletions):
// rows in chunks of one transaction each, each row in a savepoint of its own, so that a refused
// row undoes only itself; the progress window moved between rows, its Stop asked there; a
// storage error (a full disk, a read-only or locked or damaged database) ends the batch after
// the row it met, once, with its own message. The outcome counts only what was committed.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TZWThread;

namespace db {
class Database;
class Error;
}

// Thrown by a row's action when a file the row needs cannot be written for want of room or
// rights: it ends the batch as a storage error of the database does, told by its text.
struct StorageStop {
    QString Text;
};

struct BatchOutcome {
    int Done = 0;         // rows whose writes were committed
    int Refused = 0;      // rows refused, each undone by itself
    int Left = 0;         // rows not done: not reached, or undone with a chunk that could not commit
    bool Stopped = false; // Stop was pressed
    QString StorageError; // what ended the batch, when the database refused it; empty otherwise
    QStringList Failures; // the refused rows' texts, in order (empty texts left out)
    QList<int> DoneRows;  // the indexes of the committed rows, in order

    bool Complete() const { return Refused == 0 && Left == 0 && StorageError.isEmpty(); }
    // The end message: doneText when every row was done; otherwise what ended the batch, the
    // counts (unit names a row: "个学生") and the refusals.
    QString EndText(const QString& doneText, const QString& unit) const;
};

class BatchRun {
public:
    explicit BatchRun(db::Database& database, int chunkSize = 100);

    // Shown while a batch of more than one row runs (its caption, kind and Stop set by the
    // caller); the bar follows the rows passed.
    TZWThread* Window = nullptr;
    // Asked before each row with the rows passed, besides the window; false stops the batch.
    std::function<bool(int passed)> Progress;
    // The text of a row the database refused for another reason than storage (a key taken);
    // the error's own text when not set.
    std::function<QString(int row, const db::Error& error)> FailureText;

    // Runs the action for rows 0 to rows-1 in order. The action returns empty when the row is
    // done, or the refusal's text; db::Abort refuses it without a text. Storage errors (and a
    // StorageStop) stop the batch: its chunk commits what was done before, if the database
    // still can.
    BatchOutcome Run(int rows, const std::function<QString(int row)>& action);
    // The same over keys.
    BatchOutcome Run(const QStringList& keys, const std::function<QString(const QString& key)>& action);

    // The user's text of a storage error, empty for any other error.
    static QString StorageText(const db::Error& error);
    // Whether the error ends a batch (a storage error, or a transaction SQLite ended): an action
    // that catches its own errors lets these go on.
    static bool EndsBatch(const db::Database& database, const db::Error& error);

private:
    bool mayGoOn(int passed, BatchOutcome& outcome);

    db::Database& database_;
    int chunkSize_;
};
