// TSelectStudentsSubjectPictureForm, "学生成绩图片保存浏览窗口", and its editor
// TEditStudentsSubjectPictureForm, "学生成绩图片保存窗口": the pictures of one exam-score record.
#pragma once

#include "scores/SelectStudentsSubjectFileFormUnit.h"

class TEditStudentsSubjectPictureForm : public TAttachmentEditForm {
    Q_OBJECT
public:
    explicit TEditStudentsSubjectPictureForm(QWidget* owner = nullptr,
                                            const AttachmentKind& kind = *records::attachmentLists::ScorePictures().Kind);
};

class TSelectStudentsSubjectPictureForm : public ScoreAttachmentList {
    Q_OBJECT
public:
    explicit TSelectStudentsSubjectPictureForm(QWidget* owner = nullptr);

protected:
    std::unique_ptr<TAttachmentEditForm> NewEditor(bool adding) override;
};

// The documents or pictures of the current score record of scores, its student's class and name
// read from students; modal. View only: just the view and close buttons.
void ShowScoreAttachments(QWidget* owner, db::DataSet& scores, db::DataSet* students, bool pictures, bool viewOnly);
