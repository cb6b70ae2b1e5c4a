// The record picker.
#include "SelectFormUnit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <cmath>

#include "framework/data/ZWStateUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"

namespace {

// Shows the rows of a query in a grid and lets the user confirm one of them. Data runs from
// Query_Select through Source_Select and GridModel to DBGrid. The current row travels both ways: a
// click sets it in the model, and a change in the model selects the row in the grid. FormShow fits
// the column widths to the query's fields, so these must exist by then.
constexpr int FittedTotal = 102;

// In the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int nearestEven(double value) { return int(std::nearbyint(value)); }

} // namespace

TSelectForm::TSelectForm(QWidget* parent) : ui::SetUpDialog(parent)
{
    setObjectName(QStringLiteral("SelectForm"));
    setWindowTitle(QStringLiteral("数据选择窗口"));
    resize(660, 384);

    Query_Select = new db::DataSet(this);
    Query_Select->SetName(QStringLiteral("Query_Select"));
    Source_Select = new db::DataSource(this);
    Source_Select->setObjectName(QStringLiteral("Source_Select"));
    Source_Select->SetDataSet(Query_Select);
    DBGrid = ui::placed<QTableView>(this, "DBGrid", {0, 0, 660, 344});
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->verticalHeader()->setDefaultSectionSize(18);
    GridModel = new db::DataSetModel(Source_Select, this);
    DBGrid->setModel(GridModel);
    QPalette palette = DBGrid->palette();
    palette.setColor(QPalette::Base, EditColor);
    DBGrid->setPalette(palette);

    Button_OK = ui::placed<QPushButton>(this, "Button_OK", {220, 352, 90, 25});
    Button_OK->setText(QStringLiteral("确认[F3]"));
    Button_OK->setDefault(true);
    Button_Cancel = ui::placed<QPushButton>(this, "Button_Cancel", {350, 352, 90, 25});
    Button_Cancel->setText(QStringLiteral("关闭[F12]"));
    Button_Cancel->setAutoDefault(false);

    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    ui::connectGuarded(DBGrid, &QTableView::doubleClicked, this, [this] {
        if (!Query_Select->IsEmpty())
            accept();
    });
    ui::connectGuarded(DBGrid, &QTableView::clicked, this,
                       [this](const QModelIndex& index) { GridModel->setCurrentRow(index.row()); });
    // A negative row means there is none to select, and the grid is left as it is.
    ui::connectGuarded(GridModel, &db::DataSetModel::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            DBGrid->selectRow(row);
    });

    // Must follow the creation of the controls: only children that exist now get the filter, and a
    // widget added later would handle its own keys.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

// Closes the query while the source and model that use it still exist; as child objects they are
// destroyed after this body.
TSelectForm::~TSelectForm() { Query_Select->Close(); }

std::vector<int> TSelectForm::FittedWidths(const std::vector<int>& widths)
{
    std::vector<int> fitted = widths;
    // Leaves before the divisions by the number of columns.
    if (widths.empty())
        return fitted;
    const double n = double(widths.size());
    int sum = 0;
    for (const int width : widths)
        sum += width;
    if (sum < FittedTotal) {
        // Widths 20 and 30 sum to 50, so each grows by 52 / 2 - 1 = 25 to 45 and 55. The 1 taken
        // off keeps the total slightly under the target.
        const int grow = nearestEven((FittedTotal - sum) / n - 1);
        for (int& width : fitted)
            width += grow;
        return fitted;
    }
    // The excess per column, less one. Widths 150, 10, 10, 10 sum to 180: 78 / 4 - 1 = 18.5 rounds
    // to 18. Then 150 exceeds 8 * 18 = 144 and loses 3 * 18 = 54, leaving 96, while the narrow
    // columns stay. The total may thus remain above the target.
    const int a = nearestEven((sum - FittedTotal) / n - 1);
    const struct {
        int above;
        int loss;
    } steps[] = {{10, 4}, {8, 3}, {6, 2}, {3, 1}};
    // Only the first matching step applies, so the steps must run from the highest threshold down;
    // a very wide column passes the lower ones too.
    for (int& width : fitted)
        for (const auto& step : steps)
            if (width > step.above * a) {
                width -= step.loss * a;
                break;
            }
    return fitted;
}

void TSelectForm::FitFieldWidths()
{
    // All widths are collected before one is changed, since each fitted width depends on the
    // total.
    std::vector<int> widths;
    for (const db::Field* field : Query_Select->FieldList())
        widths.push_back(field->DisplayWidth());
    const std::vector<int> fitted = FittedWidths(widths);
    const int charWidth = DBGrid->fontMetrics().averageCharWidth();
    for (int i = 0; i < Query_Select->FieldCount(); ++i) {
        db::Field* field = Query_Select->Fields(i);
        field->SetDisplayWidth(fitted[size_t(i)]);
        // A field without a grid column gets only its display width. At 7 pixels a character, a
        // width of 45 gives 45 * 7 + 4 = 319 pixels.
        if (const int column = GridModel->columnOf(field); column >= 0)
            DBGrid->setColumnWidth(column, qMax(1, fitted[size_t(i)]) * charWidth + 4);
    }
}

void TSelectForm::FormShow()
{
    if (QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
    FitFieldWidths();
    if (!Query_Select->IsEmpty())
        DBGrid->selectRow(GridModel->currentRow());
    DBGrid->setFocus();
}

void TSelectForm::resizeEvent(QResizeEvent* event)
{
    // The grid fills the window above the row of buttons, which stays centred.
    DBGrid->setGeometry(0, 0, width(), height() - 40);
    // Two 90-pixel buttons with a gap of 40 around the centre: at width 660 they start at 220 and
    // 350.
    Button_OK->move(width() / 2 - 110, height() - 32);
    Button_Cancel->move(width() / 2 + 20, height() - 32);
    QDialog::resizeEvent(event);
}

bool TSelectForm::eventFilter(QObject* watched, QEvent* event)
{
    // Keys are caught before the focused control sees them, so Enter confirms even from the grid
    // or the close button. Returning true stops the event there.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F3 || key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
        if (key == Qt::Key_F12) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
