// TZWPanel: a panel that paints itself: a face over a drop shadow, two-colour border lines
// and an embossed caption. The forms mostly use it flat (no shadow, no border, plain text).
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TBorderLine { blNone, blRaised, blLowered };
enum TTextStyle { txNone, txLowered, txRaised };

// The text flag of an alignment.
inline int HorizontalAlignment(TAlignment alignment)
{
    return alignment == taLeftJustify ? Qt::AlignLeft : alignment == taRightJustify ? Qt::AlignRight : Qt::AlignHCenter;
}

class TZWPanel : public QWidget {
    Q_OBJECT
public:
    explicit TZWPanel(QWidget* parent = nullptr);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value) { store(alignment_, value); }
    TBorderLine BorderLine() const { return borderLine_; }
    void SetBorderLine(TBorderLine value) { store(borderLine_, value); }
    QColor Color() const { return color_; }
    void SetColor(const QColor& value) { store(color_, value); }
    QColor Color_High() const { return high_; }
    void SetColor_High(const QColor& value) { store(high_, value); }
    QColor Color_Low() const { return low_; }
    void SetColor_Low(const QColor& value) { store(low_, value); }
    QColor FaceColor() const { return face_; }
    void SetFaceColor(const QColor& value) { store(face_, value); }
    QColor ShadowColor() const { return shadow_; }
    void SetShadowColor(const QColor& value) { store(shadow_, value); }
    int ShadowWidth() const { return shadowWidth_; }
    // Kept within 0..10.
    void SetShadowWidth(int value);
    TTextStyle TextStyle() const { return textStyle_; }
    void SetTextStyle(TTextStyle value) { store(textStyle_, value); }
    bool Locked = false;
    QString Caption() const { return caption_; }
    void SetCaption(const QString& value) { store(caption_, value); }

    // The face, the shadow and the area aligned children are placed in.
    QRect FaceRect() const;
    QRect ShadowRect() const;
    QRect AlignRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    template <typename T>
    void store(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        update();
    }

    TAlignment alignment_ = taCenter;
    TBorderLine borderLine_ = blRaised;
    QColor color_, high_, low_, face_, shadow_;
    int shadowWidth_ = 2;
    TTextStyle textStyle_ = txRaised;
    QString caption_;
};

// A rectangle given as left, top, right and bottom, the right and bottom edges outside it.
inline QRect edgeRect(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }
