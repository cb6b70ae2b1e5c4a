// TMarginForm ("报表属性设置"): the page set-up of a report the preview shows. It works on a
// copy of the template in a hidden grid: the margins, and the paper through the printer
// set-up dialog. The template's page size stays unless another paper was chosen; Changed
// tells whether the template differs from what came in.
#pragma once

#include <QByteArray>
#include <memory>

#include "printing/CorvanForm.h"
#include "printing/MarginParts.h"

class QGroupBox;
class TReportControl;

class TMarginForm : public TCorvanForm {
    Q_OBJECT
public:
    // A dialog with the template of the file or the bytes loaded; throws std::runtime_error
    // when the template cannot be read (after the grid's message).
    static std::unique_ptr<TMarginForm> CreateForFile(QWidget* owner, const QString& fileName);
    static std::unique_ptr<TMarginForm> CreateForTemplate(QWidget* owner, const QByteArray& bytes);

    printing::MarginControls Controls;
    TReportControl* ReportControl1; // hidden
    bool Changed = false;

    // The template as the dialog left it.
    QByteArray TemplateBytes() const { return bytes_; }

    void SpeedButton2Click();
    void BitBtn1Click();
    void BitBtn2Click();

private:
    explicit TMarginForm(QWidget* owner);
    void LoadTemplate(const QByteArray& bytes);

    QByteArray bytes_;
    QRect loadedMargins_;
    bool paperChosen_ = false;
};
