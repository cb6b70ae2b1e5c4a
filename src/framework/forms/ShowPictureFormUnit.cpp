// The picture viewer.
#include "ShowPictureFormUnit.h"

#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>
#include <cmath>

#include "framework/data/ZWFunFileUnit.h"

namespace {

// Room kept free below the picture.
constexpr int Margin = 30;

// The image format Qt reads for the title's extension; empty for any other extension.
QByteArray formatOf(const QString& typeName)
{
    // Only the part after the last dot counts, in either case: "scan.01.jpg" gives "JPG".
    const QString extension = QFileInfo(typeName).suffix().toUpper();
    if (extension == QStringLiteral("BMP"))
        return "bmp";
    if (extension == QStringLiteral("JPG") || extension == QStringLiteral("JPEG"))
        return "jpeg";
    return {};
}

} // namespace

TShowPictureForm::TShowPictureForm(QWidget* parent) : ui::SetUpDialog(parent)
{
    setObjectName(QStringLiteral("ShowPictureForm"));
    setWindowTitle(QStringLiteral("图片浏览"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    resize(800, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    layout->addWidget(Panel1);
    auto* inner = new QVBoxLayout(Panel1);
    inner->setContentsMargins(0, 0, 0, 0);
    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setAutoFillBackground(true);
    QPalette palette = Panel2->palette();
    palette.setColor(QPalette::Window, Qt::white);
    Panel2->setPalette(palette);
    inner->addWidget(Panel2);
    // Neither label is in a layout, so FitPicture and dragging can place them freely.
    Image1 = new QLabel(Panel2);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The pixmap stretches to the label, so FitPicture scales the picture just by setting the
    // label's geometry.
    Image1->setScaledContents(true);
    Image1->setVisible(false);
    Label1 = new QLabel(Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    // Without tracking, moves would arrive only while a button is held, and the cursor could not
    // change on mere hovering.
    Label1->setMouseTracking(true);
    Label1->installEventFilter(this);
}

bool TShowPictureForm::LoadPicture(const QString& filePath, const QString& typeName)
{
    const QByteArray format = formatOf(typeName);
    if (format.isEmpty())
        return true;
    // The format comes from typeName, not from the name in filePath.
    QImageReader reader(filePath, format);
    const QImage image = reader.read();
    if (image.isNull()) {
        ShowWarningBox(QStringLiteral("图形文件装载过程发生错误"));
        return false;
    }
    Image1->setPixmap(QPixmap::fromImage(image));
    // Keeps the unscaled size, because fitting overwrites the label's own; every fit starts from
    // this one.
    pictureSize_ = image.size();
    Image1->resize(pictureSize_);
    Image1->setVisible(true);
    return true;
}

void TShowPictureForm::FitPicture()
{
    // Covering the whole panel gives the overlay the same origin as Panel2, so its mouse positions
    // compare directly with the geometry of Image1.
    Label1->setGeometry(Panel2->rect());
    Label1->raise();
    // Also true when no picture was loaded, as a default QSize is invalid.
    if (pictureSize_.isEmpty())
        return;
    const int panelWidth = Panel2->width();
    const int panelHeight = Panel2->height();
    int w = pictureSize_.width();
    int h = pictureSize_.height();
    // Width is fitted first, then height; a picture that fits is not enlarged. In a 1000 x 800
    // panel, 2000 x 1000 becomes 1000 x 500. A picture of 1000 x 1540 passes the width step
    // unchanged, then shrinks to height 770 and width 500.
    if (w > panelWidth || h > panelHeight - Margin) {
        if (w > panelWidth - Margin && panelWidth > 0) {
            const int fittedHeight = int(std::nearbyint(double(panelWidth) * h / w));
            // A very flat picture can round to height 0, such as 5000 x 1 in a panel 1000 wide; it
            // then keeps its size rather than vanish.
            if (fittedHeight != 0) {
                w = panelWidth;
                h = fittedHeight;
            }
        }
        if (h > panelHeight - Margin) {
            const int fittedWidth = panelHeight == Margin ? 0 : int(std::nearbyint(double(panelHeight - Margin) * w / h));
            if (fittedWidth != 0) {
                h = panelHeight - Margin;
                w = fittedWidth;
            }
        }
    }
    const int left = w >= panelWidth ? 0 : (panelWidth - w) / 2;
    // Space left after the picture and the margin: 800 - 500 - 30 = 270 puts the top at 135. With
    // 30 or less the picture sits at the top edge.
    const int room = panelHeight - h - Margin;
    const int top = room <= Margin ? 0 : int(std::nearbyint(room / 2.0));
    Image1->setGeometry(left, top, w, h);
}

void TShowPictureForm::FormShow()
{
    ForceForegroundFocus(this);
    FitPicture();
}

void TShowPictureForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Only the overlay follows a resize; the picture keeps its size and place until FitPicture
    // runs again.
    Label1->setGeometry(Panel2->rect());
}

bool TShowPictureForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Label1)
        return QDialog::eventFilter(watched, event);
    // Read this pointer only in the mouse cases below; for other event types it does not point to
    // a QMouseEvent.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Both the mouse and the picture position are recorded, as the move handler needs their
        // difference.
        if (mouse->button() == Qt::LeftButton && Image1->geometry().contains(mouse->position().toPoint())) {
            dragging_ = true;
            pressMouse_ = mouse->position().toPoint();
            pressImage_ = Image1->pos();
        }
        return true;
    case QEvent::MouseMove: {
        const QPoint at = mouse->position().toPoint();
        // Off the picture a drag pauses but does not end: dragging_ stays set until a button is
        // released.
        if (!Image1->geometry().contains(at)) {
            Label1->setCursor(Qt::ArrowCursor);
            return true;
        }
        Label1->setCursor(Qt::OpenHandCursor);
        // The picture keeps its offset from the pointer. Pressed at (300,200) with the picture at
        // (100,50), a pointer at (320,230) moves it to (120,80).
        if (dragging_)
            Image1->move(at + pressImage_ - pressMouse_);
        return true;
    }
    case QEvent::MouseButtonRelease:
        dragging_ = false;
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void ShowPictureFile(const QString& caption, const QString& filePath, const QString& title)
{
    TShowPictureForm viewer;
    viewer.setWindowTitle(caption);
    // Loading comes before exec so that FormShow has a size to fit. An unsupported extension
    // answers true, so the viewer then opens without a picture.
    if (!viewer.LoadPicture(filePath, title)) {
        ShowWarningBox(QStringLiteral("图片文件打开错误"));
        return;
    }
    ForceForegroundFocus(&viewer);
    viewer.setWindowState(Qt::WindowMaximized);
    viewer.exec();
}
