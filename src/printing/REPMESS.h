// TREPmessform: the report run time's processing notice, shown (not modally) while pages are
// built: "正在处理：" and "第 … 页" in 楷体_GB2312.
#pragma once

#include <QDialog>

class QLabel;

class TREPmessform : public QDialog {
    Q_OBJECT
public:
    explicit TREPmessform(QWidget* owner = nullptr);

    QLabel* Label1; // "正在处理："
    QLabel* Label2; // "第"
    QLabel* Label3; // the page, never updated while the pages are built
    QLabel* Label4; // "页"
};
