// What a run cut off left behind, removed at start so that nothing stale is mistaken for data:
// the stray table files the desktop engine left beside the data folder, and attachment and
// photo files whose rows are gone.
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
