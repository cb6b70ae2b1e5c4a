// TShowArchivesForm: one archive shown read-only, laid out like the archive card, with the
// archive's type path as its header and two buttons that open its documents and pictures for
// viewing. It reads the archive and the layout with its own queries.
#pragma once

#include <QString>
#include <functional>

#include "records/cards/RecordCardForm.h"

class QLabel;

class TShowArchivesForm : public records::RecordCardForm {
    Q_OBJECT
public:
    explicit TShowArchivesForm(QWidget* owner = nullptr);

    QString ArchiveRecordId;
    QString ArchiveTypeId; // for the header
    TZWQuery* QyMaster;
    TZWQuery* QyFieldName;
    QLabel* Label24;

    enum class Attachments { Documents, Pictures };
    // Shows the archive's documents or pictures, read-only, for the archive row of the query;
    // unset, their own list windows open read-only.
    std::function<void(TZWQuery& archive, Attachments kind)> OpenAttachments;

    void FormCreate() override;
    void FormShow() override;
    void Button_addClick() override;  // "电子文档"
    void button_editClick() override; // "图片资料"

private:
    void openQueries();
    void showAttachments(QPushButton* button, Attachments kind, const QString& noArchive);
};
