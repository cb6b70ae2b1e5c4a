// The import window: workbook, start checks, map dialog, question, run, outcome.
#include "ImportForm.h"

#include <QAbstractTableModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/TZWThreadFormUnit.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/data/ZWThreadUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/excel/Error.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Frames.h"
#include "platform/ui/Guarded.h"
#include "records/imports/ColumnMapForm.h"
#include "records/layout/FieldDefinitions.h"
#include "shell/ErrorMsgUnit.h"

using namespace Qt::StringLiterals;

namespace records {

// The open sheet as the grid shows it, titles as headers.
class SheetModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    const excel::Sheet* sheet() const { return sheet_.get(); }
    void setSheet(std::unique_ptr<excel::Sheet> sheet)
    {
        // The reset brackets the swap so that attached views drop their indexes and read rows,
        // columns and titles afresh. The former sheet is destroyed here, so a pointer got earlier
        // from OpenSheet() must not be used afterwards.
        beginResetModel();
        sheet_ = std::move(sheet);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A valid parent is a cell, and the cells of a table have no children, so only the root
        // reports rows; without a sheet there are none.
        return sheet_ && !parent.isValid() ? sheet_->rowCount() : 0;
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return sheet_ && !parent.isValid() ? sheet_->columnCount() : 0;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !sheet_)
            return {};
        return sheet_->cell(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || !sheet_)
            return {};
        // Row headers follow Excel's own numbering: the titles take row 1, so model row 0 is
        // labelled 2. ImportRun's log adds the same 2, so a logged row can be found in the grid by
        // its number.
        return orientation == Qt::Horizontal ? QVariant(sheet_->title(section)) : QVariant(section + 2);
    }

private:
    std::unique_ptr<excel::Sheet> sheet_;
};

const QString ImportForm::OpenFailedText = u"该文件打开过程发生错误,数据不能导入"_s;

ImportForm::ImportForm(const ImportKind& kind, db::Database& database, ImportTarget target, QWidget* owner)
    : QDialog(owner),
      kind_(kind.retitled(ArchiveDetailTitle)),
      database_(database),
      target_(std::move(target)),
      model_(new SheetModel(this))
{
    setWindowTitle(kind_.Caption);
    setWindowFlags(ui::MinimisableDialog);
    // Must come before openSample, which uses QyShow, and before the connections below, which need
    // the buttons.
    buildControls();
    openSample();
    setFixedSize(880, 480);
    ui::connectGuarded(ZWComboEdit1Button, &QToolButton::clicked, this, &ImportForm::ZWComboEdit1ButtonClick);
    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, &ImportForm::Button_okClick);
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
}

ImportForm::~ImportForm() = default;

// Hands the new button back through the reference, since the caller connects it. The place counts
// the boxes from 0.
TZWEdit* ImportForm::chooserBox(QGridLayout* boxes, int place, QLabel* label, const char* name, QToolButton*& button)
{
    auto* box = new TZWEdit(this);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->ColorOnFocus = EditColor;
    button = new QToolButton(this);
    button->setText(u"..."_s);
    auto* row = new QHBoxLayout;
    row->addWidget(box, 1);
    row->addWidget(button);
    const bool over = kind_.LabelsOverBoxes;
    // Over its box, place 1 puts label and box both in column 1, rows 0 and 1. Beside it, each
    // place takes two columns of row 0: place 1 has its label in column 2 and its box in column 3.
    // Only the box's column stretches.
    const int column = over ? place : 2 * place;
    boxes->addWidget(label, 0, column);
    boxes->addLayout(row, over ? 1 : 0, over ? column : column + 1);
    boxes->setColumnStretch(over ? column : column + 1, 1);
    return box;
}

void ImportForm::buildControls()
{
    auto* top = new QGridLayout;
    Label56 = new QLabel(kind_.FileLabel, this);
    ZWComboEdit1 = chooserBox(top, 0, Label56, "ZWComboEdit1", ZWComboEdit1Button);
    // Without a target label the second box and its button stay null, so code that touches
    // ZWComboEdit2 must test it first.
    if (!kind_.TargetLabel.isEmpty()) {
        Label5 = new QLabel(kind_.TargetLabel, this);
        ZWComboEdit2 = chooserBox(top, 1, Label5, "ZWComboEdit2", ZWComboEdit2Button);
        ui::connectGuarded(ZWComboEdit2Button, &QToolButton::clicked, this, [this] {
            // Tested at the click, not when connecting, because the opener sets PickTarget only
            // after the constructor has run.
            if (PickTarget)
                PickTarget();
        });
    }

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setModel(model_);
    SetGridColour(DBGrid1, EditColor);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Every sheet column is shown 15 characters wide.
    DBGrid1->horizontalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().averageCharWidth() * 15);

    QyShow = new TZWQuery(this);
    QyShow->setObjectName(u"QyShow"_s);
    DSShow = new TZWDataSource(this);
    DSShow->SetDataSet(QyShow);
    DBGridShow = new TZWNDBGrid(this);
    DBGridShow->setObjectName(u"DBGridShow"_s);
    DBGridShow->SetDataSource(DSShow);
    DBGridShow->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridShow->horizontalHeader()->hide();
    DBGridShow->SetLookColor(EditColor);
    // Both grids share one place and one is visible at a time; the stack gets its parent when it
    // joins the window's layout below.
    grids_ = new QStackedLayout;
    grids_->addWidget(DBGrid1);
    grids_->addWidget(DBGridShow);
    grids_->setCurrentWidget(DBGridShow);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    QHBoxLayout* buttons = ActionButtons(this, u"开始导入"_s, Button_ok, Button_Close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grids_, 1);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
}

// The sample rows are a picture only: without them the window works as before.
void ImportForm::openSample()
{
    QyShow->SetDatabaseName(database_.databaseName());
    QyShow->SQL() = QStringList{u"SELECT  *  FROM  ZW_INTO_ARCHIVE_SHOW_TABLE WHERE TEXT_FIELD1 = 'TEXT_FIELD1'"_s};
    try {
        QyShow->OpenQuery();
    } catch (const db::Error&) {
        return;
    }
    // The column that selects the sample rows is no part of the picture.
    if (db::Field* marker = QyShow->FindField(u"TEXT_FIELD1"_s))
        marker->SetVisible(false);
}

void ImportForm::ShowTarget(const QString& text)
{
    if (ZWComboEdit2)
        ZWComboEdit2->setText(text);
}

// Null until a workbook has opened and after a failed open. The model owns the sheet, so the
// pointer lasts only until the next openWorkbook.
const excel::Sheet* ImportForm::OpenSheet() const { return model_->sheet(); }

void ImportForm::ZWComboEdit1ButtonClick()
{
    const QString path = ui::Dialogs::openFileName(this, kind_.FileLabel, kind_.FileFilter);
    // An empty path means nothing was chosen; the sheet already open then stays.
    if (!path.isEmpty())
        openWorkbook(path);
}

// A failed open leaves the path shown and no sheet open. The path is only ever a file name.
void ImportForm::openWorkbook(const QString& path)
{
    // Dropped before the new file is read: if reading throws, the former sheet cannot be imported
    // under the new path.
    model_->setSheet(nullptr);
    ZWComboEdit1->setText(path);
    ProgressBar1->setValue(0);
    try {
        model_->setSheet(std::make_unique<excel::Sheet>(excel::readFirstSheet(path)));
    } catch (const excel::Error&) {
        grids_->setCurrentWidget(DBGridShow);
        ShowWarningBoxFor(this, u"Excel文件:"_s + path + u"\r\n"_s + OpenFailedText);
        ZWComboEdit1->setFocus();
        return;
    }
    grids_->setCurrentWidget(DBGrid1);
    // A sheet without rows still gets a maximum of 1, as a range of 0 to 0 turns Qt's bar into a
    // busy indicator.
    ProgressBar1->setMaximum(std::max(1, OpenSheet()->rowCount()));
}

void ImportForm::Button_okClick()
{
    // Past this point OpenSheet() is not null, which the map dialog and runImport rely on when
    // they dereference it.
    if (refusedStart())
        return;
    ColumnMapForm map(kind_, database_, OpenSheet()->titles(), SchoolYear, this);
    // Leaving the map dialog without accepting it closes this window too, with the Accepted code.
    // That code alone therefore does not tell the opener that a run took place.
    if (map.exec() != QDialog::Accepted) {
        accept();
        return;
    }
    // Answering No keeps the window and its sheet; the next start goes through the checks and the
    // map dialog again.
    if (!ShowQuestionBox(question()))
        return;
    if (runImport())
        accept();
}

bool ImportForm::refusedStart()
{
    // The first failing check decides the text, so the kind's order matters: with no file chosen,
    // FileChosen listed before SheetOpen asks for a file instead of reporting that none is open.
    for (const StartRefusal& refusal : kind_.StartRefusals) {
        if (startCheckFails(refusal.Check)) {
            ShowWarningBoxFor(this, refusal.Text);
            if (refusal.Check == StartCheck::TypeChosen && ZWComboEdit2)
                ZWComboEdit2->setFocus();
            else
                ZWComboEdit1->setFocus();
            return true;
        }
    }
    // Every kind needs a sheet to go on, whether or not it words the refusal.
    return OpenSheet() == nullptr;
}

// True means the check refuses the start. A missing sheet fails the row and column checks as well,
// so they hold in whatever order a kind lists them.
bool ImportForm::startCheckFails(StartCheck check) const
{
    const excel::Sheet* sheet = OpenSheet();
    switch (check) {
    // A path whose open failed stays in the box and passes this check; it is SheetOpen that
    // refuses it.
    case StartCheck::FileChosen: return ZWComboEdit1->text().trimmed().isEmpty();
    case StartCheck::SheetOpen: return sheet == nullptr;
    case StartCheck::SheetHasRows: return sheet == nullptr || sheet->rowCount() <= 0;
    // Looks at TargetName, not at the box, so PickTarget must set the name as well as show it.
    case StartCheck::TypeChosen: return TargetName.trimmed().isEmpty();
    case StartCheck::SheetHasColumns: return sheet == nullptr || sheet->columnCount() <= 0;
    }
    return false;
}

QString ImportForm::question() const
{
    const QString name = QuestionName.isEmpty() ? TargetName : QuestionName;
    // arg is called only where there is a %1, since Qt warns about an argument without a place
    // marker. "班级: %1" gets the name; a plain "是否开始导入" is asked as it stands.
    return kind_.Question.contains(u"%1"_s) ? kind_.Question.arg(name) : kind_.Question;
}

// False when the target's preparation (clearing what the rows replace) failed: nothing was
// imported, the window says why and stays open for another try.
bool ImportForm::runImport()
{
    // Works on the member, so its changes persist: after a failed preparation the next try hands
    // it the target as this one left it.
    if (BeforeRun)
        BeforeRun(target_);
    // The wrapper below goes into a copy. Set in target_, it would be wrapped again on a second
    // try and would keep a reference to a local that is gone.
    ImportTarget target = target_;
    bool prepareFailed = false;
    if (target.Prepare)
        target.Prepare = [&prepareFailed, prepare = target.Prepare] {
            try {
                prepare();
            } catch (...) {
                // The run turns the exception into a Failed result like other failures; this flag
                // alone tells that it came from the preparation. Rethrowing is what makes the run
                // end and roll back its open transaction.
                prepareFailed = true;
                throw;
            }
        };
    // The map is read here, after the dialog has closed, and limited to the columns that can be
    // mapped for this kind and school year.
    ImportRun run(kind_, *OpenSheet(), ColumnMap::Read(database_, kind_, SchoolYear).Defined(MappableColumns(database_, kind_, SchoolYear)),
                  target);
    // Filled before Run, which copies the captions while binding columns and names a column by
    // them when refusing a text. A column without a caption goes by its sheet title.
    for (const FieldDefinition& row : MappableDefinitions(database_, kind_, SchoolYear))
        run.Captions[row.FieldName] = row.DisplayName;
    TZWThread progress;
    progress.Caption = kind_.Caption;
    progress.CanStop = true;
    progress.SetProgressBar1(true);
    progress.SetMax(OpenSheet()->rowCount());
    progress.Start();
    // Called after each visited row, blank and skipped ones included. Returning false ends the run
    // after that row, and the chunk is still committed: a stop at the tenth row keeps what the
    // first ten stored.
    run.Progress = [&](int visited, int total) {
        ProgressBar1->setMaximum(std::max(1, total));
        ProgressBar1->setValue(visited);
        progress.SetPosition(visited);
        return !progress.StopRequested();
    };
    const ImportResult result = run.Run();
    progress.Stop();
    ProgressBar1->setValue(0);
    // Kept for a failed preparation too, so Result() can be filled while the window is still open.
    result_ = result;
    if (prepareFailed) {
        ProgressBar1->reset(); // empty; a maximum of 0 would make Qt's bar a busy indicator
        ShowWarningBoxFor(this, result.StopText);
        return false;
    }
    showOutcome(result);
    return true;
}

// The list first, then the counts: after the kind's done text unless the run failed or stored
// none of its rows, and followed by why it ended early.
void ImportForm::showOutcome(const ImportResult& result)
{
    if (!result.Log.isEmpty())
        ShowErrorLog(result.Log, this);
    // Nothing is "done" when the run failed or no row of it was stored.
    const bool done = result.Stop != ImportStop::Failed && (result.Imported > 0 || result.Failed == 0);
    QString text = done ? kind_.DoneText + u"\r\n"_s + result.Summary() : result.Summary();
    if (result.Stop != ImportStop::SheetEnd && !result.StopText.isEmpty())
        text += u"\r\n"_s + result.StopText;
    ShowWarningBoxFor(this, text);
}

} // namespace records
