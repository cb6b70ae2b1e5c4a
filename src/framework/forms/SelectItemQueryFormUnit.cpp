// The option window with a close button.
#include "SelectItemQueryFormUnit.h"

#include <QPushButton>

#include "platform/ui/Placed.h"

// Extends the shared option window with a close button that rejects the dialog, leaving ChosenItem
// at 0 if nothing was confirmed; the window flags also keep it above other windows.
TSelectItemQueryForm::TSelectItemQueryForm(QWidget* parent) : SelectItemWindow(parent, {396, 193}, 129)
{
    setObjectName(QStringLiteral("SelectItemQueryForm"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    Button_ok->move(110, 155);
    Button_Close = ui::placed<QPushButton>(this, "Button_Close", {210, 155, 75, 25});
    Button_Close->setText(QStringLiteral("关闭"));
    Button_Close->setAutoDefault(false);
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
}
