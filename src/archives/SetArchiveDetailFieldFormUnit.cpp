// The archive detail layout designer.
#include "SetArchiveDetailFieldFormUnit.h"

#include <QPushButton>

#include "archives/SelectArchiveDetailFieldFormUnit.h"
#include "archives/SetTitleNameFormUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "platform/ui/WhileDisabled.h"
#include "records/layout/DesignerKinds.h"

using namespace Qt::StringLiterals;

// The number and name previews and the note line stand at their design places from the start;
// text 9's typed preview is as wide as the note line until it is first placed.
TSetArchiveDetailFieldForm::TSetArchiveDetailFieldForm(QWidget* owner)
    : LayoutDesignerForm(records::ArchiveDetailDesigner(), owner)
{
    setObjectName(u"SetArchiveDetailFieldForm"_s);
    addPreviews({u"ZWDBEdit_ARCHIVE_ID"_s});
    Preview(u"ZWDBEdit_ARCHIVE_ID"_s)->setGeometry(63, 10, 134, 20);
    Preview(u"ZWDBEdit_ARCHIVE_NAME"_s)->setGeometry(264, 10, 135, 20);
    Preview(u"ZWDBEdit_TEXT_NOTE"_s)->setGeometry(63, 109, 740, 20);
    if (QWidget* wide = Preview(u"ZWDBEdit_TEXT_FIELD9"_s))
        wide->resize(738, wide->height());
    BitBtn1 = ui::placed<QPushButton>(Panel_Bottom, "BitBtn1", {329, 36, 75, 25});
    BitBtn1->setText(u"修改标题"_s);
    Button_Close->move(404, Button_Close->y());
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TSetArchiveDetailFieldForm::BitBtn1Click);
}

std::unique_ptr<records::SlotDialogForm> TSetArchiveDetailFieldForm::createSlotDialog()
{
    return std::make_unique<TSelectArchiveDetailFieldForm>(this);
}

void TSetArchiveDetailFieldForm::BitBtn1Click()
{
    ui::whileDisabled(BitBtn1, [&] {
        TSetTitleNameForm dialog(this);
        ForceForegroundFocus(&dialog);
        dialog.exec();
        reject();
    });
}

bool ShowArchivesDetailDesigner(db::DataSet* fieldQuery, QWidget* owner)
{
    TSetArchiveDetailFieldForm designer(owner);
    return records::ShowLayoutDesigner(designer, fieldQuery);
}
