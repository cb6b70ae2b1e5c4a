// The self-painting panel.
#include "ZWPanelUnit.h"

#include <QApplication>
#include <QPainter>

#include "platform/ui/Colour.h"

// Paints a panel from back to front: background, drop shadow, face, two-colour border and embossed
// caption. The rectangles are worked out from the widget's size and the shadow width each time, so
// resizing needs no stored geometry. The constructor gives the starting colours and size;
// paintEvent reads the current fields on each repaint. The widget is marked as opaque, so Qt does
// not clear it first and paintEvent must cover the whole rectangle itself.
TZWPanel::TZWPanel(QWidget* parent) : QWidget(parent)
{
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    color_ = face_ = buttonFace;
    high_ = ui::fromBgr(0xE0E8E8);
    low_ = ui::fromBgr(0x688DA2);
    shadow_ = ui::fromBgr(0x808080);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(185, 41);
}

void TZWPanel::SetShadowWidth(int value) { store(shadowWidth_, qBound(0, value, 10)); }

QRect TZWPanel::ShadowRect() const
{
    // Halving and doubling rounds an odd width down to even: width 3 starts the shadow at (2, 2).
    // On a 185 by 41 panel, width 2 gives a shadow of 183 by 39 and a face of that size at (0, 0).
    const int half = shadowWidth_ / 2;
    return edgeRect(2 * half, 2 * half, width(), height());
}

QRect TZWPanel::FaceRect() const { return ShadowRect().translated(-shadowWidth_, -shadowWidth_); }

QRect TZWPanel::AlignRect() const
{
    const int half = shadowWidth_ / 2;
    return rect().adjusted(-half, -half, half, half).translated(-half, -half);
}

void TZWPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), color_);
    painter.fillRect(ShadowRect(), shadow_);
    const QRect face = FaceRect();
    painter.fillRect(face, face_);
    const int sw = shadowWidth_;
    const int right = width() - sw - 1;
    const int bottom = height() - sw - 1;
    if (borderLine_ != blNone) {
        const bool raised = borderLine_ == blRaised;
        painter.setPen(raised ? high_ : low_);
        painter.drawPolyline(QPolygon{QPoint(0, bottom), QPoint(0, 0), QPoint(right, 0)});
        painter.setPen(raised ? low_ : high_);
        painter.drawPolyline(QPolygon{QPoint(right, 0), QPoint(right, bottom), QPoint(0, bottom)});
    }
    if (caption_.isEmpty())
        return;
    const int textHeight = fontMetrics().height();
    QRect text = face;
    // Centres one text line in the face: rows 0 to 38 and a text height of 15 give top 12.
    text.setTop((face.top() + face.bottom() + 1 - textHeight) / 2);
    text.setHeight(textHeight);
    const int flags = HorizontalAlignment(alignment_) | Qt::AlignTop | Qt::TextExpandTabs | Qt::TextSingleLine;
    // The highlight copy goes first, one pixel off, so the caption proper lies over it.
    if (textStyle_ != txNone) {
        painter.setPen(high_);
        const QPoint offset = textStyle_ == txRaised ? QPoint(-1, -1) : QPoint(1, 1);
        painter.drawText(text.translated(offset), flags, caption_);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(text, flags, caption_);
}
