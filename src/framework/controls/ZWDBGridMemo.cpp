// TFormMemo: the memo and picture viewer of the data grid.
#include "framework/controls/ZWDBGridMemo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/db/Field.h"

TZWDBImage::TZWDBImage(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    // Without an explicit minimum, a QLabel asks for at least its pixmap's size, and the window
    // could not be made smaller than the last scaled picture.
    setMinimumSize(1, 1);
    // Changes of the field's data and of the data set's active state both read the picture again.
    link_.OnDataChange = [this] { loadPicture(); };
    link_.OnActiveChange = [this] { loadPicture(); };
}

void TZWDBImage::SetDataSource(db::DataSource* source)
{
    link_.SetDataSource(source);
    loadPicture();
}

void TZWDBImage::SetDataField(const QString& fieldName)
{
    link_.SetFieldName(fieldName);
    loadPicture();
}

void TZWDBImage::loadPicture()
{
    // Cleared first so that an empty field doesn't go on showing the previous record's picture.
    picture_ = QImage();
    if (const db::Field* field = link_.Field(); field && !field->IsNull())
        picture_.loadFromData(field->AsBytes());
    showScaled();
}

void TZWDBImage::showScaled()
{
    if (picture_.isNull()) {
        clear();
        return;
    }
    // Scales from the unscaled picture each time, so repeated resizing loses no quality. A 400 by
    // 200 picture in a 100 by 100 label becomes 100 by 50.
    setPixmap(QPixmap::fromImage(picture_.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TZWDBImage::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    showScaled();
}

TFormMemo::TFormMemo(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), DBMemo1(new TZWDBMemo(this)), DBImage1(new TZWDBImage(this))
{
    setWindowTitle(QStringLiteral("Memofield"));
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    // The memo and the picture share one layout, and a hidden widget takes no space there, so
    // whichever is shown fills the window.
    DBImage1->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBMemo1);
    layout->addWidget(DBImage1);
    resize(461, 161);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
