// The application object and the catch boundary: exceptions stop at the event dispatch and at a
// guarded handler's call; fonts are substituted.
#include <QComboBox>
#include <QFontInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

#include "support/ScriptedDialogs.h"
#include "platform/db/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/Guarded.h"

namespace {

// Raises whatever it is told to when it receives a user event.
class Thrower : public QObject {
public:
    // Must be set before a user event arrives, since calling an empty std::function raises an
    // exception of its own.
    std::function<void()> raise;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            raise();
        return QObject::event(event);
    }
};

class GuiApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reporter belongs to the application, not to this fixture, and captures this.
        // TearDown has to remove it, or a later exception would write into a destroyed test
        // object.
        ui::Application::setReporter([this](std::exception_ptr error) {
            reported << ui::Application::describe(error);
        });
    }
    void TearDown() override { ui::Application::setReporter({}); }

    QStringList reported;
};

// Every kind of exception a handler may raise, and what the reporter hears of it.
struct RaiseCase {
    const char* name;
    std::function<void()> raise;
    QStringList expected;
};
// The abort has an empty list because it is meant to end an action without a message. The thrown
// int has no text to offer, so a fixed one stands in for it.
const RaiseCase RaiseCases[] = {
    {"silent abort", [] { db::abort(); }, {}},
    {"engine error", [] { throw db::Error(db::KeyViolation, "duplicate"); }, {"duplicate"}},
    {"standard exception", [] { throw std::runtime_error("broken"); }, {"broken"}},
    {"anything else", [] { throw 42; }, {"未知错误"}},
};

TEST_F(GuiApplicationTest, NotifySwallowsAbortAndReportsEverythingElse)
{
    for (const RaiseCase& c : RaiseCases) {
        SCOPED_TRACE(c.name);
        reported.clear();
        Thrower thrower;
        thrower.raise = c.raise;
        QEvent event(QEvent::User);
        // sendEvent returns false because the exception cut the handling short before the event
        // was accepted as handled.
        EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
        // The same exception is raised again through the event queue. A posted event must be on
        // the heap, as Qt deletes it after delivery, unlike the one on the stack above.
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents(&thrower);
        // One report for the direct and one for the posted event; for the abort this is still an
        // empty list.
        QStringList twice = c.expected + c.expected;
        EXPECT_EQ(reported, twice);
    }
}

TEST_F(GuiApplicationTest, ExceptionFromAClickedSlotReachesTheReporter)
{
    QPushButton button("保存");
    QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("save failed"); });
    button.show();
    // A real mouse event, so the exception travels from the slot through the button's own event
    // handling before it is stopped.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(reported, QStringList{"save failed"});
}

TEST_F(GuiApplicationTest, WithoutReporterTheTextIsShownInAnErrorBox)
{
    // Takes away the reporter that SetUp installed, so that the fallback with the dialog is
    // reached.
    ui::Application::setReporter({});
    ScriptedDialogs dialogs;
    Thrower thrower;
    thrower.raise = [] { throw std::runtime_error("disk full"); };
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &event);
    // Sent before the calls are counted: the count of 1 below also shows that an abort opens no
    // box.
    thrower.raise = [] { db::abort(); };
    QCoreApplication::sendEvent(&thrower, &event);
    // Fatal, because last needs a recorded call.
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.last().caption, "错误信息");
    EXPECT_EQ(dialogs.last().icon, ui::Dialogs::Icon::Error);
    EXPECT_EQ(dialogs.last().text, "disk full");

    // An engine error is told in the user's words, never its English text or SQL.
    thrower.raise = [] {
        throw db::Error(db::InvalidSql, "no such table: T", "SELECT * FROM T");
    };
    QCoreApplication::sendEvent(&thrower, &event);
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.last().text, "数据库操作错误");
}

TEST_F(GuiApplicationTest, FailingReporterDoesNotUnwindIntoTheEventLoop)
{
    // The reporter runs while an exception is already being dealt with. A second one from it must
    // be stopped as well, or it would leave sendEvent and unwind through Qt's event code.
    ui::Application::setReporter([](std::exception_ptr) { throw std::logic_error("reporter broke"); });
    Thrower thrower;
    thrower.raise = [] { throw std::runtime_error("first"); };
    QEvent event(QEvent::User);
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&thrower, &event));
}

TEST_F(GuiApplicationTest, WhatAGuardedHandlerRaisesReachesTheReporterAndTheEmitterCarriesOn)
{
    for (const RaiseCase& c : RaiseCases) {
        SCOPED_TRACE(c.name);
        reported.clear();
        QPushButton button;
        QObject receiver;
        int later = 0;
        // Connected before the counting slot, and slots run in the order of their connection. If
        // the exception escaped from here, the second slot would not be called.
        ui::connectGuarded(&button, &QPushButton::clicked, &receiver, c.raise);
        QObject::connect(&button, &QPushButton::clicked, &receiver, [&later] { ++later; });
        // Emitted outside any event: only the boundary stands between the handler and the test.
        EXPECT_NO_THROW(button.click());
        EXPECT_EQ(reported, c.expected);
        EXPECT_EQ(later, 1) << "the signal's next receiver still runs";
        // The guarded handler raises a second time. Only the counter is checked now, which shows
        // that the first exception did not cost the receivers their connections.
        button.click();
        EXPECT_EQ(later, 2) << "the connection stays";
    }
}

TEST_F(GuiApplicationTest, AGuardedHandlerTakesTheSignalsLeadingArgumentsOrNone)
{
    QComboBox box;
    // Filling the empty box already makes its first entry current. The handlers are connected
    // afterwards, so this change to index 0 is not heard.
    box.addItems({"甲", "乙"});
    QObject receiver;
    QStringList heard;
    ui::connectGuarded(&box, &QComboBox::currentIndexChanged, &receiver, [&](int index) {
        heard << QString::number(index);
        // Raised after the index is noted, so heard shows that the handler ran and the "none"
        // after it shows that the next one still did.
        if (index == 0)
            throw std::runtime_error("back to the first");
    });
    ui::connectGuarded(&box, &QComboBox::currentIndexChanged, &receiver, [&] { heard << "none"; });
    box.setCurrentIndex(1);
    box.setCurrentIndex(0);
    EXPECT_EQ(heard, (QStringList{"1", "none", "0", "none"}));
    EXPECT_EQ(reported, QStringList{"back to the first"});
}

// A receiver whose slot is a member function.
class Saver : public QObject {
public:
    void save(bool checked)
    {
        // Stored before the throw, so the test can check the argument even though the call ends in
        // an exception.
        checkedSeen = checked;
        throw db::Error(db::KeyViolation, "not saved");
    }
    bool checkedSeen = false;
};

TEST_F(GuiApplicationTest, AGuardedMemberFunctionOfTheContextGetsTheArguments)
{
    QPushButton button;
    // A checkable button turns checked on its first click and sends true. A plain one would send
    // false, which could not be told from the initial value of checkedSeen.
    button.setCheckable(true);
    Saver saver;
    ui::connectGuarded(&button, &QPushButton::clicked, &saver, &Saver::save);
    button.click();
    EXPECT_TRUE(saver.checkedSeen);
    EXPECT_EQ(reported, QStringList{"not saved"});
}

TEST(GuiFontsTest, WindowsFacesResolveToTheInstalledFace)
{
    for (const char* face : {"宋体", "楷体_GB2312", "新細明體", "黑体"}) {
        // Checks the entry in Qt's substitution table, ignoring case.
        EXPECT_EQ(QFont::substitute(face).compare("WenQuanYi Zen Hei", Qt::CaseInsensitive), 0) << face;
        // QFontInfo describes the font really chosen for drawing, so this check also needs the
        // substitute to be installed on the machine, not just entered in the table.
        EXPECT_EQ(QFontInfo(QFont(face, 9)).family(), "WenQuanYi Zen Hei") << face;
    }
}

} // namespace
