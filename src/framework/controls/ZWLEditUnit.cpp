// The caption-label edits.
#include "framework/controls/ZWLEditUnit.h"

TZWLCustomComboEdit::TZWLCustomComboEdit(QWidget* parent) : ZWHolderEdit(parent), label_(new QLabel(holder()))
{
    // The label takes the edit's font size and colour; it reacts to no click.
    label_->setAutoFillBackground(true);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The caption names the edit, for its shortcut and for accessibility.
    label_->setBuddy(this);
    SetButtonColor(Color());
    ClickKey = QKeySequence();
    placeHolder();
}

void TZWLCustomComboEdit::SetButtonCaption(const QString& caption)
{
    label_->setText(caption);
    setAccessibleName(QString(caption).remove(u'&'));
}

QColor TZWLCustomComboEdit::ButtonColor() const { return label_->palette().color(QPalette::Window); }

void TZWLCustomComboEdit::SetButtonColor(const QColor& colour)
{
    QPalette palette = label_->palette();
    palette.setColor(QPalette::Window, colour);
    label_->setPalette(palette);
}

void TZWLCustomComboEdit::SetButtonWidth(int width)
{
    if (width == ButtonWidth() || width >= contentsRect().width())
        return;
    setHolderWidth(width);
}

void TZWLCustomComboEdit::changeEvent(QEvent* event)
{
    ZWHolderEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        label_->setEnabled(isEnabled());
}
