// The edit controls driven through real key presses: the key filters per edit type, byte
// limits, focus colours, the button edit, direct input, binding to a field, the data
// source's look with real controls, and the input-method memory.
#include <QApplication>
#include <QDialog>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWLEditUnit.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "platform/db/Statement.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Tag.h"
#include "support/ScratchDatabase.h"
#include "support/ScriptedDialogs.h"

namespace {

// A shown, active window whose children can take the focus.
class Window : public QWidget {
public:
    // Qt gives keyboard focus only to widgets of the active window, so the window is shown and
    // activated before a test adds controls.
    Window()
    {
        resize(400, 300);
        show();
        QApplication::setActiveWindow(this);
        activateWindow();
    }
    template <typename T>
    T* add(const QString& name)
    {
        auto* control = new T(this);
        control->setObjectName(name);
        // The new control already counts among the children, so a first one lands at 10 + 30 * 1 =
        // 40. The steps of 30 keep controls of height 21 from covering each other.
        control->setGeometry(10, 10 + 30 * int(children().size()), 200, 21);
        control->show();
        return control;
    }
    void focus(QWidget* widget)
    {
        // A failed ASSERT leaves this helper but not the test calling it, so a control that
        // refuses the focus is reported here and the test goes on.
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(widget->hasFocus());
    }
};

// Types text that QTest cannot spell as keys (Chinese characters), one key event each.
void typeText(QWidget* widget, const QString& text)
{
    // One press per UTF-16 unit, without a release; the character travels as the event's text
    // while the key code stays unknown.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// First stands for TZWEdit and Label for TZWLComboEdit; the two filter etTime differently, which
// the cases below pin down.
enum class Family { First, Label };

// A case's name as a test name: what is not a letter or digit becomes "_".
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    // GoogleTest accepts letters, digits and underscores in such a name and wants it unique, so
    // two cases must differ in more than punctuation. The cast matters because isalnum is
    // undefined for negative char values.
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

// One run of the key filter: start is the text before typing, either selected as a whole or with
// the cursor at its end, and expected is the text after the last key.
struct KeyCase {
    const char* name;
    Family family;
    TEditTypes type;
    const char* start;
    bool selectAll;
    const char* typed;
    const char* expected;
};

// A refused key is dropped and the ones after it still count. Typing "-3" after "12-" loses the
// second minus and keeps the 3, giving "12-3"; "3,5." turns the comma into a point and then
// refuses the second separator, giving "3.5". A refused key over a full selection must leave the
// selected text alone, as with "ab" over "77".
const KeyCase keyCases[] = {
    {"integer digits and a minus anywhere", Family::First, etInteger, "", false, "12-", "12-"},
    {"integer second minus refused", Family::First, etInteger, "12-", false, "-3", "12-3"},
    {"integer letters and blanks refused", Family::First, etInteger, "", false, "1a b2", "12"},
    {"integer letters over the whole text refused", Family::First, etInteger, "77", true, "ab", "77"},
    {"decimal comma and stop give one separator", Family::First, etFloat, "", false, "3,5.", "3.5"},
    {"decimal stop then comma", Family::First, etFloat, "", false, "1.2,3", "1.23"},
    {"decimal second minus refused", Family::First, etFloat, "-1", false, "-2", "-12"},
    {"date with slashes", Family::First, etDate, "", false, "2024/05/06", "2024/05/06"},
    {"date with minus signs and no letters", Family::First, etDate, "", false, "2024-x05-y06", "2024-05-06"},
    {"date limit 10 on entry", Family::First, etDate, "", false, "2024-05-0612", "2024-05-06"},
    {"date ignores the selection", Family::First, etDate, "12", true, "a", "12"},
    {"integer refuses SQL characters", Family::First, etInteger, "", false, "1'#$%2", "12"},
    {"decimal refuses SQL characters", Family::First, etFloat, "", false, "1'#$%2", "12"},
    {"date refuses SQL characters", Family::First, etDate, "", false, "1'#$%2", "12"},
    {"text accepts every key", Family::First, etString, "", false, "a'#1-", "a'#1-"},
    {"time unfiltered in the first family", Family::First, etTime, "", false, "12:30ab", "12:30ab"},
    {"time filtered in the caption-label family", Family::Label, etTime, "", false, "12:30ab", "12:30"},
    {"caption-label integer", Family::Label, etInteger, "", false, "1x-2-", "1-2"},
    {"caption-label decimal", Family::Label, etFloat, "", false, "3,5.", "3.5"},
};

class KeyFilterTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyFilterTest, TypedKeysGiveText)
{
    const KeyCase& c = GetParam();
    Window window;
    TZWEdit* edit = c.family == Family::First ? static_cast<TZWEdit*>(window.add<TZWEdit>("ZWEdit1"))
                                              : window.add<TZWLComboEdit>("ZWLComboEdit1");
    // The type is set before the control is entered, because limits such as the 10 characters of a
    // date are put in place on entry.
    edit->EditType = c.type;
    edit->setText(c.start);
    window.focus(edit);
    // Selection and cursor are set after the focus, so whatever entering does to them has no part
    // in the result.
    if (c.selectAll)
        edit->selectAll();
    else
        edit->deselect(), edit->end(false);
    QTest::keyClicks(edit, c.typed);
    EXPECT_EQ(edit->text(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(EditTypes, KeyFilterTest, ::testing::ValuesIn(keyCases),
                         caseName<KeyCase>);

// ---- keys, pastes and drops judged by the text as it will stand

enum class Entry { Typed, Pasted, Dropped };
// Names the control under test: TZWEdit, TZWLComboEdit, or the edit part inside a TZWComboBox.
enum class Kind { Edit, CaptionLabel, ComboBox };

// A drop of the text at the edit's right end, as a drag from another window delivers it.
void drop(QWidget* edit, const QString& text)
{
    QMimeData mime;
    mime.setText(text);
    // Two pixels inside the right edge. The texts used are shorter than the control, so the drop
    // falls behind the last character.
    const QPoint at(edit->width() - 2, edit->height() / 2);
    // Qt announces a drag with enter and move events before the drop; all three are sent in that
    // order so the edit goes through the same steps as with a real drag.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &move);
    QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &dropped);
}

// One entry into a prepared text: selected is marked in start, then input arrives by key,
// clipboard or drop. An empty selected means no selection.
struct SelectionCase {
    const char* name;
    Kind kind;
    TEditTypes type;
    const char* start;
    const char* selected; // the part of start selected before the entry
    Entry entry;
    const char* input;
    const char* expected;
};

// The filter must judge the text that will stand after the entry. With ".5" marked in "12.5" a
// point is fine, because "12" has none left; with "5" marked in "1.25" it is refused and the 5
// stays. Pasting "x.7" over the 5 of "1.5" loses the letter and the second point, leaving "1.7". A
// drop inserts where it falls and does not replace a selection elsewhere: "3x" dropped behind the
// marked "1.2" gives "1.23".
const SelectionCase selectionCases[] = {
    {"a letter over the whole number", Kind::Edit, etInteger, "77", "77", Entry::Typed, "q", "77"},
    {"a digit over the whole number", Kind::Edit, etInteger, "77", "77", Entry::Typed, "5", "5"},
    {"a minus over the only minus", Kind::Edit, etInteger, "-7", "-", Entry::Typed, "-", "-7"},
    {"a minus beside a minus kept", Kind::Edit, etInteger, "-12", "2", Entry::Typed, "-", "-12"},
    {"a point over the separator", Kind::Edit, etFloat, "12.5", ".5", Entry::Typed, ".", "12."},
    {"a point beside a separator kept", Kind::Edit, etFloat, "1.25", "5", Entry::Typed, ".", "1.25"},
    {"a letter over a date", Kind::Edit, etDate, "2011-01-02", "2011", Entry::Typed, "x", "2011-01-02"},
    {"digits over a full date's day", Kind::Edit, etDate, "2011-01-02", "02", Entry::Typed, "03", "2011-01-03"},
    {"caption-label letter over the number", Kind::CaptionLabel, etInteger, "77", "77", Entry::Typed, "q", "77"},
    {"caption-label digit over the decimal", Kind::CaptionLabel, etFloat, "3.5", "3.5", Entry::Typed, "7", "7"},
    {"combo box letter over the number", Kind::ComboBox, etInteger, "77", "77", Entry::Typed, "q", "77"},
    {"combo box minus over the number", Kind::ComboBox, etFloat, "-1.5", "-1.5", Entry::Typed, "-", "-"},
    {"a letter pasted over the number", Kind::Edit, etInteger, "77", "77", Entry::Pasted, "q", "77"},
    {"a number pasted over the number", Kind::Edit, etInteger, "77", "77", Entry::Pasted, "-35", "-35"},
    {"a decimal pasted over the decimal", Kind::CaptionLabel, etFloat, "1.5", "1.5", Entry::Pasted, "2.25", "2.25"},
    {"a pasted point beside a separator kept", Kind::ComboBox, etFloat, "1.5", "5", Entry::Pasted, "x.7", "1.7"},
    {"a dropped letter", Kind::Edit, etInteger, "77", "", Entry::Dropped, "q", "77"},
    {"a dropped number where it falls", Kind::Edit, etInteger, "77", "", Entry::Dropped, "1a2", "7712"},
    {"a dropped minus beside a minus", Kind::CaptionLabel, etInteger, "-7", "", Entry::Dropped, "-8", "-78"},
    {"a dropped point beside a separator", Kind::ComboBox, etFloat, "1.2", "", Entry::Dropped, ".5", "1.25"},
    {"a drop beside a selection", Kind::Edit, etFloat, "1.2", "1.2", Entry::Dropped, "3x", "1.23"},
};

class SelectionEntryTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionEntryTest, TheSelectionIsReplacedBeforeTheFilterJudges)
{
    const SelectionCase& c = GetParam();
    Window window;
    // The control that holds the text and the one that takes the focus differ for a combo box,
    // hence two pointers.
    ZWLineEdit* edit = nullptr;
    QWidget* focused = nullptr;
    switch (c.kind) {
    case Kind::Edit:
    case Kind::CaptionLabel: {
        TZWEdit* plain = c.kind == Kind::Edit ? static_cast<TZWEdit*>(window.add<TZWEdit>("ZWEdit1"))
                                              : window.add<TZWLComboEdit>("ZWLComboEdit1");
        plain->EditType = c.type;
        edit = plain;
        focused = plain;
        break;
    }
    // The type is set on the box, which has to pass it on to the edit part; text, selection and
    // keys go to that part while the box gets the focus.
    case Kind::ComboBox: {
        auto* box = window.add<TZWComboBox>("ZWComboBox1");
        box->SetEditType(c.type);
        edit = box->Edit();
        focused = box;
        break;
    }
    }
    edit->setText(c.start);
    window.focus(focused);
    const QString start = c.start;
    const QString selected = c.selected;
    // The first occurrence is marked, so selected has to be found in start at the place meant:
    // "02" in "2011-01-02" is first found at position 8, the day.
    if (selected.isEmpty())
        edit->deselect();
    else
        edit->setSelection(int(start.indexOf(selected)), int(selected.size()));
    switch (c.entry) {
    case Entry::Typed:
        QTest::keyClicks(edit, c.input);
        break;
    case Entry::Pasted:
        // The clipboard is filled immediately before the paste, so a case does not depend on what
        // earlier ones left there.
        QApplication::clipboard()->setText(c.input);
        QTest::keySequence(edit, QKeySequence::Paste);
        break;
    case Entry::Dropped:
        drop(edit, c.input);
        break;
    }
    EXPECT_EQ(edit->text(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Entries, SelectionEntryTest, ::testing::ValuesIn(selectionCases),
                         caseName<SelectionCase>);

TEST(ZWEditTest, LimitsByTypeAndByGbkBytes)
{
    Window window;
    auto* integer = window.add<TZWEdit>("Integer");
    integer->EditType = etInteger;
    QChar seen;
    // The handler runs after the filter and gets the key by reference, so it also learns of
    // refused keys. The first minus is accepted; the second arrives as RejectedKey.
    integer->OnKeyPress = [&](QChar& key) { seen = key; };
    window.focus(integer);
    QTest::keyClicks(integer, "-");
    // Entering an integer edit without a limit of its own sets 11.
    EXPECT_EQ(integer->MaxLength(), 11);
    QTest::keyClicks(integer, "-");
    EXPECT_EQ(seen, RejectedKey) << "the handler sees the refused key as code 15";

    auto* decimal = window.add<TZWEdit>("Decimal");
    decimal->EditType = etFloat;
    window.focus(decimal);
    EXPECT_EQ(decimal->MaxLength(), 16);
    auto* narrow = window.add<TZWEdit>("Narrow");
    narrow->EditType = etFloat;
    // A decimal edit gets 16 when the form set nothing, but keeps a limit of its own, here 8.
    narrow->SetMaxLength(8);
    window.focus(narrow);
    EXPECT_EQ(narrow->MaxLength(), 8);
    auto* date = window.add<TZWEdit>("Date");
    date->EditType = etDate;
    // Dates are different: the form's 4 is replaced by 10 on entry, since a whole date has to fit.
    date->SetMaxLength(4);
    window.focus(date);
    EXPECT_EQ(date->MaxLength(), 10);

    // Chinese characters take two bytes; the limit refuses at a character boundary.
    auto* text = window.add<TZWEdit>("Text");
    text->SetMaxLength(5);
    window.focus(text);
    // The first two characters take 4 of the 5 bytes and the third would need 6, so it is refused
    // whole. The free byte then takes the "a", and the "b" no longer fits.
    typeText(text, QStringLiteral("中文字"));
    EXPECT_EQ(text->text(), QStringLiteral("中文"));
    QTest::keyClicks(text, "ab");
    EXPECT_EQ(text->text(), QStringLiteral("中文a"));

    // Paste goes through the same filter and limit.
    text->clear();
    QApplication::clipboard()->setText(QStringLiteral("ab中cd"));
    QTest::keySequence(text, QKeySequence::Paste);
    // 2 bytes for "ab", 2 for the Chinese character and 1 for "c" make 5, so the "d" is cut off.
    EXPECT_EQ(text->text(), QStringLiteral("ab中c"));
    integer->clear();
    integer->SetMaxLength(0);
    QApplication::clipboard()->setText(QStringLiteral("1a2-3-'4"));
    window.focus(integer);
    // Paste called as a method follows the same filter as the key: the letter, the quote and the
    // second minus fall out of "1a2-3-'4".
    integer->Paste();
    EXPECT_EQ(integer->text(), "12-34");
}

TEST(ZWEditTest, FocusColoursOnEnterAndRestoreOnExit)
{
    Window window;
    auto* edit = window.add<TZWEdit>("ZWEdit1");
    auto* other = window.add<TZWEdit>("ZWEdit2");
    auto* fixed = window.add<TZWEdit>("ZWEdit3");
    const QColor normal(10, 20, 30), focus(200, 210, 220);
    // The first colour is for rest, the second for focus. Leaving restores the first, so a colour
    // set in between does not last.
    edit->SetLookColors(normal, focus);
    window.focus(edit);
    EXPECT_EQ(edit->Color(), focus);
    edit->SetColor(Qt::red); // lost on exit
    window.focus(other);
    EXPECT_EQ(edit->Color(), normal);
    EXPECT_EQ(edit->NormalColor, normal);

    // With the switch off neither entering nor leaving touches the colour, and NormalColor keeps
    // the green that was put there and is never shown.
    fixed->FocusColorChange = false;
    fixed->SetColor(normal);
    fixed->NormalColor = Qt::green;
    window.focus(fixed);
    window.focus(other);
    EXPECT_EQ(fixed->Color(), normal);
    EXPECT_EQ(fixed->NormalColor, QColor(Qt::green));

    // Gaining the focus again without losing it (a message box's window coming back) must not
    // take the focus colour for the normal one.
    window.focus(edit);
    // A second FocusIn with no FocusOut before it; the edit is showing its focus colour at this
    // moment.
    QFocusEvent again(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(edit, &again);
    window.focus(other);
    EXPECT_EQ(edit->Color(), normal);
}

// The button and caption edits as a user sees them, the first one focused (saved as a PNG
// when ZW_EDIT_PNG names a file): typed text stops before the button and the caption.
TEST(ZWEditTest, TextStopsBeforeTheButtonAndTheCaption)
{
    Window window;
    auto* picked = window.add<TZWComboEdit>("ZWComboEdit1");
    picked->SetGlyphKind(gkEllipsis);
    auto* labelled = window.add<TZWLComboEdit>("ZWLComboEdit1");
    labelled->SetButtonCaption(QStringLiteral("元"));
    labelled->SetButtonWidth(24);
    // The caption is a real label tied to its edit as buddy, and its text doubles as the name that
    // screen readers announce.
    EXPECT_EQ(labelled->Label()->buddy(), labelled);
    EXPECT_EQ(labelled->accessibleName(), QStringLiteral("元"));
    // The text is wider than the controls, so it would run under the button or caption if the
    // margins were missing.
    for (TZWEdit* edit : std::initializer_list<TZWEdit*>{picked, labelled})
        edit->setText(QStringLiteral("一段很长很长的文字会停在右端之前 0123456789"));
    window.focus(picked);
    window.grab().save(qEnvironmentVariable("ZW_EDIT_PNG", "/dev/null"), "PNG");
    // The margin is the width of the button or caption plus 2, so the caption width of 24 set
    // above gives 26.
    EXPECT_EQ(picked->textMargins().right(), picked->ButtonWidth() + 2);
    EXPECT_EQ(labelled->textMargins().right(), 26);
    EXPECT_TRUE(picked->Button()->isVisible());
    // QRect::right() is the last pixel inside the rectangle, hence the + 1: the button ends flush
    // with its parent.
    EXPECT_EQ(picked->Button()->geometry().right() + 1, picked->Button()->parentWidget()->width());
}

TEST(ZWEditTest, ClickKeyFiresOnlyWithAButtonThere)
{
    Window window;
    auto* edit = window.add<TZWComboEdit>("ZWComboEdit1");
    int clicks = 0;
    edit->OnButtonClick = [&] { ++clicks; };
    window.focus(edit);
    // Alt+Down is the keyboard's way to the button. It must call the handler and leave no
    // character in the text.
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(edit->text(), "");

    // By default disabling also hides the button and its width reads 0, which gives the space back
    // to the text.
    edit->SetButtonEnabled(false);
    EXPECT_EQ(edit->ButtonWidth(), 0);
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(clicks, 1) << "a hidden button is not clicked";

    // A form's width 19 is lost when the button is disabled and enabled again.
    edit->SetButtonEnabled(true);
    edit->SetButtonWidth(19);
    EXPECT_EQ(edit->ButtonWidth(), 19);
    // Ten more than the whole edit: the call changes nothing instead of shortening the width to
    // what fits.
    edit->SetButtonWidth(edit->width() + 10);
    EXPECT_EQ(edit->ButtonWidth(), 19) << "a width not smaller than the client is ignored";
    edit->SetButtonEnabled(false);
    edit->SetButtonEnabled(true);
    EXPECT_EQ(edit->ButtonWidth(), 21);

    edit->SetGlyphKind(gkDropDown);
    // The drop-down glyph takes its width from the style's scroll bar, so it is not a fixed
    // number.
    EXPECT_EQ(edit->ButtonWidth(), edit->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, edit));
    // Setting an own icon switches the kind to gkCustom without a call to SetGlyphKind.
    edit->SetGlyph(QIcon(QPixmap(8, 8)));
    EXPECT_EQ(edit->GlyphKind(), gkCustom);
    edit->SetButtonEnabled(true);

    // Without ButtonVisible the disabled button stays in place, greyed.
    edit->ButtonVisible = false;
    edit->SetButtonEnabled(false);
    // Unlike the hidden button above, a disabled one that stays in place keeps its width.
    EXPECT_EQ(edit->ButtonWidth(), 21);
    EXPECT_FALSE(edit->Button()->isEnabled());

    // The caption-label family has no click key at all.
    auto* labelled = window.add<TZWLComboEdit>("ZWLComboEdit1");
    // Button and text area have separate colours; changing one must not spill over to the other.
    labelled->SetButtonColor(Qt::red);
    EXPECT_EQ(labelled->ButtonColor(), QColor(Qt::red));
    EXPECT_NE(labelled->Color(), QColor(Qt::red));
    window.focus(labelled);
    labelled->setText("x");
    // The text must be unchanged, and since no handler is set the key has nothing else to do.
    QTest::keyClick(labelled, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(labelled->text(), "x");
}

TEST(ZWEditTest, EnterAndEscapeReachTheFormsButtons)
{
    QDialog dialog;
    auto* edit = new TZWComboEdit(&dialog);
    auto* ok = new QPushButton("ok", &dialog);
    // Return typed into the edit is meant for the dialog's default button, so the edit must pass
    // the key on instead of using it up.
    ok->setDefault(true);
    int pressed = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++pressed; });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    edit->setFocus();
    edit->setText("x");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(edit->text(), "x");
    // An Escape that the edit lets through reaches QDialog, which closes as rejected.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ZWEditTest, NoDirectInputBlocksTypingPastingAndCutting)
{
    Window window;
    auto* edit = window.add<TZWComboEdit>("ZWComboEdit1");
    int clicks = 0;
    edit->OnButtonClick = [&] { ++clicks; };
    edit->setText("keep");
    // From here on the user can change the value through the button alone; setText by the program,
    // as in the line before, stays possible.
    edit->SetDirectInput(false);
    window.focus(edit);
    // Entering must not mark the text while direct input is off.
    EXPECT_FALSE(edit->hasSelectedText());
    QTest::keyClicks(edit, "abc");
    QApplication::clipboard()->setText("pasted");
    QTest::keySequence(edit, QKeySequence::Paste);
    // Selected so that cut and Backspace would have something to remove if they were let through.
    edit->selectAll();
    QTest::keySequence(edit, QKeySequence::Cut);
    QTest::keyClick(edit, Qt::Key_Backspace);
    drop(edit, "dropped");
    EXPECT_EQ(edit->text(), "keep");
    // The button still works, once by key and once by click, which makes 2.
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    edit->Button()->click();
    EXPECT_EQ(clicks, 2);

    edit->SetDirectInput(true);
    // The read-only flag is a second, separate lock: typing stays blocked although direct input is
    // allowed again.
    edit->SetReadOnlyFlag(true);
    edit->end(false);
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(edit->text(), "keep");
}

// ---- bound edits

class BoundEditTest : public ::testing::Test {
protected:
    // Opens one editable row before the tests bind controls, so a control shows the value of its
    // field as soon as it gets its source and field name.
    void SetUp() override
    {
        scratch.database().exec("CREATE TABLE ZE_ROW (ID VARCHAR(20), NAME VARCHAR(10), BORN DATE)");
        scratch.database().exec("INSERT INTO ZE_ROW VALUES ('A1', 'Ann', '2001-02-03')");
        set.SQL() = QStringList{"SELECT * FROM ZE_ROW"};
        set.SetRequestLive(true);
        set.Open();
        source.SetDataSet(&set);
    }
    // The order matters at the end of a test: the window and its bound controls are destroyed
    // first, then the source, the data set and last the database they depend on.
    test::ScratchDatabase scratch;
    ScriptedDialogs dialogs;
    db::DataSet set;
    db::DataSource source;
    Window window;
};

TEST_F(BoundEditTest, TypingStartsEditingUnlessReadOnly)
{
    auto* edit = window.add<TZWDBComboEdit>("ZWDBComboEdit1");
    edit->SetDataSource(&source);
    edit->SetDataField("ID");
    EXPECT_EQ(edit->text(), "A1");
    window.focus(edit);
    edit->end(false);
    // With read-only set, a key and a drop must both leave the text alone and must not put the
    // data set into edit state.
    edit->SetReadOnly(true);
    QTest::keyClicks(edit, "9");
    drop(edit, "9");
    EXPECT_EQ(set.State(), db::DataSetState::Browse);
    EXPECT_EQ(edit->text(), "A1");

    edit->SetReadOnly(false);
    // The first accepted key moves the data set from browse to edit without a call to Edit().
    QTest::keyClicks(edit, "9");
    EXPECT_EQ(set.State(), db::DataSetState::Edit);
    EXPECT_EQ(edit->text(), "A19");
    drop(edit, "8");
    EXPECT_EQ(edit->text(), "A198") << "a drop goes where typing goes";
    EXPECT_TRUE(edit->testAttribute(Qt::WA_InputMethodEnabled)) << "a text field keeps its input method";

    // Escape brings the field's value back and selects it.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "A1");
    EXPECT_EQ(edit->selectedText(), "A1");

    // Leaving writes the text into the record.
    QTest::keyClicks(edit, "B2");
    // "B2" replaced the selected text, and moving the focus to another control is what writes it
    // into the record.
    window.focus(window.add<TZWEdit>("Other"));
    EXPECT_EQ(set.FieldByName("ID")->AsString(), "B2");
}

TEST_F(BoundEditTest, LimitComesFromTheFieldAndIsClearedOnRebind)
{
    auto* edit = window.add<TZWDBEdit>("ZWDBEdit1");
    edit->SetDataSource(&source);
    edit->SetDataField("ID");
    // The limit is the declared length of the column, 20 for ID. Binding to NAME must replace it
    // with 10 instead of keeping the earlier one.
    EXPECT_EQ(edit->MaxLength(), 20);
    edit->SetDataField("NAME");
    EXPECT_EQ(edit->MaxLength(), 10);
    set.Edit();
    window.focus(edit);
    edit->selectAll();
    // Twelve letters are typed and the last two are refused.
    QTest::keyClicks(edit, "abcdefghijkl");
    EXPECT_EQ(edit->text(), "abcdefghij");

    // A limit set by the form itself is kept.
    auto* own = window.add<TZWDBEdit>("ZWDBEdit2");
    // Set before the binding, which must then not overwrite it with the 20 of the field.
    own->SetMaxLength(4);
    own->SetDataSource(&source);
    own->SetDataField("ID");
    EXPECT_EQ(own->MaxLength(), 4);
}

TEST_F(BoundEditTest, InvalidDateKeepsTheFocusWithoutAMessage)
{
    auto* date = window.add<TZWDBComboEdit>("ZWDBComboEdit1");
    date->EditType = etDate;
    date->SetDataSource(&source);
    date->SetDataField("BORN");
    auto* other = window.add<TZWEdit>("Other");
    window.focus(date);
    date->selectAll();
    // One character over the selected date is enough to start editing; the text is not a date at
    // this point, which is allowed while the focus stays.
    QTest::keyClicks(date, "2");
    EXPECT_EQ(set.State(), db::DataSetState::Edit);
    EXPECT_FALSE(date->testAttribute(Qt::WA_InputMethodEnabled)) << "editing leaves a date field without input method";
    date->selectAll();
    QTest::keyClicks(date, "2001-13-45");
    // Calls setFocus directly because window.focus asserts that the focus arrives, and here it has
    // to come back to the date.
    other->setFocus();
    EXPECT_TRUE(date->hasFocus());
    // The refused text stays, fully selected, so the user can type over it. The record keeps its
    // old date.
    EXPECT_EQ(date->selectedText(), "2001-13-45");
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_EQ(set.FieldByName("BORN")->AsString(), "2001-02-03");

    date->selectAll();
    QTest::keyClicks(date, "2001-12-24");
    // With a valid date the same move succeeds, so the asserting helper can be used again.
    window.focus(other);
    EXPECT_EQ(set.FieldByName("BORN")->AsDate(), QDate(2001, 12, 24));
}

TEST_F(BoundEditTest, ComboBoxShowsTheFieldAndFiltersItsEditPart)
{
    auto* combo = window.add<TZWDBComboBox>("ZWDBComboBox1");
    combo->addItems({"Ann", "Eve"});
    // The filter applies to typing; a value coming from the field is shown as it is, so "Ann"
    // appears in a box of type integer.
    combo->SetEditType(etInteger);
    combo->SetDataSource(&source);
    combo->SetDataField("NAME");
    EXPECT_EQ(combo->currentText(), "Ann");
    window.focus(combo);
    // Selected first, so that the digits replace "Ann"; the "x" is refused.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "1x2");
    EXPECT_EQ(combo->currentText(), "12");
    EXPECT_EQ(set.State(), db::DataSetState::Edit);
    // Leaving the box writes its text into the record, as with the plain edits.
    window.focus(window.add<TZWEdit>("Other"));
    EXPECT_EQ(set.FieldByName("NAME")->AsString(), "12");

    // Read-only: the data set stays in browse and the text stays.
    set.Cancel();
    combo->SetReadOnly(true);
    window.focus(combo);
    combo->lineEdit()->end(false);
    QTest::keyClicks(combo->lineEdit(), "3");
    EXPECT_EQ(set.State(), db::DataSetState::Browse);
    // Cancel threw the "12" away, so the box shows the stored name again and the typed 3 is
    // refused.
    EXPECT_EQ(combo->currentText(), "Ann");
}

TEST_F(BoundEditTest, LookupsShowTheListTextAndWriteTheChosenKey)
{
    scratch.database().exec("CREATE TABLE ZE_NAMES (CODE VARCHAR(10), TITLE VARCHAR(10))");
    scratch.database().exec("INSERT INTO ZE_NAMES VALUES ('Ann', '安'); INSERT INTO ZE_NAMES VALUES ('Eve', '伊')");
    db::DataSet names;
    // Sorted by the key, so index 0 is Ann and index 1 is Eve in both controls.
    names.SQL() = QStringList{"SELECT * FROM ZE_NAMES ORDER BY CODE"};
    names.Open();
    db::DataSource nameSource;
    nameSource.SetDataSet(&names);
    auto* combo = window.add<TZWDBLookupComboBox>("ZWDBLookupComboBox1");
    auto* list = window.add<TZWDBLookupListBox>("ZWDBLookupListBox1");
    for (auto* lookup : {&combo->Lookup, &list->Lookup}) {
        // The key is what NAME stores and the title is what the user sees: the stored "Ann"
        // appears as 安.
        lookup->SetKeyField("CODE");
        lookup->SetListField("TITLE");
        lookup->SetListSource(&nameSource);
    }
    combo->SetDataSource(&source);
    combo->SetDataField("NAME");
    list->SetDataSource(&source);
    list->SetDataField("NAME");
    EXPECT_EQ(combo->currentText(), QStringLiteral("安"));
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("安"));

    // Read-only: a choice is taken back.
    combo->SetReadOnly(true);
    combo->setCurrentIndex(1);
    // Qt sends activated for a user's choice but not for setCurrentIndex, so the test sends it
    // itself to stand in for the user.
    emit combo->activated(1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("安"));
    EXPECT_EQ(set.State(), db::DataSetState::Browse);

    combo->SetReadOnly(false);
    window.focus(combo);
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    EXPECT_EQ(set.State(), db::DataSetState::Edit);
    // The choice put the data set into edit state; leaving the box writes the key "Eve" and not
    // the title shown.
    window.focus(list);
    EXPECT_EQ(set.FieldByName("NAME")->AsString(), "Eve");
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("伊")) << "the list box follows the field";

    // The same the other way round: a row chosen in the list box is written when the focus leaves
    // it.
    list->setCurrentRow(0);
    window.focus(combo);
    EXPECT_EQ(set.FieldByName("NAME")->AsString(), "Ann");
}

TEST_F(BoundEditTest, UnboundWhenTheDataSourceGoes)
{
    auto* edit = window.add<TZWDBEdit>("ZWDBEdit1");
    // On the heap so that it can be deleted while the edit is still alive.
    auto* gone = new db::DataSource;
    gone->SetDataSet(&set);
    edit->SetDataSource(gone);
    edit->SetDataField("ID");
    delete gone;
    // Both ways to the data must read as null after the deletion, otherwise the next key would go
    // through a dead source.
    EXPECT_EQ(edit->DataSource(), nullptr);
    EXPECT_EQ(edit->BoundDataSet(), nullptr);
}

// The data source switching real controls and buttons by state and rights.
TEST_F(BoundEditTest, DataSourceSwitchesRealControlsAndButtons)
{
    TZWDataSource zwSource(&window);
    zwSource.SetDataSet(&set);
    zwSource.ActiveColor = true;
    auto* edit = window.add<TZWDBEdit>("ZWDBEdit1");
    auto* picked = window.add<TZWDBComboEdit>("ZWDBComboEdit1");
    auto* labelled = window.add<TZWLDBComboEdit>("ZWLDBComboEdit1");
    auto* fixed = window.add<TZWDBEdit>("ZWDBEdit2");
    // Tag 2 keeps this edit read-only in both states, in contrast to the first edit, which is
    // bound to the same field.
    ui::setTag(fixed, 2);
    for (auto* bound : std::initializer_list<ZWFieldControl*>{edit, picked, labelled, fixed})
        (void)bound;
    edit->SetDataSource(&zwSource);
    edit->SetDataField("ID");
    picked->SetDataSource(&zwSource);
    picked->SetDataField("NAME");
    labelled->SetDataSource(&zwSource);
    labelled->SetDataField("BORN");
    fixed->SetDataSource(&zwSource);
    fixed->SetDataField("ID");
    auto* add = new QPushButton("add", &window);
    auto* save = new QPushButton("save", &window);
    auto* del = new QPushButton("delete", &window);
    zwSource.Button_Add = add;
    zwSource.Button_Save = save;
    zwSource.Button_Delete = del;
    // Takes the right to delete away, so that button stays disabled whatever the state is.
    zwSource.RightDelete = false;
    // Hooked after the controls are bound and the buttons assigned. The first row below is checked
    // without a state change in between, so hooking must already bring everything into line with
    // the browse state.
    zwSource.HookStateChange();

    const struct {
        bool editing;
        bool editReadOnly, buttonEnabled, addEnabled, saveEnabled;
        QColor colour;
    } states[] = {
        {false, true, false, true, false, zwSource.BrowseColor},
        {true, false, true, false, true, zwSource.EditColor},
    };
    // The order of the rows matters: browsing is checked first, and the second row starts the edit
    // and does not return.
    for (const auto& s : states) {
        if (s.editing)
            set.Edit();
        EXPECT_EQ(edit->ReadOnly(), s.editReadOnly);
        EXPECT_EQ(labelled->ReadOnly(), s.editReadOnly);
        EXPECT_TRUE(fixed->ReadOnly());
        EXPECT_EQ(picked->ButtonEnabled(), s.buttonEnabled);
        EXPECT_EQ(edit->Color(), s.colour);
        EXPECT_EQ(add->isEnabled(), s.addEnabled);
        EXPECT_EQ(save->isEnabled(), s.saveEnabled);
        EXPECT_FALSE(del->isEnabled());
    }
    // Typing into a bound edit never starts an edit of the window's data source.
    set.Cancel();
    window.focus(edit);
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(set.State(), db::DataSetState::Browse);
}

TEST_F(BoundEditTest, QueryFocusesTheControlOfAFailingField)
{
    TZWQuery query(&window);
    query.SQL() = QStringList{"SELECT * FROM ZE_ROW"};
    query.OpenQuery();
    db::DataSource querySource;
    querySource.SetDataSet(&query);
    auto* first = window.add<TZWDBEdit>("ZWDBEdit1");
    auto* name = window.add<TZWDBComboEdit>("ZWDBComboEdit1");
    first->SetDataSource(&querySource);
    first->SetDataField("ID");
    name->SetDataSource(&querySource);
    name->SetDataField("NAME");
    // The focus starts on another control, so that finding it on the NAME edit proves it was
    // moved.
    window.focus(first);
    // The control is looked up by the field it is bound to and not by its object name.
    query.FocusFieldControl("NAME");
    EXPECT_TRUE(name->hasFocus());
}

// ---- input methods

TEST(ZWEditTest, InputMethodRememberedFromTextFieldsOnly)
{
    Window window;
    auto* text = window.add<TZWEdit>("Text");
    auto* number = window.add<TZWEdit>("Number");
    number->EditType = etInteger;
    auto* next = window.add<TZWEdit>("Next");
    auto* labelled = window.add<TZWLComboEdit>("Labelled");
    // The environment variable and CurrentImeName belong to the whole process, so the test keeps
    // the first and clears the second at its end.
    const QByteArray before = qgetenv("QT_IM_MODULE");
    CurrentImeName = "old";

    qputenv("QT_IM_MODULE", "fcitx");
    // Entering a text field gives it the remembered name. The active method is not picked up until
    // the field is left.
    window.focus(text);
    EXPECT_EQ(text->ImeName, "old");
    // Leaving the text field remembers "fcitx". The number field entered now takes no name and has
    // input methods switched off.
    window.focus(number);
    EXPECT_EQ(CurrentImeName, "fcitx");
    EXPECT_EQ(number->ImeName, "");
    EXPECT_FALSE(number->testAttribute(Qt::WA_InputMethodEnabled));
    qputenv("QT_IM_MODULE", "ibus");
    // ibus is active while the number field is left, yet "fcitx" stays remembered and goes to the
    // next text field.
    window.focus(next);
    EXPECT_EQ(CurrentImeName, "fcitx") << "a numeric field remembers nothing";
    EXPECT_EQ(next->ImeName, "fcitx");

    // No active input method: the remembered name stays; caption-label edits never change it.
    qunsetenv("QT_IM_MODULE");
    window.focus(labelled);
    EXPECT_EQ(CurrentImeName, "fcitx");
    qputenv("QT_IM_MODULE", "ibus");
    // Leaves the caption-label edit with ibus active; the remembered name must not follow.
    window.focus(text);
    EXPECT_EQ(CurrentImeName, "fcitx");
    EXPECT_EQ(labelled->ImeName, "");

    // Setting the name for a whole window reaches the number field too, although entering it gave
    // it no name.
    SetControlsImeName(&window, "chosen");
    EXPECT_EQ(text->ImeName, "chosen");
    EXPECT_EQ(number->ImeName, "chosen");
    EXPECT_EQ(labelled->ImeName, "") << "caption-label edits keep their name";
    // A variable that was not set gives a null array; it has to be removed again, since setting it
    // to an empty value is not the same.
    if (before.isNull())
        qunsetenv("QT_IM_MODULE");
    else
        qputenv("QT_IM_MODULE", before);
    CurrentImeName.clear();
}

} // namespace

namespace {

// Saving a row written through the shadow query by its key, the focus still in the editor
// that was typed into (F8): the typed text is what is stored, and what the checks see.
TEST(BoundEditPostTest, TheTypedTextOfTheFocusedEditorIsStoredByAKeyedPost)
{
    test::ScratchDatabase scratch;
    ScriptedDialogs dialogs;
    scratch.database().exec("CREATE TABLE ZE_KEYED (ID VARCHAR(20) PRIMARY KEY, NAME VARCHAR(10))");
    scratch.database().exec("INSERT INTO ZE_KEYED VALUES ('A1', 'Ann')");
    db::UpdateSql update;
    // Builds the statements that write the row back: both columns are stored and ID is the key by
    // which the row is found.
    update.Generate("ZE_KEYED", {"ID", "NAME"}, {"ID"});
    Window window;
    TZWQuery query;
    query.SetTableName("ZE_KEYED");
    // With cached updates and an update object the post writes through those statements, which is
    // the path under test.
    query.SetCachedUpdates(true);
    query.SetUpdateObject(&update);
    query.SQL() = QStringList{"SELECT * FROM ZE_KEYED"};
    query.OpenQuery();
    db::DataSource source;
    source.SetDataSet(&query);
    auto* edit = window.add<TZWDBEdit>("ZWDBEdit1");
    edit->SetDataSource(&source);
    edit->SetDataField("NAME");
    query.EditRow();
    window.focus(edit);
    edit->selectAll();
    QTest::keyClicks(edit, "Zed");
    // The edit still has the focus, so no focus change has copied "Zed" into the record. Posting
    // has to collect the text from the editor first, or the old name would be stored.
    query.PostRow();
    EXPECT_TRUE(query.OperationDone);
    // Reads with a statement of its own, so the answer comes from the table and not from the rows
    // the query holds.
    db::Statement stored(scratch.database(), "SELECT NAME FROM ZE_KEYED WHERE ID = 'A1'");
    // ASSERT, because reading the column below needs a row.
    ASSERT_TRUE(stored.step());
    EXPECT_EQ(stored.text(0), "Zed");
}

} // namespace
