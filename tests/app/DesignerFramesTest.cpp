// The frames of the six layout designers and their slot dialogs, each dialog opened by a slot
// button of its real designer: the title-bar boxes each design gives, and the dialogs that set
// caption, choice and mode side by side under their labels with a choice list that drops down
// as the user types; and the designers' slot buttons, which take no focus and show the hand.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "ShellTestBase.h"
#include "archives/SetArchiveDetailFieldFormUnit.h"
#include "archives/SetArchiveFieldFormUnit.h"
#include "employees/SetEmployeeFieldFormUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "records/designers/SlotDialogForm.h"
#include "scores/SetStudentsSubjectFieldFormUnit.h"
#include "students/SetStudentsEmployeeFieldFormUnit.h"
#include "students/SetStudentsFieldFormUnit.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

class DesignerFramesTest : public test::ShellDatabaseTest {};

template <typename Designer>
std::unique_ptr<records::LayoutDesignerForm> make()
{
    return std::make_unique<Designer>();
}

bool minimisable(const QWidget& window)
{
    return window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint) &&
           !window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
}

// Labels over their inputs, three side by side, 100 wide; the check boxes under them, above
// the buttons.
void expectOneRow(records::SlotDialogForm& dialog)
{
    EXPECT_EQ(dialog.size(), QSize(369, 149));
    const char* labels[] = {"Label1", "Label2", "Label3"};
    const char* texts[] = {"字段名称", "字段选择", "输入方式选择"};
    QWidget* inputs[] = {dialog.ZWEdit1, dialog.ZWComboBox1, dialog.ZWComboBox2};
    const int lefts[] = {34, 135, 236};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(texts[i]);
        const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(labels[i]));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(texts[i]));
        EXPECT_EQ(inputs[i]->geometry(), QRect(lefts[i], 32, 100, 20));
        EXPECT_EQ(label->x(), inputs[i]->x());
        EXPECT_LE(label->geometry().bottom(), inputs[i]->y());
        EXPECT_GE(label->y(), 0);
    }
    EXPECT_EQ(dialog.CheckBox1->pos(), QPoint(34, 56));
    for (QCheckBox* box : {dialog.CheckBox1, dialog.CheckBox2}) {
        EXPECT_GE(box->y(), dialog.ZWEdit1->geometry().bottom());
        EXPECT_LT(box->geometry().bottom(), dialog.Button_ok->y());
        EXPECT_LE(box->geometry().right(), dialog.width());
    }
    EXPECT_FALSE(dialog.CheckBox1->geometry().intersects(dialog.CheckBox2->geometry()));
    EXPECT_EQ(dialog.Button_ok->geometry(), QRect(107, 110, 75, 25));
    EXPECT_EQ(dialog.Button_Close->geometry(), QRect(187, 110, 75, 25));
}

// Typing into the choice list drops down the choices beginning with what was typed; the
// typing stays in the box, and a choice taken from the list fills it.
void expectDropDownWhileTyping(records::SlotDialogForm& dialog)
{
    QLineEdit* typed = dialog.ZWComboBox1->lineEdit();
    ASSERT_NE(typed, nullptr);
    dialog.activateWindow();
    typed->setFocus();
    QTest::keyClicks(typed, u"1"_s);
    QCompleter* completer = dialog.ZWComboBox1->completer();
    ASSERT_NE(completer, nullptr);
    QAbstractItemView* list = completer->popup();
    QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), 5000);
    EXPECT_EQ(typed->text(), u"1"_s);
    ASSERT_GT(list->model()->rowCount(), 0);
    for (int row = 0; row < list->model()->rowCount(); ++row)
        EXPECT_TRUE(list->model()->index(row, 0).data().toString().startsWith(u'1'));
    const QString first = list->model()->index(0, 0).data().toString();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!list->isVisible(), 5000);
    EXPECT_EQ(dialog.ZWComboBox1->currentText(), first);
    EXPECT_TRUE(dialog.isVisible()) << "the choice closes the list, not the dialog";
}

TEST_F(DesignerFramesTest, EveryDesignerAndSlotDialogHasTheFrameOfItsDesign)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<records::LayoutDesignerForm>()> open;
        bool minimiseBox; // the designer and its slot dialog alike
        bool oneRow;
    } cases[] = {
        {"archive", &make<TSetArchiveFieldForm>, false, false},
        {"archive detail", &make<TSetArchiveDetailFieldForm>, false, true},
        {"student", &make<TSetStudentsFieldForm>, true, true},
        {"teaching teacher", &make<TSetStudentsEmployeeFieldForm>, true, true},
        {"score", &make<TSetStudentsSubjectFieldForm>, true, true},
        {"employee", &make<TSetEmployeeFieldForm>, true, true},
    };
    QDir().mkpath(ZW_SCREENSHOT_DIR);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<records::LayoutDesignerForm> designer = c.open();
        designer->SchoolYear = u"001"_s;
        designer->show();
        EXPECT_EQ(minimisable(*designer), c.minimiseBox);
        bool shown = false;
        test::whenShown<records::SlotDialogForm>([&](records::SlotDialogForm* dialog) {
            shown = true;
            EXPECT_EQ(minimisable(*dialog), c.minimiseBox);
            if (c.oneRow) {
                expectOneRow(*dialog);
                expectDropDownWhileTyping(*dialog);
                dialog->grab().save(QString(ZW_SCREENSHOT_DIR) + u"/slot_dialog_"_s + QString::fromUtf8(c.name) +
                                    u".png"_s);
            }
            dialog->Button_Close->click();
        });
        QTest::mouseClick(designer->SpeedButtons[4], Qt::LeftButton);
        EXPECT_TRUE(shown);
        designer->Button_Close->click();
    }
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.texts().join(u","_s).toStdString();
}

// The slot buttons are speed buttons: the keyboard never lands on one, and the pointer over one
// is the hand.
TEST_F(DesignerFramesTest, SlotButtonsTakeNoFocusAndShowTheHand)
{
    for (auto* open : {&make<TSetArchiveFieldForm>, &make<TSetArchiveDetailFieldForm>, &make<TSetStudentsFieldForm>,
                       &make<TSetStudentsEmployeeFieldForm>, &make<TSetStudentsSubjectFieldForm>,
                       &make<TSetEmployeeFieldForm>}) {
        const std::unique_ptr<records::LayoutDesignerForm> designer = open();
        SCOPED_TRACE(designer->windowTitle().toStdString());
        designer->show();
        ASSERT_FALSE(designer->SpeedButtons.empty());
        for (const QToolButton* button : designer->SpeedButtons) {
            EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << button->objectName().toStdString();
            EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor) << button->objectName().toStdString();
        }
    }
}

} // namespace
