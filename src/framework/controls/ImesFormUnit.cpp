// TSelectImesForm: the installed input methods and three empty entries, none preselected.
#include "framework/controls/ImesFormUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/data/ZWStateUnit.h"
#include "platform/ui/Guarded.h"

TSelectImesForm::TSelectImesForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint),
      ZWComboBox1(new TZWComboBox(this)), Button_ok(new QPushButton(QStringLiteral("确定"), this)),
      Button_Close(new QPushButton(QStringLiteral("关闭"), this))
{
    setWindowTitle(QStringLiteral("输入法选择窗口"));
    setFixedSize(266, 126);
    ZWComboBox1->setObjectName(QStringLiteral("ZWComboBox1"));
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    // No default button: Enter chooses nothing by itself.
    Button_ok->setAutoDefault(false);
    // A push button in a QDialog is auto-default unless told otherwise, so the property has to be
    // cleared on both buttons.
    Button_Close->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("输入法"), this));
    row->addWidget(ZWComboBox1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, &TSelectImesForm::Button_okClick);
    ui::connectGuarded(Button_Close, &QPushButton::clicked, this, &TSelectImesForm::Button_CloseClick);
    // Runs last because it fills the combo box created in the initialiser list.
    FormCreate();
}

void TSelectImesForm::FormCreate()
{
    // The same colour is stored as the normal one and applied at once, while ColorOnFocus is kept
    // apart for the focused state.
    ZWComboBox1->NormalColor = EditColor;
    ZWComboBox1->SetColor(EditColor);
    ZWComboBox1->ColorOnFocus = FocusColor;
    ZWComboBox1->addItems(InstalledImeNames());
    // The empty entries follow the installed names: with four names they take indexes 4, 5 and 6.
    ZWComboBox1->addItems({QString(), QString(), QString()});
    // Must follow the additions, because a QComboBox selects its first entry when items are added
    // to an empty list. Closing with OK and no choice therefore leaves index -1.
    ZWComboBox1->setCurrentIndex(-1);
}
