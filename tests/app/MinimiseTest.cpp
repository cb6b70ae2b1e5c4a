// Small dialogs that set their controls up when shown, minimised and restored after the user
// changed one: the change stays, and the close box still closes the dialog as a cancel.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "ShellTestBase.h"
#include "archives/SetArchivesDatePromptFormUnit.h"
#include "archives/SetTitleNameFormUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/SetStatusFormUnit.h"
#include "support/Minimise.h"

using namespace Qt::StringLiterals;

namespace {

class MinimiseTest : public test::ShellDatabaseTest {};

// Selects what the edit holds and types over it.
void retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    test::typeText(edit, text);
}

TEST_F(MinimiseTest, ARestoredDialogKeepsWhatTheUserChanged)
{
    ArchiveDetailTitle = u"案卷明细"_s;
    ReminderDays = 30;
    const struct {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
        std::function<void(QDialog&)> change; // as the user does it, once the dialog is shown
        std::function<QString(QDialog&)> read;
        const char* changed;
    } cases[] = {
        {"detail title", [] { return std::make_unique<TSetTitleNameForm>(); },
         [](QDialog& d) { retype(static_cast<TSetTitleNameForm&>(d).ZWEdit1, u"卷内目录"_s); },
         [](QDialog& d) { return static_cast<TSetTitleNameForm&>(d).ZWEdit1->text(); },
         "卷内目录"},
        {"reminder days", [] { return std::make_unique<TSetArchivesDatePromptForm>(); },
         [](QDialog& d) { retype(static_cast<TSetArchivesDatePromptForm&>(d).ZWEdit1, u"45"_s); },
         [](QDialog& d) { return static_cast<TSetArchivesDatePromptForm&>(d).ZWEdit1->text(); },
         "45"},
        // The chooser proposes the other state; the user takes the present one back.
        {"status",
         [] {
             auto status = std::make_unique<TSetStatusForm>();
             status->ZWComboBox1->addItems({u"未审核"_s, u"已审核"_s});
             status->CurrentStatus = u"未审核"_s;
             return status;
         },
         [](QDialog& d) { QTest::keyClick(static_cast<TSetStatusForm&>(d).ZWComboBox1, Qt::Key_Up); },
         [](QDialog& d) { return static_cast<TSetStatusForm&>(d).ZWComboBox1->currentText(); },
         "未审核"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QDialog> dialog = c.make();
        dialog->show();
        c.change(*dialog);
        ASSERT_EQ(c.read(*dialog), QString::fromUtf8(c.changed));
        test::minimiseAndRestore(*dialog);
        EXPECT_EQ(c.read(*dialog), QString::fromUtf8(c.changed));
        dialog->close(); // the close box
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.texts().join(u","_s).toStdString();
}

} // namespace
