// TPreviewForm ("打印预览"): shows the pages the report run time built, one at a time, in a
// grid control in preview mode; pages through them, zooms, fits the page into the window,
// prints with a choice of pages and changes the template's page set-up.
#pragma once

#include <vector>

#include "platform/ui/SetUpDialog.h"

class QBuffer;
class QLabel;
class QScrollArea;
class QToolButton;
class TReportControl;
class TReportRunTime;

class TPreviewForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    explicit TPreviewForm(TReportRunTime* runTime, QWidget* owner = nullptr);

    int Zoom = 75;
    std::vector<QBuffer*> Pages;
    bool ShowingPages = false;
    int CurrentPage = 1;
    int PageCount = 1;
    bool Editable = false;
    bool EditTemplateVisible = false;

    QToolButton* PrintBtn;
    QToolButton* SpeedButton1; // 打印设置
    QToolButton* SpeedButton2; // 中止打印
    QToolButton* SpeedButton3; // 最适合的宿放比例
    QToolButton* SpeedButton4; // 放大
    QToolButton* SpeedButton5; // 缩小
    QToolButton* PrevPageBtn;
    QToolButton* NextPageBtn;
    QToolButton* But1; // 第一页
    QToolButton* But2; // 最后一页
    QToolButton* EditEptk; // 修改模板
    QToolButton* CloseBtn;
    QScrollArea* ScrollBox1;
    TReportControl* ReportControl1;
    QLabel* StatusPanel;

    // Shows the pages modally; with no page the window is not shown.
    void ShowPages(const std::vector<QBuffer*>& pages);
    void SetPages(const std::vector<QBuffer*>& pages);
    void ShowCurrentPage();
    void SetPreviewFlag(bool flag);
    void SetEditable(bool flag);
    void SetEditTemplateVisible(bool flag);
    QBuffer* PageStream(int n) const;

    void PrintBtnClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void PrevPageBtnClick();
    void NextPageBtnClick();
    void But1Click();
    void But2Click();
    void CloseBtnClick() { close(); }
    void ScrollBox1Resize();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyZoom();
    void fit();

    TReportRunTime* runTime_;
    QWidget* page_ = nullptr;
};
