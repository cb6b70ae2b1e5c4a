// The owner stepping buttons.
#include "OwnerSteps.h"

#include <QPushButton>

#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"

using namespace Qt::StringLiterals;

namespace records {

void PlaceButtonRow(std::initializer_list<QPushButton*> buttons, int left, int top)
{
    for (QPushButton* button : buttons) {
        button->setGeometry(left, top, 76, 27);
        left += 76;
    }
}

bool HasOwners(const db::DataSet* owners) { return owners && owners->Active() && !owners->IsEmpty(); }

QString OwnerField(const db::DataSet* owners, const QString& name)
{
    if (!HasOwners(owners) || name.isEmpty())
        return {};
    return owners->FieldByName(name)->AsString();
}

OwnerSteps AddOwnerSteps(QWidget* window, QWidget* panel, int top, const QPointer<db::DataSet>* owners,
                         std::function<void()> reload)
{
    struct Step {
        const char* name;
        const char* caption;
        void (db::DataSet::*move)();
        bool (db::DataSet::*atEnd)() const;
        const char* endMessage;
    };
    static const Step steps[] = {
        {"button1_first", "首条", &db::DataSet::First, &db::DataSet::Bof, ""},
        {"button1_prior", "前条", &db::DataSet::Prior, &db::DataSet::Bof, "已到第一个纪录"},
        {"button1_next", "下条", &db::DataSet::Next, &db::DataSet::Eof, "已到最后一个纪录"},
        {"button1_last", "末条", &db::DataSet::Last, &db::DataSet::Eof, ""},
    };
    QPushButton* buttons[4];
    int left = 259;
    for (int i = 0; i < 4; ++i, left += 76) {
        const Step& step = steps[i];
        auto* button = ui::placed<QPushButton>(panel, step.name, {left, top, 76, 27});
        button->setText(QString::fromUtf8(step.caption));
        button->setAutoDefault(false);
        ui::connectGuarded(button, &QPushButton::clicked, window, [window, owners, reload, &step] {
            db::DataSet* list = owners->data();
            if (!HasOwners(list))
                return;
            (list->*step.move)();
            reload();
            if (*step.endMessage && (list->*step.atEnd)())
                ShowWarningBoxFor(window, QString::fromUtf8(step.endMessage));
        });
        buttons[i] = button;
    }
    return {buttons[0], buttons[1], buttons[2], buttons[3]};
}

} // namespace records
