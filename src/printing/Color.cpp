// The colour dialog.
#include "Color.h"

#include <QLabel>
#include <QToolButton>

#include "platform/ui/Colour.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "printing/CellDialogParts.h"
#include "printing/ReportControl.h"

using printing::placed;

TColorForm::TColorForm(QWidget* owner)
    : QDialog(owner), textColour_(ColourWindowText), backColour_(ColourWhite)
{
    printing::setUpCellDialog(this, "ColorForm", QStringLiteral("颜色设置"), {260, 160}, true);
    Panel1 = placed<QLabel>(this, "Panel1", {20, 15, 130, 90});
    Panel1->setText(QStringLiteral("颜色设置"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameShape(QFrame::Panel);
    // A label does not fill its background by default; without this the Window colour set in
    // showSample() would not be seen.
    Panel1->setAutoFillBackground(true);
    SpeedButton1 = printing::flatButton(this, "SpeedButton1", QStringLiteral("前景色"), {165, 25, 75, 25});
    SpeedButton2 = printing::flatButton(this, "SpeedButton2", QStringLiteral("背景色"), {165, 65, 75, 25});
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TColorForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TColorForm::SpeedButton2Click);
    // Needed once here, or the panel would keep its inherited palette until the first colour is
    // chosen.
    showSample();
}

void TColorForm::SpeedButton1Click()
{
    // The picker opens on the current colour. An empty result leaves both the stored colour and
    // the sample as they were.
    if (const auto chosen = ui::Dialogs::colour(this, {}, ui::fromBgr(textColour_))) {
        textColour_ = ui::toBgr(*chosen);
        showSample();
    }
}

void TColorForm::SpeedButton2Click()
{
    if (const auto chosen = ui::Dialogs::colour(this, {}, ui::fromBgr(backColour_))) {
        backColour_ = ui::toBgr(*chosen);
        showSample();
    }
}

void TColorForm::showSample()
{
    // Starts from the panel's own palette, so the roles not set here keep their colours.
    QPalette colours = Panel1->palette();
    colours.setColor(QPalette::Window, ui::fromBgr(backColour_));
    colours.setColor(QPalette::WindowText, ui::fromBgr(textColour_));
    Panel1->setPalette(colours);
}

// Both colours are passed even if the user chose only one; the other reaches the cells with its
// starting value.
void TColorForm::Apply(TReportControl& grid) const { grid.SetCellColors(textColour_, backColour_); }
