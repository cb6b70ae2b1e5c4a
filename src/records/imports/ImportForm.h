// records::ImportForm, the import window of every spreadsheet import: choose a workbook, see
// its first sheet, then "开始导入" checks the kind's refusals in their order, shows the map
// dialog, asks the kind's question and runs ImportRun under the progress window with Stop.
// The failed rows' list follows in the message window (which saves it as text), then the
// kind's done text with the run's counts. Esc closes the window.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "framework/controls/ZWEditUnit.h"
#include "records/imports/ImportKind.h"
#include "records/imports/ImportRun.h"

class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedLayout;
class QTableView;
class QToolButton;
class TZWDataSource;
class TZWNDBGrid;
class TZWQuery;

namespace db {
class Database;
}

namespace excel {
class Sheet;
}

namespace records {

class SheetModel;

class ImportForm : public QDialog {
    Q_OBJECT
public:
    // The kind's texts are retitled with the program's detail title.
    ImportForm(const ImportKind& kind, db::Database& database, ImportTarget target, QWidget* owner = nullptr);
    ~ImportForm() override;

    // Set by the opener: the school year of a per-year map, and the target's name that the
    // question names (a kind that checks TypeChosen refuses to start without it).
    QString SchoolYear;
    QString TargetName;
    // The name the question names when it is not the target's own (a type's first level).
    QString QuestionName;
    // The target box's button (shown where the kind has a TargetLabel): chooses the target,
    // setting TargetName and QuestionName and showing it with ShowTarget.
    std::function<void()> PickTarget;
    // Completes the target with what was chosen, after the question and before the run.
    std::function<void(ImportTarget&)> BeforeRun;
    void ShowTarget(const QString& text);

    QLabel* Label56;
    TZWEdit* ZWComboEdit1; // the workbook's path, read-only
    QToolButton* ZWComboEdit1Button;
    QLabel* Label5 = nullptr;
    TZWEdit* ZWComboEdit2 = nullptr; // the target, read-only
    QToolButton* ZWComboEdit2Button = nullptr;
    QTableView* DBGrid1;
    // The picture of a workbook (the sample rows of ZW_INTO_ARCHIVE_SHOW_TABLE), in DBGrid1's
    // place until a workbook opens and again after one fails to open.
    TZWQuery* QyShow;
    TZWDataSource* DSShow;
    TZWNDBGrid* DBGridShow;
    QProgressBar* ProgressBar1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    const ImportKind& Kind() const { return kind_; }
    const excel::Sheet* OpenSheet() const;
    // The last run's result; empty until a run has ended.
    const std::optional<ImportResult>& Result() const { return result_; }

    void ZWComboEdit1ButtonClick();
    void Button_okClick();

    static const QString OpenFailedText; // "该文件打开过程发生错误,数据不能导入"

private:
    void buildControls();
    // A read-only box naming what was chosen, with the button that chooses it, under or
    // beside its label as the kind places it.
    TZWEdit* chooserBox(QGridLayout* boxes, int place, QLabel* label, const char* name, QToolButton*& button);
    void openWorkbook(const QString& path);
    void openSample();
    bool refusedStart();
    bool startCheckFails(StartCheck check) const;
    QString question() const;
    bool runImport();
    void showOutcome(const ImportResult& result);

    ImportKind kind_;
    db::Database& database_;
    ImportTarget target_;
    SheetModel* model_;
    QStackedLayout* grids_ = nullptr;
    std::optional<ImportResult> result_;
};

} // namespace records
