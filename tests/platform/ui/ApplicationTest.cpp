// The application object: exceptions stop at the event dispatch, fonts are substituted.
#include <QFontInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

#include "support/ScriptedDialogs.h"
#include "platform/db/Error.h"
#include "platform/ui/Application.h"

namespace {

// Raises whatever it is told to when it receives a user event.
class Thrower : public QObject {
public:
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
        ui::Application::setReporter([this](std::exception_ptr error) {
            reported << ui::Application::describe(error);
        });
    }
    void TearDown() override { ui::Application::setReporter({}); }

    QStringList reported;
};

TEST_F(GuiApplicationTest, NotifySwallowsAbortAndReportsEverythingElse)
{
    struct Case {
        const char* name;
        std::function<void()> raise;
        QStringList expected;
    };
    const Case cases[] = {
        {"silent abort", [] { db::abort(); }, {}},
        {"engine error", [] { throw db::Error(db::KeyViolation, "duplicate"); }, {"duplicate"}},
        {"standard exception", [] { throw std::runtime_error("broken"); }, {"broken"}},
        {"anything else", [] { throw 42; }, {"未知错误"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reported.clear();
        Thrower thrower;
        thrower.raise = c.raise;
        QEvent event(QEvent::User);
        EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents(&thrower);
        QStringList twice = c.expected + c.expected;
        EXPECT_EQ(reported, twice);
    }
}

TEST_F(GuiApplicationTest, ExceptionFromAClickedSlotReachesTheReporter)
{
    QPushButton button("保存");
    QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("save failed"); });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(reported, QStringList{"save failed"});
}

TEST_F(GuiApplicationTest, WithoutReporterTheTextIsShownInAnErrorBox)
{
    ui::Application::setReporter({});
    ScriptedDialogs dialogs;
    Thrower thrower;
    thrower.raise = [] { throw std::runtime_error("disk full"); };
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &event);
    thrower.raise = [] { db::abort(); };
    QCoreApplication::sendEvent(&thrower, &event);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.last().caption, "错误信息");
    EXPECT_EQ(dialogs.last().icon, ui::Dialogs::Icon::Error);
    EXPECT_EQ(dialogs.last().text, "disk full");
}

TEST_F(GuiApplicationTest, FailingReporterDoesNotUnwindIntoTheEventLoop)
{
    ui::Application::setReporter([](std::exception_ptr) { throw std::logic_error("reporter broke"); });
    Thrower thrower;
    thrower.raise = [] { throw std::runtime_error("first"); };
    QEvent event(QEvent::User);
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&thrower, &event));
}

TEST(GuiFontsTest, WindowsFacesResolveToTheInstalledFace)
{
    for (const char* face : {"宋体", "楷体_GB2312", "新細明體", "黑体"}) {
        EXPECT_EQ(QFont::substitute(face).compare("WenQuanYi Zen Hei", Qt::CaseInsensitive), 0) << face;
        EXPECT_EQ(QFontInfo(QFont(face, 9)).family(), "WenQuanYi Zen Hei") << face;
    }
}

} // namespace
