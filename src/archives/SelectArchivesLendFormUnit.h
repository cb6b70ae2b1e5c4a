// TSelectArchivesLendForm, "档案借阅录入编辑窗口": the lendings of one archive, the opener's
// current one. Rows are added and edited on the lending card working on this list's query;
// lendings still out are coloured when they are due today or earlier, or have no due date;
// the first/prior/next/last buttons step through the opener's archives.
#pragma once

#include <QPointer>
#include <optional>

#include "framework/data/ZWFun.h"
#include "framework/forms/ZWAppPopFormUnit.h"
#include "printing/PrintFields.h"

class QLabel;
class TZWNDBGrid;
namespace db {
class DataSet;
}

// The colours of a lending's grid cells; one not given stays as the grid paints it. Colours
// are $00BBGGRR values; dates YYYY-MM-DD texts.
struct LendCellColours {
    std::optional<quint32> background;
    std::optional<quint32> font;
    bool operator==(const LendCellColours&) const = default;
};
LendCellColours LendColours(const QString& returnDate, const QString& dueDate, const QString& today, bool selected);
// Paints the grid's cells of the lendings by those colours.
void ColourLendRows(TZWNDBGrid& grid, db::DataSet& lendings);

class TSelectArchivesLendForm : public TZWAppPopForm {
    Q_OBJECT
public:
    explicit TSelectArchivesLendForm(QWidget* owner = nullptr);

    QWidget* Panel240;
    QLabel* Label240; // the archive's number and name
    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;

    // Set by the opener: its archive list, whose current row is the archive shown.
    QPointer<db::DataSet> ArchiveDataSet;
    // Set by the opener: its master-detail print fields, the archive's in entries 0 to 47. The
    // print hands on a copy with the lending's own six after them, and nothing later.
    TPrintFieldsArray MasterDetailPrintFields;
    TPrintFieldsArray LendPrintFields;
    bool LendAutoNumbering = false;
    QString LendListSql;

    void FormCreate() override;
    void FormShow() override;
    void button_addClick() override;
    void button_editClick() override;
    void DBGridDblClick() override;
    void Button_PrintClick() override;
    // Reads the current archive's lendings again.
    void LoadLendings();

private:
    enum class CardMode { Add, Edit, Browse };
    void openCard(CardMode mode);
    QString archiveField(const QString& name) const;
    void setRules();

    TFieldsDataArray lendFields_;
    TCheckDataArray checkRules_;
    TInsertDataArray insertRules_;
    TEditDataArray editRules_;
};

// The lendings of the current archive of archives, shown modally.
void ShowArchiveLendings(QWidget* owner, db::DataSet& archives, const TPrintFieldsArray& masterDetailPrintFields);
