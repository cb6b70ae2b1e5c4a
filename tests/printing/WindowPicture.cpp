/*
 * Checks for tests that look at a finished window. One grabs the window through a PNG file and
 * counts colours to tell a drawn face from a blank one, one compares the captions with the room
 * their controls have, and one measures how dark a part of a picture is. The first two report
 * through EXPECT, so the test goes on after a failure.
 */
#include "WindowPicture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

QImage windowPicture(QWidget* window, const QString& name)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    const QImage picture(path);
    // A grab has device pixels, so on a screen with ratio 2 it is twice the window's size.
    EXPECT_EQ(picture.size(), window->size() * window->devicePixelRatio()) << name.toStdString();
    QSet<QRgb> colours;
    // Looks at every third pixel and stops at the eighth colour, which keeps large windows quick.
    for (int y = 0; y < picture.height() && colours.size() < 8; y += 3)
        for (int x = 0; x < picture.width() && colours.size() < 8; x += 3)
            colours.insert(picture.pixel(x, y));
    EXPECT_GE(colours.size(), 8) << name.toStdString() << " looks blank";
    if (const QString keep = qEnvironmentVariable("ZW_KEEP_PICTURES"); !keep.isEmpty() && QDir(keep).exists()) {
        const QString kept = QDir(keep).filePath(name + QStringLiteral(".png"));
        // QFile::copy does not overwrite, so an earlier picture has to go first.
        QFile::remove(kept);
        QFile::copy(path, kept);
    }
    return picture;
}

void expectWholeCaptions(QWidget* window)
{
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // Asks about visibility relative to the window, so it also works while the window itself
        // is not shown.
        if (!control->isVisibleTo(window))
            continue;
        QString text;
        int needed = 0;
        if (auto* label = qobject_cast<QLabel*>(control); label && !label->wordWrap() && label->pixmap().isNull()) {
            text = label->text();
            // Labels that wrap or show a picture are left out, as one line's width says nothing
            // about them.
            needed = label->fontMetrics().horizontalAdvance(text);
        } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
            text = box->text();
            needed = box->sizeHint().width();
        } else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
            text = radio->text();
            needed = radio->sizeHint().width();
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            // Must come after check boxes and radio buttons, which are QAbstractButtons too but
            // need room for their mark.
            text = button->text();
            needed = button->fontMetrics().horizontalAdvance(text) + 4; // the frame
        }
        if (text.isEmpty())
            continue;
        EXPECT_LE(needed, control->width()) << "cut caption: " << text.toStdString();
        if (QWidget* holder = control->parentWidget()) {
            EXPECT_TRUE(holder->rect().contains(control->geometry())) << "outside its holder: " << text.toStdString();
        }
    }
}

double darkShare(const QImage& picture, const QRect& area)
{
    // Clipped to the picture, so no pixel outside is read; if nothing is left the share is 0 and
    // there is no division by zero.
    const QRect inside = area & picture.rect();
    qint64 dark = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            dark += qGray(picture.pixel(x, y)) < 128;
    return inside.isEmpty() ? 0 : double(dark) / (double(inside.width()) * inside.height());
}
