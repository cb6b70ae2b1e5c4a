// TFormMemo: the memo viewer of the data grid.
#include "framework/controls/ZWDBGridMemo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

TFormMemo::TFormMemo(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), DBMemo1(new TZWDBMemo(this))
{
    setWindowTitle(QStringLiteral("Memofield"));
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBMemo1);
    resize(461, 161);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
