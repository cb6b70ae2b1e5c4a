// The archive slot dialog.
#include "SelectArchiveFieldFormUnit.h"

#include "records/layout/Catalogues.h"

using namespace Qt::StringLiterals;

TSelectArchiveFieldForm::TSelectArchiveFieldForm(QWidget* owner) : SlotDialogForm(records::ArchiveCatalogue(), owner)
{
    setObjectName(u"SelectArchiveFieldForm"_s);
    setWindowTitle(u"字段选择窗口"_s);
}
