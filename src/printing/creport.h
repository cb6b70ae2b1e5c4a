// TCreportForm: the template designer. It edits the grid of one report template, puts field
// references, variables and display formats into its cells, previews and prints it against
// the caller's data, and stores it in the caller's template catalogue (a file or a blob row
// under the row's id), as a free file, or back into the preview's template stream.
#pragma once

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "printing/PrintFields.h"
#include "printing/ReportControl.h"
#include "printing/ReportRunTime.h"

class QComboBox;
class QFontComboBox;
class QIODevice;
class QLayout;
class QListWidget;
class QMenuBar;
class QScrollArea;
class QToolButton;

class TCreportForm : public QDialog {
    Q_OBJECT
public:
    explicit TCreportForm(QWidget* owner = nullptr);
    ~TCreportForm() override;

    // ---- settings the caller fills before showing
    TPrintFieldsArray PrintFields;
    QString DatabaseName;
    QString PrintIndex;
    QString PrintType;
    QString TemplateFolder;
    QString TemplateTable;
    QString TemplateId;
    QString MasterDataSet, DetailDataSet;
    QString OrganisationName;
    QPointer<db::DataSet> BookmarkDataSet;
    QString TodayText, ImeName, UserName;
    QColor BrowseColor, FocusColor, EditColor;
    TSqlType SqlType = urStandard;

    // ---- state
    QString FileName;
    bool FileMode = false;
    bool StreamMode = false;
    QIODevice* TemplateStream = nullptr;
    bool CatalogueMode = false;
    QString TemplateName;
    int Zoom = 100;
    bool Saved = true;

    // The smallest zoom, in percent.
    static constexpr int MinZoom = 10;

    // ---- components
    TReportControl* ReportControl1 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    std::unique_ptr<TReportRunTime> ReportRunTime1;
    std::unique_ptr<TZWQuery> Query;
    QListWidget* MasterListBox = nullptr;
    QListWidget* DetailListBox = nullptr;
    QComboBox* CellDispFormt = nullptr;
    QComboBox* Lsum = nullptr;
    QToolButton* PreviewButton = nullptr;
    QFontComboBox* fontbox = nullptr;
    QComboBox* fontsize = nullptr;
    QToolButton *bold = nullptr, *italic = nullptr, *underline = nullptr;
    QToolButton *left1 = nullptr, *center1 = nullptr, *right1 = nullptr;
    QToolButton *top1 = nullptr, *medium1 = nullptr, *bottom1 = nullptr;

    // ---- loading; false (after the message) when nothing was loaded, the state untouched
    bool LoadTemplateFile(const QString& path);
    bool LoadTemplateStream(QIODevice& stream);
    bool LoadCatalogueTemplate();

    // ---- storing
    bool SaveTemplate();
    // Save As into the catalogue under the title given, and to a free file.
    bool SaveAsCatalogue(const QString& title);
    bool SaveAsFile(const QString& path);
    // Opening from the catalogue (the id and title of the chosen row) and a free file; both
    // ask the close question first when the grid has changes.
    bool OpenCatalogueTemplate(const QString& id, const QString& name);
    bool OpenFreeFile(const QString& path);
    // Asks whether to save unsaved changes; false when the user keeps the window as it is.
    bool CloseQuery();

    // ---- commands (menu and tool bar)
    void FileOpenClick();
    void N29Click();        // 保存
    void FileSaveClick();   // 另存为
    void FileCloseClick();
    void NewTableClick();
    void MakeNewTable(int columns, int lines);
    void SpeedButton18Click(); // master field
    void SpeedButton9Click();  // detail field
    void LsumChange(int index);
    void CellDispFormtChange(int index);
    void SpeedButton10Click(); // picture
    void SpeedButton16Click(); // clear picture
    void SpeedButton4Click();  // preview
    void SpeedButton11Click(); // print
    void SetZoom(int percent);
    // The grid commands that need no dialog, by their menu text ("插入行(&I)" ...).
    void RunGridCommand(const QString& name);
    void CellBorderLineClick();
    void CellDiagonalLineClick();
    void CellColorClick();
    void CellFontClick();
    void VSplitCellClick();
    void SplitCellClick();
    void MarginSettingClick();
    void FitToWindow();
    // The tool bar's font, size and styles for every selected cell.
    void fontboxChange();
    // The alignment buttons: 0 left/top, 1 centre, 2 right/bottom, 3 no button down.
    void left1Click();

    // Closing asks the close question; the close box, Esc, 退出 and Alt+F4 all come here once.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    // The zoom follows the window's size.
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildToolBars();
    QMenuBar* BuildMenus();
    QLayout* BuildFontBar();
    // The cell the border, font and colour commands start from; after the message none.
    TReportCell* LastSelected();
    void FormShow();
    bool LoadGridFromFile(const QString& path);
    void OpenProgramArgument();
    bool ReadCatalogueBody(const QString& id);
    void WriteBlobRow();
    void PutFieldText(QListWidget* list, QChar open, QChar close);
    void PutCellText(const QString& text);
    void PreviewOrPrint(bool preview);
    void Changed() { Saved = false; }
    void SetCaption(const QString& caption);

    bool shown_ = false;
};
