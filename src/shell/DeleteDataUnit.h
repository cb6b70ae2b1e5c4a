// The purge of outdated data without its windows: the finished lendings of a year, the
// archives of a condition, all archives, all students, all teachers. Each runs in one
// transaction; any failing statement rolls the whole of it back and raises db::Error. The
// attachment files of the removed rows are deleted only after the commit, from the rows the
// transaction actually deleted.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Database;
}

struct TPurgeResult {
    int FilesRemoved = 0;
    // Stored files that were there but could not be deleted (their rows are gone).
    QStringList FilesKept;
};

// Deletes the lendings of that year that have been returned; open lendings stay.
TPurgeResult PurgeLendingsOfYear(db::Database& database, int year);
// Deletes the archive masters matching the condition (every one when it is empty), the
// details left without master, the attachment rows left without owner (removing the files
// of those with a title) and the lendings left without archive.
TPurgeResult PurgeArchivesWhere(db::Database& database, const QString& condition, const QString& fileFolder);
// Every archive, detail, archive attachment and lending, with the attachment files.
TPurgeResult PurgeAllArchives(db::Database& database, const QString& fileFolder);
// Every student, class, score, teaching teacher and their notes and attachments (class
// attachments included), with the attachment files and the students' photos.
TPurgeResult PurgeAllStudents(db::Database& database, const QString& fileFolder);
// Every employee with notes and attachments and the attachment files; departments stay.
TPurgeResult PurgeAllTeachers(db::Database& database, const QString& fileFolder);

// Called with each statement's text before it runs; a test raises there to fail that step.
using TPurgeStatementHook = std::function<void(const QString& sql)>;
void SetPurgeStatementHook(TPurgeStatementHook hook);
