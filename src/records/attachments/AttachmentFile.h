// The stored file of one attachment row, viewed or exported as the user chooses: one routine
// for the attachment editors and the attachment lists of every kind.
#pragma once

#include <QString>

struct AttachmentKind;
class QWidget;

namespace records {

// Asks (option window "操作选择窗口") whether to view or export the stored file of the row
// with the id and title. An empty title (also no row at all) does nothing, for pictures after
// "没有保存的图片". The export's save dialog proposes the title's safe name with the filter.
// A view copies the file to the temporary folder under the title's safe name and opens it
// (pictures in the picture window); a file the desktop would run is exported instead. A failed
// export says exportError: the list and the editor word it each in their own way.
void ViewOrExport(QWidget* owner, const AttachmentKind& kind, const QString& recordId, const QString& title,
                  const QString& exportFilter, const QString& exportError);

} // namespace records
