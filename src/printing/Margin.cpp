// The run time's page set-up dialog.
#include "Margin.h"

#include <QBuffer>
#include <QFile>
#include <QGroupBox>
#include <QPrinter>
#include <QPushButton>
#include <stdexcept>

#include "platform/db/Error.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "printing/PrinterDevMode.h"
#include "printing/ReportControl.h"

// Edits the margins and paper of a report template held as bytes, leaving the caller's copy alone.
// Both factory methods end in LoadTemplate, which reads the template into the hidden grid, fills
// the margin boxes and copies the paper into the printer settings the whole run shares. OK checks
// the boxes, puts the margins into the grid and saves it to bytes_ only when something changed.
// Cancel leaves bytes_ as it was loaded.
TMarginForm::TMarginForm(QWidget* owner) : TCorvanForm(owner)
{
    setObjectName(QStringLiteral("MarginForm"));
    auto* group = ui::placed<QGroupBox>(this, "GroupBox1", {8, 4, 284, 180});
    group->setTitle(QStringLiteral("输入参数"));
    Controls = printing::placeMarginControls(this, group);
    // Its OK has the template rewritten: a click confirms it, Enter does not.
    Controls.BitBtn1->setDefault(false);
    // Qt makes push buttons of a dialog auto-default, so clearing the default flag alone would
    // still let Enter press it. Must come after placeMarginControls, which makes this button the
    // default.
    Controls.BitBtn1->setAutoDefault(false);
    ReportControl1 = new TReportControl(this);
    ReportControl1->hide();
    ui::connectGuarded(Controls.SpeedButton2, &QPushButton::clicked, this, &TMarginForm::SpeedButton2Click);
    ui::connectGuarded(Controls.BitBtn1, &QPushButton::clicked, this, &TMarginForm::BitBtn1Click);
    ui::connectGuarded(Controls.BitBtn2, &QPushButton::clicked, this, &TMarginForm::BitBtn2Click);
}

std::unique_ptr<TMarginForm> TMarginForm::CreateForFile(QWidget* owner, const QString& fileName)
{
    QFile file(fileName);
    // A file that cannot be opened raises here, before any form exists.
    if (!file.open(QIODevice::ReadOnly))
        throw db::Error(0, QStringLiteral("不能打开文件 %1: %2").arg(fileName, file.errorString()));
    return CreateForTemplate(owner, file.readAll());
}

std::unique_ptr<TMarginForm> TMarginForm::CreateForTemplate(QWidget* owner, const QByteArray& bytes)
{
    // The constructor is private, so std::make_unique cannot be used. If LoadTemplate throws, the
    // pointer destroys the half-made form.
    std::unique_ptr<TMarginForm> form(new TMarginForm(owner));
    form->LoadTemplate(bytes);
    return form;
}

void TMarginForm::LoadTemplate(const QByteArray& bytes)
{
    Changed = false;
    // QBuffer needs a QByteArray it may change, and the parameter is const.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    if (!ReportControl1->LoadFromStream(buffer, 0))
        throw std::runtime_error("the template cannot be read");
    // Stored only after a successful load, byte for byte, so an unchanged template comes back
    // exactly as it came in.
    bytes_ = bytes;
    loadedMargins_ = ReportControl1->GetMargin();
    Controls.show(loadedMargins_);
    // A reference to the run's settings: currentPrinter() applies them in SpeedButton2Click, so
    // the set-up dialog starts from the template's paper.
    printing::DevMode& mode = printing::LockPrinterDevMode();
    mode.PaperSize = ReportControl1->PaperSize;
    mode.Orientation = ReportControl1->Orientation;
    // Unless both sides are positive, the length and width already in the settings stay.
    if (ReportControl1->PaperLength > 0 && ReportControl1->PaperWidth > 0) {
        mode.PaperLength = ReportControl1->PaperLength;
        mode.PaperWidth = ReportControl1->PaperWidth;
    }
}

void TMarginForm::SpeedButton2Click()
{
    paperChosen_ = ui::Dialogs::printerSetup(this, printing::currentPrinter(), ui::Dialogs::PrinterKind::PageSetup);
}

void TMarginForm::BitBtn1Click()
{
    // Checked before the grid is touched, so a refused margin leaves the dialog open with nothing
    // changed.
    if (!Controls.withinLimits(this))
        return;
    TReportControl& grid = *ReportControl1;
    if (paperChosen_) {
        // The chosen paper goes into the trailer and gives the page its size.
        QPrinter& printer = printing::currentPrinter();
        const printing::DevMode chosen = printing::devModeOf(printer);
        printing::LockPrinterDevMode() = chosen;
        grid.PaperSize = chosen.PaperSize;
        grid.Orientation = chosen.Orientation;
        grid.PaperLength = chosen.PaperLength;
        grid.PaperWidth = chosen.PaperWidth;
        const QSize page = printing::pagePixels(printer);
        grid.SetPageSize(page.width(), page.height());
    }
    const QRect margins = Controls.margins();
    grid.SetMargin(margins.left(), margins.top(), margins.right(), margins.bottom());
    // Compared with the margins at loading: a left margin taken from 20 to 25 and back to 20
    // counts as unchanged.
    Changed = paperChosen_ || margins != loadedMargins_;
    if (Changed) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        grid.SaveToStream(buffer, 0);
        bytes_ = buffer.data();
    }
    grid.ClearTable();
    accept();
}

void TMarginForm::BitBtn2Click()
{
    // Needed when an earlier OK set the flag and then failed in saving. The shared printer
    // settings are not put back.
    Changed = false;
    reject();
}
