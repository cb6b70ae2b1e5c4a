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
#include "framework/forms/SelectOptionUnit.h"
#include "framework/forms/ShowPictureFormUnit.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Placed.h"

using namespace Qt::StringLiterals;

namespace {

// Runs a dialog over the current row of a query that the opener must set before showing it. State
// changes of the row reach updateButtons through DS. While a row is pending, the title box's
// button puts a chosen file into the store under the row's record id; otherwise it views or
// exports the stored file. storedForNewRow_ remembers a file whose row isn't saved yet, so that
// cancelling can remove it, and fileChosen_ keeps the cancel button off after a choice.
QString quoted(const QString& text) { return u"\""_s + text + u"\""_s; }

} // namespace

// Only a reference to the kind is kept, so the object passed in must outlive the dialog.
TAttachmentEditForm::TAttachmentEditForm(const AttachmentKind& kind, QWidget* owner) : QDialog(owner), kind_(kind)
{
    setWindowTitle(kind.WindowCaption);
    setFixedSize(830, 150);
    DS = new db::DataSource(this);
    // updateButtons touches nearly all the buttons, so no state change may arrive before they are
    // made. That holds because DS gets its query only in FormShow.
    DS->OnStateChange = [this] { updateButtons(); };
    button_add = addButton("button_add", u"增加[F5]"_s, 8, &TAttachmentEditForm::button_addClick);
    button_edit = addButton("button_edit", u"编辑[F6]"_s, 88, &TAttachmentEditForm::button_editClick);
    button_delete = addButton("button_delete", u"删除[F7]"_s, 168, &TAttachmentEditForm::button_deleteClick);
    button_save = addButton("button_save", u"保存[F8]"_s, 248, &TAttachmentEditForm::button_saveClick);
    button_cancel = addButton("button_cancel", u"取消[F9]"_s, 328, &TAttachmentEditForm::button_cancelClick);
    // The navigation buttons get no handler here, since they share the guarded step below.
    button_first = addButton("button_first", u"首条"_s, 428, nullptr);
    button_prior = addButton("button_prior", u"前条"_s, 498, nullptr);
    button_next = addButton("button_next", u"下条"_s, 568, nullptr);
    button_last = addButton("button_last", u"末条"_s, 638, nullptr);
    button_close = addButton("button_close", u"关闭[F12]"_s, 738, nullptr);
    connect(button_close, &QPushButton::clicked, this, &QDialog::close);
    // Moving is ignored while a row is pending, so the cursor can't leave a half-edited row.
    const auto move = [this](void (db::DataSet::*step)()) {
        if (EditDataSet && !editing())
            (EditDataSet->*step)();
    };
    // The step is captured by value because the local lambda is gone once the constructor returns.
    connect(button_first, &QPushButton::clicked, this, [move] { move(&db::DataSet::First); });
    connect(button_prior, &QPushButton::clicked, this, [move] { move(&db::DataSet::Prior); });
    connect(button_next, &QPushButton::clicked, this, [move] { move(&db::DataSet::Next); });
    connect(button_last, &QPushButton::clicked, this, [move] { move(&db::DataSet::Last); });

    ui::placed<QLabel>(this, "Label1", {8, 52, 60, 20})->setText(kind.TitleCaption);
    ui::placed<QLabel>(this, "Label2", {8, 78, 60, 20})->setText(u"序号"_s);
    ui::placed<QLabel>(this, "Label3", {8, 104, 60, 20})->setText(u"备注"_s);
    ZWDBComboEdit1 = ui::placed<TZWDBComboEdit>(this, "ZWDBComboEdit1", {72, 50, 740, 21});
    ZWDBComboEdit1->SetButtonHint(u"电子文件选择"_s);
    ZWDBComboEdit1->OnButtonClick = [this] { ZWDBComboEdit1ButtonClick(); };
    ZWDBEdit1 = ui::placed<TZWDBEdit>(this, "ZWDBEdit1", {72, 76, 120, 21});
    ZWDBEdit2 = ui::placed<TZWDBEdit>(this, "ZWDBEdit2", {72, 102, 740, 21});
    ZWDBEdit2->SetReadOnly(true);
    // Pictures have an order number the user may type; for other kinds it is only shown.
    if (kind.Pictures) {
        ZWDBEdit1->EditType = etInteger;
    } else {
        ZWDBEdit1->SetReadOnly(true);
    }
    // The list type is spelled out because the controls have different classes and share only this
    // base.
    for (auto* control : std::initializer_list<ZWBoundProperties*>{ZWDBComboEdit1, ZWDBEdit1, ZWDBEdit2})
        control->SetDataSource(DS);
    ZWDBComboEdit1->SetDataField(kind.TitleField);
    ZWDBEdit1->SetDataField(kind.OrderField);
    ZWDBEdit2->SetDataField(u"NOTE"_s);
    if (kind.Pictures)
        ZWDBEdit1->SetMaxLength(4);
}

// DS is a child of the dialog and is destroyed by the base class, after this class's members.
// Clearing the callback keeps a late state change from reaching them.
TAttachmentEditForm::~TAttachmentEditForm() { DS->OnStateChange = nullptr; }

QPushButton* TAttachmentEditForm::addButton(const char* name, const QString& caption, int left,
                                            void (TAttachmentEditForm::*handler)())
{
    auto* button = ui::placed<QPushButton>(this, name, {left, 10, 76, 25});
    button->setText(caption);
    if (handler)
        connect(button, &QPushButton::clicked, this, handler);
    return button;
}

bool TAttachmentEditForm::editing() const
{
    return EditDataSet && (EditDataSet->State() == db::DataSetState::Insert ||
                           EditDataSet->State() == db::DataSetState::Edit);
}

QString TAttachmentEditForm::field(const QString& name) const
{
    // An empty text stands for no query, a closed one or no row. A pending row counts even when
    // the query reports itself empty, so the first row being added can be read.
    if (!EditDataSet || !EditDataSet->Active() || (EditDataSet->IsEmpty() && !editing()))
        return {};
    return EditDataSet->FieldByName(name)->AsString();
}

void TAttachmentEditForm::updateButtons()
{
    const bool edit = editing();
    for (QPushButton* button : {button_add, button_edit, button_delete, button_first, button_prior, button_next,
                                button_last})
        button->setEnabled(!edit);
    button_save->setEnabled(edit);
    // Once ChooseFile has stored a file, cancel stays off until the row leaves editing or a save
    // is refused.
    button_cancel->setEnabled(edit && !fileChosen_);
    // Reset with the end of editing, so the next row starts with cancel available.
    if (!edit)
        fileChosen_ = false;
}

void TAttachmentEditForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TAttachmentEditForm::FormShow()
{
    // Keeps the horizontal position and only sets the height on the screen.
    move(x(), 50);
    // Bound here and not in the constructor, because the opener sets EditDataSet after
    // construction.
    DS->SetDataSet(EditDataSet);
    // Adding wins if both flags are set.
    if (OpenForAdd)
        button_addClick();
    else if (OpenForEdit)
        button_editClick();
    updateButtons();
}

void TAttachmentEditForm::closeEvent(QCloseEvent* event)
{
    // A pending row blocks every way out that goes through close(), including the close button,
    // F12 and Escape.
    if (editing()) {
        ShowWarningBoxFor(this, u"必须先按“保存”或“取消”按钮后才能关闭窗口"_s);
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape must not leave the card while a row is pending; the function keys follow the buttons.
void TAttachmentEditForm::keyPressEvent(QKeyEvent* event)
{
    const struct {
        int key;
        QPushButton* button;
    } keys[] = {{Qt::Key_F5, button_add},    {Qt::Key_F6, button_edit},   {Qt::Key_F7, button_delete},
                {Qt::Key_F8, button_save},   {Qt::Key_F9, button_cancel}, {Qt::Key_F12, button_close}};
    for (const auto& k : keys)
        if (event->key() == k.key) {
            // A disabled button makes its key do nothing, but the key is still used up and not
            // passed on.
            if (k.button->isEnabled())
                k.button->click();
            return;
        }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAttachmentEditForm::button_addClick()
{
    if (!EditDataSet)
        return;
    // A name left from an earlier row would make a later cancel delete that row's file.
    storedForNewRow_.clear();
    EditDataSet->AppendRow();
    ZWDBComboEdit1->setFocus();
}

void TAttachmentEditForm::button_editClick()
{
    if (!EditDataSet || EditDataSet->IsEmpty())
        return;
    EditDataSet->EditRow();
    ZWDBComboEdit1->setFocus();
}

// The stored file goes only once the row's delete has been committed.
void TAttachmentEditForm::button_deleteClick()
{
    if (!EditDataSet || EditDataSet->IsEmpty())
        return;
    // Id and title are read first, because after the delete they would come from another row or
    // none.
    const QString id = recordId();
    const bool hasFile = !title().isEmpty();
    db::Database& database = db::Database::named(EditDataSet->DatabaseName());
    db::Transaction transaction(database);
    // Registered inside the transaction, before the row is deleted, so that the removal depends on
    // the commit below.
    if (hasFile)
        attachments::RemoveAfterCommit(database, id);
    const int before = EditDataSet->RecordCount();
    EditDataSet->DeleteRow();
    // DeleteRow may return with the row still there. Only a lower count, say 4 after 5, leads to
    // the commit; otherwise the transaction ends without one and the file stays.
    if (EditDataSet->RecordCount() < before)
        transaction.commit();
}

void TAttachmentEditForm::button_saveClick()
{
    // Both are checked because a title just typed is still only in the box and not yet in the row.
    if (title().trimmed().isEmpty() && ZWDBComboEdit1->text().trimmed().isEmpty()) {
        ShowWarningBoxFor(this, kind_.NoFileMessage);
        ZWDBComboEdit1->setFocus();
        return;
    }
    ZWDBComboEdit1->clearFocus(); // writes a typed title into the row
    try {
        EditDataSet->PostRow();
    } catch (...) {
        // A refused save must not leave the user without a way back.
        button_cancel->setEnabled(editing());
        throw;
    }
    // The file now belongs to a saved row, so a later cancel must not remove it.
    storedForNewRow_.clear();
    updateButtons();
}

// A new row whose file was stored but that is never saved leaves no file behind.
void TAttachmentEditForm::button_cancelClick()
{
    if (!EditDataSet)
        return;
    const QString orphan = storedForNewRow_;
    EditDataSet->CancelRow();
    // The remembered id is used because the cancelled row can no longer supply it. For an edited
    // row it is empty, and the stored file is left alone.
    if (!orphan.isEmpty())
        QFile::remove(attachments::StoredPath(orphan));
    storedForNewRow_.clear();
    updateButtons();
}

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
    // An id that is present and free is kept; an empty or taken one is replaced by a new id drawn
    // from the current time.
    if (!id.isEmpty() && !attachments::RecordIdTaken(database, kind_, id))
        return;
    EditDataSet->FieldByName(kind_.KeyField)
        ->SetAsString(attachments::NewRecordId(database, kind_, QDateTime::currentDateTime()));
}

// A new row is posted only with its file in the store: an abandoned choice leaves no row.
void TAttachmentEditForm::ChooseFile()
{
    const QString oldTitle = title();
    // Asked only when the row already has a title; a refusal leaves row and store unchanged.
    if (!oldTitle.isEmpty() &&
        !ShowQuestionBox(u"以前保存的"_s + kind_.FileNoun + quoted(oldTitle) + u"将被新选的"_s + kind_.FileNoun +
                         u"替换，是否继续"_s))
        return;
    const QString path =
        ui::Dialogs::openFileName(this, kind_.TitleCaption, kind_.Pictures ? attachments::PictureFilter : QString());
    if (path.isEmpty())
        return;
    // Name and format are checked before the store is touched, so a rejected choice has no effect.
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
    const bool adding = EditDataSet->State() == db::DataSetState::Insert;
    // Only the first choice for a new row may change its id. On a second choice the id is in use
    // by the row's own file, and a new id would leave that file behind.
    if (adding && storedForNewRow_.isEmpty())
        renewTakenId();
    // The file is stored before the title is set, so the title never names a file that failed to
    // arrive. A failure cancels the whole pending row, not just the choice.
    if (!attachments::StoreFile(path, recordId())) {
        ShowErrorBoxFor(this, kind_.SaveError);
        button_cancelClick();
        return;
    }
    if (adding)
        storedForNewRow_ = recordId();
    EditDataSet->FieldByName(kind_.TitleField)->SetAsString(newTitle);
    fileChosen_ = true;
    updateButtons();
}

bool TAttachmentEditForm::storedFileThere()
{
    // The warning is given here, so callers simply stop on false.
    if (QFileInfo::exists(attachments::StoredPath(recordId())))
        return true;
    ShowWarningBoxFor(this, quoted(title()) + kind_.FileNoun + u"不存在"_s);
    return false;
}

void TAttachmentEditForm::ViewOrExport()
{
    if (!EditDataSet || !EditDataSet->Active() || EditDataSet->IsEmpty() || title().isEmpty()) {
        // Only pictures get a message when there is nothing to show; other kinds return silently.
        if (kind_.Pictures)
            ShowWarningBoxFor(this, u"没有保存的图片"_s);
        return;
    }
    const QString first = kind_.ViewFirst ? kind_.ViewChoice : kind_.ExportChoice;
    const QString second = kind_.ViewFirst ? kind_.ExportChoice : kind_.ViewChoice;
    const int choice = SelectOption2(first, second, u"操作选择窗口"_s);
    if (choice == 0)
        return;
    // Turns the position chosen back into its meaning. With export listed first, choice 1 compares
    // true with false and exports, while choice 2 compares false with false and views.
    if ((choice == 1) == kind_.ViewFirst)
        viewFile();
    else
        exportFile();
}

void TAttachmentEditForm::exportFile()
{
    const QString target = ui::Dialogs::saveFileName(this, kind_.TitleCaption,
                                                     kind_.Pictures ? attachments::PictureFilter : QString(),
                                                     attachments::SafeFileName(title()));
    // The stored file is looked for only after a target has been chosen, so giving up the dialog
    // brings no warning.
    if (target.isEmpty() || !storedFileThere())
        return;
    if (attachments::CopyOut(recordId(), target))
        ShowWarningBoxFor(this, kind_.ExportDone + target);
    else
        ShowWarningBoxFor(this, kind_.ExportError);
}

// The copy for viewing is named by the title reduced to a safe name; a file the desktop would
// run as a program is offered for export instead of being opened.
void TAttachmentEditForm::viewFile()
{
    if (!storedFileThere())
        return;
    if (!kind_.Pictures && attachments::IsRunnable(title(), attachments::StoredPath(recordId()))) {
        exportFile();
        return;
    }
    const QString path = attachments::ViewPath(title());
    // A copy is opened, not the stored file, so changes made in the viewing program don't reach
    // the store.
    if (!attachments::CopyOut(recordId(), path)) {
        ShowWarningBoxFor(this, kind_.ViewError);
        return;
    }
    if (kind_.Pictures)
        ShowPictureFile(u"图片显示窗口"_s, path, title());
    else if (!attachments::OpenWithDesktop(path))
        ShowWarningBoxFor(this, kind_.ViewError);
}
