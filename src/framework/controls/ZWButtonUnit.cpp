// The owner-drawn push button.
#include "ZWButtonUnit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QStyleOptionFocusRect>

namespace {

// Clamps instead of wrapping round: 200 + 64 gives 255, and 30 - 64 gives 0.
int shifted(int part, int by) { return qBound(0, part + by, 255); }

QColor shiftedColour(const QColor& colour, int by)
{
    return QColor(shifted(colour.red(), by), shifted(colour.green(), by), shifted(colour.blue(), by));
}

} // namespace

TZWButton::TZWButton(QWidget* parent) : QWidget(parent), color_(QApplication::palette().color(QPalette::Button))
{
    // Needed for the key handlers to work, since a plain QWidget takes no focus; it allows focus
    // by Tab and by click.
    setFocusPolicy(Qt::StrongFocus);
    resize(75, 25);
}

QColor TZWButton::Lighter(const QColor& colour) { return shiftedColour(colour, 64); }

QColor TZWButton::Darker(const QColor& colour) { return shiftedColour(colour, -64); }

void TZWButton::SetAlignment(TButtonAlignment value)
{
    alignment_ = value;
    update();
}

void TZWButton::SetBevelStyle(TButtonBevel value)
{
    bevel_ = value;
    update();
}

void TZWButton::SetBevelSize(int value)
{
    // Clamped before the automatic size is worked out, because the bevel is part of that size.
    bevelSize_ = qMax(1, value);
    applyAutoSize();
    update();
}

void TZWButton::applyAutoSize()
{
    // A 32 by 32 picture with a bevel of 2 makes the button 36 by 36. Spacing is not counted, and
    // without a picture the size stays as it is.
    if (!picture_.isNull() && (style_ & bsAutoSize))
        resize(picture_.width() + 2 * bevelSize_, picture_.height() + 2 * bevelSize_);
}

void TZWButton::SetColor(const QColor& value)
{
    color_ = value;
    update();
}

void TZWButton::SetPicture(const QPixmap& value)
{
    picture_ = value;
    applyAutoSize();
    update();
}

void TZWButton::SetSpacing(int value)
{
    // Clamped before the comparison, so a negative value on a button whose spacing is already 0
    // causes no repaint.
    value = qMax(0, value);
    if (value != spacing_) {
        spacing_ = value;
        update();
    }
}

void TZWButton::SetStyle(TButtonStyle value)
{
    if (value != style_) {
        style_ = value;
        // Only a change that leaves bsAutoSize set resizes the button; clearing the flag keeps the
        // last size.
        applyAutoSize();
        update();
    }
}

void TZWButton::SetCaption(const QString& value)
{
    caption_ = value;
    grabAccelerator();
    update();
}

QString TZWButton::PlainCaption(const QString& caption, int* accelerator)
{
    const qsizetype amp = caption.indexOf(u'&');
    // The index refers to the text after the "&" is removed. "E&xit" gives "Exit" and 1, the place
    // of the x. A trailing "&" marks no character, so "Exit&" gives "Exit" and -1.
    if (accelerator)
        *accelerator = amp >= 0 && amp + 1 < caption.size() ? int(amp) : -1;
    return amp >= 0 ? caption.left(amp) + caption.mid(amp + 1) : caption;
}

void TZWButton::grabAccelerator()
{
    // Releases the previous caption's key first, so that one button never holds two; 0 stands for
    // none.
    if (shortcut_)
        releaseShortcut(shortcut_);
    shortcut_ = 0;
    if (const QKeySequence accelerator = QKeySequence::mnemonic(caption_); !accelerator.isEmpty())
        shortcut_ = grabShortcut(accelerator);
}

void TZWButton::setState(TButtonState state)
{
    state_ = state;
    update();
}

QPoint TZWButton::CaptionPosition(const QSize& text) const
{
    // The caption moves one pixel right and down while the button is held, in all nine alignments.
    const int a = state_ == TButtonState::Down ? 1 : 0;
    const int b = bevelSize_ + spacing_;
    // Relies on the order of TButtonAlignment, three values to a row: alMiddleRight is 5, so
    // column 2 and row 1. Reordering the enum would misplace captions.
    const int column = alignment_ % 3;
    const int row = alignment_ / 3;
    // With width 75, bevel 2, spacing 2 and a text 30 wide, the left column starts at 4, the
    // centre at 4 + 37 / 2 = 22 and the right at 75 - 4 - 30 = 41. The rows below work the same
    // way with heights.
    const int x = column == 0 ? a + b : column == 1 ? a + b + (width() - 2 * b - text.width()) / 2 : width() + a - b - text.width();
    const int y = row == 0 ? a + b : row == 1 ? a + b + (height() - 2 * b - text.height()) / 2 : height() + a - b - text.height();
    return {x, y};
}

QRect TZWButton::pictureRect() const
{
    const int b = bevelSize_ + spacing_;
    const int w = width(), h = height(), pw = picture_.width(), ph = picture_.height();
    // Stretching wins over centring, and both win over the alignment. The default style has
    // bsCenter, so the cases below apply only once that flag is cleared.
    if (style_ & bsStretch)
        return QRect(b, b, w - 2 * b, h - 2 * b);
    const QPoint centred((w - pw) / 2, (h - ph) / 2);
    if (style_ & bsCenter)
        return QRect(centred, picture_.size());
    // The picture goes to the side opposite the caption: a caption at the middle left sends it to
    // the right edge, and a bottom caption sends it to the top. A centred caption shares the
    // middle with it.
    switch (alignment_) {
    case alMiddleLeft: return QRect(w - b - pw, centred.y(), pw, ph);
    case alMiddleRight: return QRect(b, centred.y(), pw, ph);
    case alBottomLeft: case alBottomCenter: case alBottomRight: return QRect(centred.x(), b, pw, ph);
    case alTopLeft: case alTopCenter: case alTopRight: return QRect(centred.x(), h - b - ph, pw, ph);
    default: return QRect(centred, picture_.size());
    }
}

void TZWButton::paintEvent(QPaintEvent*)
{
    // Brings the state into line with the enabled flag before drawing. It is assigned directly
    // because setState would ask for another repaint from within this one.
    if (!isEnabled())
        state_ = TButtonState::Disabled;
    else if (state_ == TButtonState::Disabled)
        state_ = TButtonState::Up;

    QPainter painter(this);
    painter.fillRect(rect(), color_);
    QRect inside = rect();
    if (bevel_ != bbNone) {
        // Exactly one of "held down" and "lowered bevel" swaps the light and dark edges. A raised
        // button looks sunken while held, and a lowered one looks raised.
        const bool swapped = (state_ == TButtonState::Down) != (bevel_ == bbLowered);
        const QColor topLeft = swapped ? Darker(color_) : Lighter(color_);
        const QColor bottomRight = swapped ? Lighter(color_) : Darker(color_);
        // Each pass draws a ring one pixel further in. The bottom and right lines come second, so
        // their colour takes the corners they share with the top and left lines.
        for (int i = 0; i < bevelSize_; ++i) {
            const QRect ring = rect().adjusted(i, i, -i, -i);
            painter.setPen(topLeft);
            painter.drawLine(ring.topLeft(), ring.topRight());
            painter.drawLine(ring.topLeft(), ring.bottomLeft());
            painter.setPen(bottomRight);
            painter.drawLine(ring.bottomLeft(), ring.bottomRight());
            painter.drawLine(ring.topRight(), ring.bottomRight());
        }
        inside = rect().adjusted(bevelSize_, bevelSize_, -bevelSize_, -bevelSize_);
    }
    if (focused_ && (style_ & bsShowFocus) && isEnabled()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // Lies one pixel outside the spacing, so with spacing 2 it is one pixel in from the bevel.
        option.rect = inside.adjusted(spacing_ - 1, spacing_ - 1, -spacing_ + 1, -spacing_ + 1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    if (!picture_.isNull())
        painter.drawPixmap(pictureRect(), picture_);
    if (caption_.isEmpty())
        return;
    int accelerator = -1;
    const QString plain = PlainCaption(caption_, &accelerator);
    const QFontMetrics metrics(font());
    const QPoint at = CaptionPosition(QSize(metrics.horizontalAdvance(plain), metrics.height()));
    const QRect textRect(at, QSize(metrics.horizontalAdvance(plain), metrics.height()));
    const auto drawCaption = [&](const QRect& where, const QColor& colour) {
        painter.setPen(colour);
        painter.drawText(where, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, plain);
        if (accelerator >= 0 && (style_ & bsShowKey)) {
            // The underline runs along the last pixel row of the text's height, from the width of
            // the text before the accelerator to the width including it.
            const int y = where.top() + metrics.height() - 1;
            painter.drawLine(where.left() + metrics.horizontalAdvance(plain.left(accelerator)), y,
                             where.left() + metrics.horizontalAdvance(plain.left(accelerator + 1)), y);
        }
    };
    if (isEnabled()) {
        drawCaption(textRect, palette().color(QPalette::ButtonText));
    } else {
        // The lighter copy, one pixel right and down, has to be drawn first so that the darker
        // text covers it and looks engraved.
        drawCaption(textRect.translated(1, 1), Lighter(color_));
        drawCaption(textRect, Darker(color_));
    }
}

bool TZWButton::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->shortcutId() == shortcut_) {
        if (isEnabled())
            emit clicked();
        // Consumed even when the button is disabled, so the key is not passed on.
        return true;
    }
    return QWidget::event(event);
}

void TZWButton::mousePressEvent(QMouseEvent* event)
{
    if (isEnabled())
        setState(TButtonState::Down);
    QWidget::mousePressEvent(event);
}

void TZWButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isEnabled())
        return;
    // The button returns to Up before clicked is emitted, so a slot that opens a dialog doesn't
    // leave it looking pressed.
    setState(TButtonState::Up);
    // Releasing outside the button cancels the click, and other mouse buttons only change the
    // look.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void TZWButton::keyPressEvent(QKeyEvent* event)
{
    // Repeats of a held Space are left out, as the button is already down.
    if (event->key() == Qt::Key_Space && isEnabled() && !event->isAutoRepeat()) {
        setState(TButtonState::Down);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TZWButton::keyReleaseEvent(QKeyEvent* event)
{
    // A held key also sends repeated releases; skipping them gives one click for each real
    // release.
    if (event->isAutoRepeat() || !isEnabled())
        return QWidget::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Space) {
        setState(TButtonState::Up);
        emit clicked();
        return;
    }
    // Enter clicks on release too, but without the pressed look that Space gives.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TZWButton::focusInEvent(QFocusEvent* event)
{
    focused_ = true;
    update();
    QWidget::focusInEvent(event);
}

void TZWButton::focusOutEvent(QFocusEvent* event)
{
    focused_ = false;
    update();
    QWidget::focusOutEvent(event);
}

void TZWButton::changeEvent(QEvent* event)
{
    // Enabling always comes back as Up, so a button disabled while held is not shown as pressed
    // afterwards.
    if (event->type() == QEvent::EnabledChange)
        setState(isEnabled() ? TButtonState::Up : TButtonState::Disabled);
    else if (event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}
