// TClassNoteForm, "班级资料录入编辑窗口": the note of the current student's class, with the
// class's documents and pictures a button away.
#pragma once

#include <functional>

#include "records/notes/MemoNoteForm.h"

class TClassNoteForm : public records::MemoNoteForm {
    Q_OBJECT
public:
    explicit TClassNoteForm(QWidget* owner = nullptr);

    QPushButton* SpeedButton6; // 班级电子文档
    QPushButton* SpeedButton5; // 班级图片资料
    // The class's document and picture lists; set by the opener.
    std::function<void()> OpenClassDocuments;
    std::function<void()> OpenClassPictures;

    void SpeedButton6Click();
    void SpeedButton5Click();

protected:
    QString OwnerTitle() const override;

private:
    void openClassList(QPushButton* button, const QString& noOwner, const std::function<void()>& open);
};
