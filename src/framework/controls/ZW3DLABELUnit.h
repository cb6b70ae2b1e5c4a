// TCustomExtLabel and TZW3DLabel: the embossed caption label of the list windows and cards.
// The caption is drawn with light and dark copies offset by a pixel (raised or inset) or a
// shadow, and the label sizes itself to its text.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "framework/controls/ZWPanelUnit.h"

enum TDrawType { dtNone, dtShadow, dtLightRaised, dtHeavyRaised, dtLightInsert, dtHeavyInsert };

class TCustomExtLabel : public QWidget {
    Q_OBJECT
public:
    explicit TCustomExtLabel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool value);
    bool Transparent() const { return !testAttribute(Qt::WA_OpaquePaintEvent); }
    void SetTransparent(bool value);
    QColor Color() const { return color_; }
    void SetColor(const QColor& value);
    QColor LightColor() const { return light_; }
    void SetLightColor(const QColor& value);
    QColor DarkColor() const { return dark_; }
    void SetDarkColor(const QColor& value);
    TDrawType DrawType() const { return drawType_; }
    void SetDrawType(TDrawType value);
    int ShadowIndent() const { return shadowIndent_; }
    // Accepts -50 to 50; other values are ignored.
    void SetShadowIndent(int value);
    QWidget* FocusControl() const { return focusControl_; }
    void SetFocusControl(QWidget* control);

    // The caption's size as drawn (an empty caption, or a lone "&", measures as one blank).
    QSize MeasuredText() const;
    // Sizes the label to its text when AutoSize is on.
    void AdjustBounds();

signals:
    void MouseEnter();
    void MouseLeave();
    void clicked();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int textFlags(bool wrap) const;
    void grabAccelerator();

    QString caption_;
    TAlignment alignment_ = taLeftJustify;
    bool autoSize_ = true;
    bool wordWrap_ = false;
    bool showAccelChar_ = true;
    QColor color_;
    QColor light_ = Qt::white;
    QColor dark_ = Qt::black;
    TDrawType drawType_ = dtLightRaised;
    int shadowIndent_ = 2;
    QPointer<QWidget> focusControl_;
    int shortcut_ = 0;
};

class TZW3DLabel : public TCustomExtLabel {
    Q_OBJECT
public:
    explicit TZW3DLabel(QWidget* parent = nullptr) : TCustomExtLabel(parent) {}
};
