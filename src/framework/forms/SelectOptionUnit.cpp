// The option routines.
#include "SelectOptionUnit.h"

#include <QStringList>
#include <algorithm>

#include "framework/data/ZWFunFileUnit.h"
#include "framework/forms/SelectItemFormUnit.h"
#include "framework/forms/SelectItemQueryFormUnit.h"

namespace {

// Asks the user to pick one of several captions in a modal window made afresh for each call. The
// public routines differ in the number of captions, the opening option and the window type, and
// all run through selectOption. With TSelectItemQueryForm closing gives 0, while TSelectItemForm
// turns a reject into a press of OK. A window opened without a preselection still has its first
// option marked by FormShow.
constexpr int NoPreselection = -1;

// index: the 0-based option to open on (clamped to the last), negative for none.
template <typename Window>
int selectOption(const QStringList& captions, const QString& title, int index)
{
    Window window;
    for (const QString& caption : captions)
        window.RadioGroup->AddItem(caption);
    window.setWindowTitle(title);
    // Must follow AddItem, as only an existing button can be checked. With two captions, index 5
    // becomes 1.
    window.RadioGroup->SetItemIndex(index < 0 ? NoPreselection : std::min(index, int(captions.size()) - 1));
    ForceForegroundFocus(&window);
    return window.exec() == QDialog::Accepted ? window.ChosenItem : 0;
}

} // namespace

int SelectOption2(const QString& caption1, const QString& caption2, const QString& title)
{
    return selectOption<TSelectItemQueryForm>({caption1, caption2}, title, 0);
}

int SelectOption2Index(int index, const QString& caption1, const QString& caption2, const QString& title)
{
    return selectOption<TSelectItemQueryForm>({caption1, caption2}, title, index);
}

int SelectOption2Default(int number, const QString& caption1, const QString& caption2, const QString& title)
{
    // Turns the 1-based number into an index: 2 gives 1, and 3 gives 2, which is then clamped to
    // 1.
    return selectOption<TSelectItemForm>({caption1, caption2}, title, number <= 0 ? NoPreselection : number - 1);
}

int SelectOption3(const QString& caption1, const QString& caption2, const QString& caption3, const QString& title)
{
    return selectOption<TSelectItemQueryForm>({caption1, caption2, caption3}, title, 0);
}

int SelectOption4(const QString& caption1, const QString& caption2, const QString& caption3, const QString& caption4,
                  const QString& title)
{
    return selectOption<TSelectItemForm>({caption1, caption2, caption3, caption4}, title, 0);
}

int SelectOption5(const QString& caption1, const QString& caption2, const QString& caption3, const QString& caption4,
                  const QString& caption5, const QString& title)
{
    return selectOption<TSelectItemQueryForm>({caption1, caption2, caption3, caption4, caption5}, title, 0);
}
