// The progress component and its window holder.
#include "ZWThreadUnit.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "framework/data/TZWThreadFormUnit.h"

namespace {

// The one progress window that may be shown at a time.
TZWThread* shownProgress = nullptr;

// The index is not checked: it must be 0 to 2, as for visible_ and maximum_.
QProgressBar* barOf(TThreadForm* form, int bar)
{
    QProgressBar* const bars[] = {form->ProgressBar1, form->ProgressBar2, form->ProgressBar3};
    return bars[bar];
}

// The texts stand in the order of TOptionKind, whose value is the index.
const QString& kindText(TOptionKind kind)
{
    static const QString texts[] = {QStringLiteral("正在复制……"), QStringLiteral("正在删除……"),
                                    QStringLiteral("正在查找……")};
    return texts[kind];
}

} // namespace

TMyThread::TMyThread() : form_(new TThreadForm) {}

// The QPointer turns null if the form was destroyed elsewhere, so the form is not deleted twice.
TMyThread::~TMyThread() { delete form_; }

void TMyThread::Execute()
{
    form_->AnimateLabel->setText(kindText(Kind));
    QApplication::processEvents();
    form_->Animate1->setRange(0, 0);
    form_->show();
    form_->raise();
    form_->activateWindow();
}

TZWThread::~TZWThread() { Stop(); }

bool TZWThread::Start()
{
    // Refuses when this object is active or another one holds shownProgress.
    if (active_ || shownProgress)
        return false;
    try {
        holder_ = std::make_unique<TMyThread>();
        TThreadForm* form = holder_->Form();
        holder_->BarVisible = visible_;
        for (int bar = 0; bar < 3; ++bar) {
            // Visibility and maximum set before the window existed were kept in the arrays and
            // reach the bars here.
            barOf(form, bar)->setVisible(visible_[size_t(bar)]);
            barOf(form, bar)->setMaximum(maximum_[size_t(bar)]);
            barOf(form, bar)->setValue(0);
        }
        form->setWindowTitle(Caption);
        form->setFixedHeight(CanStop ? StopHeight : PlainHeight);
        form->Panel1->resize(form->width(), form->height());
        form->button_close->setVisible(CanStop);
        // Only the Stop button may be pressed while the operation runs.
        form->setWindowModality(Qt::ApplicationModal);
        QApplication::processEvents();
        holder_->Kind = Kind;
        form->Panel1->repaint();
        QApplication::processEvents();
        holder_->Execute();
        active_ = true;
        shownProgress = this;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursorSet_ = true;
        return true;
    } catch (const std::exception&) {
        // shownProgress and the wait cursor are set only after Execute returns, so a failure there
        // leaves just the holder to drop.
        holder_.reset();
        active_ = false;
        return false;
    }
}

void TZWThread::Stop()
{
    holder_.reset();
    active_ = false;
    // An object whose start was refused also passes here when destroyed and must not release
    // another's window.
    if (shownProgress == this)
        shownProgress = nullptr;
    // Override cursors stack in Qt, so each set needs exactly one restore; the flag keeps repeated
    // stops from popping someone else's.
    if (cursorSet_) {
        QApplication::restoreOverrideCursor();
        cursorSet_ = false;
    }
}

TThreadForm* TZWThread::Form() const { return holder_ ? holder_->Form() : nullptr; }

void TZWThread::SetMax(int maximum)
{
    if (TThreadForm* form = Form()) {
        form->ProgressBar1->setMaximum(maximum);
        form->ProgressBar1->setValue(0);
    } else {
        // Kept for the next Start; a maximum set while the window is shown goes to the bar alone.
        maximum_[0] = maximum;
    }
}

void TZWThread::SetPosition(int position)
{
    if (TThreadForm* form = Form())
        form->ProgressBar1->setValue(position);
}

bool TZWThread::StopRequested()
{
    QApplication::processEvents();
    // Fetched after the events, since handling them may have closed the window.
    TThreadForm* form = Form();
    return form && form->StopFlag();
}

bool TZWThread::barVisible(int bar) const
{
    TThreadForm* form = Form();
    // isHidden reads the bar's own setting, whereas isVisible would also be false while the window
    // is not shown.
    return form && !barOf(form, bar)->isHidden();
}

void TZWThread::setBarVisible(int bar, bool visible)
{
    if (TThreadForm* form = Form())
        barOf(form, bar)->setVisible(visible);
    // Remembered even while shown, so a later Start repeats it.
    visible_[size_t(bar)] = visible;
}
