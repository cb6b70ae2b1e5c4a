// TSelectStudentsSubjectFileForm, "学生成绩电子文档保存浏览窗口", and its editor
// TEditStudentsSubjectFileForm, "学生成绩电子文档保存窗口": the documents of one exam-score
// record, the score list's current one; the steps move the score list.
#pragma once

#include <QPointer>

#include "records/attachments/AttachmentEditForm.h"
#include "records/attachments/AttachmentListKinds.h"
#include "records/attachments/AttachmentListForm.h"
#include "platform/db/DataSet.h"

class TEditStudentsSubjectFileForm : public TAttachmentEditForm {
    Q_OBJECT
public:
    explicit TEditStudentsSubjectFileForm(QWidget* owner = nullptr,
                                         const AttachmentKind& kind = *records::attachmentLists::ScoreDocuments().Kind);
};

// The list of one score record's documents or pictures, titled with the student and the term.
class ScoreAttachmentList : public records::AttachmentListForm {
    Q_OBJECT
public:
    // 460 high, as the score list opens it: the grid gives up what the frame loses.
    ScoreAttachmentList(const records::AttachmentListKind& kind, QWidget* owner);

    QPointer<db::DataSet> StudentDataSet; // the students window's list, on the student

    // Without the right to change them: only the view and close buttons, moved together.
    void OpenViewOnly();

protected:
    QString OwnerTitle() const override;
};

class TSelectStudentsSubjectFileForm : public ScoreAttachmentList {
    Q_OBJECT
public:
    explicit TSelectStudentsSubjectFileForm(QWidget* owner = nullptr);

protected:
    std::unique_ptr<TAttachmentEditForm> NewEditor(bool adding) override;
};
