// What the two paper and margin dialogs share: the four margin spin edits with "单位:毫米",
// the "打印纸:" Setup button and OK and Cancel.
#pragma once

#include <QRect>

class QDialog;
class QPushButton;
class QSpinBox;
class QWidget;

namespace printing {

struct MarginControls {
    QSpinBox* TopMargin;
    QSpinBox* BottomMargin;
    QSpinBox* LeftMargin;
    QSpinBox* RightMargin;
    QPushButton* SpeedButton2; // Setup
    QPushButton* BitBtn1;      // 确定
    QPushButton* BitBtn2;      // 取消

    // Margins as the grid gives them: left, top as the corner, right, bottom as the other.
    void show(const QRect& margins);
    QRect margins() const;
    // True when every margin is one a template can hold; otherwise says which one is not,
    // puts the focus there and answers false.
    bool withinLimits(QWidget* owner) const;
};

// "<what>必须在0到<most>毫米之间": the message for a margin or paper side a template cannot hold.
QString outOfPageLimits(const QString& what);

// Lays the controls out on the dialog (in `group`, or on the dialog itself) with the caption
// "报表属性设置"; OK is the default button and Esc cancels.
MarginControls placeMarginControls(QDialog* dialog, QWidget* group);

} // namespace printing
