// The archive layout designer.
#include "SetArchiveFieldFormUnit.h"

#include "archives/SelectArchiveFieldFormUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "records/layout/DesignerKinds.h"

using namespace Qt::StringLiterals;

// The archive number and name and the note have their design places; the number's preview is
// the form's own, since no placer moves it.
TSetArchiveFieldForm::TSetArchiveFieldForm(QWidget* owner) : LayoutDesignerForm(records::ArchiveDesigner(), owner)
{
    setObjectName(u"SetArchiveFieldForm"_s);
    addPreviews({u"ZWDBEdit_ARCHIVE_ID"_s});
    Preview(u"ZWDBEdit_ARCHIVE_ID"_s)->setGeometry(63, 10, 134, 20);
    Preview(u"ZWDBEdit_ARCHIVE_NAME"_s)->setGeometry(264, 10, 135, 20);
    Preview(u"ZWDBEdit_TEXT_NOTE"_s)->setGeometry(63, 300, 740, 20);
}

std::unique_ptr<records::SlotDialogForm> TSetArchiveFieldForm::createSlotDialog()
{
    return std::make_unique<TSelectArchiveFieldForm>(this);
}

bool ShowArchiveFieldDesigner(db::DataSet* fieldQuery, QWidget* owner)
{
    TSetArchiveFieldForm designer(owner);
    return records::ShowLayoutDesigner(designer, fieldQuery);
}
