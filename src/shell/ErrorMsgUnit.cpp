// The error-log window.
#include "shell/ErrorMsgUnit.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>
#include <stdexcept>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"

using namespace Qt::StringLiterals;

// Shows a list of text lines in a read-only box and writes them to a text file on request.
// ShowErrorLog makes the window on the stack, fills it through AddLines and blocks in exec until
// it is closed. Saving reads the text back from the box, so the box itself is the only store of
// the lines. A file that cannot be opened leaves Button_SaveClick as an exception, which passes
// into the guarded connection made here.
TErrorMsgForm::TErrorMsgForm(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(u"信息显示窗口"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(613, 396);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Button_Save = new QPushButton(u"保存"_s, this);
    Button_Close = new QPushButton(u"关闭"_s, this);
    // The window has no keys: Enter neither saves the list nor closes it.
    for (QPushButton* button : {Button_Save, Button_Close})
        button->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);
    ui::connectGuarded(Button_Save, &QPushButton::clicked, this, [this] { Button_SaveClick(); });
    ui::connectGuarded(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
}

void TErrorMsgForm::AddLines(const QStringList& lines)
{
    for (const QString& line : lines)
        Memo1->appendPlainText(line);
}

void TErrorMsgForm::Button_SaveClick()
{
    // An empty path means that no name was chosen: nothing is written and the window stays open.
    const QString path = ui::Dialogs::saveFileName(this, QString(), u"txt|*.txt"_s, FileName);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error(("不能写入文件 " + path + ": " + file.errorString()).toStdString());
    QTextStream out(&file);
    // The box joins its lines with line feeds but puts none after the last, so one is added: "a"
    // and "b" are written as "a\nb\n".
    out << Memo1->toPlainText() << '\n';
    if (out.status() != QTextStream::Ok || !file.flush())
        throw std::runtime_error(("不能写入文件 " + path).toStdString());
}

void TErrorMsgForm::Button_CloseClick() { close(); }

void ShowErrorLog(const QStringList& lines, QWidget* owner)
{
    TErrorMsgForm form(owner);
    form.AddLines(lines);
    form.exec();
}
