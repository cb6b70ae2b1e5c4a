// Viewing and exporting a stored attachment file.
#include "AttachmentFile.h"

#include <QFileInfo>

#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/forms/SelectOptionUnit.h"
#include "framework/forms/ShowPictureFormUnit.h"
#include "platform/ui/Dialogs.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// Lets the user view or export one row's stored file: ViewOrExport asks which, then packs its
// arguments into a StoredRow that carries out the choice. Both paths test that the stored file
// exists before copying it, and a view turns into an export when the file is runnable, or on
// request when the desktop cannot open it. StoredRow holds references, so it must not outlive the
// call that builds it.
struct StoredRow {
    QWidget* owner;
    const AttachmentKind& kind;
    const QString& recordId;
    const QString& title;
    const QString& exportError;

    bool fileThere() const
    {
        if (QFileInfo::exists(attachments::StoredPath(recordId)))
            return true;
        ShowWarningBoxFor(owner, u"\""_s + title + u"\""_s + kind.FileNoun + u"不存在"_s);
        return false;
    }

    void exportTo(const QString& filter) const
    {
        const QString target =
            ui::Dialogs::saveFileName(owner, kind.TitleCaption, filter, attachments::SafeFileName(title));
        // The target is asked for first, so a missing file is reported only after a name was
        // picked; an empty target ends the export silently.
        if (target.isEmpty() || !fileThere())
            return;
        if (attachments::CopyOut(recordId, target))
            ShowWarningBoxFor(owner, kind.ExportDone + target);
        else
            ShowWarningBoxFor(owner, exportError);
    }

    // The copy is named by the title reduced to a safe name.
    void view(const QString& filter) const
    {
        if (!fileThere())
            return;
        // Pictures skip this test because they open in the picture window and are never handed to
        // the desktop.
        if (!kind.Pictures && attachments::IsRunnable(title, attachments::StoredPath(recordId))) {
            exportTo(filter);
            return;
        }
        const QString path = attachments::ViewPath(title);
        if (!attachments::CopyOut(recordId, path)) {
            ShowWarningBoxFor(owner, kind.ViewError);
            return;
        }
        if (kind.Pictures)
            ShowPictureFile(u"图片显示窗口"_s, path, title);
        else if (!attachments::OpenWithDesktop(path) && ShowQuestionBox(noViewer()))
            exportTo(filter);
    }

    // The copy was made: what is missing is a program for the file's type.
    QString noViewer() const
    {
        return u"没有设置打开此类"_s + kind.FileNoun + u"的程序，是否导出该"_s + kind.FileNoun;
    }
};

} // namespace

void ViewOrExport(QWidget* owner, const AttachmentKind& kind, const QString& recordId, const QString& title,
                  const QString& exportFilter, const QString& exportError)
{
    if (title.isEmpty()) {
        if (kind.Pictures)
            ShowWarningBoxFor(owner, u"没有保存的图片"_s);
        return;
    }
    const QString first = kind.ViewFirst ? kind.ViewChoice : kind.ExportChoice;
    const QString second = kind.ViewFirst ? kind.ExportChoice : kind.ViewChoice;
    const int choice = SelectOption2(first, second, u"操作选择窗口"_s);
    if (choice == 0)
        return;
    const StoredRow row{owner, kind, recordId, title, exportError};
    // Choice 1 is the first option offered. With ViewFirst true, 1 gives true == true and views;
    // with ViewFirst false, 1 gives true == false and exports, while 2 gives false == false and
    // views.
    if ((choice == 1) == kind.ViewFirst)
        row.view(exportFilter);
    else
        row.exportTo(exportFilter);
}

} // namespace records
