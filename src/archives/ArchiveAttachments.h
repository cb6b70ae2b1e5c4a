// The documents or pictures of the current archive of a list of archives, or of the current
// detail of a list of details, in their own list window: with the opener's rights, or only
// to view and export from a read-only opener.
#pragma once

class QWidget;
struct TProgramRights;
namespace db {
class DataSet;
}

enum class ArchiveAttachments { Documents, Pictures };

// rights null: read-only. The archives' position follows the list's owner steps.
void ShowArchiveAttachments(QWidget* owner, db::DataSet& archives, ArchiveAttachments kind,
                            const TProgramRights* rights);

// The same over a list of details. height, when not 0, fixes the window's height.
void ShowArchiveDetailAttachments(QWidget* owner, db::DataSet& details, ArchiveAttachments kind,
                                  const TProgramRights* rights, int height = 0);
