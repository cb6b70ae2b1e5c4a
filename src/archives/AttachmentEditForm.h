// The record card of one attachment row, shared by the document and picture editors of every
// kind: it works on the attachment list's own query, chooses the file that goes into the
// store, and views or exports the stored file. Which table, fields and texts it uses come from
// its AttachmentKind.
#pragma once

#include <QDialog>
#include <QString>

#include "archives/AttachmentStore.h"

class QLabel;
class QPushButton;
class TZWDBComboEdit;
class TZWDBEdit;
class TZWQuery;

namespace db {
class DataSource;
}

class TAttachmentEditForm : public QDialog {
    Q_OBJECT
public:
    TAttachmentEditForm(const AttachmentKind& kind, QWidget* owner = nullptr);
    ~TAttachmentEditForm() override;

    TZWDBComboEdit* ZWDBComboEdit1; // the title; its button chooses, views or exports
    TZWDBEdit* ZWDBEdit1;           // "序号"
    TZWDBEdit* ZWDBEdit2;           // "备注"
    QPushButton *button_add, *button_edit, *button_delete, *button_save, *button_cancel, *button_close;
    QPushButton *button_first, *button_prior, *button_next, *button_last;
    db::DataSource* DS;

    // Set by the opening list before the editor is shown.
    TZWQuery* EditDataSet = nullptr;
    QString ProgramGroupName;
    QString ProgramName;
    bool OpenForAdd = false;
    bool OpenForEdit = false;

    const AttachmentKind& Kind() const { return kind_; }

    void FormShow();
    void button_addClick();
    void button_editClick();
    void button_deleteClick();
    void button_saveClick();
    void button_cancelClick();
    void ZWDBComboEdit1ButtonClick();
    // While the row is being added or edited: a file into the store.
    void ChooseFile();
    // Otherwise: the stored file viewed or exported.
    void ViewOrExport();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool editing() const;
    QString field(const QString& name) const;
    QString recordId() const { return field(kind_.KeyField); }
    QString title() const { return field(kind_.TitleField); }
    void updateButtons();
    void exportFile();
    void viewFile();
    bool storedFileThere();
    // The row being added gets an id whose stored file is not taken.
    void renewTakenId();
    QPushButton* addButton(const char* name, const QString& caption, int left, void (TAttachmentEditForm::*handler)());

    const AttachmentKind& kind_;
    QString storedForNewRow_; // the file stored for a row not yet saved
    bool fileChosen_ = false;
};
