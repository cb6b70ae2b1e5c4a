// The processing notice of the report run time.
#include "REPMESS.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "platform/ui/Placed.h"

using ui::placed;

namespace {

// Builds one text of the notice. The font size is in pixels, as the rectangles are, so the text
// keeps its proportion to them at other screen resolutions.
QLabel* label(QWidget* parent, const char* name, const QRect& geometry, const QString& text, const QColor& colour,
              bool bold)
{
    auto* l = placed<QLabel>(parent, name, geometry);
    l->setText(text);
    QFont font(QStringLiteral("楷体_GB2312"));
    font.setPixelSize(16);
    font.setBold(bold);
    l->setFont(font);
    QPalette colours = l->palette();
    colours.setColor(QPalette::WindowText, colour);
    l->setPalette(colours);
    return l;
}

} // namespace

TREPmessform::TREPmessform(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("REPmessform"));
    setWindowTitle(QStringLiteral("提示"));
    // CustomizeWindowHint switches off the default title bar buttons, so the notice has a title
    // but no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(237, 91);
    Label1 = label(this, "Label1", {80, 20, 100, 20}, QStringLiteral("正在处理："), Qt::blue, true);
    Label2 = label(this, "Label2", {86, 51, 20, 20}, QStringLiteral("第"), Qt::black, false);
    Label3 = label(this, "Label3", {109, 51, 22, 20}, QString(), Qt::red, true);
    Label4 = label(this, "Label4", {133, 51, 20, 20}, QStringLiteral("页"), Qt::yellow, false);
    // Needs the fixed size set above: on a 1920 x 1080 screen at the origin the centres are (959,
    // 539) and (118, 45), which puts the corner at (841, 494).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}
