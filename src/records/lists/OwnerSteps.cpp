// The owner stepping buttons.
#include "OwnerSteps.h"

#include <QLabel>
#include <QPushButton>

#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/forms/ZWAppPopFormUnit.h"

#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// Lays out a pop-up list as a title band, a grid and a button band, and steps through the opener's
// owners from inside it. FrameOwnerList creates the title panel and leaves the sizing to
// FitOwnerList, which can run again alone for a new size. The step buttons move the opener's own
// data set and then call reload, so the list follows the owner reached.
constexpr int TitleHeight = 30;
constexpr int ButtonsHeight = 64;

} // namespace

OwnerListFrame FrameOwnerList(TZWAppPopForm* window, int width, int height, bool titleLabel)
{
    auto* panel = ui::placed<QWidget>(window, "Panel240", {0, 0, width, TitleHeight});
    QLabel* title = nullptr;
    if (titleLabel) {
        title = ui::placed<QLabel>(panel, "Label240", {0, 0, width, TitleHeight});
        title->setAlignment(Qt::AlignCenter);
    }
    // Comes after the panel is created, since FitOwnerList finds it by its name.
    FitOwnerList(window, width, height);
    return {panel, title};
}

void FitOwnerList(TZWAppPopForm* window, int width, int height)
{
    window->setFixedSize(width, height);
    if (auto* panel = window->findChild<QWidget*>(u"Panel240"_s, Qt::FindDirectChildrenOnly))
        panel->setGeometry(0, 0, width, TitleHeight);
    // At a height of 500 the grid gets 500 - 30 - 64 = 406, from 30 down to 436, where the button
    // panel begins.
    window->DBGrid->setGeometry(0, TitleHeight, width, height - TitleHeight - ButtonsHeight);
    window->Panel2->setGeometry(0, height - ButtonsHeight, width, ButtonsHeight);
}

QString ListedColumns(const TFieldsDataArray& fields)
{
    QStringList columns;
    for (const TFieldsData& described : fields)
        columns << described.FieldName;
    return columns.join(u", "_s);
}

void PlaceButtonRow(std::initializer_list<QPushButton*> buttons, int left, int top)
{
    for (QPushButton* button : buttons) {
        // The step equals the width, so buttons touch: from left 10 they start at 10, 86 and 162.
        button->setGeometry(left, top, 76, 27);
        left += 76;
    }
}

bool HasOwners(const db::DataSet* owners) { return owners && owners->Active() && !owners->IsEmpty(); }

QString OwnerField(const db::DataSet* owners, const QString& name)
{
    // An empty name is answered here and never reaches the field lookup.
    if (!HasOwners(owners) || name.isEmpty())
        return {};
    return owners->FieldByName(name)->AsString();
}

// The clicks keep the address of the caller's QPointer, so that pointer must live as long as the
// buttons. It reads null once the data set is destroyed, and a click then does nothing.
OwnerSteps AddOwnerSteps(QWidget* window, QWidget* panel, int top, const QPointer<db::DataSet>* owners,
                         std::function<void()> reload, int left)
{
    struct Step {
        const char* name;
        const char* caption;
        void (db::DataSet::*move)();
        bool (db::DataSet::*atEnd)() const;
        const char* endMessage;
    };
    // Static because each click handler refers to its row long after this function has returned.
    // The empty messages belong to the jumps, where arriving at an end is what was asked for.
    static const Step steps[] = {
        {"button1_first", "首条", &db::DataSet::First, &db::DataSet::Bof, ""},
        {"button1_prior", "前条", &db::DataSet::Prior, &db::DataSet::Bof, "已到第一个纪录"},
        {"button1_next", "下条", &db::DataSet::Next, &db::DataSet::Eof, "已到最后一个纪录"},
        {"button1_last", "末条", &db::DataSet::Last, &db::DataSet::Eof, ""},
    };
    QPushButton* buttons[4];
    for (int i = 0; i < 4; ++i, left += 76) {
        const Step& step = steps[i];
        auto* button = ui::placed<QPushButton>(panel, step.name, {left, top, 76, 27});
        button->setText(QString::fromUtf8(step.caption));
        // Keeps Enter in a dialog from pressing a step button.
        button->setAutoDefault(false);
        ui::connectGuarded(button, &QPushButton::clicked, window, [window, owners, reload, &step] {
            db::DataSet* list = owners->data();
            if (!HasOwners(list))
                return;
            (list->*step.move)();
            // Runs before the end test, so reload must neither move nor destroy the owners' data
            // set; the message then appears over the list already refreshed.
            reload();
            if (*step.endMessage && (list->*step.atEnd)())
                ShowWarningBoxFor(window, QString::fromUtf8(step.endMessage));
        });
        buttons[i] = button;
    }
    return {buttons[0], buttons[1], buttons[2], buttons[3]};
}

} // namespace records
