// TMarginkForm ("报表属性设置"): the designer's paper and margin dialog. It edits the four
// margins of the template on the designer's grid and chooses the paper: a standard one
// through the printer set-up dialog or a size of the user's own (TSetPrintPaperForm), kept in
// tenths of a millimetre so that it reaches the printer. Cancel puts the paper back.
#pragma once

#include <functional>

#include "printing/CorvanForm.h"
#include "printing/MarginParts.h"
#include "printing/PrinterDevMode.h"

class TReportControl;

class TMarginkForm : public TCorvanForm {
    Q_OBJECT
public:
    // 1 when confirmed (the margins are set on the grid), 2 otherwise. fitToWindow is the
    // designer's zoom fit, called after every change of the page size.
    static int Execute(TReportControl* grid, QWidget* designer, std::function<void()> fitToWindow = {});

    printing::MarginControls Controls;

    void SpeedButton2Click();
    void BitBtn2Click();

private:
    TMarginkForm(QWidget* owner, TReportControl* grid, std::function<void()> fitToWindow);
    void customSize();
    void standardSize();
    void fit() const;

    TReportControl* grid_;
    std::function<void()> fitToWindow_;
    printing::DevMode remembered_;
    int rememberedWidth_ = 0;
    int rememberedHeight_ = 0;
};
