// The documents or pictures of the current archive of a list of archives, in their own list
// window: with the opener's rights from the archive window, only to view and export from the
// read-only card.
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
