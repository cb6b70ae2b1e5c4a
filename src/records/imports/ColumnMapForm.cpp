// The map dialog: two drop-downs, two paired lists, add and remove, store on "确定".
#include "ColumnMapForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Error.h"
#include "platform/ui/Guarded.h"
#include "records/layout/FieldDefinitions.h"

using namespace Qt::StringLiterals;

namespace records {

// Lets the user pair sheet titles with record columns and stores the result as the import's map.
// Two sets of parallel lists carry the work: captions_ and columnNames_ share an index, and the
// two list boxes share a row, so entries must be added and removed on both sides together. The
// constructor fills the captions before it shows the stored map, which is looked up through them.
// Added and removed pairs live in the list boxes until OK turns them back into a ColumnMap and
// replaces the stored one.
const QString ColumnMapForm::TakenTitleText = u"已有此项EXCEL导入字段"_s;
const QString ColumnMapForm::NoPairsText = u"没有设置要导入的字段"_s;
const QString ColumnMapForm::ReplaceFailedText = u"旧的要导入的字段设置删除过程发生错误"_s;

std::vector<FieldDefinition> MappableDefinitions(db::Database& database, const ImportKind& kind,
                                                 const QString& schoolYear)
{
    std::vector<FieldDefinition> rows;
    for (FieldDefinition& row : FieldDefinitions(database, *kind.Catalogue, schoolYear).Read())
        if (!kind.ExcludedColumns.contains(row.FieldName))
            rows.push_back(std::move(row));
    return rows;
}

QStringList MappableColumns(db::Database& database, const ImportKind& kind, const QString& schoolYear)
{
    QStringList columns;
    for (const FieldDefinition& row : MappableDefinitions(database, kind, schoolYear))
        columns << row.FieldName;
    return columns;
}

// Creates both buttons as children of the owner and hands them back through the two reference
// parameters. The returned row has no parent yet; the caller must add it to a layout.
QHBoxLayout* ActionButtons(QWidget* owner, const QString& action, QPushButton*& ok, QPushButton*& close)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    // The tuples hold the addresses of the caller's pointers, so the assignment in the loop sets
    // ok and close themselves.
    for (auto [button, text, name] : {std::tuple{&ok, action, u"Button_ok"_s}, {&close, u"关闭"_s, u"Button_Close"_s}}) {
        *button = new QPushButton(text, owner);
        (*button)->setObjectName(name);
        (*button)->setAutoDefault(false);
        row->addWidget(*button);
    }
    return row;
}

// The kind and the database are kept by reference and must outlive the dialog; the school year is
// copied.
ColumnMapForm::ColumnMapForm(const ImportKind& kind, db::Database& database, const QStringList& sheetTitles,
                             const QString& schoolYear, QWidget* owner)
    : QDialog(owner), kind_(kind), database_(database), schoolYear_(schoolYear)
{
    setWindowTitle(kind_.MapCaption);
    // Must come before the lists are filled and the signals connected, since it creates all the
    // controls, the two buttons included.
    buildControls();
    setFixedSize(510, 423);
    // Both lists grow in the same step, which keeps a caption and its column at one index.
    for (const FieldDefinition& row : MappableDefinitions(database_, kind_, schoolYear_)) {
        captions_ << row.DisplayName;
        columnNames_ << row.FieldName;
    }
    ZWComboBox2->addItems(captions_);
    ZWComboBox1->addItems(sheetTitles);
    showStoredMap();
    ui::connectGuarded(Button_Right1, &QToolButton::clicked, this, &ColumnMapForm::Button_Right1Click);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &ColumnMapForm::SpeedButton1Click);
    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, &ColumnMapForm::Button_okClick);
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
    // The two lists keep one selected row.
    connect(ZWListBox1, &QListWidget::currentRowChanged, ZWListBox2, [this](int row) { ZWListBox2->setCurrentRow(row); });
    // The two connections do not call each other endlessly: setting the row that is already
    // current emits no signal.
    connect(ZWListBox2, &QListWidget::currentRowChanged, ZWListBox1, [this](int row) { ZWListBox1->setCurrentRow(row); });
}

void ColumnMapForm::buildControls()
{
    Label3 = new QLabel(u"EXCEL字段"_s, this);
    Label1 = new QLabel(kind_.MapColumnsHeading, this);
    ZWComboBox1 = new TZWComboBox(this);
    ZWComboBox2 = new TZWComboBox(this);
    ZWListBox1 = new TZWListBox(this);
    ZWListBox2 = new TZWListBox(this);
    // The choices and the pairs keep the edit colour, focused or not.
    for (ZWLookControl* control : std::initializer_list<ZWLookControl*>{ZWComboBox1, ZWComboBox2, ZWListBox1, ZWListBox2})
        control->SetLookColors(EditColor, EditColor);
    Button_Right1 = new QToolButton(this);
    Button_Right1->setText(u"+"_s);
    Button_Right1->setToolTip(u"增加导入字段"_s);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(u"-"_s);
    SpeedButton1->setToolTip(u"删除导入字段"_s);
    auto* grid = new QGridLayout;
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(Label1, 0, 2);
    grid->addWidget(ZWComboBox1, 1, 0);
    grid->addWidget(Button_Right1, 1, 1);
    grid->addWidget(ZWComboBox2, 1, 2);
    grid->addWidget(ZWListBox1, 2, 0);
    grid->addWidget(SpeedButton1, 2, 1, Qt::AlignTop);
    grid->addWidget(ZWListBox2, 2, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    // value() gives an empty text where the kind has fewer than two notes, so the labels can be
    // built regardless.
    Label2 = new QLabel(kind_.MapNotes.value(0), this);
    Label4 = new QLabel(kind_.MapNotes.value(1), this);
    for (QLabel* note : {Label2, Label4}) {
        note->setStyleSheet(u"color: red"_s);
        note->setWordWrap(true);
    }
    QHBoxLayout* buttons = ActionButtons(this, u"确定"_s, Button_ok, Button_Close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(Label2);
    layout->addWidget(Label4);
    layout->addLayout(buttons);
}

// A stored title is shown even when the open sheet has no such column.
void ColumnMapForm::showStoredMap()
{
    // Defined drops pairs whose column is not offered here. Without it indexOf could return -1,
    // which at() does not accept.
    const ColumnMap stored = ColumnMap::Read(database_, kind_, schoolYear_).Defined(columnNames_);
    for (const MapPair& pair : stored.Pairs())
        addPair(pair.SheetTitle, captions_.at(columnNames_.indexOf(pair.TableColumn)));
}

void ColumnMapForm::addPair(const QString& title, const QString& caption)
{
    // Constructing the item with the list as parent appends it, so both lists gain their row at
    // the same end.
    auto* item = new QListWidgetItem(title, ZWListBox1);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ZWListBox2->addItem(caption);
}

void ColumnMapForm::refuse(QWidget* focus, const QString& text)
{
    ShowWarningBoxFor(this, text);
    focus->setFocus();
}

void ColumnMapForm::Button_Right1Click()
{
    // With nothing selected in one of the boxes, for example a sheet without titles, there is no
    // pair to add.
    if (ZWComboBox1->currentIndex() < 0 || ZWComboBox2->currentIndex() < 0)
        return;
    const QString title = ZWComboBox1->currentText();
    const QString caption = ZWComboBox2->currentText();
    // Compares whole texts, so "姓名" does not clash with "姓名1". A title the sheet has twice can
    // still be paired once.
    if (!ZWListBox1->findItems(title, Qt::MatchExactly).isEmpty())
        return refuse(ZWComboBox1, TakenTitleText);
    if (!ZWListBox2->findItems(caption, Qt::MatchExactly).isEmpty())
        return refuse(ZWComboBox2, kind_.MapTakenColumnText);
    const int width = ColumnMap::TitleWidth(database_, kind_);
    // A map of this single pair borrows the length rule that Replace applies, so a title accepted
    // here is not turned down for its length on saving.
    if (!ColumnMap({{columnOfCaption(caption), title}}).LongTitle(width).isEmpty())
        return refuse(ZWComboBox1, ColumnMap::LongTitleText(title, width));
    addPair(title, caption);
}

void ColumnMapForm::SpeedButton1Click()
{
    // The row is read once, before anything is removed: taking an item can move the current row,
    // and the connected signals then move the other list's too.
    const int row = ZWListBox1->currentRow();
    if (row < 0)
        return;
    // takeItem hands the item over to the caller, which has to delete it.
    delete ZWListBox1->takeItem(row);
    delete ZWListBox2->takeItem(row);
}

// An unknown caption gives an empty string, which Pairs takes as a sign to leave the row out.
QString ColumnMapForm::columnOfCaption(const QString& caption) const
{
    const qsizetype index = captions_.indexOf(caption);
    return index < 0 ? QString() : columnNames_.at(index);
}

// Rebuilds the map from the rows as shown. Their order becomes the stored order, so the pair in
// row 0 is written with FIELD_ORDER 0.
ColumnMap ColumnMapForm::Pairs() const
{
    std::vector<MapPair> pairs;
    for (int row = 0; row < ZWListBox1->count(); ++row)
        if (const QString column = columnOfCaption(ZWListBox2->item(row)->text()); !column.isEmpty())
            pairs.push_back({column, ZWListBox1->item(row)->text()});
    return ColumnMap(std::move(pairs));
}

void ColumnMapForm::Button_okClick()
{
    if (ZWListBox1->count() == 0)
        return refuse(ZWComboBox1, NoPairsText);
    const ColumnMap pairs = Pairs();
    const int width = ColumnMap::TitleWidth(database_, kind_);
    // Replace makes the same check but throws db::Error, which would end in the general failure
    // text below; checking here names the title at fault.
    if (const QString title = pairs.LongTitle(width); !title.isEmpty())
        return refuse(ZWListBox1, ColumnMap::LongTitleText(title, width));
    try {
        pairs.Replace(database_, kind_, schoolYear_);
    } catch (const db::Error&) {
        // The dialog stays open with its lists unchanged, so the user can press OK again.
        return refuse(ZWListBox1, ReplaceFailedText);
    }
    accept();
}

} // namespace records
