// records::OwnerSteps: what the pop-up lists of one owner's rows (an archive's documents, its
// lendings, ...) share: their frame with the owner's title line, their button rows, and the
// "首条", "前条", "下条", "末条" buttons that step through the opener's list of owners, which
// keeps the position reached after the list closes.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <initializer_list>

#include "framework/data/ZWFun.h"

class QLabel;
class QPushButton;
class QWidget;
class TZWNDBGrid;
class TZWAppPopForm;
namespace db {
class DataSet;
}

namespace records {

struct OwnerSteps {
    QPushButton* first;
    QPushButton* prior;
    QPushButton* next;
    QPushButton* last;
};

// The frame of an owner's list on the pop-up base: 830 x 500 unless given, fixed; the owner's
// title line above the grid (a label, unless the window puts its own there), the buttons
// below; a right click on the grid restores its default layout.
struct OwnerListFrame {
    QWidget* panel;
    QLabel* title; // nullptr without the label
};
OwnerListFrame FrameOwnerList(TZWAppPopForm* window, int width = 830, int height = 500, bool titleLabel = true);
// Fixes the frame's size anew, the grid taking what the title line and the buttons leave.
void FitOwnerList(TZWAppPopForm* window, int width, int height);

// The field list's columns in its order, for the list's SELECT: the grid shows them so until
// the user's stored layout orders them otherwise.
QString ListedColumns(const TFieldsDataArray& fields);

// Places a pop-up list's row of buttons from left at top, 76 by 27 each.
void PlaceButtonRow(std::initializer_list<QPushButton*> buttons, int left, int top);

// The opener's list holds a current owner.
bool HasOwners(const db::DataSet* owners);
// A column of the current owner; empty without owners or without a name.
QString OwnerField(const db::DataSet* owners, const QString& name);

// Creates the four buttons on panel from left (259 unless given) at top, 76 wide each. A click moves *owners
// (when it holds rows), calls reload, and tells when "前条" or "下条" reached the list's end.
OwnerSteps AddOwnerSteps(QWidget* window, QWidget* panel, int top, const QPointer<db::DataSet>* owners,
                         std::function<void()> reload, int left = 259);

} // namespace records
