// TWebLabel: the hyperlink label of the About and server-link windows. A left click shows it
// in its click colour while held and then asks the desktop to open URLAdd; an address that
// cannot be opened is told through OnErrorLoading ("Unable to load browser").
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <functional>

class TWebLabel : public QLabel {
    Q_OBJECT
public:
    explicit TWebLabel(QWidget* parent = nullptr);

    QColor ClickColor;
    QColor HoverColor;
    bool EnableHover = false;
    QString URLAdd;

    // Replaces the desktop's open call, for tests; an empty function restores it.
    static void SetUrlOpener(std::function<bool(const QString&)> opener);

signals:
    void OnErrorLoading(const QString& message);
    void OnHover();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QColor fontColour() const;
    void setFontColour(const QColor& colour);

    QColor savedColour_;
};
