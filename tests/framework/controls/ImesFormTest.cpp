// The input-method chooser: the installed input methods and three empty entries with none
// chosen, OK and Close, and Escape closing without a choice.
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "framework/controls/ImesFormUnit.h"
#include "framework/data/ZWStateUnit.h"

namespace {

TEST(ImesFormTest, OffersTheInstalledInputMethodsAndEmptyEntries)
{
    qputenv("QT_IM_MODULE", "fcitx");
    TSelectImesForm form;
    qunsetenv("QT_IM_MODULE");
    EXPECT_EQ(form.windowTitle(), "输入法选择窗口");
    ASSERT_EQ(form.ZWComboBox1->count(), 4);
    EXPECT_EQ(form.ZWComboBox1->itemText(0), "fcitx");
    EXPECT_EQ(form.ZWComboBox1->itemText(3), "");
    EXPECT_EQ(form.ZWComboBox1->currentIndex(), -1) << "the current choice is not preselected";
    EXPECT_EQ(form.ZWComboBox1->NormalColor, EditColor);
    EXPECT_EQ(form.ZWComboBox1->ColorOnFocus, FocusColor);
}

TEST(ImesFormTest, OkChoosesAndCloseOrEscapeDoNot)
{
    const struct {
        const char* name;
        std::function<void(TSelectImesForm&)> act;
        int result;
    } cases[] = {
        {"ok", [](TSelectImesForm& f) { f.Button_ok->click(); }, QDialog::Accepted},
        {"close", [](TSelectImesForm& f) { f.Button_Close->click(); }, QDialog::Rejected},
        // Escape never confirms the choice it would store.
        {"escape", [](TSelectImesForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }, QDialog::Rejected},
    };
    for (const auto& c : cases) {
        TSelectImesForm form;
        form.ZWComboBox1->setCurrentIndex(form.ZWComboBox1->count() - 1);
        QTimer::singleShot(0, &form, [&] { c.act(form); });
        EXPECT_EQ(form.exec(), c.result) << c.name;
        EXPECT_EQ(form.ZWComboBox1->currentText(), "") << c.name;
    }
}

} // namespace
