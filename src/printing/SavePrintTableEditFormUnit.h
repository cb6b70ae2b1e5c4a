// TSavePrintTableEditForm: the catalogue rows of one calling window and one template kind,
// to pick one for opening, rename one or delete one together with its stored body.
#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

#include <memory>

#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/DataSource.h"

class QLabel;
class QPushButton;
class QTableView;
class TZWEdit;
namespace db { class DataSetModel; }

class TSavePrintTableEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TSavePrintTableEditForm(QWidget* owner = nullptr);
    ~TSavePrintTableEditForm() override;

    // ---- settings the designer fills before showing
    QString TemplateTable;
    QString TemplateFolder;
    QString PrintIndex;
    QString PrintType;
    QString DatabaseName;
    QString TodayText;
    QString ImeName;
    QString UserName;
    QColor BrowseColor, FocusColor, EditColor;
    TSqlType SqlType = urStandard;

    // ---- components
    std::unique_ptr<TZWQuery> Query;
    db::DataSource* DS = nullptr;
    QTableView* DBGrid = nullptr;
    TZWEdit* ZWDBEdit1 = nullptr;
    QPushButton *button_edit = nullptr, *button_delete = nullptr, *button_save = nullptr, *button_cancel = nullptr,
                *button_Ok = nullptr, *button_close = nullptr;

    // The chosen row, read after OK.
    QString PrintId() const;
    QString PrintName() const;

    void button_editClick();
    void button_deleteClick();
    void button_saveClick();
    void button_cancelClick();
    void button_OkClick();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool Editing() const;
    void DSStateChange();
    void ShowCurrentTitle();
    void DeleteBody(const QString& id);
    QString Current(const char* field) const;

    db::DataSetModel* model_ = nullptr;
    bool shown_ = false;
};
