// records::ColumnMapForm, the map dialog of every import: pairs of a sheet title and a record
// column's caption, shown from the stored map and stored in one transaction on "确定". A sheet
// title or a column is paired at most once, and a title too long to be stored whole is refused
// when it is added. Esc cancels and leaves the stored map as it was.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

#include "framework/controls/ZWEditUnit.h"
#include "records/imports/ColumnMap.h"
#include "records/imports/ImportKind.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace db {
class Database;
}

namespace records {

struct FieldDefinition;

// The definitions a map may pair, in definition order: the kind's layout without its
// excluded columns. The dialog offers these, and a run uses only the stored pairs they name.
std::vector<FieldDefinition> MappableDefinitions(db::Database& database, const ImportKind& kind,
                                                 const QString& schoolYear = {});
QStringList MappableColumns(db::Database& database, const ImportKind& kind, const QString& schoolYear = {});

// The row of an import dialog's action button and "关闭", right-aligned. Neither is a default
// button, so Enter presses neither by surprise.
QHBoxLayout* ActionButtons(QWidget* owner, const QString& action, QPushButton*& ok, QPushButton*& close);

class ColumnMapForm : public QDialog {
    Q_OBJECT
public:
    // The kind's texts as they are to be shown (retitled by the caller); the sheet's titles in
    // column order, a title given twice offered twice.
    ColumnMapForm(const ImportKind& kind, db::Database& database, const QStringList& sheetTitles,
                  const QString& schoolYear = {}, QWidget* owner = nullptr);

    TZWComboBox* ZWComboBox1; // sheet titles
    TZWListBox* ZWListBox1;   // chosen sheet titles
    TZWComboBox* ZWComboBox2; // captions of the record's columns
    TZWListBox* ZWListBox2;   // chosen captions, row by row paired with ZWListBox1
    QLabel* Label3;          // "EXCEL字段"
    QLabel* Label1;          // the kind's column heading
    QLabel* Label2;
    QLabel* Label4;
    QToolButton* Button_Right1;
    QToolButton* SpeedButton1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void Button_Right1Click();
    void SpeedButton1Click();
    void Button_okClick();

    // The pairs of the two lists.
    ColumnMap Pairs() const;

    // Shared by the three imports' dialogs.
    static const QString TakenTitleText;
    static const QString NoPairsText;
    static const QString ReplaceFailedText;

private:
    void buildControls();
    void showStoredMap();
    void addPair(const QString& title, const QString& caption);
    QString columnOfCaption(const QString& caption) const;
    void refuse(QWidget* focus, const QString& text);

    const ImportKind& kind_;
    db::Database& database_;
    QString schoolYear_;
    QStringList captions_;    // offered definitions' display names, in definition order
    QStringList columnNames_; // their columns, parallel to captions_
};

} // namespace records
