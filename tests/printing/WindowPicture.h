// Looking at a window as a user would: its picture, taken and read back from a folder of the
// test's own, shows more than a blank face, and every visible caption of it is whole.
#pragma once

#include <QImage>
#include <QString>

class QWidget;

// The window's picture as saved in a temporary folder and read back; fails the test when it
// cannot be written, is not the window's size or holds fewer than a few colours. With
// ZW_KEEP_PICTURES naming a folder the picture is also copied there as <name>.png.
QImage windowPicture(QWidget* window, const QString& name);
// Fails the test for every visible label, button, check box or radio button of the window
// whose text is wider than the control, or that sticks out of the control holding it.
void expectWholeCaptions(QWidget* window);
// Share of the picture's pixels inside the area that are dark (below half grey).
double darkShare(const QImage& picture, const QRect& area);
