// records::AttachmentListForm: the list of one owner's attachments of one kind (documents or
// pictures of an archive, a student, ...). Rows are added and edited on the kind's editor
// working on the list's query, numbered 1, 2, ... per owner; deleted with their stored file,
// which goes only once the delete has been committed; the current row's file is viewed or
// exported; the first/prior/next/last buttons step through the opener's list of owners.
// A subsystem's list is a thin class that names its descriptor and creates its editor.
#pragma once

#include <QPointer>
#include <memory>

#include "framework/data/ZWFun.h"
#include "framework/forms/ZWAppPopFormUnit.h"
#include "records/attachments/AttachmentListKinds.h"

class QLabel;
class TAttachmentEditForm;
namespace db {
class DataSet;
}

namespace records {

class AttachmentListForm : public TZWAppPopForm {
    Q_OBJECT
public:
    AttachmentListForm(const AttachmentListKind& kind, QWidget* owner = nullptr);

    QWidget* Panel240;
    QLabel* Label240; // the owner's number and name
    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;

    // Set by the opener: its list of owners, whose current row is the owner shown. The list
    // keeps the position stepped to after the window closes.
    QPointer<db::DataSet> OwnerDataSet;
    // Set by the opener of a list whose owner rows do not carry the class's name.
    QString OwnerClassName;
    // The statement last opened.
    QString AttachmentListSql;

    const AttachmentListKind& Kind() const { return kind_; }
    // For an opener that only shows: no add, edit or delete, no pending updates.
    void OpenReadOnly();

    void FormCreate() override;
    void FormShow() override;
    void button_addClick() override;
    void button_editClick() override;
    void button_findClick() override;
    // Views or exports too, where the kind says so.
    void DBGridDblClick() override;
    // Reads the owner's rows again, and numbers new rows within that owner.
    void LoadAttachments();
    void QueryBeforeDelete();
    void QueryAfterInsert();

protected:
    // The kind's editor, told to append a row (adding) or to edit the current one when shown;
    // the shared editor unless a subsystem names its own.
    virtual std::unique_ptr<TAttachmentEditForm> NewEditor(bool adding);
    // The line above the grid: by default the owner's number and name under the kind's captions.
    virtual QString OwnerTitle() const { return ownerTitle(); }

private:
    void openEditor(bool adding);
    QString field(const QString& name) const;
    QString ownerField(const QString& name) const;
    void setRules();
    void hideEditing();
    QString ownerTitle() const;

    const AttachmentListKind& kind_;
    TFieldsDataArray fieldsData_;
    TCheckDataArray checkData_;
    TInsertDataArray insertData_;
    TEditDataArray editData_;
};

} // namespace records
