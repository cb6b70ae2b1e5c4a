// TPrevForm: the preview window of list reports. It shows the pages of the report bound to
// its preview control, moves between them, zooms, prints the report and can export the
// report's data set to a workbook through its TZWExcel.
#pragma once

#include <QPointer>
#include <QWidget>

#include "framework/controls/ZWExcelUnit.h"

class QMenu;
class QAction;
class QKeyEvent;
class QStatusBar;
class QToolButton;

namespace report { class Preview; }

class TPrevForm : public QWidget {
    Q_OBJECT
public:
    explicit TPrevForm(QWidget* owner = nullptr);
    ~TPrevForm() override;

    // ---- components
    report::Preview* OwnQRPre;
    QStatusBar* sbarPrint;
    QToolButton *sbtn100, *sbtnAll, *sbtnFirst, *sbtnPre, *sbtnNext, *sbtnEnd, *PrintSB, *Button_Excel, *CloseSB;
    QMenu* PopupMenu1;
    QAction *PrinterSetupItem, *ZoomInItem, *ZoomOutItem;
    TZWExcel* ZWExcel;

    // ---- filled by the opening window
    TExcelFieldArray ExcelFields;
    bool ExcelNumbered = false; // copied into the exporter's ID on export

    // ---- handlers
    void sbtn100Click();
    void sbtnAllClick();
    void sbtnFirstClick();
    void sbtnPreClick();
    void sbtnNextClick();
    void sbtnEndClick();
    void PrintSBClick();
    void Button_ExcelClick();
    void CloseSBClick();
    void PrinterSetupItemClick();
    void ZoomInItemClick();
    void ZoomOutItemClick();
    void OwnQRPrePageAvailable();
    // The window sees keys before its controls; true when it used the key.
    bool FormKeyDown(QKeyEvent* event);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* AddToolButton(const char* name, const QString& caption, void (TPrevForm::*handler)());
    void GoToPage(int page);
    void ShowPageStatus(const QString& separator);
};

// The preview window opened last; the opening windows set it. Cleared when that window goes.
extern QPointer<TPrevForm> PrevForm;
