// The stray table files the desktop engine left beside the data folder: removed at start so
// that nothing stale is mistaken for data.
#pragma once

#include <QString>

// Deletes the files of the program folder whose names end in ".DB" or ".MB" (exactly that case),
// "SYS_BACK_TABLE.DB" excepted. Nothing in or under the data folder is touched; when the two
// folders are the same, nothing is deleted. Answers the number of files deleted.
int DeleteStrayTableFiles(const QString& programDir, const QString& dataDir);
