// The new-table dialog.
#include "NewDialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "platform/db/Error.h"
#include "printing/CellDialogParts.h"
#include "printing/ReportControl.h"

using printing::placed;

namespace {

// Turns the two typed counts of the dialog into a new table in a grid. The event filter keeps
// other characters from being typed, but it sees key presses only, so text pasted with the mouse
// or an emptied edit still reaches Apply. This function is therefore the real check, and it throws
// before the grid is touched.
int wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Also reached for empty text and for digits beyond the int range, such as 3000000000.
    if (!ok)
        throw db::Error(0, QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace

TfrmNewTable::TfrmNewTable(QWidget* owner) : QDialog(owner)
{
    printing::setUpCellDialog(this, "frmNewTable", QStringLiteral("请输入表格的行列的数目"), {260, 130}, true);
    placed<QLabel>(this, "Label1", {30, 22, 40, 21})->setText(QStringLiteral("行："));
    Edit1 = placed<QLineEdit>(this, "Edit1", {70, 20, 150, 21});
    Edit1->setText(QStringLiteral("10"));
    placed<QLabel>(this, "Label2", {30, 54, 40, 21})->setText(QStringLiteral("列："));
    Edit2 = placed<QLineEdit>(this, "Edit2", {70, 52, 150, 21});
    Edit2->setText(QStringLiteral("6"));
    // The filter gets the keys before the edit does; both edits need it.
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    Edit1->setFocus();
}

// Edit1KeyPress of both edits: digits, Backspace and Enter pass, other characters are swallowed;
// Esc and Tab are the dialog's keys, not characters, and pass too.
bool TfrmNewTable::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Arrows and Shift carry no text and pass. Enter and Backspace do carry a control
        // character, hence the tests by key code. A minus sign or a full-width digit is swallowed.
        const bool passes = text.isEmpty() || (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9')
                            || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return
                            || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape
                            || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // True ends the event here, so the edit never sees the key.
        if (!passes)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmNewTable::Apply(TReportControl& grid) const
{
    // Both counts are read before NewTable is called, so a bad line count leaves the grid as it
    // was. NewTable takes columns first: the starting texts give NewTable(6, 10).
    const int columns = wholeNumber(Edit2->text());
    const int lines = wholeNumber(Edit1->text());
    grid.NewTable(columns, lines);
}
