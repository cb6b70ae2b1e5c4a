// TEditArchivesDetailForm: the card on which one detail of an archive is added, edited or
// viewed, over the detail list's query and its shared check rules. A detail belongs to the
// archive it was added to, its number is unique within that archive, and a copy keeps the
// stamps and record id that the insert rules gave it.
#pragma once

#include <QString>

#include "records/cards/RecordCardForm.h"

class QPushButton;

class TEditArchivesDetailForm : public records::RecordCardForm {
    Q_OBJECT
public:
    explicit TEditArchivesDetailForm(QWidget* owner = nullptr);

    QString ArchiveRecordId; // the archive whose details the list shows
    bool AutoNumber = false; // numbers drawn by the list's numbering rule

    QPushButton* Button_Copy;

    void FormCreate() override;
    void Button_addClick() override;
    void button_editClick() override;
    void Button_CopyClick();
    void DSStateChange();

protected:
    void FormLaidOut() override;

private:
    void armNumberCheck(bool adding);
    void focusNumber();
};
