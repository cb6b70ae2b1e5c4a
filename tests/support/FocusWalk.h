// Walking a window's controls with Tab and back with Shift+Tab, as a user does: each key must
// move the focus exactly one control along the given order.
#pragma once

#include <QApplication>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <vector>

namespace test {

inline void expectTabWalk(const std::vector<QWidget*>& order)
{
    ASSERT_FALSE(order.empty());
    order.front()->setFocus();
    for (size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "Tab " << i;
    }
    for (size_t i = order.size() - 1; i > 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), order[i - 1]) << "Shift+Tab " << i;
    }
}

} // namespace test
