// The archive designer's widgets, after it loaded a layout, stand control for control and
// button for button where the record engine's plan of the same layout puts them. (The
// descriptor's constants themselves are held by the designer's own tests.)
#include <QToolButton>
#include <gtest/gtest.h>

#include "archives/SetArchiveFieldFormUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "records/layout/Catalogues.h"
#include "records/layout/DesignerKinds.h"
#include "records/layout/FieldDefinitions.h"
#include "records/layout/SlotPlanner.h"
#include "support/InstalledDatabase.h"

using namespace Qt::StringLiterals;

namespace {

class ArchiveDesignerPlanTest : public test::InstalledDatabaseTest {};

TEST_F(ArchiveDesignerPlanTest, TheDesignerShowsWhatThePlannerPlans)
{
    const records::FieldDefinitions definitions(database(), records::ArchiveCatalogue());
    definitions.SeedDefault();
    const struct {
        const char* column;
        const char* kind;
        int slot;
    } extra[] = {{"TEXT_FIELD9", "DT", 9}, {"TEXT_FIELD3", "T", 13}, {"NUMBER_FIELD2", "T", 20},
                 {"DATE_FIELD4", "D", 3},  {"TEXT_FIELD5", "T", 0},  {"TEXT_FIELD6", "DT", 21}};
    for (const auto& e : extra)
        definitions.Write({QString::fromLatin1(e.column), QString::fromLatin1(e.column), {}, {}, {},
                           QString::fromLatin1(e.kind), {}, QString::number(e.slot), {}});

    const std::unique_ptr<db::DataSet> query =
        OpenSql(db::MainDatabaseName, u"SELECT * FROM SYS_ARCHIVE_FIELD_TABLE ORDER BY FIELD_ORDER"_s);
    TSetArchiveFieldForm designer;
    designer.FieldQuery = query.get();
    designer.show();
    const records::DesignerKind& kind = records::ArchiveDesigner();
    const records::SlotPlan plan = records::SlotPlanner::PlanDesigner(definitions.Read(), kind);

    ASSERT_FALSE(plan.Controls.empty());
    for (const records::PlannedControl& planned : plan.Controls) {
        SCOPED_TRACE(planned.Name.toStdString());
        const QWidget* preview = designer.Preview(planned.Name);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->x(), planned.Left.value_or(preview->x()));
        EXPECT_EQ(preview->y(), planned.Top.value_or(preview->y()));
        EXPECT_EQ(preview->width(), planned.Width ? planned.Width : preview->width());
        EXPECT_EQ(records::SlotBinder::TabOrder(preview), planned.TabOrder);
    }
    for (int slot = 1; slot <= kind.Geometry.SlotCount; ++slot) {
        const QToolButton* button = designer.SpeedButtons[size_t(slot - 1)];
        EXPECT_EQ(button->text(), plan.label(slot).Caption) << slot;
        EXPECT_EQ(button->geometry(), kind.buttonRect(slot)) << slot;
    }
}

} // namespace
