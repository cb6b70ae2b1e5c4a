// Named window messages: one type per name, posted to the main window with the sender's handle.
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/ui/WindowMessages.h"

namespace {

// Keeps the messages in order of arrival and still hands each event to QWidget. They are
// recognised by class, because their type numbers are given out at run time.
class Receiver : public QWidget {
public:
    QList<QPair<QEvent::Type, ui::WindowHandle>> received;

protected:
    bool event(QEvent* e) override
    {
        if (auto* message = dynamic_cast<ui::WindowMessageEvent*>(e))
            received.append({message->type(), message->handle()});
        return QWidget::event(e);
    }
};

// Asking again for a name must give the same type, since sender and receiver each look it up by
// name. Types start at QEvent::User, clear of Qt's own events.
TEST(WindowMessagesTest, OneTypePerNameAndDistinctTypesForDistinctNames)
{
    const QEvent::Type show = ui::registerWindowMessage("TZWShowFormMessage");
    EXPECT_EQ(ui::registerWindowMessage("TZWShowFormMessage"), show);
    EXPECT_NE(ui::registerWindowMessage("TZWHideFormMessage"), show);
    EXPECT_GE(int(show), int(QEvent::User));
}

TEST(WindowMessagesTest, PostedToTheMainWindowInOrderAndDroppedWithoutOne)
{
    // The main window is process-wide state, so it is cleared first and the test does not depend
    // on earlier ones.
    ui::setMainWindow(nullptr);
    QWidget child;
    EXPECT_FALSE(ui::postWindowMessage("TZWShowFormMessage", ui::handleOf(&child)));

    Receiver main;
    ui::setMainWindow(&main);
    EXPECT_TRUE(ui::postWindowMessage("TZWShowFormMessage", ui::handleOf(&child)));
    EXPECT_TRUE(ui::postWindowMessage("TZWCloseFormMessage", ui::handleOf(&child)));
    EXPECT_TRUE(main.received.isEmpty());  // posted, not sent
    // Posted messages wait in the event queue until this call delivers them.
    QCoreApplication::processEvents();
    ASSERT_EQ(main.received.size(), 2);
    EXPECT_EQ(main.received[0].first, ui::registerWindowMessage("TZWShowFormMessage"));
    EXPECT_EQ(main.received[1].first, ui::registerWindowMessage("TZWCloseFormMessage"));
    EXPECT_EQ(main.received[1].second, ui::handleOf(&child));
    // The receiver is a local object, so the setting is cleared before it goes out of scope.
    ui::setMainWindow(nullptr);
}

// A handle is a value that may outlive its window. Looking it up after the deletion gives null and
// not a stale pointer, and so does the handle 0.
TEST(WindowMessagesTest, AHandleFindsItsWindowOnlyWhileItLives)
{
    auto* window = new QWidget;
    const ui::WindowHandle handle = ui::handleOf(window);
    EXPECT_EQ(ui::windowOf(handle), window);
    delete window;
    EXPECT_EQ(ui::windowOf(handle), nullptr);
    EXPECT_EQ(ui::windowOf(0), nullptr);
}

}  // namespace
