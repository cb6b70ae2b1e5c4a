// TSelectPrintTableForm: the window every print button opens. It lists the templates the
// catalogue holds under the caller's print key, prints or previews the chosen one against
// the caller's data, opens the designer to add or change templates, deletes catalogue rows
// and exports the caller's list to a worksheet file or a running spreadsheet.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "framework/controls/ZWExcelUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWRightsUnit.h"
#include "printing/DatasetToExcel.h"
#include "printing/PrintFields.h"
#include "printing/ReportRunTime.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QVBoxLayout;

class TSelectPrintTableForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectPrintTableForm(QWidget* owner = nullptr);
    ~TSelectPrintTableForm() override;

    // ---- settings the caller fills before showing
    QString PrintIndex;
    int TemplateKind = 0; // 1 single table ("M"), 2 master-detail ("MD")
    QString SingleTableCaption;
    TPrintFieldsArray MasterFields;
    TPrintFieldsArray MasterDetailFields;
    QString MasterDataSet; // "M,Window.Component"
    QString DetailDataSet; // "D,Window.Component"
    QString TemplateFolder;
    QString TemplateTable;
    QPointer<db::DataSet> BookmarkDataSet;
    TExcelFieldArray ExcelFields, ExcelHeaderLines, ExcelFooterLines;
    bool ExcelID = false;
    // The calling window's rights: adding, changing and deleting shared templates need its
    // add right (or the administrator); printing and previewing are for everyone here.
    TProgramRights Rights;

    // Opens the template designer for a new template or a catalogue template and returns
    // when it is closed; tests put their own in place (nullptr brings back the designer).
    struct DesignerRequest {
        const TPrintFieldsArray* Fields;
        QString PrintType;
        QString PrintId;
        bool Adding;
    };
    using DesignerOpener = std::function<void(TSelectPrintTableForm&, const DesignerRequest&)>;
    static void setDesignerOpener(DesignerOpener opener);

    // The most catalogue rows one print key may hold: the list shows them all.
    static constexpr int MaxTemplates = 8;

    // ---- components
    QGroupBox* RadioGroup = nullptr;
    QPushButton *button_Add = nullptr, *button_Edit = nullptr, *Button_Delete = nullptr, *Button_Pre = nullptr,
                *Button_Print = nullptr, *Button_Excel = nullptr, *Button_Close = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    std::unique_ptr<TZWQuery> Query;
    std::unique_ptr<TReportRunTime> ReportRunTime1;
    std::unique_ptr<TZWExcel> ZWExcel;
    std::unique_ptr<TDatasetToExcel> DatasetToExcel1;

    // The names listed and the chosen one (-1: none).
    QStringList TemplateNames() const;
    int ItemIndex() const;
    void SetItemIndex(int index);

    // ---- handlers
    void FormShow();
    void Button_PrintClick();
    void Button_PreClick();
    void button_AddClick();
    void button_EditClick();
    void Button_DeleteClick();
    void Button_ExcelClick();
    void Button_CloseClick();
    void CheckBox1Click();

    void FillTemplateList();
    bool LocateTemplate(const QString& name);
    bool LoadTemplate(bool preview);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The messages of one action: empty catalogue, nothing chosen, the name not found.
    struct ActionTexts {
        QString empty, unchosen, missing;
    };
    bool LocateChosen(const ActionTexts& texts);
    void PrintOrPreview(bool preview);
    void OpenDesigner(const DesignerRequest& request);
    void ReopenCatalogue();
    bool MayChangeTemplates() const;
    void UpdateButtons();

    QButtonGroup* items_ = nullptr;
    QVBoxLayout* itemLayout_ = nullptr;
    bool shown_ = false;
};
