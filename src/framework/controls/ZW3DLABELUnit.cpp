// The embossed label.
#include "ZW3DLABELUnit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

namespace {

// One extra drawing of the caption, moved by the offset and placed under the real text.
struct Copy {
    QPoint offset;
    bool light; // LightColor, else DarkColor
};

// The copies drawn before the caption itself, by draw type (the shadow is handled apart).
std::vector<Copy> copiesOf(TDrawType type)
{
    switch (type) {
    case dtLightRaised: return {{{-1, -1}, true}};
    case dtHeavyRaised: return {{{-1, -1}, true}, {{1, 1}, false}};
    case dtLightInsert: return {{{1, 1}, true}};
    case dtHeavyInsert: return {{{1, 1}, true}, {{-1, -1}, false}};
    // dtNone and dtShadow give no copies; paintEvent handles the shadow before it asks for any.
    default: return {};
    }
}

} // namespace

TCustomExtLabel::TCustomExtLabel(QWidget* parent)
    : QWidget(parent), color_(QApplication::palette().color(QPalette::Window))
{
    // This attribute is also the stored value of Transparent(), so a new label starts out opaque.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(66, 18);
}

void TCustomExtLabel::SetCaption(const QString& value)
{
    caption_ = value;
    // The old shortcut belongs to the previous text, so it is taken anew with every caption.
    grabAccelerator();
    AdjustBounds();
    update();
}

void TCustomExtLabel::SetAlignment(TAlignment value)
{
    if (value != alignment_) {
        alignment_ = value;
        update();
    }
}

void TCustomExtLabel::SetAutoSize(bool value)
{
    autoSize_ = value;
    AdjustBounds();
}

void TCustomExtLabel::SetWordWrap(bool value)
{
    wordWrap_ = value;
    AdjustBounds();
    update();
}

void TCustomExtLabel::SetShowAccelChar(bool value)
{
    if (value != showAccelChar_) {
        showAccelChar_ = value;
        grabAccelerator();
        update();
    }
}

void TCustomExtLabel::SetTransparent(bool value)
{
    // No field holds the setting: Transparent() reads this attribute back, and paintEvent fills
    // the background only while it is set.
    setAttribute(Qt::WA_OpaquePaintEvent, !value);
    setAttribute(Qt::WA_TranslucentBackground, value);
    update();
}

void TCustomExtLabel::SetColor(const QColor& value)
{
    color_ = value;
    update();
}

void TCustomExtLabel::SetLightColor(const QColor& value)
{
    light_ = value;
    update();
}

void TCustomExtLabel::SetDarkColor(const QColor& value)
{
    dark_ = value;
    update();
}

void TCustomExtLabel::SetDrawType(TDrawType value)
{
    drawType_ = value;
    // The draw type decides the margin added around the text, so the size can change with it.
    AdjustBounds();
    update();
}

void TCustomExtLabel::SetShadowIndent(int value)
{
    if (value < -50 || value > 50)
        return;
    shadowIndent_ = value;
    // The other draw types don't use the indent, so the new value is only stored for them until
    // dtShadow is chosen.
    if (drawType_ == dtShadow) {
        AdjustBounds();
        update();
    }
}

void TCustomExtLabel::SetFocusControl(QWidget* control)
{
    // Held in a QPointer, which turns null when the control is deleted, so the label need not
    // outlive it or be told.
    focusControl_ = control;
    grabAccelerator();
}

void TCustomExtLabel::grabAccelerator()
{
    // The old shortcut is released before a new one is grabbed; otherwise the label would go on
    // answering to the earlier key. An id of 0 means that none is held.
    if (shortcut_)
        releaseShortcut(shortcut_);
    shortcut_ = 0;
    if (!showAccelChar_)
        return;
    // A caption such as "&Name" gives Alt+N; one without a mnemonic gives an empty sequence and
    // leaves the id at 0.
    if (const QKeySequence accelerator = QKeySequence::mnemonic(caption_); !accelerator.isEmpty())
        shortcut_ = grabShortcut(accelerator);
}

int TCustomExtLabel::textFlags(bool wrap) const
{
    return HorizontalAlignment(alignment_) | Qt::AlignTop | Qt::TextExpandTabs | (wrap ? Qt::TextWordWrap : 0) |
           (showAccelChar_ ? Qt::TextShowMnemonic : 0);
}

QSize TCustomExtLabel::MeasuredText() const
{
    // The same limit of 255 characters applies in paintEvent, so the measured text and the drawn
    // text agree.
    QString text = caption_.left(255);
    if (text.isEmpty() || (showAccelChar_ && text == QStringLiteral("&")))
        text = QStringLiteral(" ");
    // With word wrap the present width is the limit and only the height grows freely; without it
    // the box is wide enough to keep ordinary text on one line.
    const QRect bounds(0, 0, wordWrap_ ? width() : 100000, 100000);
    return fontMetrics().boundingRect(bounds, textFlags(wordWrap_), text).size();
}

void TCustomExtLabel::AdjustBounds()
{
    if (!autoSize_)
        return;
    const QSize text = MeasuredText();
    // A shadow needs room for its indent in either direction, so -5 and 5 both add 5 pixels. The
    // other types get 2, one pixel for each side a copy may move to.
    const int extra = drawType_ == dtShadow ? qAbs(shadowIndent_) : 2;
    const QSize size(text.width() + extra, text.height() + extra);
    // A right-justified label keeps its right edge: at x 10 and width 100, shrinking to 60 moves
    // it to x 50, and the edge stays at 110. Other alignments keep the left edge.
    const int left = alignment_ == taRightJustify ? x() + width() - size.width() : x();
    setGeometry(left, y(), size.width(), size.height());
}

void TCustomExtLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!Transparent())
        painter.fillRect(rect(), color_);
    const QString text = caption_.left(255);
    const int flags = textFlags(true);
    const auto draw = [&](const QPoint& offset, const QColor& colour) {
        painter.setPen(colour);
        painter.drawText(rect().adjusted(offset.x(), offset.y(), 0, 0), flags, text);
    };
    // A disabled label is drawn once in the palette's disabled colour, without copies or shadow.
    if (!isEnabled()) {
        draw({}, palette().color(QPalette::Disabled, QPalette::WindowText));
        return;
    }
    const QColor fontColour = palette().color(QPalette::WindowText);
    if (drawType_ == dtShadow) {
        // A negative indent would put the shadow outside the label, so the caption moves instead.
        // Indent 2 puts the shadow at 2 and the caption at 0; indent -3 puts the shadow at 0 and
        // the caption at 3.
        const int indent = shadowIndent_ > 0 ? shadowIndent_ : 0;
        draw({indent, indent}, dark_);
        // The caption goes back by the indent from the shadow's place.
        draw({indent - shadowIndent_, indent - shadowIndent_}, fontColour);
        return;
    }
    for (const Copy& copy : copiesOf(drawType_))
        draw(copy.offset, copy.light ? light_ : dark_);
    // Drawn last so that it lies over the copies.
    draw({}, fontColour);
}

bool TCustomExtLabel::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->shortcutId() == shortcut_) {
        if (focusControl_ && isEnabled() && showAccelChar_ && focusControl_->focusPolicy() != Qt::NoFocus)
            focusControl_->setFocus(Qt::ShortcutFocusReason);
        // The label's own shortcut counts as handled even when the focus could not be moved.
        return true;
    }
    return QWidget::event(event);
}

void TCustomExtLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void TCustomExtLabel::changeEvent(QEvent* event)
{
    // A new font changes the measured text, so an auto-sized label has to be fitted again.
    if (event->type() == QEvent::FontChange)
        AdjustBounds();
    QWidget::changeEvent(event);
}

void TCustomExtLabel::enterEvent(QEnterEvent* event)
{
    emit MouseEnter();
    QWidget::enterEvent(event);
}

void TCustomExtLabel::leaveEvent(QEvent* event)
{
    emit MouseLeave();
    QWidget::leaveEvent(event);
}
