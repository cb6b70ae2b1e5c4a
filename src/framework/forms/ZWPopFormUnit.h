// What the three pop-up base forms share: the bottom row of function-key buttons, the modal
// showing with a result (closing only hides the window), and the add, edit, delete, save,
// cancel and OK handlers on the data set the pop-up works on.
#pragma once

#include <QEventLoop>
#include <QPointer>
#include <functional>
#include <vector>

#include "framework/forms/ZWBaseFormUnit.h"

class QAbstractButton;
class QPushButton;

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

class ZWPopForm : public TZWBaseForm {
    Q_OBJECT
public:
    QWidget* Panel2;
    int ModalResult = mrNone;
    bool AddMode = false;

    // Shows the window modally until the program hides it (a minimise does not); the result it
    // was closed with.
    int ShowModal();
    void CloseWith(int result);

    void FormClose() override;

protected:
    struct ButtonSpec {
        QPushButton** button;
        const char* name;
        const char* caption;
        int key;
        std::function<void()> click;
    };
    ZWPopForm(QWidget* owner, const QSize& size);
    // Creates the buttons in the bottom panel, left to right.
    void addButtons(const std::vector<ButtonSpec>& buttons);
    // A hidden button that still answers its key while it is enabled, where the window gives
    // it one; a key otherwise acts only for a shown button.
    void keepKeyOf(QPushButton* button);
    // The data set the buttons act on.
    virtual TZWQuery* popDataSet() const = 0;
    // The data set, or a silent abort when it is closed.
    TZWQuery& openDataSet() const;
    // Reads the rights and enables the add, edit, delete and print buttons by them.
    void applyRights(QPushButton* add, QPushButton* edit, QPushButton* del, QPushButton* print);

    void appendRow(bool refreshAndMark);
    void editRow(bool refresh);
    void deleteRow();
    void saveRow();
    void cancelRow();
    void okClick();
    void closeClick();

    void hideEvent(QHideEvent* event) override;

private:
    void placeOverMainWindow();
    void keyDown(QKeyEvent* event);
    std::vector<std::pair<int, QAbstractButton*>> keys_;
    std::vector<QAbstractButton*> keptKeys_;
    QPointer<QEventLoop> loop_;
};
