// The print preview window.
#include "Preview.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "platform/ui/Colour.h"
#include "platform/ui/Guarded.h"
#include "printing/ReportControl.h"
#include "printing/ReportRunTime.h"

namespace {

// The window colour of the preview ($00808040).
constexpr std::uint32_t PreviewColour = 8421440;
// In percentage points: one click takes 75 to 85.
constexpr int ZoomStep = 10;
// The floor for both zooming out and fitting to the window.
constexpr int LowestZoom = 10;

} // namespace

// Builds the window in dependency order: tool bar, scroll area with the grid inside, status bar,
// and only then the first fit, which uses all of them. The run time is kept as a plain pointer and
// must outlive the window's use of it.
TPreviewForm::TPreviewForm(TReportRunTime* runTime, QWidget* owner) : ui::SetUpDialog(owner), runTime_(runTime)
{
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(QStringLiteral("打印预览"));
    // Replaces the dialog flags with those of an ordinary window, which ShowPages opens maximised.
    setWindowFlags(Qt::Window);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ui::fromBgr(PreviewColour));
    setPalette(colours);
    setAutoFillBackground(true);

    auto* tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("Panel1"));
    tools->setFixedHeight(32);
    tools->setAutoFillBackground(true);
    tools->setPalette(QPalette(QColor(Qt::lightGray)));
    auto* toolRow = new QHBoxLayout(tools);
    toolRow->setContentsMargins(4, 2, 4, 2);
    toolRow->setSpacing(2);
    // A null click handler leaves the button unconnected.
    const auto add = [&](const char* name, const QString& hint, const QString& text, void (TPreviewForm::*click)()) {
        auto* button = new QToolButton(tools);
        button->setObjectName(QLatin1String(name));
        button->setToolTip(hint);
        button->setText(text);
        button->setAutoRaise(true);
        if (click)
            ui::connectGuarded(button, &QToolButton::clicked, this, click);
        toolRow->addWidget(button);
        return button;
    };
    PrintBtn = add("PrintBtn", QString(), QStringLiteral("打印"), &TPreviewForm::PrintBtnClick);
    SpeedButton1 = add("SpeedButton1", QStringLiteral("打印设置"), QStringLiteral("设置"), &TPreviewForm::SpeedButton1Click);
    SpeedButton2 = add("SpeedButton2", QStringLiteral("中止打印"), QStringLiteral("中止"), &TPreviewForm::SpeedButton2Click);
    SpeedButton3 = add("SpeedButton3", QStringLiteral("最适合的宿放比例"), QStringLiteral("适合"),
                       &TPreviewForm::SpeedButton3Click);
    SpeedButton4 = add("SpeedButton4", QStringLiteral("放大"), QStringLiteral("放大"), &TPreviewForm::SpeedButton4Click);
    SpeedButton5 = add("SpeedButton5", QStringLiteral("缩小"), QStringLiteral("缩小"), &TPreviewForm::SpeedButton5Click);
    PrevPageBtn = add("PrevPageBtn", QStringLiteral("上一页"), QStringLiteral("上页"), &TPreviewForm::PrevPageBtnClick);
    NextPageBtn = add("NextPageBtn", QStringLiteral("下一页"), QStringLiteral("下页"), &TPreviewForm::NextPageBtnClick);
    But1 = add("But1", QStringLiteral("第一页"), QStringLiteral("首页"), &TPreviewForm::But1Click);
    But2 = add("But2", QStringLiteral("最后一页"), QStringLiteral("末页"), &TPreviewForm::But2Click);
    EditEptk = add("EditEptk", QStringLiteral("修改模板"), QStringLiteral("模板"), nullptr);
    CloseBtn = add("CloseBtn", QStringLiteral("关闭"), QStringLiteral("关闭"), &TPreviewForm::CloseBtnClick);
    QFont bold = CloseBtn->font();
    bold.setBold(true);
    CloseBtn->setFont(bold);
    toolRow->addStretch();
    // Enabled only while PrintBtnClick is printing.
    SpeedButton2->setEnabled(false);
    PrevPageBtn->setEnabled(false);
    But1->setEnabled(false);
    EditEptk->setVisible(false);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setPalette(colours);
    page_ = new QWidget;
    page_->setPalette(colours);
    page_->setAutoFillBackground(true);
    // The scroll area takes ownership of page_. It does not resize its widget by default, so
    // ScrollBox1Resize has to set the size.
    ScrollBox1->setWidget(page_);
    ReportControl1 = new TReportControl(page_);
    ReportControl1->SetCreportEdit(false);
    // Lets eventFilter see the mouse events of the grid.
    ReportControl1->installEventFilter(this);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    StatusPanel = new QLabel(status);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    StatusPanel->setFixedWidth(150);
    StatusPanel->setAlignment(Qt::AlignCenter);
    status->addWidget(StatusPanel);

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(15, 0, 14, 0);
    middle->addWidget(ScrollBox1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(tools);
    column->addLayout(middle, 1);
    column->addWidget(status);

    // FormCreate
    resize(715, 550);
    PageCount = 1;
    CurrentPage = 1;
    Zoom = 75;
    // Replaces the 75 above with the fitted zoom. It comes after resize because fit reads the
    // window's size.
    SpeedButton3Click();
}

// Runs the window modally on buffers it does not own; they must live until exec returns.
// CurrentPage is not reset, so a second showing opens at the page last looked at, or at the last
// page if there are now fewer.
void TPreviewForm::ShowPages(const std::vector<QBuffer*>& pages)
{
    if (pages.empty())
        return;
    Pages = pages;
    ShowingPages = true;
    // Loads the page before the window appears, so the fit on resizing works with this page's
    // size.
    ShowCurrentPage();
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
    ShowingPages = false;
    // The pointers are dropped because their owner may free the buffers once the window is closed.
    Pages.clear();
}

// Swaps the list while the window is open and stays on the same page number where it still exists.
void TPreviewForm::SetPages(const std::vector<QBuffer*>& pages)
{
    Pages = pages;
    ShowCurrentPage();
}

// Counts pages from 1, so page 1 is Pages[0]. Gives null outside ShowPages and for a number out of
// range.
QBuffer* TPreviewForm::PageStream(int n) const
{
    return ShowingPages && n >= 1 && n <= int(Pages.size()) ? Pages[size_t(n - 1)] : nullptr;
}

void TPreviewForm::ShowCurrentPage()
{
    // Read before the load and set again after it, so turning a page keeps the zoom.
    const int scale = ReportControl1->Scale;
    PageCount = int(Pages.size());
    // On page 7 of a list that now has 4 pages, page 4 is shown.
    if (CurrentPage > PageCount)
        CurrentPage = PageCount;
    PrevPageBtn->setEnabled(CurrentPage > 1);
    But1->setEnabled(CurrentPage > 1);
    NextPageBtn->setEnabled(CurrentPage < PageCount);
    But2->setEnabled(CurrentPage < PageCount);
    StatusPanel->setText(QStringLiteral("第%1／%2页").arg(CurrentPage).arg(PageCount));
    // With an empty list CurrentPage has become 0, which has no buffer to load. The buttons and
    // the status text are already up to date by then.
    if (CurrentPage < 1)
        return;
    // Holds back painting, so the page is not drawn at an intermediate scale.
    ReportControl1->setUpdatesEnabled(false);
    QBuffer* stream = Pages[size_t(CurrentPage - 1)];
    ReportControl1->LoadFromStream(*stream, 0);
    ReportControl1->SetScale(scale);
    SetEditable(Editable);
    SetEditTemplateVisible(EditTemplateVisible);
    ReportControl1->setUpdatesEnabled(true);
    // The new page may have another size than the last, so it is centred again.
    ScrollBox1Resize();
}

void TPreviewForm::SetPreviewFlag(bool flag)
{
    ReportControl1->PreviewMode = flag ? 1 : 0;
    ReportControl1->update();
}

// The flag is remembered as well as applied, because ShowCurrentPage and FormShow set it again.
void TPreviewForm::SetEditable(bool flag)
{
    Editable = flag;
    ReportControl1->setEnabled(flag);
}

void TPreviewForm::SetEditTemplateVisible(bool flag)
{
    EditTemplateVisible = flag;
    EditEptk->setVisible(flag);
}

void TPreviewForm::PrintBtnClick()
{
    SpeedButton2->setEnabled(true);
    runTime_->Print(false);
    SpeedButton2->setEnabled(false);
    // The print built the pages again: show that run's pages.
    std::vector<QBuffer*> pages;
    // Borrowed pointers: the run time keeps the buffers, so this list is good only until it builds
    // the pages again.
    for (const auto& stream : runTime_->PageStreams)
        pages.push_back(stream.get());
    SetPages(pages);
}

void TPreviewForm::SpeedButton1Click()
{
    // True sends the view back to the first page, as another page set-up can divide the report
    // differently.
    if (runTime_->EditPageSetup()) {
        CurrentPage = 1;
        ShowCurrentPage();
    }
    // Runs after a cancel too, so a zoom set by hand is lost either way.
    SpeedButton3Click();
}

// Stays enabled when AbortPrinting answers false, so the user can try again.
void TPreviewForm::SpeedButton2Click() { SpeedButton2->setEnabled(!runTime_->AbortPrinting()); }

void TPreviewForm::SpeedButton3Click() { fit(); }

void TPreviewForm::SpeedButton4Click()
{
    // Closes an open cell editor before the scale under it changes.
    ReportControl1->EndCellEdit();
    Zoom += ZoomStep;
    applyZoom();
}

void TPreviewForm::SpeedButton5Click()
{
    ReportControl1->EndCellEdit();
    // Below 10 % the page would vanish (and 0 would divide by zero).
    Zoom = std::max(LowestZoom, Zoom - ZoomStep);
    applyZoom();
}

void TPreviewForm::PrevPageBtnClick()
{
    if (CurrentPage > 1)
        --CurrentPage;
    ShowCurrentPage();
}

void TPreviewForm::NextPageBtnClick()
{
    if (CurrentPage < PageCount)
        ++CurrentPage;
    ShowCurrentPage();
}

void TPreviewForm::But1Click()
{
    CurrentPage = 1;
    ShowCurrentPage();
}

void TPreviewForm::But2Click()
{
    CurrentPage = PageCount;
    ShowCurrentPage();
}

// Sets the scale before centring, because ScrollBox1Resize reads the grid's scaled size. The grid
// is hidden meanwhile, so the jump is not seen.
void TPreviewForm::applyZoom()
{
    ReportControl1->hide();
    ReportControl1->SetScale(Zoom);
    ScrollBox1Resize();
    ReportControl1->show();
}

void TPreviewForm::fit()
{
    const int h = height(), w = width();
    // At least 1, since both sizes are divided by below.
    const int pageHeight = std::max(1, ReportControl1->SavedPageHeight);
    const int pageWidth = std::max(1, ReportControl1->SavedPageWidth);
    // Keeps 110 pixels of the height and 170 of the width free and never enlarges beyond 100. A
    // 715 by 550 window with a 758 by 1037 page gives 440 / 1037, so 42, and 545 / 758, so 71; the
    // smaller, 42, is used. Truncation keeps the page from coming out too large.
    const int vertical = h - 110 < pageHeight ? int(std::trunc((h - 110) / double(pageHeight) * 100)) : 100;
    const int horizontal = w - 170 < pageWidth ? int(std::trunc((w - 170) / double(pageWidth) * 100)) : 100;
    // A window lower than 110 pixels gives a negative percentage, which the floor catches.
    Zoom = std::max(LowestZoom, std::min(vertical, horizontal));
    applyZoom();
}

// Centres the page in the window (at 23 from the left when it is wider than the window).
void TPreviewForm::ScrollBox1Resize()
{
    const int clientWidth = width();
    // Counted in window coordinates: a grid 318 wide in a window of 715 gives (715 - 318 - 20) / 2
    // = 188.
    const int left = ReportControl1->width() + 20 < clientWidth ? (clientWidth - ReportControl1->width() - 20) / 2 : 23;
    const int top = std::max(10, (height() - ReportControl1->height() - 110) / 2 + 10);
    // Takes off the 15 pixel left margin of the layout around the scroll area, as the grid is
    // placed inside page_: 188 becomes 173.
    ReportControl1->move(std::max(0, left - 15), top);
    // At least as large as the visible area, and 10 pixels beyond the grid, so scroll bars appear
    // once the page no longer fits.
    page_->resize(std::max(ScrollBox1->viewport()->width(), ReportControl1->x() + ReportControl1->width() + 10),
                  std::max(ScrollBox1->viewport()->height(), top + ReportControl1->height() + 10));
}

void TPreviewForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Each change of the window size replaces a zoom set by hand.
    fit();
}

void TPreviewForm::FormShow()
{
    SetEditable(Editable);
    SetEditTemplateVisible(EditTemplateVisible);
}

// A mouse button released over the page brings it back to 100 %.
bool TPreviewForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ReportControl1 && event->type() == QEvent::MouseButtonRelease)
        Zoom = 100;
    // The event goes on to the grid, which still handles the release itself.
    return QDialog::eventFilter(watched, event);
}
