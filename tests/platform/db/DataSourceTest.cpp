// Data sources, field data links and the table model: what bound controls and grids are told.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"

#include "support/ScratchDatabase.h"

namespace {

// Checks how one data set's changes reach its listeners: data sources, a field data link and a
// table model. The fixture opens no data; it prepares a live query over three rows and makes the
// source write each notification to a shared log. Tests then drive the data set and compare the
// log, link callbacks or model signals with the exact sequence expected. Because order and number
// of notifications both count, tests empty the log between steps.
class DataSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three rows sort as C1, C2, C3, so row positions in the tests follow the key. C3 has
        // no fee, which gives the model test a null to display.
        database.exec("CREATE TABLE CLASS (CLASS_ID VARCHAR(4) COLLATE GBK PRIMARY KEY, CLASS_NAME VARCHAR(20) COLLATE GBK,"
                      " PUPILS INTEGER, FEE REAL);"
                      "INSERT INTO CLASS VALUES ('C1', '一班', 40, 120.5), ('C2', '二班', 38, 99), ('C3', '三班', 41, NULL)");
        set.SQL() << "SELECT * FROM CLASS ORDER BY CLASS_ID";
        // The tests edit, append and delete through this query's result, not just read it.
        set.SetRequestLive(true);
        source.SetDataSet(&set);
        source.OnStateChange = [this] { log << "state " + stateName(source.State()); };
        // A null field stands for a change of the whole record and logs plain "data"; a single
        // field's change logs its name too.
        source.OnDataChange = [this](db::Field* f) { log << (f ? "data " + f->FieldName() : QString("data")); };
    }

    static QString stateName(db::DataSetState state)
    {
        // Indexed by the numeric value of the state, so the order here must match the enum's
        // declaration.
        static const char* names[] = {"Inactive", "Opening", "Browse", "Edit", "Insert", "CalcFields"};
        return names[int(state)];
    }

    // Hands over the log and leaves it empty, so the next check sees only events that came after
    // this one.
    QStringList take() { return std::exchange(log, {}); }

    test::ScratchDatabase scratch;
    // Bound to the member above, so scratch has to be declared first.
    db::Database& database = scratch.database();
    db::DataSet set;
    db::DataSource source;
    QStringList log;
};

TEST_F(DataSourceTest, SourcesFollowTheStateAndDataOfTheirDataSet)
{
    db::DataSource card; // a second window on the same data set
    card.SetDataSet(&set);
    QStringList cardLog;
    card.OnStateChange = [&] { cardLog << stateName(card.State()); };
    // The cases form one sequence, not independent inputs: each starts in the state the previous
    // one left. "field" needs the edit begun just before it, and "post" then saves that value.
    const struct {
        const char* name;
        std::function<void()> action;
        QStringList expected;
    } cases[] = {
        {"open", [&] { set.Open(); }, {"state Browse", "data"}},
        {"scroll", [&] { set.Next(); }, {"data"}},
        {"edit", [&] { set.Edit(); }, {"state Edit", "data"}},
        {"field", [&] { set.FieldByName("PUPILS")->SetAsInteger(1); }, {"data PUPILS"}},
        {"post", [&] { set.Post(); }, {"state Browse", "data"}},
        {"append", [&] { set.Append(); }, {"state Insert", "data"}},
        {"cancel", [&] { set.Cancel(); }, {"state Browse", "data"}},
        {"close", [&] { set.Close(); }, {"state Inactive"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.action();
        EXPECT_EQ(take(), c.expected);
    }
    // Six of the eight actions change the state. Scrolling and setting a field don't, so they
    // leave no entry here.
    EXPECT_EQ(cardLog, QStringList({"Browse", "Edit", "Browse", "Insert", "Browse", "Inactive"}));

    // A disabled source shows an inactive data set and is told nothing more.
    set.Open();
    card.SetEnabled(false);
    EXPECT_EQ(card.State(), db::DataSetState::Inactive);
    // Drops whatever disabling the source itself reported, so that only the edit below could fill
    // the log.
    cardLog.clear();
    set.Edit();
    EXPECT_TRUE(cardLog.isEmpty());
}

TEST_F(DataSourceTest, DisabledControlsAreToldNothingUntilTheLastEnable)
{
    set.Open();
    take();
    set.DisableControls();
    // Disabling nests: two calls need two matching enables before anything is reported.
    set.DisableControls();
    set.Next();
    set.Edit();
    set.FieldByName("PUPILS")->SetAsInteger(3);
    set.Post();
    set.Append();
    EXPECT_TRUE(set.ControlsDisabled());
    set.EnableControls();
    // The first enable only undoes the inner disable, so the log is still empty.
    EXPECT_TRUE(take().isEmpty());
    set.EnableControls();
    EXPECT_FALSE(set.ControlsDisabled());
    // Five operations collapse into one report of where the data set ended up. The passing Edit
    // state and the PUPILS change aren't replayed.
    EXPECT_EQ(take(), QStringList({"state Insert", "data"}));
    set.EnableControls(); // one too many does no harm
    set.Cancel();
    set.DisableControls();
    set.EnableControls();
    take();
    EXPECT_EQ(set.State(), db::DataSetState::Browse);
}

TEST_F(DataSourceTest, FieldDataLinkEditsAndWritesBackThroughItsSource)
{
    set.Open();
    QString shown;
    QStringList events;
    db::FieldDataLink link;
    // The field is null while the link has none to show, as after the data set closes, so it's
    // tested before use.
    link.OnDataChange = [&] { shown = link.Field() ? link.Field()->DisplayText() : QString("<none>"); };
    link.OnEditingChange = [&] { events << (link.Editing() ? "editing" : "browsing"); };
    link.OnActiveChange = [&] { events << (link.Active() ? "active" : "inactive"); };
    link.OnUpdateData = [&] { link.Field()->SetAsString("改了"); };
    // The data set is already open, so attaching the link reports "active" at once. The callbacks
    // must be in place before this.
    link.SetDataSource(&source);
    link.SetFieldName("CLASS_NAME");
    EXPECT_EQ(link.Field(), set.FieldByName("CLASS_NAME"));
    EXPECT_EQ(shown, "一班");
    EXPECT_THROW(link.SetFieldName("NO_SUCH_FIELD"), db::Error);
    // Names a valid field again, so the rest doesn't depend on what the failed call left behind.
    link.SetFieldName("CLASS_NAME");

    // Typing asks for an edit; only a source with AutoEdit starts one.
    source.AutoEdit = false;
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(set.State(), db::DataSetState::Browse);
    // Read-only is tried with AutoEdit switched on, so the refusal can only come from the link
    // itself.
    link.SetReadOnly(true);
    source.AutoEdit = true;
    EXPECT_FALSE(link.Edit());
    link.SetReadOnly(false);
    EXPECT_TRUE(link.Edit());
    EXPECT_EQ(set.State(), db::DataSetState::Edit);

    // The control's change is written before the post, and only when there is one.
    link.Modified();
    // Posting calls OnUpdateData because the link is marked modified; the new text reaches the
    // field before the row is saved, and the mark is cleared.
    set.Post();
    EXPECT_FALSE(link.IsModified());
    EXPECT_EQ(set.FieldByName("CLASS_NAME")->AsString(), "改了");
    EXPECT_EQ(shown, "改了");
    link.OnUpdateData = [&] { FAIL() << "asked to write an unchanged value"; };
    set.Edit();
    set.Post();

    link.Modified();
    // The failing callback is still installed, so this also shows that Reset drops the mark
    // without writing the value.
    link.Reset();
    EXPECT_FALSE(link.IsModified());
    set.Close();
    EXPECT_EQ(link.Field(), nullptr);
    set.Open();
    // The link keeps its field name across a close and finds the field again on reopening.
    EXPECT_EQ(link.Field(), set.FieldByName("CLASS_NAME"));
    // The refused Edit calls leave no trace. The two editing and browsing pairs come from the two
    // edits that were posted.
    EXPECT_EQ(events, QStringList({"active", "editing", "browsing", "editing", "browsing", "inactive", "active"}));
}

TEST_F(DataSourceTest, ModelShowsVisibleFieldsAndFollowsTheRows)
{
    set.Open();
    set.FieldByName("CLASS_ID")->SetVisible(false);
    set.FieldByName("CLASS_NAME")->SetDisplayLabel("班级");
    set.FieldByName("FEE")->SetDisplayFormat("0.00");
    db::DataSetModel model(&source);
    // Hidden fields take no column: with CLASS_ID hidden, columns 0, 1 and 2 are CLASS_NAME,
    // PUPILS and FEE.
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "班级");
    EXPECT_EQ(model.field(2), set.FieldByName("FEE"));
    EXPECT_EQ(model.columnOf(set.FieldByName("CLASS_ID")), -1);
    const struct {
        int row, column;
        const char* text;
    } cells[] = {{0, 0, "一班"}, {1, 1, "38"}, {0, 2, "120.50"}, {1, 2, "99.00"}, {2, 2, ""}};
    // The display format pads 99 to "99.00", while a null fee gives empty text rather than a
    // formatted zero.
    for (const auto& c : cells)
        EXPECT_EQ(model.data(model.index(c.row, c.column)).toString(), c.text) << c.row << "," << c.column;
    EXPECT_EQ(set.RecNo(), 1); // reading cells never moves the data set

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy current(&model, &db::DataSetModel::currentRowChanged);
    set.Append();
    ASSERT_EQ(inserted.size(), 1);
    // Argument 1 of the signal is the first new row. Three rows occupy 0 to 2, so the appended one
    // is 3.
    EXPECT_EQ(inserted[0][1].toInt(), 3);
    EXPECT_EQ(model.rowCount(), 4);
    set.FieldByName("CLASS_ID")->SetAsString("C4");
    set.FieldByName("CLASS_NAME")->SetAsString("四班");
    set.Post();
    EXPECT_EQ(model.data(model.index(3, 0)).toString(), "四班");
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last()[0].toModelIndex().row(), 3);
    model.setCurrentRow(1);
    // Model rows count from 0 and record numbers from 1, so row 1 is record 2.
    EXPECT_EQ(set.RecNo(), 2);
    EXPECT_EQ(current.last()[0].toInt(), 1);
    set.Delete();
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 1);
    EXPECT_EQ(model.rowCount(), 3);
    // Deleting C2 at row 1 moves C3 up into its place.
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "三班");

    // With the controls disabled the grid keeps what it showed; enabling shows it all again.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    set.DisableControls();
    set.Append();
    set.FieldByName("CLASS_ID")->SetAsString("C5");
    set.Post();
    // C1, C3 and C4 remain on show; the posted C5 appears as the fourth row only after the enable,
    // through a single reset.
    EXPECT_EQ(model.rowCount(), 3);
    set.EnableControls();
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(model.rowCount(), 4);
    set.Close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

} // namespace

// A view moving its current row while the model passes on a change of the data set's rows must not
// move the data set: cancelling an appended row would otherwise cancel it a second time.
TEST_F(DataSourceTest, ViewFollowingARemovedRowDoesNotMoveTheDataSet)
{
    set.SetCachedUpdates(true);
    set.Open();
    db::DataSetModel model(&source);
    // Imitates a view that picks the row above when the current one goes. It runs in the middle of
    // the removal, and the lower bound keeps row 0 valid.
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, &model,
                     [&](const QModelIndex&, int first) { model.setCurrentRow(std::max(0, first - 1)); });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                     [&](const QModelIndex&, int first) { model.setCurrentRow(first); });
    // Starting from record 3 gives the cancelled append a known row to return to.
    set.Last();
    set.Append();
    EXPECT_EQ(set.State(), db::DataSetState::Insert) << "the view's move must not leave the new row";
    set.Cancel();
    EXPECT_EQ(set.State(), db::DataSetState::Browse);
    EXPECT_EQ(set.RecordCount(), 3);
    // Just one row was taken away: a second cancel caused by the handler would upset this count or
    // the position checked next.
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(set.RecNo(), 3) << "back on the row the append started from";
    model.setCurrentRow(0);
    EXPECT_EQ(set.RecNo(), 1) << "outside a change the view still moves the data set";
}
