// The attachment list window.
#include "AttachmentListForm.h"

#include <QLabel>
#include <QPushButton>

#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/ZWBasePopEditShowFormUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Placed.h"
#include "records/attachments/AttachmentEditForm.h"
#include "records/attachments/AttachmentFile.h"
#include "records/lists/ListRules.h"
#include "records/lists/OwnerSteps.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {
// Shows the attachment rows of one owner, the current row of OwnerDataSet, through a single query
// that the editor shares. Construction lays out the window and wires the query; FormShow then sets
// the insert and edit rules and loads the rows, and stepping to another owner loads them again.
// Adding and editing open a modal editor on that same query, so the check, stamp and delete hooks
// installed here apply to the editor's work too.
const int ViewOnlyViewLeft = 315;
const int ViewOnlyCloseLeft = 391;

// A row of buttons stands centred under the grid, four pixels to the left: at 145 and 259 in
// a window 830 wide, at 125 and 239 in one 790 wide.
int rowLeft(int windowWidth, int buttons) { return (windowWidth - buttons * 76) / 2 - 4; }
} // namespace

AttachmentListForm::AttachmentListForm(const AttachmentListKind& kind, QWidget* owner)
    : TZWAppPopForm(owner), kind_(kind)
{
    setObjectName(kind.FormName);
    setWindowTitle(ListCaption(kind));
    const OwnerListFrame frame = FrameOwnerList(this, kind.Width, kind.Height);
    Panel240 = frame.panel;
    Label240 = frame.title;
    if (kind.TitleWidth > 0)
        Label240->setGeometry((kind.Width - kind.TitleWidth) / 2, 0, kind.TitleWidth, Label240->height());
    Button_Print->hide();
    button_Ok->hide();
    button_find->setText(kind.Kind->ViewChoice);
    PlaceButtonRow({button_add, button_edit, button_delete, button_save, button_cancel, button_find, button_close},
                   rowLeft(kind.Width, 7), 4);
    // The address of OwnerDataSet is passed, not its value, because the opener can set that
    // pointer only after this constructor has run.
    const OwnerSteps steps = AddOwnerSteps(this, Panel2, kind.StepRowTop, &OwnerDataSet, [this] { LoadAttachments(); },
                                           rowLeft(kind.Width, 4));
    button1_first = steps.first;
    button1_prior = steps.prior;
    button1_next = steps.next;
    button1_last = steps.last;
    if (!kind.StepsOwners)
        for (QPushButton* button : {button1_first, button1_prior, button1_next, button1_last})
            button->hide();
    Query->SetDatabaseName(db::MainDatabaseName);
    // A virtual call made during construction reaches this class's version, so a subclass's
    // override of FormCreate would not run from here.
    FormCreate();
}

void AttachmentListForm::FormCreate()
{
    TZWAppPopForm::FormCreate();
    // The opener may withdraw it afterwards.
    Rights.AddRight = true;
    const AttachmentKind& kind = *kind_.Kind;
    Query->SetTableName(kind.Table);
    // A row is found by its old id and its old owner.
    UpdateSQL1->Generate(kind.Table,
                         {kind.KeyField, kind.OwnerField, kind.TitleField, kind.OrderField, u"NOTE"_s, u"EDIT_NAME"_s,
                          u"EDIT_DATE"_s, u"CREATE_NAME"_s, u"CREATE_DATE"_s},
                         {kind.KeyField, kind.OwnerField});
    // One field array feeds the query, the grid and the column list of the SELECT in
    // LoadAttachments, which keeps what is read and what is displayed in step.
    fieldsData_ = AttachmentFields(kind_);
    Query->SetFieldsData(fieldsData_);
    DBGrid->SetFieldsData(fieldsData_);
    // Two rows added within one second get one id: the second is refused, never given a new
    // id, as its file is already stored under the first.
    TCheckData duplicate;
    duplicate.Items[0] = {kind.KeyField, kind.KeyField, {}, {}, u"C"_s};
    duplicate.Message = u"纪录编号重复"_s;
    duplicate.KeyField = kind.KeyField;
    // The text stops after WHERE and is not a complete statement until a condition is appended.
    duplicate.SqlHead = u"SELECT "_s + kind.KeyField + u" FROM "_s + kind.Table + u" WHERE "_s;
    duplicate.FailWhenFound = true;
    duplicate.NoRenumber = true;
    checkData_ = {duplicate};
    Query->SetCheckData(checkData_);
    DBGrid->LayoutTable = kind_.LayoutTable;
    DBGrid->LayoutFormName = kind_.LayoutFormName;
    DBGrid->LayoutUserId = CurrentUserId;
    DBGrid->SetSaveColumnOrder(true);
    Query->DBNGride = DBGrid;
    Query->BeforeDelete = [this](db::DataSet&) { QueryBeforeDelete(); };
    Query->AfterInsert = [this](db::DataSet&) { QueryAfterInsert(); };
    Query->BeforePost = [](db::DataSet& row) { StampWrite(row); };
}

void AttachmentListForm::OpenReadOnly()
{
    // Must come after construction, since FormCreate sets this right to true, and before showing,
    // since FormShow reads it to decide whether the editing buttons are hidden.
    Rights.AddRight = false;
    Query->SetCachedUpdates(false);
}

void AttachmentListForm::setRules()
{
    const AttachmentKind& kind = *kind_.Kind;
    // The position of these entries matters: LoadAttachments writes the owner condition into index
    // 3, the order number, so a new entry must go after it or that index must change too.
    insertData_ = {{u"CREATE_NAME"_s, u"建档人员"_s, {}, 0, CurrentUserName, nullptr, u"A"_s, {}},
                   {u"CREATE_DATE"_s, u"建档日期"_s, {}, 0, TodayText, nullptr, u"A"_s, {}},
                   {kind.KeyField, u"纪录编号"_s, {}, 12, {}, nullptr, u"T"_s, kind.IdPrefix},
                   {kind.OrderField, u"序号"_s, {}, 0, {}, nullptr, u"C"_s, {}}};
    editData_ = {{u"EDIT_NAME"_s, {}, CurrentUserName}, {u"EDIT_DATE"_s, {}, TodayText}};
    Query->SetInsertData(insertData_);
    Query->SetEditData(editData_);
}

void AttachmentListForm::FormShow()
{
    TZWAppPopForm::FormShow();
    if (!Rights.AddRight && kind_.HidesEditingWithoutRight)
        hideEditing();
    // The rules must exist before the rows are loaded. With insertData_ still empty,
    // LoadAttachments would skip its size check's branch, and new order numbers would not be
    // limited to this owner.
    setRules();
    LoadAttachments();
}

// Only viewing, stepping and closing remain.
void AttachmentListForm::hideEditing()
{
    for (QPushButton* button : {button_add, button_edit, button_delete, button_save, button_cancel})
        button->hide();
    button_find->move(ViewOnlyViewLeft, button_find->y());
    button_close->move(ViewOnlyCloseLeft, button_close->y());
}

QString AttachmentListForm::ownerField(const QString& name) const { return OwnerField(OwnerDataSet, name); }

// The kind's own title function wins. Without a number caption the plain values are joined by the
// separator: "3A", two spaces and "Li" give "3A  Li". With captions "No" and "Name" and the values
// 12 and "Deeds" the result is "No: 12  Name: Deeds"; an empty name caption drops the second half.
QString AttachmentListForm::ownerTitle() const
{
    if (kind_.OwnerTitle)
        return kind_.OwnerTitle(OwnerDataSet.data());
    if (!kind_.OwnerNumberCaption) {
        const QString first = kind_.OwnerNumberField.isEmpty() ? OwnerClassName : ownerField(kind_.OwnerNumberField);
        return kind_.OwnerNameField.isEmpty() ? first
                                              : first + kind_.OwnerSeparator + ownerField(kind_.OwnerNameField);
    }
    QString title = kind_.OwnerNumberCaption() + u": "_s +
                    ownerField(kind_.OwnerNumberField);
    const QString nameCaption = kind_.OwnerNameCaption ? kind_.OwnerNameCaption() : QString();
    if (!nameCaption.isEmpty())
        title += u"  "_s + nameCaption + u": "_s + ownerField(kind_.OwnerNameField);
    return title;
}

void AttachmentListForm::LoadAttachments()
{
    const AttachmentKind& kind = *kind_.Kind;
    const QString condition = kind.OwnerField + u" = "_s + SqlQuoted(ownerField(kind.OwnerField));
    // The rules are shared with the query: the next order number counts within this owner.
    if (insertData_.size() > 3)
        insertData_[3].Where = condition;
    // Calls the virtual OwnerTitle, so a subclass's title line appears here and, through this
    // label, in the editor as well.
    Label240->setText(OwnerTitle());
    // The order number sorts first; where the kind sets OrderByTitle, rows with equal numbers are
    // then sorted by title.
    AttachmentListSql = u"SELECT "_s + ListedColumns(fieldsData_) + u" FROM "_s + kind.Table + u" WHERE "_s + condition +
                        u" ORDER BY "_s + kind.OrderField + (kind_.OrderByTitle ? u","_s + kind.TitleField : QString());
    // The old result is closed before its statement is replaced, so that the reopened query holds
    // the new owner's rows.
    Query->CloseQuery();
    Query->SQL() = QStringList{AttachmentListSql};
    Query->OpenQuery();
}

QString AttachmentListForm::field(const QString& name) const
{
    // A closed or empty query yields an empty string rather than a field access. Callers rely on
    // this: no row looks like a row without a title, for which nothing is viewed, exported or
    // removed.
    if (!Query->Active() || Query->IsEmpty())
        return {};
    return Query->FieldByName(name)->AsString();
}

void AttachmentListForm::openEditor(bool adding)
{
    std::unique_ptr<TAttachmentEditForm> editor = NewEditor(adding);
    if (!editor) // a list opened only to view has no editor
        return;
    // The query, rights and title must be in place before ShowModal, because the editor's FormShow
    // displays the title and starts the add or edit at once.
    editor->EditDataSet = Query;
    editor->Rights = Rights;
    // The editor says whose file it holds: the owner the list shows now.
    editor->OwnerTitle = Label240->text();
    ForceForegroundFocus(editor.get());
    editor->ShowModal();
}

std::unique_ptr<TAttachmentEditForm> AttachmentListForm::NewEditor(bool adding)
{
    auto editor = std::make_unique<TAttachmentEditForm>(*kind_.Kind);
    editor->OpenForAdd = adding;
    editor->OpenForEdit = !adding;
    return editor;
}

void AttachmentListForm::button_addClick() { openEditor(true); }

void AttachmentListForm::button_editClick()
{
    if (!Query->Active() || Query->IsEmpty()) {
        ShowWarningBoxFor(this, kind_.EmptyEditMessage);
        return;
    }
    openEditor(false);
}

void AttachmentListForm::button_findClick()
{
    const AttachmentKind& kind = *kind_.Kind;
    // The list passes an empty filter and its own error text, where the editor passes the kind's
    // export filter and export error.
    ViewOrExport(this, kind, field(kind.KeyField), field(kind.TitleField), QString(), kind.ListExportError);
}

void AttachmentListForm::DBGridDblClick()
{
    if (kind_.DoubleClickViews)
        button_findClick();
}

// Runs inside the delete's transaction: a rolled-back delete keeps the file.
void AttachmentListForm::QueryBeforeDelete()
{
    // A row without a title is treated as having no stored file, so no removal is scheduled for
    // it.
    if (field(kind_.Kind->TitleField).isEmpty())
        return;
    attachments::RemoveAfterCommit(db::Database::named(Query->DatabaseName()), field(kind_.Kind->KeyField));
}

void AttachmentListForm::QueryAfterInsert()
{
    // The same owner value forms the WHERE condition in LoadAttachments, so a new row is found
    // again on the next load. Without it the row would belong to no owner and drop out of the
    // list.
    Query->FieldByName(kind_.Kind->OwnerField)->SetAsString(ownerField(kind_.Kind->OwnerField));
}

} // namespace records
