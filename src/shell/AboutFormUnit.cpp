// The About window.
#include "shell/AboutFormUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a small dialog that stacks a blue title, a two-line description and a confirm button in
// one centred column. Each widget has the dialog as its parent and is deleted with it; a click on
// the button closes the dialog through accept.
TAboutForm::TAboutForm(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("关于"));
    auto* title = new QLabel(QStringLiteral("Morvessa"), this);
    QFont font = title->font();
    font.setPointSize(20);
    font.setBold(true);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("color: blue"));
    auto* text = new QLabel(QStringLiteral("学校档案管理系统\n学生档案、学校档案、教师资料的录入、查询与打印"), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}
