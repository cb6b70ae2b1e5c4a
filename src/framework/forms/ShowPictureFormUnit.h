// TShowPictureForm: one BMP or JPEG picture in a maximised modal window, scaled down to fit
// with a margin, centred, and dragged about with the mouse. ShowPictureFile opens it.
#pragma once

#include <QPoint>
#include <QString>

#include "platform/ui/SetUpDialog.h"

class QFrame;
class QLabel;

class TShowPictureForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    explicit TShowPictureForm(QWidget* parent = nullptr);

    // Loads the file as the picture type of the title's extension (".BMP", ".JPG", ".JPEG");
    // another extension loads nothing and still answers true. An unreadable file shows
    // "图形文件装载过程发生错误" and answers false.
    bool LoadPicture(const QString& filePath, const QString& typeName);
    // Sizes and places the picture in the panel (run on every showing).
    void FitPicture();

    QWidget* Panel1;
    QFrame* Panel2;
    QLabel* Image1;
    QLabel* Label1; // transparent, above the picture: takes the mouse

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool dragging_ = false;
    QPoint pressMouse_;
    QPoint pressImage_;
    QSize pictureSize_;
};

// Shows the picture file under the caption in the viewer; an unreadable file gives
// "图片文件打开错误" after the viewer's own message.
void ShowPictureFile(const QString& caption, const QString& filePath, const QString& title);
