// The students' batch work without windows: moving, copying, verifying and deleting many
// students, each on the one batch routine (chunks, a savepoint per row, the progress callback
// between rows, a storage error ending it once, true counts). A copy's photo file is in place
// before its chunk commits and removed when its row or chunk is undone; the attachment files of
// deleted students go only after their chunk committed.
#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "framework/data/BatchRun.h"

namespace db {
class Database;
}

struct StudentBatchOutcome : BatchOutcome {
    QStringList NewIds;    // copies: the committed new record ids, in the source's order
    QStringList KeptFiles; // deletions: stored files that could not be removed
};

// Called before each row with the rows passed so far; false stops the run.
using StudentProgress = std::function<bool(int passed)>;

inline constexpr int StudentChunkSize = 1000;

// The class's order path: its ORDER_ID in three digits behind its parent's path (9 characters
// for a class); empty for a code without a row.
QString ClassOrderPath(db::Database& database, const QString& classId);
// The next STUDENTS_ORDER_ID of the class: its path and the next five-digit number in it.
QString NextStudentOrderId(db::Database& database, const QString& classId);

// Gives the students the class and the edit stamps; STUDENTS_ORDER_ID keeps the old path.
StudentBatchOutcome MoveStudents(db::Database& database, const QStringList& ids, const QString& targetClass,
                                 const StudentProgress& progress = {}, int chunkSize = StudentChunkSize);
// Copies the students into the class as new, unverified rows (their number, name and the other
// columns kept, the photo file copied when there is one and the target has none); their record
// ids carry the running number. A photo folder full or not writable ends the copy with its
// storage text.
StudentBatchOutcome CopyStudents(db::Database& database, const QStringList& sourceIds, const QString& targetClass,
                                 const QDateTime& now, const StudentProgress& progress = {},
                                 int chunkSize = StudentChunkSize);
// The same for one student, whose record id is the time code alone.
StudentBatchOutcome CopyStudent(db::Database& database, const QString& sourceId, const QString& targetClass,
                                const QDateTime& now);
// Sets the state on every student whose state differs, with the user and date; the others
// keep their verifier.
StudentBatchOutcome VerifyStudents(db::Database& database, const QStringList& ids, const QString& state,
                                   const StudentProgress& progress = {}, int chunkSize = StudentChunkSize);
// Deletes the students through the student cascade; a verified student is refused with the
// status lock's message and keeps everything.
StudentBatchOutcome DeleteStudents(db::Database& database, const QStringList& ids,
                                   const StudentProgress& progress = {}, int chunkSize = StudentChunkSize);
// The status lock's refusal of deleting (or editing) a student in that state; empty if allowed.
QString StudentLockMessage(const QString& status, bool deleting);
