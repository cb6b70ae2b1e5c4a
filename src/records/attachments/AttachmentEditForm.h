// The record card of one attachment row, shared by the document and picture editors of every
// kind: it works on the attachment list's own query, chooses the file that goes into the
// store, and views or exports the stored file. Which table, fields and texts it uses come from
// its AttachmentKind.
#pragma once

#include <QString>
#include <memory>

#include "framework/data/AttachmentStore.h"
#include "framework/forms/ZWBasePopEditShowFormUnit.h"

class QLabel;
class TZWDBComboEdit;
class TZWDBEdit;

class TAttachmentEditForm : public TZWBasePopEditShowForm {
    Q_OBJECT
public:
    TAttachmentEditForm(const AttachmentKind& kind, QWidget* owner = nullptr);
    ~TAttachmentEditForm() override;

    QLabel* Label24;                // the owner, whose file this is
    TZWDBComboEdit* ZWDBComboEdit1; // the title; its button chooses, views or exports
    TZWDBEdit* ZWDBEdit1;           // "序号"
    TZWDBEdit* ZWDBEdit2;           // "备注"

    // Set by the opening list before the editor is shown, with EditDataSet and the rights key.
    bool OpenForAdd = false;
    bool OpenForEdit = false;
    QString OwnerTitle; // the list's title line

    const AttachmentKind& Kind() const { return kind_; }

    void FormCreate() override;
    void FormShow() override;
    void Button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    void ZWDBComboEdit1ButtonClick();
    // While the row is being added or edited: a file into the store.
    void ChooseFile();
    // Otherwise: the stored file viewed or exported.
    void ViewOrExport();

private:
    bool editing() const;
    QString field(const QString& name) const;
    QString recordId() const { return field(kind_.KeyField); }
    QString title() const { return field(kind_.TitleField); }
    // The row being added gets an id whose stored file is not taken.
    void renewTakenId();

    void dropStaged();

    const AttachmentKind& kind_;
    QString staged_; // the chosen file, waiting beside the stored one for the row's save
};

// The editor of the type for an attachment list of the kind, told to append a row (adding) or
// to edit the current one when it is shown.
template <typename Editor>
std::unique_ptr<TAttachmentEditForm> NewAttachmentEditor(bool adding, const AttachmentKind& kind)
{
    auto editor = std::make_unique<Editor>(nullptr, kind);
    editor->OpenForAdd = adding;
    editor->OpenForEdit = !adding;
    return editor;
}
