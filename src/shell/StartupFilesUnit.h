// What a run cut off left behind, removed at start so that nothing stale is mistaken for data:
// the stray table files the desktop engine left beside the data folder, attachment and photo
// files whose rows are gone, and the copies earlier runs made for themselves.
#pragma once

#include <QString>

namespace db {
class Database;
}

// Deletes the files of the program folder whose names end in ".DB" or ".MB" (exactly that case),
// "SYS_BACK_TABLE.DB" excepted. Nothing in or under the data folder is touched; when the two
// folders are the same, nothing is deleted. Answers the number of files deleted.
int DeleteStrayTableFiles(const QString& programDir, const QString& dataDir);

// Removes from the attachment folder, and from the data folder where the employees' photos lie,
// the files named by the attachment store's rule that no row of any attachment kind or photo
// kind names, and the store's staged copies; a delete or purge cut off after its commit leaves
// such files. Any other file stays; when a table cannot be read nothing is removed. Answers the
// number of files removed.
int RemoveOrphanAttachmentFiles(db::Database& database, const QString& attachmentFolder, const QString& dataFolder);

// Empties the program's private temporary folder (PrivateTempDir()) of the copies earlier runs
// made: workbooks, documents opened in other programs, lists of a backup. Files and links go
// (a link is removed itself, never followed); folders stay. Only one copy of the program runs
// per user, so at its start nothing there is in use. A shared folder the program fell back on
// is never touched. Answers the number of entries removed.
int EmptyPrivateTempDir();
