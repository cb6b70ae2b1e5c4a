// The list-report preview window.
#include "OwnPrintForm.h"

#include <QKeyEvent>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/data/ZWFunFileUnit.h"
#include <QPrinter>

#include "platform/report/Preview.h"
#include "platform/ui/Guarded.h"

// Shows a list report in a top-level window that stays on top and deletes itself when closed. Tool
// buttons, a popup menu and keys all end in the same small handlers, which drive the preview
// control OwnQRPre. Keys are caught by an event filter on the child controls and by the window's
// own event method, and both hand them to FormKeyDown. Page moves go through GoToPage, which also
// refreshes the status bar.
QPointer<TPrevForm> PrevForm;

TPrevForm::TPrevForm(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("PrevForm"));
    setWindowTitle(QStringLiteral("打印预览窗口"));
    // The window must be created with new, since closing deletes it together with its children;
    // the PrevForm pointer then turns null by itself.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* toolBar = new QWidget(this);
    // AddToolButton finds the bar by this name and adds to its layout, so name and layout must
    // exist before the first button.
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    auto* tools = new QHBoxLayout(toolBar);
    tools->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolBar);

    sbtn100 = AddToolButton("sbtn100", QStringLiteral("按1:1显示"), &TPrevForm::sbtn100Click);
    sbtnAll = AddToolButton("sbtnAll", QStringLiteral("整页显示"), &TPrevForm::sbtnAllClick);
    sbtnFirst = AddToolButton("sbtnFirst", QStringLiteral("第一页"), &TPrevForm::sbtnFirstClick);
    sbtnPre = AddToolButton("sbtnPre", QStringLiteral("前一页"), &TPrevForm::sbtnPreClick);
    sbtnNext = AddToolButton("sbtnNext", QStringLiteral("下一页"), &TPrevForm::sbtnNextClick);
    sbtnEnd = AddToolButton("sbtnEnd", QStringLiteral("末一页"), &TPrevForm::sbtnEndClick);
    PrintSB = AddToolButton("PrintSB", QStringLiteral("F11 打印"), &TPrevForm::PrintSBClick);
    Button_Excel = AddToolButton("Button_Excel", QStringLiteral("导到Excel"), &TPrevForm::Button_ExcelClick);
    CloseSB = AddToolButton("CloseSB", QStringLiteral("F4 关闭"), &TPrevForm::CloseSBClick);
    tools->addStretch();
    // Hidden at the start, so the export is offered only once the button is made visible; no key
    // leads to it either.
    Button_Excel->setVisible(false);

    OwnQRPre = new report::Preview(this);
    OwnQRPre->setObjectName(QStringLiteral("OwnQRPre"));
    layout->addWidget(OwnQRPre, 1);
    sbarPrint = new QStatusBar(this);
    sbarPrint->setObjectName(QStringLiteral("sbarPrint"));
    sbarPrint->setSizeGripEnabled(false);
    layout->addWidget(sbarPrint);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PrinterSetupItem = PopupMenu1->addAction(QStringLiteral("打印机设定"));
    ui::connectGuarded(PrinterSetupItem, &QAction::triggered, this, &TPrevForm::PrinterSetupItemClick);
    PrinterSetupItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    PopupMenu1->addSeparator();
    ZoomInItem = PopupMenu1->addAction(QStringLiteral("放大"), this, &TPrevForm::ZoomInItemClick);
    ZoomInItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    ZoomOutItem = PopupMenu1->addAction(QStringLiteral("缩小"), this, &TPrevForm::ZoomOutItemClick);
    ZoomOutItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    for (QAction* action : PopupMenu1->actions())
        action->setShortcutContext(Qt::WidgetShortcut); // the window's key handling runs them
    // The menu opens from the preview and from the print button. The request carries a position
    // relative to the widget clicked, so each connection captures its own target to map it to the
    // screen.
    for (QWidget* target : {static_cast<QWidget*>(OwnQRPre), static_cast<QWidget*>(PrintSB)}) {
        target->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(target, &QWidget::customContextMenuRequested, this,
                [this, target](const QPoint& at) { PopupMenu1->popup(target->mapToGlobal(at)); });
    }

    ZWExcel = new TZWExcel(this);
    ZWExcel->setObjectName(QStringLiteral("ZWExcel"));
    ui::connectGuarded(OwnQRPre, &report::Preview::pagesAvailable, this, &TPrevForm::OwnQRPrePageAvailable);

    // Key preview: every control hands its keys to the window first (an open popup menu
    // keeps its own keys, so that Esc closes the menu and not the window).
    for (QWidget* child : findChildren<QWidget*>())
        if (!qobject_cast<QMenu*>(child))
            child->installEventFilter(this);

    // Gives the height for the restored window; it is shown maximized at first.
    resize(width(), 575);
    ExcelNumbered = false;
    setWindowState(Qt::WindowMaximized);
}

TPrevForm::~TPrevForm() = default;

// Buttons appear in the bar in the order of the calls. The handler is connected through
// connectGuarded, like the other guarded actions of the window.
QToolButton* TPrevForm::AddToolButton(const char* name, const QString& caption, void (TPrevForm::*handler)())
{
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    // A click on a tool button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    ui::connectGuarded(button, &QToolButton::clicked, this, handler);
    findChild<QWidget*>(QStringLiteral("ToolBar"))->layout()->addWidget(button);
    return button;
}

bool TPrevForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        move(0, 0);
    // Serves keys that arrive at the window itself, such as when no child has the focus.
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::event(event);
}

// Returning true keeps a used key from the child; other keys go on to it as usual.
bool TPrevForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool TPrevForm::FormKeyDown(QKeyEvent* event)
{
    // The keypad flag is dropped so that it does not make a plain key count as one with a
    // modifier.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        switch (event->key()) {
        // Esc calls the handler directly and so works even if CloseSB is disabled, unlike F4,
        // which goes through the button.
        case Qt::Key_Escape: CloseSBClick(); return true;
        case Qt::Key_F11: PrintSB->click(); return true; // a disabled button ignores the click
        case Qt::Key_F4: CloseSB->click(); return true;
        default: return false;
        }
    }
    // The menu shortcuts are limited to the menu widget, so they are matched here by hand: Ctrl+Up
    // finds ZoomInItem and triggers it, which raises the zoom by 1.
    if (modifiers == Qt::ControlModifier) {
        for (QAction* item : {PrinterSetupItem, ZoomInItem, ZoomOutItem}) {
            if (item->shortcut() == QKeySequence(event->keyCombination())) {
                item->trigger();
                return true;
            }
        }
    }
    return false;
}

// The separator stands before the current page: page 3 of 12 with a blank gives "总共12页, 第3页".
void TPrevForm::ShowPageStatus(const QString& separator)
{
    sbarPrint->showMessage(QStringLiteral("总共%1页,%2第%3页")
                               .arg(OwnQRPre->pageCount())
                               .arg(separator)
                               .arg(OwnQRPre->pageNumber()));
}

// Does no range check: sbtnPreClick on page 1 passes 0 on to the preview. The status is written
// afterwards from the page number read back, not from the one asked for.
void TPrevForm::GoToPage(int page)
{
    OwnQRPre->setPageNumber(page);
    ShowPageStatus(QStringLiteral(" "));
}

void TPrevForm::sbtn100Click()
{
    OwnQRPre->setZoom(100);
}

void TPrevForm::sbtnAllClick()
{
    OwnQRPre->zoomToFit();
}

void TPrevForm::sbtnFirstClick()
{
    GoToPage(1);
}

void TPrevForm::sbtnPreClick()
{
    GoToPage(OwnQRPre->pageNumber() - 1);
}

void TPrevForm::sbtnNextClick()
{
    GoToPage(OwnQRPre->pageNumber() + 1);
}

void TPrevForm::sbtnEndClick()
{
    // Pages count from 1, so the page count is also the number of the last page.
    GoToPage(OwnQRPre->pageCount());
}

// Runs on the preview's pagesAvailable signal and starts at the first page, so the status bar is
// filled before the user turns a page.
void TPrevForm::OwnQRPrePageAvailable()
{
    OwnQRPre->setPageNumber(1);
    ShowPageStatus(QString());
}

void TPrevForm::PrintSBClick()
{
    report::ListReport* list = OwnQRPre->report();
    if (!list)
        return;
    // print returns false for a cancelled job too; this flag tells the two apart, so that only a
    // real failure brings up the error box.
    bool cancelled = false;
    if (!list->print(this, &cancelled) && !cancelled)
        ShowErrorBox(QStringLiteral("打印机无法打印: ") + list->printer().printerName() + list->printer().outputFileName());
}

void TPrevForm::Button_ExcelClick()
{
    ZWExcel->ID = ExcelNumbered;
    ZWExcel->Export(ExcelFields, {}, {});
}

// With WA_DeleteOnClose, Qt deletes the window later from the event loop, so the calling button or
// key handler can still return.
void TPrevForm::CloseSBClick()
{
    close();
}

void TPrevForm::PrinterSetupItemClick()
{
    if (PrevForm)
        PrevForm->repaint();
}

// Steps by 1 from the current zoom, so after the 1:1 button one call gives 101.
void TPrevForm::ZoomInItemClick()
{
    OwnQRPre->setZoom(OwnQRPre->zoom() + 1);
}

void TPrevForm::ZoomOutItemClick()
{
    OwnQRPre->setZoom(OwnQRPre->zoom() - 1);
}
