// The shared set-up of the designer's cell dialogs.
#include "CellDialogParts.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace printing {

QToolButton* flatButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* button = placed<QToolButton>(parent, name, geometry);
    button->setText(caption);
    button->setAutoRaise(true);
    return button;
}

void setUpCellDialog(QDialog* dialog, const char* name, const QString& caption, QSize size, bool centred)
{
    dialog->setObjectName(QLatin1String(name));
    dialog->setWindowTitle(caption);
    dialog->setFixedSize(size);
    // This replaces the whole set of flags, and Qt hides a visible window when its flags change,
    // so the set-up belongs before the dialog is shown.
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
    // The buttons start 35 pixels above the bottom edge. In a dialog 300 wide, OK spans 65 to 140
    // and Cancel 160 to 235, an even gap around the middle.
    const int top = size.height() - 35;
    auto* ok = placed<QPushButton>(dialog, "OKBtn", {size.width() / 2 - 85, top, 75, 25});
    ok->setText(QStringLiteral("确定"));
    ok->setDefault(true);
    auto* cancel = placed<QPushButton>(dialog, "CancelBtn", {size.width() / 2 + 10, top, 75, 25});
    cancel->setText(QStringLiteral("取消"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // move() places the top-left corner, hence the half size taken off the centre. Without a
    // primary screen even a centred dialog goes to the fixed position.
    if (const QScreen* screen = QGuiApplication::primaryScreen(); centred && screen)
        dialog->move(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
    else
        dialog->move(300, 200);
}

} // namespace printing
