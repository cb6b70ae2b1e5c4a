// The dialog service: the recording double, the real message box, filters.
#include <QAbstractItemView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/ScriptedDialogs.h"
#include "platform/ui/Dialogs.h"

namespace {

using Kind = ScriptedDialogs::Kind;
using Icon = ui::Dialogs::Icon;

// Answers are queued before the boxes are asked for, and only questions take one from the queue.
// The warning and the error leave it alone, so the queued "no" goes to the third call and the
// "yes" to the fourth.
TEST(DialogsTest, DoubleRecordsEachBoxAndAnswersInOrder)
{
    ScriptedDialogs dialogs;
    QWidget owner;
    dialogs.answerNo();
    dialogs.answerYes();
    ui::Dialogs::warning(&owner, "提示信息", "小心");
    ui::Dialogs::error(nullptr, "错误信息", "坏了");
    EXPECT_FALSE(ui::Dialogs::question(&owner, "提示信息", "删除 ?"));
    EXPECT_TRUE(ui::Dialogs::question(nullptr, "提示信息", "保存 ?"));

    const std::vector<ScriptedDialogs::Call>& calls = dialogs.calls();
    // Fatal on a wrong count, because the checks below index into the list.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, Kind::Warning);
    EXPECT_EQ(calls[0].icon, Icon::Warning);
    EXPECT_EQ(calls[0].caption, "提示信息");
    EXPECT_EQ(calls[0].text, "小心");
    EXPECT_EQ(calls[0].owner, &owner);
    EXPECT_EQ(calls[1].icon, Icon::Error);
    EXPECT_EQ(calls[1].owner, nullptr);
    EXPECT_EQ(calls[2].icon, Icon::Question);
    EXPECT_EQ(dialogs.texts(), QStringList({"小心", "坏了", "删除 ?", "保存 ?"}));
}

// The queue is shared by the dialog kinds, so path, path, colour and font must be queued in the
// order in which the dialogs are asked for. An empty path or font answer plays a cancelled dialog:
// the folder comes back as "" and the font without a value.
TEST(DialogsTest, DoubleAnswersCommonDialogs)
{
    ScriptedDialogs dialogs;
    dialogs.answerPath("/tmp/a.txt");
    dialogs.answerPath({});
    dialogs.answerColour(QColor(Qt::red));
    dialogs.answerFont(std::nullopt);
    EXPECT_EQ(ui::Dialogs::saveFileName(nullptr, "保存", "txt|*.txt", "/tmp"), "/tmp/a.txt");
    EXPECT_EQ(ui::Dialogs::folder(nullptr, "备份目录"), "");
    EXPECT_EQ(ui::Dialogs::colour(nullptr, "颜色", Qt::white), QColor(Qt::red));
    EXPECT_FALSE(ui::Dialogs::font(nullptr, "字体", QFont()).has_value());
    EXPECT_EQ(dialogs.calls()[0].kind, Kind::SaveFile);
    // The filter is recorded in the bar-separated form the caller passed, not in Qt's form. The
    // start folder of a file dialog is kept in the call's text.
    EXPECT_EQ(dialogs.calls()[0].filter, "txt|*.txt");
    EXPECT_EQ(dialogs.calls()[0].text, "/tmp");
    EXPECT_EQ(dialogs.calls()[1].kind, Kind::Folder);
}

// The macro expects exactly one failure with the given words, so a block must not cause a second
// one. That is why the double lives inside each block: what its destructor reports is counted too.
TEST(DialogsTest, DoubleFailsLoudlyWithoutTheAnswerNeeded)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            EXPECT_FALSE(ui::Dialogs::question(nullptr, "提示信息", "继续 ?"));
        },
        "no answer queued");
    // The file dialog finds a yes/no answer at the head of the queue and fails. The question after
    // it then uses up that answer; left in the queue, it would add a second failure when the
    // double is destroyed.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.answerYes();
            ui::Dialogs::openFileName(nullptr, "打开", "*.xls");
            ui::Dialogs::question(nullptr, "提示信息", "继续 ?");
        },
        "question dialog next in the queue");
    // Nothing takes the answer here, so the failure comes from the double's destructor at the
    // closing brace.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.answerYes();
        },
        "never asked for");
}

// Doubles nest like a stack: a new one takes over as the service, and its destruction puts back
// the one before it, down to the real service.
TEST(DialogsTest, DoubleIsInstalledOnlyWhileItLives)
{
    ui::Dialogs* real = &ui::Dialogs::service();
    {
        ScriptedDialogs outer;
        {
            ScriptedDialogs inner;
            EXPECT_EQ(&ui::Dialogs::service(), &inner);
        }
        EXPECT_EQ(&ui::Dialogs::service(), &outer);
    }
    EXPECT_EQ(&ui::Dialogs::service(), real);
}

// Drives the real box once it is shown: checks it, then presses the given key or button.
void answerRealBox(const std::function<void(QMessageBox*)>& act)
{
    // Must be called before the box is asked for, since that call blocks. The zero timer fires
    // once the box runs its own event loop. The function is captured by value because
    // answerRealBox has returned by then; locals that it refers to still exist, as their owner is
    // waiting in the blocking call.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(box);
    });
}

// Escape and closing the window have to count as "no", so a question that is dismissed never
// confirms a deletion.
TEST(DialogsTest, RealQuestionBoxIsTopmostAndAnswersYesOnlyForYes)
{
    struct Case {
        const char* name;
        std::function<void(QMessageBox*)> answer;
        bool expected;
    };
    const Case cases[] = {
        {"yes", [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }, true},
        {"no", [](QMessageBox* box) { box->button(QMessageBox::No)->click(); }, false},
        {"escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, false},
        {"closed", [](QMessageBox* box) { box->close(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case. If the timer callback never reached the box, topmost would stay
        // false and the check after the call would fail.
        bool topmost = false;
        QString caption;
        answerRealBox([&](QMessageBox* box) {
            topmost = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            caption = box->windowTitle();
            EXPECT_EQ(box->icon(), QMessageBox::Question);
            EXPECT_EQ(box->text(), "删除 ?");
            c.answer(box);
        });
        EXPECT_EQ(ui::Dialogs::question(nullptr, "提示信息", "删除 ?"), c.expected);
        EXPECT_TRUE(topmost);
        EXPECT_EQ(caption, "提示信息");
    }
}

// A message box takes its size from its text and not from its title, so a short text could cut the
// caption off. Both widths are measured while the box is shown, the caption's in the box's own
// font, and compared after it has closed.
TEST(DialogsTest, ARealBoxWithAShortTextIsWideEnoughForItsCaption)
{
    int width = 0;
    int captionWidth = 0;
    answerRealBox([&](QMessageBox* box) {
        width = box->width();
        captionWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
        box->button(QMessageBox::Ok)->click();
    });
    ui::Dialogs::warning(nullptr, "提示信息", "程序已经运行");
    EXPECT_GE(width, captionWidth + 150);
}

// Drives the real file dialog once it is shown.
void answerRealFileDialog(const std::function<void(QFileDialog*)>& act)
{
    // Works like answerRealBox, but closes the dialog itself, so act should only look at it and
    // the caller gets an empty name back. An ASSERT that fails inside act leaves act alone;
    // reject() still runs and the blocking call returns.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
        dialog->reject();
    });
}

// The working folder is moved to a temporary one, so a dialog that fell back on it would show a
// path other than home. The save case passes a bare file name, which names no folder and so must
// start at home as well.
TEST(DialogsTest, RealFolderDialogStartsAtHomeNeverInTheWorkingFolder)
{
    QTemporaryDir work;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(work.path());
    for (const auto& [kind, start, expected] :
         {std::tuple{"folder", QString(), QDir::homePath()}, {"save", QString("list.txt"), QDir::homePath()}}) {
        SCOPED_TRACE(kind);
        QString shown;
        answerRealFileDialog([&](QFileDialog* dialog) { shown = dialog->directory().absolutePath(); });
        if (QString(kind) == "folder")
            EXPECT_TRUE(ui::Dialogs::folder(nullptr, "选择目录", start).isEmpty());
        else
            EXPECT_TRUE(ui::Dialogs::saveFileName(nullptr, "保存", "txt|*.txt", start).isEmpty());
        EXPECT_EQ(shown, expected);
    }
    // The working folder belongs to the whole process, so it is put back for later tests, before
    // the temporary folder is removed at the end of the scope.
    QDir::setCurrent(previous);
}

// The file list speaks Chinese: a folder's kind, sizes in KB, dates in the program's format.
TEST(DialogsTest, RealFileDialogListsFilesInChinese)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkdir("sub");
    QFile file(folder.filePath("a.zwq"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 3000 bytes come to 3 KB whether divided by 1000 or by 1024 and rounded.
    file.write(QByteArray(3000, 'x'));
    // Closing writes the buffered bytes to disk; the size and the modification time are read after
    // this.
    file.close();
    const QString modified = QFileInfo(file).lastModified().toString("yyyy-MM-dd HH:mm");
    QStringList rows;
    answerRealFileDialog([&](QFileDialog* dialog) {
        auto* view = dialog->findChild<QTreeView*>("treeView");
        ASSERT_NE(view, nullptr);
        QAbstractItemModel* model = view->model();
        // The dialog's model fills in the background, so the rows are waited for. The wait runs
        // events inside this callback while the dialog stays open.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) == 2; }));
        for (int row = 0; row < 2; ++row) {
            QStringList cells;
            // A file's kind comes from the platform's type catalogue; a folder's is Qt's own.
            for (int column = 0; column < 4; ++column)
                if (column != 2 || model->index(row, 0, view->rootIndex()).data() == "sub")
                    cells << model->index(row, column, view->rootIndex()).data().toString();
            // The file's row leaves its kind out and has three cells, "a.zwq|3 KB|date". The
            // folder's row has four, with an empty size: "sub||文件夹|date".
            rows << cells.join('|');
        }
    });
    EXPECT_TRUE(ui::Dialogs::openFileName(nullptr, "打开", {}, folder.path()).isEmpty());
    // Sorted so that the comparison does not depend on the order in which the view lists folders
    // and files.
    rows.sort();
    const QString subModified = QFileInfo(folder.filePath("sub")).lastModified().toString("yyyy-MM-dd HH:mm");
    EXPECT_EQ(rows, (QStringList{"a.zwq|3 KB|" + modified, "sub||文件夹|" + subModified}))
        << rows.join(", ").toStdString();
}

// A window shown modally last (a progress window, a modal preview, both on top) blocks every
// other: a dialog asked for by a window behind it, or by no window, opens in front of it, owned
// by it and on top like it; a window it opened keeps its own dialogs.
TEST(DialogsTest, ADialogOpensInFrontOfTheWindowShownModallyLast)
{
    QWidget behind;
    behind.show();
    QWidget front(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    front.setWindowModality(Qt::ApplicationModal);
    front.show();
    // A child of the modal window is not blocked by it, so it can still own dialogs.
    QWidget opened(&front, Qt::Window);
    opened.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&front));
    struct Case {
        const char* name;
        std::function<void()> ask;
        QWidget* owner;
    };
    const Case cases[] = {
        {"box of a window behind", [&] { ui::Dialogs::warning(&behind, "提示信息", "不能读备份的文件"); }, &front},
        {"box of no window", [] { ui::Dialogs::error(nullptr, "错误信息", "失败"); }, &front},
        {"save dialog of no window", [] { ui::Dialogs::saveFileName(nullptr, {}, "Excel文件|*.xlsx", "a.xlsx"); }, &front},
        {"folder dialog of a window behind", [&] { ui::Dialogs::folder(&behind, "选择目录"); }, &front},
        {"box of a window it opened", [&] { ui::Dialogs::warning(&opened, "提示信息", "完成"); }, &opened},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Shows that the callback got as far as the dialog. Without it, a case whose dialog never
        // appeared would pass with no check made.
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            EXPECT_EQ(dialog->parentWidget(), c.owner);
            ASSERT_NE(dialog->windowHandle(), nullptr);
            // The widget parent alone is not enough: the window system stacks a dialog by the
            // transient parent of its native window, so both have to name the same owner.
            EXPECT_EQ(dialog->windowHandle()->transientParent(), c.owner->windowHandle());
            // This holds for the last case too, although the window opened from the front one does
            // not carry the flag itself.
            EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            EXPECT_TRUE(front.isVisible());
            // Ends the blocking call of this case, whether it is a box or a file dialog, so that
            // the loop can go on.
            dialog->reject();
        });
        c.ask();
        EXPECT_TRUE(seen);
    }
}

// Without a modal window a dialog of no window belongs to the active one.
TEST(DialogsTest, ADialogOfNoWindowBelongsToTheActiveWindow)
{
    QWidget active(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    active.show();
    active.activateWindow();
    // The owner is chosen by which window is active, and activation arrives as an event, so the
    // test waits for it before asking for the dialog.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&active));
    QWidget* owner = nullptr;
    bool topmost = false;
    answerRealFileDialog([&](QFileDialog* dialog) {
        owner = dialog->parentWidget();
        topmost = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
    ui::Dialogs::saveFileName(nullptr, {}, "Excel文件|*.xlsx", "a.xlsx");
    EXPECT_EQ(owner, &active);
    EXPECT_TRUE(topmost);
}

// The bar-separated list is read as pairs of name and patterns. "Excel文件|*.xls;*.xlsx" becomes
// "Excel文件 (*.xls *.xlsx)", with semicolons turned into spaces and ";;" put between pairs. Text
// without a bar is taken to be in Qt's form already and passes unchanged, as does an empty filter.
TEST(DialogsTest, WindowsFiltersBecomeQtFilters)
{
    struct Case {
        const char* filter;
        const char* expected;
    };
    const Case cases[] = {
        {"txt|*.txt", "txt (*.txt)"},
        {"Excel文件|*.xls;*.xlsx|所有文件|*.*", "Excel文件 (*.xls *.xlsx);;所有文件 (*.*)"},
        {"Images (*.png *.jpg)", "Images (*.png *.jpg)"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::Dialogs::qtFilter(c.filter), c.expected) << c.filter;
}

} // namespace
