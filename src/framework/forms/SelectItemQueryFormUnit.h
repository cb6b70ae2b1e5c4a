// TSelectItemQueryForm: the option window that can also be closed without a choice.
#pragma once

#include "framework/forms/SelectItemFormUnit.h"

class TSelectItemQueryForm : public SelectItemWindow {
    Q_OBJECT
public:
    explicit TSelectItemQueryForm(QWidget* parent = nullptr);

    QPushButton* Button_Close;
};
