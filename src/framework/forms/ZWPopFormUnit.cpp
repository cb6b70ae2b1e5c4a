// The shared part of the pop-up base forms.
#include "ZWPopFormUnit.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/forms/ZWAppUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/db/Error.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "platform/ui/WindowMessages.h"

ZWPopForm::ZWPopForm(QWidget* owner, const QSize& size) : TZWBaseForm(owner, Qt::Dialog)
{
    resize(size);
    Panel2 = ui::placed<QWidget>(this, "Panel2", {0, size.height() - 40, size.width(), 40});
    ZWChild->OnKeyDown = [this](QKeyEvent* event) { keyDown(event); };
}

void ZWPopForm::addButtons(const std::vector<ButtonSpec>& buttons)
{
    // The row fits the panel's width.
    const int step = std::min(72, (Panel2->width() - 8) / int(buttons.size()));
    int x = 4;
    for (const ButtonSpec& b : buttons) {
        auto* button = ui::placed<QPushButton>(Panel2, b.name, {x, 8, step - 4, 25});
        button->setText(QString::fromUtf8(b.caption));
        button->setAutoDefault(false);
        x += step;
        ui::connectGuarded(button, &QPushButton::clicked, this, b.click);
        if (b.key)
            keys_.emplace_back(b.key, button);
        *b.button = button;
    }
}

void ZWPopForm::keepKeyOf(QPushButton* button) { keptKeys_.push_back(button); }

void ZWPopForm::keyDown(QKeyEvent* event)
{
    for (const auto& [key, button] : keys_)
        if (key == event->key() && std::ranges::find(keptKeys_, button) != keptKeys_.end()) {
            if (button->isEnabled())
                button->click();
            event->accept();
            return;
        }
    if (PressFunctionKey(event->key(), keys_))
        event->accept();
}

int ZWPopForm::ShowModal()
{
    ModalResult = mrNone;
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    loop_ = &loop;
    if (!isVisible())
        placeOverMainWindow();
    show();
    ForceForegroundFocus(this);
    if (isVisible())
        loop.exec();
    return ModalResult;
}

// The designed position: centred on the main window (on the screen without one), never above
// or left of it; a card's own show handler may then set its Top.
void ZWPopForm::placeOverMainWindow()
{
    QWidget* main = ui::mainWindow();
    const QRect area = main && main != this ? main->frameGeometry()
                                            : (screen() ? screen()->availableGeometry() : QRect());
    if (area.isEmpty())
        return;
    const QPoint centred = area.center() - QPoint(width() / 2, height() / 2);
    move(std::max(centred.x(), area.left()), std::max(centred.y(), area.top()));
}

void ZWPopForm::CloseWith(int result)
{
    ModalResult = result;
    close();
}

void ZWPopForm::FormClose()
{
    // Pop-ups are freed by their callers; closing only hides them.
}

void ZWPopForm::hideEvent(QHideEvent* event)
{
    TZWBaseForm::hideEvent(event);
    // The window system's own hide (a minimise, the owner's group iconified) ends nothing: the
    // window comes back as it was when restored. Only a hide of the program's ends the pop-up.
    if (loop_ && !event->spontaneous())
        loop_->quit();
}

TZWQuery& ZWPopForm::openDataSet() const
{
    TZWQuery* query = popDataSet();
    if (!query || !query->Active())
        throw db::Abort();
    return *query;
}

void ZWPopForm::applyRights(QPushButton* add, QPushButton* edit, QPushButton* del, QPushButton* print)
{
    // A pop-up without a rights key works with what its opener handed over.
    ReadRights();
    for (QPushButton* button : {add, edit, del})
        button->setEnabled(Rights.AddRight);
    print->setEnabled(Rights.PrintRight);
}

void ZWPopForm::appendRow(bool refreshAndMark)
{
    TZWQuery& query = openDataSet();
    if (refreshAndMark)
        RefreshToday();
    query.AppendRow();
    if (refreshAndMark)
        AddMode = true;
}

void ZWPopForm::editRow(bool refresh)
{
    TZWQuery& query = openDataSet();
    if (query.IsEmpty())
        return;
    if (refresh)
        RefreshToday();
    query.EditRow();
}

void ZWPopForm::deleteRow()
{
    TZWQuery& query = openDataSet();
    if (!query.IsEmpty())
        query.DeleteRow();
}

void ZWPopForm::saveRow()
{
    // The edited control gives up the focus and so writes its value.
    Panel2->setFocus();
    TZWQuery& query = openDataSet();
    if (query.State() == db::DataSetState::Insert || query.State() == db::DataSetState::Edit)
        query.PostRow();
}

void ZWPopForm::cancelRow() { openDataSet().CancelRow(); }

void ZWPopForm::okClick()
{
    TZWQuery* query = popDataSet();
    if (!query || query->IsEmpty()) {
        ShowWarningBox(QStringLiteral("必须选择一个记录"));
        return;
    }
    CloseWith(mrOk);
}

void ZWPopForm::closeClick() { CloseWith(mrCancel); }
