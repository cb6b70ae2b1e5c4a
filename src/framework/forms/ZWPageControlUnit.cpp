// The guarded page control.
#include "ZWPageControlUnit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>

#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "platform/db/DataSource.h"

namespace {

// Asks the guard before the tab bar changes page by mouse or key.
class GuardFilter : public QObject {
public:
    // The control is also the parent, so the filter is freed with it and control_ needs no
    // deletion here.
    GuardFilter(TZWPageControl* control) : QObject(control), control_(control) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::KeyPress && type != QEvent::Wheel)
            return false;
        if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Of the keys only these four are put to the guard; others pass unasked.
            if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Home && key != Qt::Key_End)
                return false;
        }
        if (type == QEvent::MouseButtonPress) {
            const int index = control_->tabBar()->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // A press beside the tabs or on the current tab changes no page, so it must not bring
            // up the guard's warnings.
            if (index < 0 || index == control_->currentIndex())
                return false;
        }
        // True swallows the event before the tab bar sees it, which keeps the page where it is.
        return !control_->PageChanging();
    }

private:
    TZWPageControl* control_;
};

} // namespace

TZWPageControl::TZWPageControl(QWidget* parent) : QTabWidget(parent) {}

void TZWPageControl::HookChanging()
{
    // A second filter would run PageChanging, and with it OnChanging, once more after the first
    // had allowed the change.
    if (hooked_)
        return;
    hooked_ = true;
    tabBar()->installEventFilter(new GuardFilter(this));
    tabBar()->setCursor(Qt::PointingHandCursor);
}

bool TZWPageControl::PageChanging()
{
    for (const auto& source : DataSources) {
        const db::DataSet* set = source ? source->DataSet() : nullptr;
        if (set && (set->State() == db::DataSetState::Insert || set->State() == db::DataSetState::Edit)) {
            ShowWarningBox(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
            return false;
        }
    }
    // An empty master holds only the first page; from another page the change is allowed at once,
    // without asking OnChanging.
    if (QyMaster && QyMaster->IsEmpty()) {
        if (currentIndex() != 0)
            return true;
        ShowWarningBox(QStringLiteral("没有主档数据记录，不能改变页面"));
        return false;
    }
    bool allow = true;
    if (OnChanging)
        OnChanging(allow);
    return allow;
}

void TZWPageControl::SetActivePage(int index)
{
    // setCurrentIndex does not pass through the event filter, so the guard is asked here. The
    // current page needs no question.
    if (index != currentIndex() && PageChanging())
        setCurrentIndex(index);
}
