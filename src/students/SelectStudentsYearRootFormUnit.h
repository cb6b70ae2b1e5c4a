// TSelectStudentsYearRootForm, "学年选择窗口": the school years under the root, as leaves; "确定"
// (also Esc and a double click) returns the chosen node, the root included; the close box cancels.
#pragma once

#include <QDialog>
#include <QString>

class QKeyEvent;
class QPushButton;
class TZWTreeView;

class TSelectStudentsYearRootForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectStudentsYearRootForm(QWidget* owner = nullptr);

    QString ChosenId;
    QString ChosenName;
    TZWTreeView* ZWTreeView;
    QPushButton* Button_ok;

    void Button_okClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
