// TZWButton: the owner-drawn push button of the start page: a bevelled face in its colour,
// an optional picture, a caption placed by one of nine alignments with its accelerator
// underlined, a focus rectangle, and a pressed look while held down.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

enum TButtonAlignment {
    alTopLeft, alTopCenter, alTopRight,
    alMiddleLeft, alMiddleCenter, alMiddleRight,
    alBottomLeft, alBottomCenter, alBottomRight
};
enum TButtonBevel { bbLowered, bbNone, bbRaised };
enum TButtonStyles { bsAutoSize = 1, bsCenter = 2, bsStretch = 4, bsShowFocus = 8, bsShowKey = 16 };
using TButtonStyle = int; // a set of TButtonStyles
enum class TButtonState { Up, Down, Disabled };

class TZWButton : public QWidget {
    Q_OBJECT
public:
    explicit TZWButton(QWidget* parent = nullptr);

    TButtonAlignment Alignment() const { return alignment_; }
    void SetAlignment(TButtonAlignment value);
    TButtonBevel BevelStyle() const { return bevel_; }
    void SetBevelStyle(TButtonBevel value);
    int BevelSize() const { return bevelSize_; }
    // At least 1.
    void SetBevelSize(int value);
    QColor Color() const { return color_; }
    void SetColor(const QColor& value);
    const QPixmap& Picture() const { return picture_; }
    void SetPicture(const QPixmap& value);
    int Spacing() const { return spacing_; }
    // Never negative.
    void SetSpacing(int value);
    TButtonStyle Style() const { return style_; }
    void SetStyle(TButtonStyle value);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& value);

    TButtonState State() const { return state_; }
    bool Focused() const { return focused_; }

    // 64 added to (lighter) or taken from (darker) each of red, green and blue, within 0..255.
    static QColor Lighter(const QColor& colour);
    static QColor Darker(const QColor& colour);
    // Where the caption's text starts, for a text of the given size.
    QPoint CaptionPosition(const QSize& text) const;
    // The caption without its first "&", and the index of the accelerator character (-1: none).
    static QString PlainCaption(const QString& caption, int* accelerator = nullptr);

signals:
    void clicked();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setState(TButtonState state);
    void grabAccelerator();
    // With a picture and bsAutoSize the button takes the picture's size plus its bevel.
    void applyAutoSize();
    QRect pictureRect() const;

    TButtonAlignment alignment_ = alMiddleCenter;
    TButtonBevel bevel_ = bbRaised;
    int bevelSize_ = 2;
    QColor color_;
    QPixmap picture_;
    int spacing_ = 2;
    TButtonStyle style_ = bsCenter | bsShowFocus | bsShowKey;
    QString caption_;
    TButtonState state_ = TButtonState::Up;
    bool focused_ = false;
    int shortcut_ = 0;
};
