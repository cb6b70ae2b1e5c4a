// Minimising a window and restoring it as the window system does: the state change to minimised
// with its spontaneous hide (and a spontaneous show, while minimised on some systems, on restore
// on others), then the state change back. Both events must come, so that a test standing on them
// cannot pass without them.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <gtest/gtest.h>

namespace test {

inline void minimiseAndRestore(QWidget& window)
{
    struct Counter : QObject {
        int hides = 0;
        int shows = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->spontaneous() && event->type() == QEvent::Hide)
                ++hides;
            if (event->spontaneous() && event->type() == QEvent::Show)
                ++shows;
            return false;
        }
    } counter;
    window.installEventFilter(&counter);
    window.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isMinimized());
    window.showNormal();
    QCoreApplication::processEvents();
    window.removeEventFilter(&counter);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    EXPECT_GE(counter.hides, 1) << "no spontaneous hide came";
    EXPECT_GE(counter.shows, 1) << "no spontaneous show came";
}

} // namespace test
