// The self-painting panel, button and labels, looked at pixel by pixel.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "framework/controls/WebLabel.h"
#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWButtonUnit.h"
#include "framework/controls/ZWPanelUnit.h"

namespace {

// Paints the panel, button and labels into images and compares chosen pixels with the colours
// their settings should give, next to checks of sizes, limits, clicks and accelerator keys. Most
// of the coordinates follow from the default sizes asserted at the start of a test, so a changed
// default moves them too. Tests that press accelerators put the control into a shown window first
// and send the key to that window, not to the control. The web label test swaps a process-wide
// opener and puts it back at the end.
QImage rendered(QWidget& widget) { return widget.grab().toImage(); }

QColor pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

TEST(ZWPanelTest, ShadowWidthIsClampedAndFacesDrawn)
{
    TZWPanel panel;
    // The pixel coordinates below rest on this size: the last pixel is (184, 40).
    EXPECT_EQ(panel.size(), QSize(185, 41));
    EXPECT_EQ(panel.ShadowWidth(), 2);
    // Widths outside 0 to 10 are pulled to the nearer end: 15 gives 10 and -1 gives 0.
    panel.SetShadowWidth(15);
    EXPECT_EQ(panel.ShadowWidth(), 10);
    panel.SetShadowWidth(-1);
    EXPECT_EQ(panel.ShadowWidth(), 0);

    panel.SetColor(Qt::blue);
    panel.SetFaceColor(Qt::yellow);
    panel.SetShadowColor(Qt::darkGray);
    panel.SetShadowWidth(2);
    // Face and shadow are both the panel less the shadow width, 185 - 2 by 41 - 2, and the shadow
    // is moved 2 right and down.
    EXPECT_EQ(panel.FaceRect(), QRect(0, 0, 183, 39));
    EXPECT_EQ(panel.ShadowRect(), QRect(2, 2, 183, 39));
    EXPECT_EQ(panel.AlignRect(), edgeRect(-2, -2, 185, 41));
    QImage image = rendered(panel);
    // The bottom right corner lies outside the face and shows the shadow. The top right corner is
    // also beside the face but above the shadow, which starts at y 2, so the panel's own colour
    // shows. (182, 38) is the last pixel of the face and carries its dark edge.
    EXPECT_EQ(pixel(image, 184, 40), QColor(Qt::darkGray));
    EXPECT_EQ(pixel(image, 184, 0), QColor(Qt::blue));
    EXPECT_EQ(pixel(image, 0, 0), panel.Color_High()); // raised: light top and left
    EXPECT_EQ(pixel(image, 182, 38), panel.Color_Low());
    EXPECT_EQ(pixel(image, 10, 10), QColor(Qt::yellow));

    // Without a shadow the face fills the panel, so its far corner moves to (184, 40). Lowered
    // swaps the edge colours, and (1, 1) already showing the face proves a line one pixel wide.
    panel.SetShadowWidth(0);
    panel.SetBorderLine(blLowered);
    EXPECT_EQ(panel.AlignRect(), panel.rect());
    image = rendered(panel);
    EXPECT_EQ(pixel(image, 0, 0), panel.Color_Low());
    EXPECT_EQ(pixel(image, 184, 40), panel.Color_High());
    EXPECT_EQ(pixel(image, 184, 20), panel.Color_High());
    EXPECT_EQ(pixel(image, 1, 1), QColor(Qt::yellow));
}

TEST(ZWButtonTest, LoweredBevelLooksPressedWhileUpAndRaisedWhileHeld)
{
    TZWButton button;
    EXPECT_EQ(button.size(), QSize(75, 25));
    button.SetColor(QColor(100, 100, 100));
    // The edge colours are the button colour plus and minus 64 per channel: 100 gives 164 and 36.
    // Channels stop at the ends of the range, so below 220 becomes 255 and 10 becomes 0.
    const QColor light(164, 164, 164), dark(36, 36, 36);
    EXPECT_EQ(TZWButton::Lighter(QColor(220, 10, 100)), QColor(255, 74, 164));
    EXPECT_EQ(TZWButton::Darker(QColor(220, 10, 100)), QColor(156, 0, 36));
    const struct {
        TButtonBevel bevel;
        bool held;
        QColor topLeft;
    } cases[] = {{bbRaised, false, light}, {bbRaised, true, dark}, {bbLowered, false, dark}, {bbLowered, true, light}};
    button.show();
    for (const auto& c : cases) {
        button.SetBevelStyle(c.bevel);
        // Held down while the picture is taken and released after it, so the next case starts with
        // the button up.
        if (c.held)
            QTest::mousePress(&button, Qt::LeftButton);
        const QImage image = rendered(button);
        EXPECT_EQ(pixel(image, 0, 0), c.topLeft) << c.bevel << c.held;
        // The corner opposite the top left must have the other of the two edge colours.
        EXPECT_EQ(pixel(image, 74, 24), c.topLeft == light ? dark : light);
        if (c.held)
            QTest::mouseRelease(&button, Qt::LeftButton);
    }
    // The bevel cannot be thinner than 1, and the automatic size below counts on that 1.
    button.SetBevelSize(0);
    EXPECT_EQ(button.BevelSize(), 1);
    QPixmap picture(30, 20);
    picture.fill(Qt::green);
    button.SetPicture(picture);
    // A picture alone does not resize the button. With bsAutoSize it shrinks to the picture plus
    // one pixel of bevel on each side: 30 + 2 by 20 + 2.
    EXPECT_EQ(button.size(), QSize(75, 25));
    button.SetStyle(button.Style() | bsAutoSize);
    EXPECT_EQ(button.size(), QSize(32, 22));
    button.SetSpacing(-3);
    EXPECT_EQ(button.Spacing(), 0);
}

TEST(ZWButtonTest, ClicksAndTheDisabledButtonIgnoresThem)
{
    QWidget window;
    auto* button = new TZWButton(&window);
    button->SetCaption("&Open");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int accelerator = -1;
    // The "&" is taken out of the shown text, and the position returned is that of the marked
    // letter in what remains, here 0 for the O.
    EXPECT_EQ(TZWButton::PlainCaption(button->Caption(), &accelerator), "Open");
    EXPECT_EQ(accelerator, 0);
    QSignalSpy clicks(button, &TZWButton::clicked);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
    // One click each for Space, Return, the mouse and Alt+O.
    EXPECT_EQ(clicks.count(), 4);

    button->setEnabled(false);
    EXPECT_EQ(button->State(), TButtonState::Disabled);
    // The same four inputs again; the count has to stay at 4.
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 4);
    // Embossed: the light copy one pixel down and right of the dark one.
    const QImage image = rendered(*button);
    // The search starts where the caption is drawn and reads one row beyond the font height,
    // because the light copy sits one pixel lower.
    const QPoint at = button->CaptionPosition({button->fontMetrics().horizontalAdvance("Open"), button->fontMetrics().height()});
    bool light = false, dark = false;
    for (int x = at.x(); x < at.x() + 30; ++x)
        for (int y = at.y(); y < at.y() + button->fontMetrics().height() + 1; ++y) {
            light = light || pixel(image, x, y) == TZWButton::Lighter(button->Color());
            dark = dark || pixel(image, x, y) == TZWButton::Darker(button->Color());
        }
    EXPECT_TRUE(light);
    EXPECT_TRUE(dark);
    button->setEnabled(true);
    EXPECT_EQ(button->State(), TButtonState::Up);
}

TEST(ZWButtonTest, CaptionPlacementByAlignment)
{
    TZWButton button;
    button.resize(100, 40);
    const QSize text(20, 10);
    // The text is kept 4 pixels from the edges, leaving 92 by 32. Centred, a 20 by 10 text starts
    // at 4 + (92 - 20) / 2 = 40 and 4 + (32 - 10) / 2 = 15; at the bottom right it starts at 100 -
    // 4 - 20 = 76 and 40 - 4 - 10 = 26.
    const struct {
        TButtonAlignment alignment;
        QPoint at;
    } cases[] = {{alTopLeft, {4, 4}}, {alMiddleCenter, {4 + 36, 4 + 11}}, {alBottomRight, {76, 26}}};
    for (const auto& c : cases) {
        button.SetAlignment(c.alignment);
        EXPECT_EQ(button.CaptionPosition(text), c.at) << c.alignment;
    }
}

TEST(ZW3DLabelTest, IndentLimitsAndAutoSize)
{
    TZW3DLabel label;
    EXPECT_EQ(label.DrawType(), dtLightRaised);
    label.SetCaption("档案名称");
    const QSize text = label.MeasuredText();
    // The label is the text plus the shadow indent in both directions. An indent of 60 is not
    // taken and leaves 2; -3 is, and enlarges the label by its absolute value.
    EXPECT_EQ(label.size(), text + QSize(2, 2));
    label.SetShadowIndent(60);
    EXPECT_EQ(label.ShadowIndent(), 2);
    label.SetDrawType(dtShadow);
    label.SetShadowIndent(-3);
    EXPECT_EQ(label.ShadowIndent(), -3);
    EXPECT_EQ(label.size(), text + QSize(3, 3));

    TZW3DLabel empty;
    empty.SetCaption("");
    // An empty caption still gets the height of one line, so the label does not collapse.
    EXPECT_EQ(empty.height(), empty.fontMetrics().height() + 2);

    TZW3DLabel right;
    right.SetAutoSize(false);
    // With right alignment the automatic size must move the left edge: the right edge stays at 100
    // + 200 = 300.
    right.setGeometry(100, 10, 200, 18);
    right.SetAlignment(taRightJustify);
    right.SetCaption("号");
    right.SetAutoSize(true);
    EXPECT_EQ(right.x() + right.width(), 300);
}

TEST(ZW3DLabelTest, InsetCopyAndAccelerator)
{
    QWidget window;
    auto* label = new TZW3DLabel(&window);
    auto* edit = new QLineEdit(&window);
    edit->move(0, 40);
    label->SetDrawType(dtLightInsert);
    label->SetLightColor(Qt::red);
    label->SetColor(Qt::white);
    label->SetCaption("&Name");
    label->SetFocusControl(edit);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage image = rendered(*label);
    // Background and text are not red, so one red pixel anywhere proves that the light copy was
    // drawn.
    bool red = false;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            red = red || pixel(image, x, y) == QColor(Qt::red);
    EXPECT_TRUE(red);
    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(edit->hasFocus());
    // The label must let go of an edit that is destroyed first instead of keeping a dangling
    // pointer.
    delete edit;
    EXPECT_EQ(label->FocusControl(), nullptr);
}

TEST(WebLabelTest, AnAddressThatCannotBeOpenedIsToldAfterTheColourReturns)
{
    TWebLabel label;
    label.URLAdd = "http://example.invalid/";
    QStringList opened;
    QColor colourWhenTold;
    // The opener is shared by all web labels and this one refers to local variables, so it must be
    // replaced before the test returns.
    TWebLabel::SetUrlOpener([&](const QString& address) {
        opened << address;
        return false;
    });
    // Reads the colour inside the signal, since afterwards it could not be told whether the colour
    // came back before or after the message.
    QObject::connect(&label, &TWebLabel::OnErrorLoading, [&](const QString& message) {
        EXPECT_EQ(message, "Unable to load browser");
        colourWhenTold = label.palette().color(QPalette::WindowText);
    });
    QSignalSpy errors(&label, &TWebLabel::OnErrorLoading);
    const QColor blue = label.palette().color(QPalette::WindowText);
    EXPECT_EQ(blue, QColor(0, 0, 255));
    // Press and release are sent apart, because the click colour shows only between them.
    QTest::mousePress(&label, Qt::LeftButton);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), label.ClickColor);
    QTest::mouseRelease(&label, Qt::LeftButton);
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(colourWhenTold, blue);
    EXPECT_EQ(opened, QStringList{"http://example.invalid/"});

    TWebLabel::SetUrlOpener([](const QString&) { return true; });
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(errors.count(), 1);
    // Hands an empty opener back, so that later tests do not inherit the one set here.
    TWebLabel::SetUrlOpener({});
}

} // namespace
