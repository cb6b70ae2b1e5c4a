// The list-window base with its tool bar.
#include "ZWAppUnit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/forms/ZWChildUnit.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "platform/ui/Tag.h"

// Builds a list window's tool bar and routes clicks and function keys to virtual click handlers
// that a concrete window overrides. The constructor creates the buttons from one table and maps F5
// to F12 to eight of them. A key press comes from the window's TZWChild through OnKeyDown to
// FormKeyDown, which looks it up here; the key then clicks the button, so key and mouse run the
// same handler. A mapped key counts as handled even while its button is disabled or hidden, so
// true means that the key is mapped, not that a click took place.
bool PressFunctionKey(int key, const std::vector<std::pair<int, QAbstractButton*>>& keys)
{
    for (const auto& [k, button] : keys)
        if (k == key && button) {
            // isVisible is also false while a parent is hidden, so the keys click nothing when the
            // whole bar is hidden.
            if (button->isEnabled() && button->isVisible())
                button->click();
            return true;
        }
    return false;
}

namespace {

// A press on the tool bar or on one of its enabled buttons focuses the bar, so that an edited
// control writes its text before the click runs. Qt's own click focus would also come from a
// press on a disabled button (the second press of a double click on 增加F5), taking the cursor
// out of the field the first click put it in; so the bar takes the focus only here.
class ToolBarClickFocus : public QObject {
public:
    // The bar owns the filter, which therefore lives as long as the bar. It has to exist before
    // the buttons are added, because it reaches them through ChildAdded.
    explicit ToolBarClickFocus(QToolBar* bar) : QObject(bar), bar_(bar)
    {
        // Tab focus leaves out click focus, so Qt does not move the focus on a press by itself.
        bar->setFocusPolicy(Qt::TabFocus);
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (watched == bar_)
                if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
                    child->installEventFilter(this);
            break;
        case QEvent::ChildRemoved:
            if (watched == bar_)
                static_cast<QChildEvent*>(event)->child()->removeEventFilter(this);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* widget = static_cast<QWidget*>(watched);
            // A press that a disabled button leaves unhandled is passed on to the bar. childAt
            // finds the button again there, so the button's state decides and not the bar's.
            QWidget* hit = widget->childAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if ((hit ? hit : widget)->isEnabled())
                bar_->setFocus(Qt::MouseFocusReason);
            break;
        }
        default:
            break;
        }
        // The filter only watches: the press goes on to the button, whose click follows after the
        // focus has moved.
        return false;
    }

private:
    QToolBar* bar_;
};

} // namespace

TZWAppForm::TZWAppForm(QWidget* owner) : TZWBaseForm(owner)
{
    CoolBar1 = ui::placed<QWidget>(this, "CoolBar1", {0, 0, 760, 57});
    ToolBar1 = ui::placed<QToolBar>(CoolBar1, "ToolBar1", {0, 0, 760, 57});
    new ToolBarClickFocus(ToolBar1);
    // The handlers are called through member pointers to virtual methods, so a descendant's
    // override runs without connecting anything again.
    const struct {
        QToolButton** button;
        const char* name;
        const char* caption;
        bool visible;
        void (TZWAppForm::*click)();
    } buttons[] = {
        {&button_add, "button_add", "增加F5", true, &TZWAppForm::button_addClick},
        {&button_edit, "button_edit", "编辑F6", true, &TZWAppForm::button_editClick},
        {&button_delete, "button_delete", "删除F7", true, &TZWAppForm::button_deleteClick},
        {&button_save, "button_save", "保存F8", true, &TZWAppForm::button_saveClick},
        {&button_cancel, "button_cancel", "取消F9", true, &TZWAppForm::button_cancelClick},
        {&button_find, "button_find", "查找F10", true, &TZWAppForm::button_findClick},
        {&button_First, "button_First", "头一条", false, &TZWAppForm::button_FirstClick},
        {&button_Prior, "button_Prior", "前一条 ", false, &TZWAppForm::Button_PriorClick},
        {&button_next, "button_next", "下一条", false, &TZWAppForm::Button_NextClick},
        {&button_Last, "button_Last", "末一条", false, &TZWAppForm::button_LastClick},
        {&Button_Other, "Button_Other", "补充", false, &TZWAppForm::Button_OtherClick},
        {&button_check, "button_check", "确认", true, &TZWAppForm::button_checkClick},
        {&button_print, "button_print", "打印F11", true, &TZWAppForm::button_printClick},
        {&button_close, "button_close", "关闭F12", true, &TZWAppForm::button_closeClick},
    };
    for (const auto& b : buttons) {
        auto* button = new QToolButton(ToolBar1);
        button->setObjectName(QLatin1String(b.name));
        button->setText(QString::fromUtf8(b.caption));
        button->setFixedSize(49, 51);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoRaise(true);
        // Visibility is set on the action that addWidget returns, because a QToolBar shows and
        // hides its widgets through their actions. ShowToolButton does the same.
        ToolBar1->addWidget(button)->setVisible(b.visible);
        ui::connectGuarded(button, &QToolButton::clicked, this, b.click);
        *b.button = button;
    }
    ui::setTag(button_check, 1);
    ui::setTag(button_close, 1);
    // Filled after the loop, which sets the button pointers. The navigation buttons, 补充 and 确认 get
    // no key.
    FunctionKeys = {{Qt::Key_F5, button_add},   {Qt::Key_F6, button_edit},  {Qt::Key_F7, button_delete},
                    {Qt::Key_F8, button_save},  {Qt::Key_F9, button_cancel}, {Qt::Key_F10, button_find},
                    {Qt::Key_F11, button_print}, {Qt::Key_F12, button_close}};
    ZWChild->OnKeyDown = [this](QKeyEvent* event) { FormKeyDown(event); };
}

void TZWAppForm::ShowToolButton(QToolButton* button, bool visible)
{
    for (QAction* action : ToolBar1->actions())
        if (ToolBar1->widgetForAction(action) == button)
            action->setVisible(visible);
}

void TZWAppForm::FormShow()
{
    TZWBaseForm::FormShow();
    if (CoolBar1->isVisible())
        ToolBar1->setFocus();
}

// An accepted key is kept from the focused control by TZWChild::OwnerKeyDown; a key that is not in
// the map stays ignored and goes on.
void TZWAppForm::FormKeyDown(QKeyEvent* event)
{
    if (PressFunctionKey(event->key(), FunctionKeys))
        event->accept();
}

// F8 reaches this without a mouse press, so the tool bar filter has not moved the focus yet. An
// override that reads the edited values needs this part to run first.
void TZWAppForm::button_saveClick()
{
    CheckMode = false;
    // The edited control gives up the focus and so writes its value.
    ToolBar1->setFocus();
}

void TZWAppForm::button_checkClick() { CheckMode = true; }

// close() can still be refused: TZWChild asks OwnerCloseQuery before the window sees the close
// event.
void TZWAppForm::button_closeClick() { close(); }
