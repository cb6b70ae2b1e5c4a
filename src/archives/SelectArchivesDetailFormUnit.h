// TSelectArchivesDetailForm, "<detail title>显示窗口": the details of one archive, the opener's
// current one, in the columns, order and footers of the detail definitions. Details are added
// and edited on the detail card working on this list's query, deleted with their documents and
// pictures (one or all), imported from a workbook and printed under their archive; the current
// detail's documents and pictures open in their own lists; the first/prior/next/last buttons
// step through the opener's archives. The list machinery is its records::RecordList.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "framework/data/ZWFun.h"
#include "framework/forms/ZWAppPopFormUnit.h"
#include "printing/PrintFields.h"
#include "records/lists/RecordList.h"

class QAbstractButton;
class TFindFormDialog;
class TZW3DLabel;
class TZWThread;
enum class ArchiveAttachments;
namespace db {
class DataSet;
class UpdateSql;
}

class TSelectArchivesDetailForm : public TZWAppPopForm {
    Q_OBJECT
public:
    explicit TSelectArchivesDetailForm(QWidget* owner = nullptr);
    ~TSelectArchivesDetailForm() override;

    QWidget* Panel240;
    TZW3DLabel* Label240; // the archive's number and name
    QWidget* PanelShow;   // "正在处理数据......" while the grid is rebuilt
    QPushButton* Button_AllDelete;
    QPushButton* button_File;
    QPushButton* button_Picture;
    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;
    TZWQuery* QyFieldName; // the detail definitions
    TZWQuery* QyInto;      // the import's target
    TFindFormDialog* FindFormDialog;
    std::unique_ptr<TZWThread> ZWThread;

    // Set by the opener: its archive list, whose current row is the archive shown.
    QPointer<db::DataSet> ArchiveDataSet;
    // Set by the opener: its master-detail print fields, the archive's in entries 0 to 47. The
    // print hands on a copy with the detail's own after them, and nothing later.
    TPrintFieldsArray MasterDetailPrintFields;
    // Set by the opener: its button captioned with the detail title, renamed with it.
    QPointer<QAbstractButton> TitleButton;

    TPrintFieldsArray DetailPrintFields;
    bool DetailAutoNumbering = false;
    QString DetailListSql;

    records::RecordList& List() { return *list_; }
    // The order of the list, asked once per window and only with two or more sortable
    // columns: the chosen column, empty for the default. A test answers it.
    std::function<QString(const QStringList& captions, const QStringList& columns)> AskSortOrder;

    void FormCreate() override;
    void FormShow() override;
    void button_addClick() override;
    void button_editClick() override;
    // The find button imports details from a workbook.
    void button_findClick() override;
    void Button_PrintClick() override;
    void button_OkClick() override;
    void DBGridDblClick() override;
    void Button_AllDeleteClick();
    void button_FileClick();
    void button_PictureClick();
    void DSStateChange();
    // Reads the current archive's details again, with the number rules scoped to it.
    void LoadDetails();

private:
    void placeButtons();
    void buildImportTarget();
    void refreshPrintFields();
    QString archiveRecordId() const;
    void openCard(records::CardMode mode);
    void openAttachments(ArchiveAttachments kind, QPushButton* button);
    // The detail layout designer over QyFieldName; true when it saved a change of the
    // definitions. (Virtual so that a test can stand in for it.)
    virtual bool runDesigner();
    // After the designer, changed or not: the captions that name the detail title; after a
    // change the grid, field lists and rules are built anew for the new definitions.
    void afterDesigner(bool changed);

    std::unique_ptr<records::RecordList> list_;
    std::unique_ptr<db::UpdateSql> intoUpdate_;
    bool sortAsked_ = false;
};

// The details of the current archive of archives, shown modally with the opener's rights.
void ShowArchiveDetails(QWidget* owner, db::DataSet& archives, const TProgramRights& rights,
                        const TPrintFieldsArray& masterDetailPrintFields, QAbstractButton* titleButton);
