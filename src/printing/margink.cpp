// The designer's paper and margin dialog.
#include "margink.h"

#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <cmath>

#include "framework/data/ZWFunFileUnit.h"
#include "framework/forms/SelectOptionUnit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "printing/ReportControl.h"
#include "printing/SetPrintPaperFormUnit.h"
#include "printing/TemplateStream.h"

namespace {

using printing::PixelsPerMmX;
using printing::PixelsPerMmY;

// Round to nearest, a half to the even neighbour.
int nearest(double value) { return int(std::nearbyint(value)); }

// The initialiser is positional: length comes before width, and swapping them would compile
// unnoticed.
printing::DevMode paperOf(const TReportControl& grid)
{
    return {grid.PaperSize, grid.Orientation, grid.PaperLength, grid.PaperWidth};
}

// Writes the grid and the shared printer mode together so that both describe the same paper.
void setPaper(TReportControl& grid, const printing::DevMode& mode)
{
    grid.PaperSize = mode.PaperSize;
    grid.Orientation = mode.Orientation;
    grid.PaperLength = mode.PaperLength;
    grid.PaperWidth = mode.PaperWidth;
    printing::LockPrinterDevMode() = mode;
}

} // namespace

TMarginkForm::TMarginkForm(QWidget* owner, TReportControl* grid, std::function<void()> fitToWindow)
    : TCorvanForm(owner), grid_(grid), fitToWindow_(std::move(fitToWindow))
{
    setObjectName(QStringLiteral("MarginkForm"));
    Controls = printing::placeMarginControls(this, nullptr);
    ui::connectGuarded(Controls.SpeedButton2, &QPushButton::clicked, this, &TMarginkForm::SpeedButton2Click);
    // Margins that fail the limit check leave the dialog open, so Execute never reads them.
    ui::connectGuarded(Controls.BitBtn1, &QPushButton::clicked, this, [this] {
        if (Controls.withinLimits(this))
            accept();
    });
    // Cancel only rejects; the rejected signal below then runs the restore, once for each way out.
    connect(Controls.BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Esc and the title bar cancel too: the paper goes back however the dialog is left.
    ui::connectGuarded(this, &QDialog::rejected, this, &TMarginkForm::BitBtn2Click);
}

// Returns 1 when confirmed and 2 otherwise. Margins reach the grid only on confirmation, whereas
// the paper commands change it while the dialog is still open.
int TMarginkForm::Execute(TReportControl* grid, QWidget* designer, std::function<void()> fitToWindow)
{
    TMarginkForm form(designer, grid, std::move(fitToWindow));
    form.Controls.show(grid->GetMargin());
    // The paper and page size must be captured before exec(), because BitBtn2Click puts them back
    // from these copies.
    form.remembered_ = paperOf(*grid);
    form.rememberedWidth_ = grid->SavedPageWidth;
    form.rememberedHeight_ = grid->SavedPageHeight;
    printing::LockPrinterDevMode() = form.remembered_;
    if (form.exec() != QDialog::Accepted)
        return 2;
    const QRect margins = form.Controls.margins();
    grid->SetMargin(margins.left(), margins.top(), margins.right(), margins.bottom());
    return 1;
}

// The callback is optional, and calling an empty std::function would throw.
void TMarginkForm::fit() const
{
    if (fitToWindow_)
        fitToWindow_();
}

// Choice 1 asks for a typed size and 2 opens the printer's page setup; any other answer leaves the
// paper alone.
void TMarginkForm::SpeedButton2Click()
{
    const int choice = SelectOption2(QStringLiteral("设置自定义纸张大小"), QStringLiteral("设置标准纸张大小"),
                                     QStringLiteral("设置选择窗口"));
    if (choice == 1)
        customSize();
    else if (choice == 2)
        standardSize();
}

// The grid keeps its page in pixels, while the boxes work in millimetres. Typing 210 by 297 stores
// PaperWidth 2100 and PaperLength 2970, with the page scaled by the pixels per millimetre of each
// axis. Cancelling returns before the grid is touched.
void TMarginkForm::customSize()
{
    TSetPrintPaperForm paper(this);
    paper.ZWEdit1->setText(QString::number(nearest(grid_->SavedPageWidth / PixelsPerMmX)));
    paper.ZWEdit2->setText(QString::number(nearest(grid_->SavedPageHeight / PixelsPerMmY)));
    if (paper.exec() != QDialog::Accepted)
        return;
    const double width = MoneyTextToFloat(paper.ZWEdit1->text());
    const double height = MoneyTextToFloat(paper.ZWEdit2->text());
    grid_->SetPageSize(nearest(width * PixelsPerMmX), nearest(height * PixelsPerMmY));
    fit();
    // The typed size itself, in tenths of a millimetre, is what the printer is given.
    setPaper(*grid_, {printing::CustomPaperSize, 1, nearest(height * 10), nearest(width * 10)});
}

// Here the printer is the source: after its setup dialog, both the paper description and the
// page's pixel size are read back from it.
void TMarginkForm::standardSize()
{
    QPrinter& printer = printing::currentPrinter();
    ui::Dialogs::printerSetup(this, printer, ui::Dialogs::PrinterKind::PageSetup);
    setPaper(*grid_, printing::devModeOf(printer));
    const QSize page = printing::pagePixels(printer);
    grid_->SetPageSize(page.width(), page.height());
    fit();
}

void TMarginkForm::BitBtn2Click()
{
    if (remembered_.PaperLength == 0)
        return;
    // Paper description and pixel size are separate state, so both go back before the view is
    // fitted again.
    setPaper(*grid_, remembered_);
    grid_->SetPageSize(rememberedWidth_, rememberedHeight_);
    fit();
}
