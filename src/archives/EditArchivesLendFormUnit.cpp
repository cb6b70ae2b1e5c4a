// The lending card.
#include "EditArchivesLendFormUnit.h"

#include <QLabel>
#include <QPushButton>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/db/Field.h"
#include "platform/ui/Colour.h"
#include "platform/ui/Placed.h"
#include "platform/ui/Tag.h"
#include "records/cards/CardPickers.h"

using namespace Qt::StringLiterals;

namespace {

// Lays out the lending card, binds its six fields to the data source and runs adding, editing and
// saving one lending. The constructor does the binding and wires the date and borrower pickers;
// FormShow then applies the numbering look and starts an add or an edit. The opener must therefore
// set EditDataSet, ArchiveRecordId, AutoNumber and the two OnShow flags before the card is shown.
// A save reaches the base form only after the three required fields have been found filled.
QLabel* caption(QWidget* panel, const char* name, const QRect& geometry, const QString& text)
{
    auto* label = ui::placed<QLabel>(panel, name, geometry);
    label->setText(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Labels paint with WindowText and edits with Text, so setting both lets one helper serve either.
// The widget's own palette is copied and changed, which keeps its other colours.
void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

} // namespace

TEditArchivesLendForm::TEditArchivesLendForm(QWidget* owner) : TZWBasePopEditShowForm(owner)
{
    setObjectName(u"EditArchivesLendForm"_s);
    setWindowTitle(u"档案借阅录入编辑窗口"_s);
    // The two panels fill the height exactly: 83 + 70 = 153.
    resize(807, 153);
    Panel1->setGeometry(0, 0, 807, 83);
    Panel2->setGeometry(0, 83, 807, 70);
    Button_Print->hide();
    button_Ok->hide();
    const struct {
        QPushButton* button;
        int left, top;
    } buttons[] = {{Button_add, 214, 9},    {button_edit, 289, 9},   {button_delete, 365, 9}, {button_save, 441, 9},
                   {button_cancel, 517, 9}, {button1_first, 213, 36}, {button1_prior, 289, 36}, {button1_next, 365, 36},
                   {button1_last, 441, 36}, {button_close, 517, 36}};
    for (const auto& placed : buttons)
        placed.button->setGeometry(placed.left, placed.top, 76, 25);
    // Labels end 3 pixels left of their edits.
    Label1 = caption(Panel1, "Label1", {2, 12, 56, 17}, u"借阅编号"_s);
    caption(Panel1, "Label2", {203, 12, 56, 17}, u"借阅日期"_s);
    caption(Panel1, "Label3", {404, 12, 56, 17}, u"借阅人员"_s);
    caption(Panel1, "Label4", {605, 12, 56, 17}, u"归还期限"_s);
    caption(Panel1, "Label5", {2, 31, 56, 17}, u"备注"_s);
    caption(Panel1, "Label6", {605, 31, 56, 17}, u"归还日期"_s);
    ZWDBEdit1 = ui::placed<TZWDBEdit>(Panel1, "ZWDBEdit1", {61, 8, 135, 21});
    ZWDBComboEdit2 = ui::placed<TZWDBComboEdit>(Panel1, "ZWDBComboEdit2", {262, 8, 135, 21});
    ZWDBComboEdit1 = ui::placed<TZWDBComboEdit>(Panel1, "ZWDBComboEdit1", {463, 8, 135, 21});
    ZWDBComboEdit4 = ui::placed<TZWDBComboEdit>(Panel1, "ZWDBComboEdit4", {664, 8, 135, 21});
    ZWDBEdit2 = ui::placed<TZWDBEdit>(Panel1, "ZWDBEdit2", {61, 28, 537, 21});
    ZWDBComboEdit3 = ui::placed<TZWDBComboEdit>(Panel1, "ZWDBComboEdit3", {664, 28, 135, 21});
    // Each control is listed twice because binding goes through ZWBoundProperties while
    // setTabOrder needs a QWidget. The order of the rows is the tab order: number, lending date,
    // borrower, return limit, note, return date.
    const struct {
        ZWBoundProperties* control;
        QWidget* widget;
        const char16_t* field;
    } bound[] = {{ZWDBEdit1, ZWDBEdit1, u"LEND_ID"},           {ZWDBComboEdit2, ZWDBComboEdit2, u"LEND_DATE"},
                 {ZWDBComboEdit1, ZWDBComboEdit1, u"LEND_NAME"}, {ZWDBComboEdit4, ZWDBComboEdit4, u"RETURN_LIMIT_DATE"},
                 {ZWDBEdit2, ZWDBEdit2, u"NOTE"},                {ZWDBComboEdit3, ZWDBComboEdit3, u"RETURN_DATE"}};
    QWidget* previous = nullptr;
    for (const auto& entry : bound) {
        entry.control->SetDataSource(DS);
        entry.control->SetDataField(QString::fromUtf16(entry.field));
        if (previous)
            setTabOrder(previous, entry.widget);
        previous = entry.widget;
    }
    ZWDBComboEdit1->OnButtonClick = [this] { Guarded([this] { ZWDBComboEdit1ButtonClick(); }); };
    // After the lending date the borrower is next; after the other two dates the note.
    const struct {
        TZWDBComboEdit* edit;
        const char16_t* field;
        QWidget* next;
    } dates[] = {{ZWDBComboEdit2, u"LEND_DATE", ZWDBComboEdit1},
                 {ZWDBComboEdit4, u"RETURN_LIMIT_DATE", ZWDBEdit2},
                 {ZWDBComboEdit3, u"RETURN_DATE", ZWDBEdit2}};
    for (const auto& date : dates) {
        // Copied into locals that the handlers capture by value, since the dates table is gone
        // once the constructor returns.
        const QString field = QString::fromUtf16(date.field);
        TZWDBComboEdit* edit = date.edit;
        edit->EditType = etDate;
        edit->SetMaxLength(10);
        QWidget* next = date.next;
        edit->OnButtonClick = [this, edit, field, next] {
            Guarded([&] {
                if (!editing())
                    return;
                PickDateInto(edit, field);
                next->setFocus();
            });
        };
        // The flag is cleared first, so outside editing the focus is free to move on; a cancelled
        // pick returns true and holds it.
        edit->OnSelect = [this, edit, field](bool& stay) {
            stay = false;
            if (editing())
                Guarded([&] { stay = PickDateInto(edit, field); });
        };
    }
    FormCreate();
}

// A restored window goes back to Top 160.
void TEditArchivesLendForm::FormCreate()
{
    TZWBasePopEditShowForm::FormCreate();
    ZWChild->RestoreTop = 160;
}

bool TEditArchivesLendForm::editing() const { return records::RowsEditing(EditDataSet.data()); }

// The number is drawn on save: blue, never typed, out of the tab order.
void TEditArchivesLendForm::ApplyNumberingLook()
{
    // Read in blue-green-red order, the high byte is blue, so 0xFF0000 is pure blue here and not
    // red.
    const QColor blue = ui::fromBgr(0xFF0000);
    setTextColour(Label1, blue);
    setTextColour(ZWDBEdit1, blue);
    ui::setTag(ZWDBEdit1, 2);
    ZWDBEdit1->SetReadOnly(true);
    // Tab skips the field, but a click can still put the cursor in it.
    ZWDBEdit1->setFocusPolicy(Qt::ClickFocus);
}

void TEditArchivesLendForm::FormShow()
{
    TZWBasePopEditShowForm::FormShow();
    move(x(), 50);
    // Applied before an add or edit starts, so the number is already read-only when the row opens.
    if (AutoNumber)
        ApplyNumberingLook();
    // AddOnShow wins when both flags are set; with neither, the card opens for viewing.
    if (AddOnShow)
        Button_addClick();
    else if (EditOnShow)
        button_editClick();
    if (editing())
        (AutoNumber ? static_cast<QWidget*>(ZWDBComboEdit1) : ZWDBEdit1)->setFocus();
}

void TEditArchivesLendForm::Button_addClick()
{
    TZWBasePopEditShowForm::Button_addClick();
    // The link to the archive is written only if the base form really began a new row.
    if (editing())
        EditDataSet->FieldByName(u"ARCHIVE_RECORD_ID"_s)->SetAsString(ArchiveRecordId);
}

void TEditArchivesLendForm::button_editClick()
{
    TZWBasePopEditShowForm::button_editClick();
    (AutoNumber ? static_cast<QWidget*>(ZWDBComboEdit1) : ZWDBEdit1)->setFocus();
}

void TEditArchivesLendForm::button_saveClick()
{
    if (!editing())
        return;
    // Tested in this order, and the first empty field warns, takes the focus and ends the save.
    // Text of blanks alone trims to nothing and counts as empty. Return limit, note and return
    // date may stay empty.
    const struct {
        QWidget* control;
        QString text;
        const char16_t* message;
    } required[] = {{ZWDBEdit1, ZWDBEdit1->text(), u"必须输入借阅编号"},
                    {ZWDBComboEdit2, ZWDBComboEdit2->text(), u"必须选择借阅日期"},
                    {ZWDBComboEdit1, ZWDBComboEdit1->text(), u"必须输入借阅人员"}};
    for (const auto& entry : required) {
        if (entry.text.trimmed().isEmpty()) {
            ShowWarningBoxFor(this, QString::fromUtf16(entry.message));
            entry.control->setFocus();
            return;
        }
    }
    TZWBasePopEditShowForm::button_saveClick();
}

bool TEditArchivesLendForm::PickDateInto(TZWDBComboEdit* edit, const QString& column)
{
    // The namespace is needed: inside this class the bare name would find this method.
    return records::PickDateInto(EditDataSet.data(), edit, column);
}

void TEditArchivesLendForm::ZWDBComboEdit1ButtonClick()
{
    // Outside editing nothing is asked; a true result from the picker leaves the focus where it
    // is.
    if (editing() && !records::PickValueInto(this, EditDataSet.data(), u"LEND_NAME"_s, u"借阅人员"_s, u" ZW_LEND_NAME_TABLE "_s))
        ZWDBComboEdit3->setFocus();
}
