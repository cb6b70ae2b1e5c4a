// The read-only archive card.
#include "ShowArchivesFormUnit.h"

#include <QLabel>
#include <QPushButton>

#include "archives/ArchiveCardFrame.h"
#include "archives/ArchiveAttachments.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/ui/WhileDisabled.h"
#include "records/layout/CardKinds.h"

using namespace Qt::StringLiterals;

namespace {

const int ButtonTop = 24;
const int ButtonWidth = 72;
const int ButtonHeight = 25;

} // namespace

// Both queries are created with the form as owner and stay closed until FormShow, because the
// archive to read is set only after construction.
TShowArchivesForm::TShowArchivesForm(QWidget* owner)
    : RecordCardForm(records::ShowArchivesCard(), owner), QyMaster(new TZWQuery(this)), QyFieldName(new TZWQuery(this))
{
    setWindowTitle(u"档案资料显示窗口"_s);
    Label24 = FrameArchiveCard(*this);
    // The card only shows: its data source neither drives buttons nor starts an edit.
    BindDataSource(DS, nullptr, {});
    DS->AutoEdit = false;
    for (QPushButton* button : {button_delete, button_save, button_cancel, Button_Print, button_Ok, button1_first,
                                button1_prior, button1_next, button1_last})
        button->hide();
    // The base card's add and edit buttons are reused for the two attachment lists: they get new
    // captions here, and the overridden click handlers open the lists instead of changing the
    // record.
    Button_add->setText(u"电子文档"_s);
    button_edit->setText(u"图片资料"_s);
    // The lefts 290, 366 and 442 lie 76 apart, which is the button width of 72 plus a gap of 4; a
    // change of width has to move them too.
    Button_add->setGeometry(290, ButtonTop, ButtonWidth, ButtonHeight);
    button_edit->setGeometry(366, ButtonTop, ButtonWidth, ButtonHeight);
    button_close->setGeometry(442, ButtonTop, ButtonWidth, ButtonHeight);
    // Called at the end of the constructor, when the controls it may rely on exist; at this point
    // the call reaches this class's version, not that of a further subclass.
    FormCreate();
}

void TShowArchivesForm::FormCreate()
{
    RecordCardForm::FormCreate();
    ZWChild->RestoreTop = 160;
}

// Expects ArchiveRecordId to be set. It reads that one archive and the field definitions in layout
// order, and hands both to the base card as its record and its layout.
void TShowArchivesForm::openQueries()
{
    QyMaster->SQL() = QStringList{u"SELECT  *  FROM  ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_RECORD_ID = "_s
                                  + SqlQuoted(ArchiveRecordId)};
    QyMaster->OpenQuery();
    EditDataSet = QyMaster;
    QyFieldName->CloseQuery();
    QyFieldName->SQL() = QStringList{u"SELECT * FROM SYS_ARCHIVE_FIELD_TABLE  ORDER BY FIELD_ORDER"_s};
    QyFieldName->OpenQuery();
    FieldDefinitions = QyFieldName;
}

void TShowArchivesForm::FormShow()
{
    // The queries must be open before the base's FormShow runs, since the card gets its record and
    // field definitions from them.
    openQueries();
    RecordCardForm::FormShow();
    // The header follows the type id given by the opener, not the type in the archive row, so the
    // opener must set both ids.
    ShowArchiveTypePath(Label24, ArchiveTypeId);
    // Set after the base's FormShow, so that this right has the last word on the two buttons.
    Button_add->setEnabled(Rights.CurrencyRight);
    button_edit->setEnabled(Rights.CurrencyRight);
}

void TShowArchivesForm::Button_addClick()
{
    showAttachments(Button_add, Attachments::Documents, u"没有档案资料,不能有档案电子文档"_s);
}

void TShowArchivesForm::button_editClick()
{
    showAttachments(button_edit, Attachments::Pictures, u"没有档案资料,不能有档案图片资料"_s);
}

// The button stays disabled while its list is open, and comes back also when the list fails.
void TShowArchivesForm::showAttachments(QPushButton* button, Attachments kind, const QString& noArchive)
{
    // The click handlers are public and can be called without a click, so the button's state is
    // tested here as well; this also stops a second list while one is open.
    if (!button->isEnabled())
        return;
    // An unopened query is treated like a missing archive, because the attachment lists need a
    // current archive row.
    if (!QyMaster->Active() || QyMaster->IsEmpty()) {
        ShowWarningBox(noArchive);
        return;
    }
    ui::whileDisabled(button, [&] {
        // A handler set by the opener takes precedence over the standard list windows; both work
        // on this card's own archive query.
        if (OpenAttachments)
            OpenAttachments(*QyMaster, kind);
        else
            ShowArchiveAttachments(this, *QyMaster,
                                   kind == Attachments::Documents ? ArchiveAttachments::Documents
                                                                  : ArchiveAttachments::Pictures,
                                   nullptr);
    });
}
