// The two option windows: a radio group of two to five options and OK. TSelectItemForm has
// no way out but OK (Esc presses it) unless a caller allows one; TSelectItemQueryForm also
// closes without a choice.
// ChosenItem is the 1-based number of the confirmed option.
#pragma once

#include <QGroupBox>
#include <QStringList>

#include "platform/ui/SetUpDialog.h"

class QButtonGroup;
class QPushButton;
class QVBoxLayout;

// A group of radio buttons addressed by index; -1 when none is selected.
class RadioGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroupBox(QWidget* parent = nullptr);
    void AddItem(const QString& caption);
    int Count() const;
    int ItemIndex() const;
    void SetItemIndex(int index);

private:
    QButtonGroup* buttons_;
    QVBoxLayout* layout_;
};

// What both option windows share.
class SelectItemWindow : public ui::SetUpDialog {
    Q_OBJECT
public:
    int ChosenItem = 0;
    RadioGroupBox* RadioGroup;
    QPushButton* Button_ok;

    void Button_okClick();

protected:
    SelectItemWindow(QWidget* parent, const QSize& client, int groupHeight);
    void FormShow() override;

private:
    void fitOptions();
};

class TSelectItemForm : public SelectItemWindow {
    Q_OBJECT
public:
    explicit TSelectItemForm(QWidget* parent = nullptr);

    // Lets Esc and the close box leave the window without a choice (ChosenItem stays 0).
    void AllowCancel();

protected:
    // The only button is also the cancel button, unless cancelling is allowed.
    void reject() override;

private:
    bool CancelAllowed = false;
};
