// The attachment editor.
#include "AttachmentEditForm.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Placed.h"
#include "platform/ui/Tag.h"
#include "records/attachments/AttachmentFile.h"

using namespace Qt::StringLiterals;

namespace {

QString quoted(const QString& text) { return u"\""_s + text + u"\""_s; }

// The frame: the owner's title line, the fields (the picture editor's a little taller), and
// two rows of buttons, the five that change the row over the steps and the close.
constexpr int FrameWidth = 807;
constexpr int TitleWidth = 793;
constexpr int TitleHeight = 32;
constexpr int ButtonsHeight = 70;
constexpr int FieldLeft = 59;

void placeRow(std::initializer_list<QPushButton*> buttons, int top)
{
    int left = 213;
    for (QPushButton* button : buttons) {
        button->setGeometry(left, top, 76, 25);
        left += 76;
    }
}

} // namespace

TAttachmentEditForm::TAttachmentEditForm(const AttachmentKind& kind, QWidget* owner)
    : TZWBasePopEditShowForm(owner), kind_(kind)
{
    setWindowTitle(kind.WindowCaption);
    const int fieldsHeight = kind.Pictures ? 83 : 75;
    resize(FrameWidth, TitleHeight + fieldsHeight + ButtonsHeight);
    Label24 = ui::placed<QLabel>(this, "Label24", {(FrameWidth - TitleWidth) / 2, 0, TitleWidth, TitleHeight});
    Label24->setAlignment(Qt::AlignCenter);
    Panel1->setGeometry(0, TitleHeight, FrameWidth, fieldsHeight);
    Panel2->setGeometry(0, TitleHeight + fieldsHeight, FrameWidth, ButtonsHeight);
    Button_Print->setVisible(false);
    button_Ok->setVisible(false);
    placeRow({Button_add, button_edit, button_delete, button_save, button_cancel}, 9);
    placeRow({button1_first, button1_prior, button1_next, button1_last, button_close}, 36);
    ui::placed<QLabel>(Panel1, "Label1", {8, 8, 50, 20})->setText(kind.TitleCaption);
    ui::placed<QLabel>(Panel1, "Label3", {8, 28, 50, 20})->setText(u"备注"_s);
    ui::placed<QLabel>(Panel1, "Label2", {8, 48, 50, 20})->setText(u"序号"_s);
    ZWDBComboEdit1 = ui::placed<TZWDBComboEdit>(Panel1, "ZWDBComboEdit1", {FieldLeft, 8, 740, 20});
    ZWDBComboEdit1->SetButtonHint(u"电子文件选择"_s);
    ZWDBComboEdit1->OnButtonClick = [this] { Guarded([this] { ZWDBComboEdit1ButtonClick(); }); };
    ZWDBEdit2 = ui::placed<TZWDBEdit>(Panel1, "ZWDBEdit2", {FieldLeft, 28, 740, 20});
    ZWDBEdit1 = ui::placed<TZWDBEdit>(Panel1, "ZWDBEdit1", {FieldLeft, 48, kind.Pictures ? 102 : 158, 20});
    for (auto* control : std::initializer_list<ZWBoundProperties*>{ZWDBComboEdit1, ZWDBEdit1, ZWDBEdit2})
        control->SetDataSource(DS);
    // The title is only ever the chosen file's name, and its button chooses while editing and
    // views or exports while browsing: the data source leaves it as it is.
    ZWDBComboEdit1->SetReadOnly(true);
    ui::setTag(ZWDBComboEdit1, 100);
    if (kind.OrderDigits > 0) {
        ZWDBEdit1->EditType = etInteger;
        ZWDBEdit1->SetMaxLength(kind.OrderDigits);
    }
    // What the kind lets be typed is open while the row is added or edited; the rest is shown only.
    for (const auto& [edit, typed] : {std::pair{ZWDBEdit1, kind.OrderDigits > 0}, std::pair{ZWDBEdit2, kind.NoteTyped}})
        if (!typed) {
            edit->SetReadOnly(true);
            ui::setTag(edit, 100);
        }
    ZWDBComboEdit1->SetDataField(kind.TitleField);
    ZWDBEdit1->SetDataField(kind.OrderField);
    ZWDBEdit2->SetDataField(u"NOTE"_s);
    FormCreate();
}

// A restored window goes back to Top 160.
void TAttachmentEditForm::FormCreate()
{
    TZWBasePopEditShowForm::FormCreate();
    ZWChild->RestoreTop = 160;
}

bool TAttachmentEditForm::editing() const
{
    return EditDataSet && (EditDataSet->State() == db::DataSetState::Insert ||
                           EditDataSet->State() == db::DataSetState::Edit);
}

QString TAttachmentEditForm::field(const QString& name) const
{
    if (!EditDataSet || !EditDataSet->Active() || (EditDataSet->IsEmpty() && !editing()))
        return {};
    return EditDataSet->FieldByName(name)->AsString();
}

void TAttachmentEditForm::FormShow()
{
    TZWBasePopEditShowForm::FormShow();
    move(x(), 50);
    Label24->setText(OwnerTitle);
    if (OpenForAdd)
        Button_addClick();
    else if (OpenForEdit)
        button_editClick();
}

void TAttachmentEditForm::Button_addClick()
{
    dropStaged();
    TZWBasePopEditShowForm::Button_addClick();
    ZWDBComboEdit1->setFocus();
}

void TAttachmentEditForm::button_editClick()
{
    TZWBasePopEditShowForm::button_editClick();
    ZWDBComboEdit1->setFocus();
}

// The stored file goes only once the row's delete has been committed.
void TAttachmentEditForm::button_deleteClick()
{
    if (!EditDataSet || EditDataSet->IsEmpty())
        return;
    const QString id = recordId();
    const bool hasFile = !title().isEmpty();
    db::Database& database = db::Database::named(EditDataSet->DatabaseName());
    db::Transaction transaction(database);
    if (hasFile)
        attachments::RemoveAfterCommit(database, id);
    TZWBasePopEditShowForm::button_deleteClick();
    if (EditDataSet->OperationDone)
        transaction.commit();
}

// The chosen file takes the stored one's place only with the row's write: a refused save puts
// the old file back and keeps the chosen one waiting, for another save or a cancel.
void TAttachmentEditForm::button_saveClick()
{
    if (title().trimmed().isEmpty() && ZWDBComboEdit1->text().trimmed().isEmpty()) {
        ShowWarningBoxFor(this, kind_.NoFileMessage);
        ZWDBComboEdit1->setFocus();
        return;
    }
    attachments::Replacement replacement(staged_, attachments::StoredPath(recordId()));
    if (!staged_.isEmpty() && editing() && !replacement.Apply()) {
        ShowErrorBoxFor(this, kind_.SaveError);
        return;
    }
    TZWBasePopEditShowForm::button_saveClick(); // a refusal undoes the replacement
    if (editing() || !EditDataSet->OperationDone)
        return;
    replacement.Keep();
    staged_.clear();
}

// The chosen file that was never saved is dropped; the stored one was never touched.
void TAttachmentEditForm::button_cancelClick()
{
    if (!EditDataSet)
        return;
    TZWBasePopEditShowForm::button_cancelClick();
    dropStaged();
}

void TAttachmentEditForm::dropStaged()
{
    if (!staged_.isEmpty())
        QFile::remove(staged_);
    staged_.clear();
}

TAttachmentEditForm::~TAttachmentEditForm() { dropStaged(); }

void TAttachmentEditForm::ZWDBComboEdit1ButtonClick()
{
    if (editing())
        ChooseFile();
    else
        ViewOrExport();
}

void TAttachmentEditForm::renewTakenId()
{
    db::Database& database = db::Database::named(EditDataSet->DatabaseName());
    const QString id = recordId();
    if (!id.isEmpty() && !attachments::RecordIdTaken(database, kind_, id))
        return;
    EditDataSet->FieldByName(kind_.KeyField)
        ->SetAsString(attachments::NewRecordId(database, kind_, QDateTime::currentDateTime()));
}

// The chosen file waits beside the stored one until the row is saved.
void TAttachmentEditForm::ChooseFile()
{
    const QString oldTitle = title();
    if (!oldTitle.isEmpty() &&
        !ShowQuestionBox(u"以前保存的"_s + kind_.FileNoun + quoted(oldTitle) + u"将被新选的"_s + kind_.FileNoun +
                         u"替换，是否继续"_s))
        return;
    const QString path =
        ui::Dialogs::openFileName(this, kind_.TitleCaption, kind_.Pictures ? attachments::PictureFilter : QString());
    if (path.isEmpty())
        return;
    const QString newTitle = attachments::TitleOfPath(path);
    if (newTitle.isEmpty()) {
        ShowWarningBoxFor(this, kind_.NoFileMessage);
        return;
    }
    if (kind_.Pictures && !attachments::IsPictureName(newTitle)) {
        ShowWarningBoxFor(this, u"图片格式必须是: BMP 、JPG 或 JPEG 格式"_s);
        return;
    }
    if (!attachments::EnsureFolder())
        return;
    if (EditDataSet->State() == db::DataSetState::Insert && staged_.isEmpty())
        renewTakenId();
    const QString staged = attachments::StagedPath(attachments::StoredPath(recordId()));
    if (!CopyReplacing(path, staged)) {
        ShowErrorBoxFor(this, kind_.SaveError);
        button_cancelClick();
        return;
    }
    if (staged_ != staged)
        dropStaged();
    staged_ = staged;
    EditDataSet->FieldByName(kind_.TitleField)->SetAsString(newTitle);
}

void TAttachmentEditForm::ViewOrExport()
{
    records::ViewOrExport(this, kind_, recordId(), title(), kind_.EditorExportFilter, kind_.ExportError);
}
