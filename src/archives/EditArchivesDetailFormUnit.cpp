// The archive detail card.
#include "EditArchivesDetailFormUnit.h"

#include <QPushButton>

#include "archives/ArchiveCardFrame.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/db/Field.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "records/layout/CardKinds.h"

using namespace Qt::StringLiterals;

namespace {

// Specialises the record card for the details of one archive: it adds a copy button, ties new rows
// to the archive and limits the number check to it. The opener supplies ArchiveRecordId and
// AutoNumber, which the add, edit and copy steps read, so both must be set before these run.
const QString ArchiveColumn = u"ARCHIVE_RECORD_ID"_s;
const QString RecordColumn = u"DETAIL_RECORD_ID"_s;
const QString NumberColumn = u"DETAIL_ARCHIVE_ID"_s;

const int Width = 807;
const int SlotPanelHeight = 138;
const int ButtonPanelHeight = 72;
const int ButtonLeft = 23;

} // namespace

TEditArchivesDetailForm::TEditArchivesDetailForm(QWidget* owner)
    : RecordCardForm(records::EditArchivesDetailCard(), owner)
{
    resize(Width, SlotPanelHeight + ButtonPanelHeight);
    Panel1->setGeometry(0, 0, Width, SlotPanelHeight);
    Panel2->setGeometry(0, SlotPanelHeight, Width, ButtonPanelHeight);
    Button_Copy = ui::placed<QPushButton>(Panel2, "Button_Copy", {338, 9, 131, 27});
    Button_Copy->setCursor(Qt::PointingHandCursor);
    Button_Copy->setAutoDefault(false);
    Button_Copy->setEnabled(false);
    ui::connectGuarded(Button_Copy, &QPushButton::clicked, this, &TEditArchivesDetailForm::Button_CopyClick);
    PlaceArchiveCardButtons(*this, ButtonLeft);
    // Set only after Button_Copy exists, because DSStateChange uses it.
    DS->OnStateChange = [this] { Guarded([this] { DSStateChange(); }); };
    FormCreate();
}

void TEditArchivesDetailForm::FormCreate()
{
    RecordCardForm::FormCreate();
    setWindowTitle(ArchiveDetailTitle + u"录入编辑窗口"_s);
    Button_Copy->setText(ArchiveDetailTitle + u"复制"_s);
    ZWChild->RestoreTop = 160;
}

void TEditArchivesDetailForm::FormLaidOut()
{
    // Brings the copy button in line with the add button, since it was created disabled.
    DSStateChange();
    if (editing())
        focusNumber();
}

// Copying is possible exactly when adding is, so the add button's state is simply mirrored.
void TEditArchivesDetailForm::DSStateChange() { Button_Copy->setEnabled(Button_add->isEnabled()); }

void TEditArchivesDetailForm::focusNumber()
{
    // The number may have no control in the layout, or one that is hidden or disabled; the focus
    // then stays where it is.
    if (QWidget* number = PlacedControl(NumberColumn); number && number->isVisible() && number->isEnabled())
        number->setFocus();
}

// A detail number need only be unique within its archive, on an edited row as on an added
// one. A number found taken on saving an added row is drawn anew when numbering is
// automatic; an edited row keeps its number and is refused.
void TEditArchivesDetailForm::armNumberCheck(bool adding)
{
    if (CheckRules.empty())
        return;
    // The rules outlast a single edit, so the condition is set again each time. It begins with AND
    // because it extends an existing condition.
    CheckRules[0].ExtraWhere = u" AND ARCHIVE_RECORD_ID = "_s + SqlQuoted(ArchiveRecordId);
    SetRuleFocus(0, NumberColumn);
    // An edit turns renumbering off, so an add with automatic numbers must turn it on again. An
    // add with manual numbers leaves the flag as it is.
    if (!adding)
        CheckRules[0].NoRenumber = true;
    else if (AutoNumber)
        CheckRules[0].NoRenumber = false;
}

void TEditArchivesDetailForm::Button_addClick()
{
    RecordCardForm::Button_addClick();
    // The base step may not have started a row, and then there is nothing to fill in.
    if (!editing())
        return;
    EditDataSet->FieldByName(ArchiveColumn)->SetAsString(ArchiveRecordId);
    armNumberCheck(true);
    focusNumber();
}

void TEditArchivesDetailForm::button_editClick()
{
    RecordCardForm::button_editClick();
    if (!editing())
        return;
    armNumberCheck(false);
    focusNumber();
}

void TEditArchivesDetailForm::Button_CopyClick()
{
    // A local copy, so the shared list of stamp columns isn't extended.
    QStringList excluded = ArchiveStampColumns;
    excluded << RecordColumn;
    // With manual numbering the number is copied too, and the user has to change it to pass the
    // check within the same archive.
    if (AutoNumber)
        excluded << NumberColumn;
    CopyRecord(excluded);
}
