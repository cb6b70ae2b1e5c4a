// The hyperlink label.
#include "WebLabel.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

#include "platform/ui/Colour.h"

namespace {

std::function<bool(const QString&)>& urlOpener()
{
    // One opener is shared by all labels. It is built on first use and handed out by reference, so
    // that SetUrlOpener can replace it.
    static std::function<bool(const QString&)> opener;
    return opener;
}

bool openAddress(const QString& address)
{
    if (urlOpener())
        return urlOpener()(address);
    const QUrl url = QUrl::fromUserInput(address);
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace

TWebLabel::TWebLabel(QWidget* parent) : QLabel(parent), ClickColor(ui::fromBgr(0x0000FF)), HoverColor(ui::fromBgr(0x808000))
{
    setCursor(Qt::PointingHandCursor);
    setFontColour(ui::fromBgr(0xFF0000));
    // The text shown is separate from URLAdd, which starts empty and is what a click opens.
    setText(QStringLiteral("mailto:info@example.org"));
    savedColour_ = fontColour();
}

void TWebLabel::SetUrlOpener(std::function<bool(const QString&)> opener) { urlOpener() = std::move(opener); }

QColor TWebLabel::fontColour() const { return palette().color(QPalette::WindowText); }

void TWebLabel::setFontColour(const QColor& colour)
{
    QPalette changed = palette();
    changed.setColor(QPalette::WindowText, colour);
    setPalette(changed);
}

void TWebLabel::mousePressEvent(QMouseEvent* event)
{
    // Taken before the click colour is set, so the release can restore what was shown before.
    savedColour_ = fontColour();
    if (event->button() == Qt::LeftButton)
        setFontColour(ClickColor);
}

void TWebLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFontColour(savedColour_);
    // Emitted before the address is opened, so a directly connected slot can still change URLAdd.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
    if (!openAddress(URLAdd))
        emit OnErrorLoading(QStringLiteral("Unable to load browser"));
}

void TWebLabel::mouseMoveEvent(QMouseEvent*)
{
    if (!EnableHover)
        return;
    setFontColour(HoverColor);
    emit OnHover();
}
