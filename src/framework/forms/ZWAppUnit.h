// TZWAppForm: the base of the list windows with the tool bar of function-key buttons; the window
// is an owned top-level window of its opener.
#pragma once

#include <vector>

#include "framework/forms/ZWBaseFormUnit.h"

class QAbstractButton;

class QToolButton;

class TZWAppForm : public TZWBaseForm {
    Q_OBJECT
public:
    explicit TZWAppForm(QWidget* owner = nullptr);

    QWidget* CoolBar1;
    QToolBar* ToolBar1;
    QToolButton* button_add;
    QToolButton* button_edit;
    QToolButton* button_delete;
    QToolButton* button_save;
    QToolButton* button_cancel;
    QToolButton* button_find;
    QToolButton* button_First;
    QToolButton* button_Prior;
    QToolButton* button_next;
    QToolButton* button_Last;
    QToolButton* Button_Other;
    QToolButton* button_check;
    QToolButton* button_print;
    QToolButton* button_close;

    bool CheckMode = false;
    // The function keys and the buttons they press: F5 to F12 on the tool bar's buttons. A
    // window whose buttons stand for something else maps only the keys it gives them.
    std::vector<std::pair<int, QAbstractButton*>> FunctionKeys;

    // Shows or hides a button of the tool bar.
    void ShowToolButton(QToolButton* button, bool visible);

    void FormShow() override;
    // A function key presses its button while the button is enabled and visible.
    virtual void FormKeyDown(QKeyEvent* event);

    virtual void button_addClick() {}
    virtual void button_editClick() {}
    virtual void button_deleteClick() {}
    virtual void button_saveClick();
    virtual void button_cancelClick() {}
    virtual void button_findClick() {}
    virtual void button_FirstClick() {}
    virtual void Button_PriorClick() {}
    virtual void Button_NextClick() {}
    virtual void button_LastClick() {}
    virtual void Button_OtherClick() {}
    virtual void button_checkClick();
    virtual void button_printClick() {}
    virtual void button_closeClick();
};

// Presses the button of a function key when it is enabled and visible; true when it did.
bool PressFunctionKey(int key, const std::vector<std::pair<int, QAbstractButton*>>& keys);
