// The archive designer's widgets, after it loaded a layout, stand control for control and
// button for button where the designer's geometry puts them: slot n at Top 10 + 20 × row and
// Left 63, 264, 466 or 668, Width 135, tab order n; the note at Top 109 with tab order 22; the
// unused twin of a placed text column parked at Top 1000; the slot buttons captioned.
#include <QToolButton>
#include <map>
#include <gtest/gtest.h>

#include "archives/SetArchiveFieldFormUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "records/layout/SlotBinder.h"
#include "support/InstalledDatabase.h"

using namespace Qt::StringLiterals;

namespace {

class ArchiveDesignerPlanTest : public test::InstalledDatabaseTest {};

TEST_F(ArchiveDesignerPlanTest, TheDesignerShowsTheLayoutInItsOwnGeometry)
{
    const records::FieldDefinitions definitions(database(), records::ArchiveCatalogue());
    const struct {
        const char* column;
        const char* caption;
        const char* kind;
        int slot;
    } rows[] = {{"ARCHIVE_ID", "档案编号", "T", 1},   {"ARCHIVE_NAME", "档案名称", "T", 2},
                {"DATE_FIELD4", "归档日期", "D", 3},  {"TEXT_FIELD9", "保管期限", "DT", 9},
                {"TEXT_FIELD3", "存放位置", "T", 14}, {"NUMBER_FIELD2", "页数", "T", 20},
                {"TEXT_FIELD5", "不放", "T", 0},      {"TEXT_NOTE", "备注", "T", 21}};
    for (const auto& r : rows)
        definitions.Write({QString::fromLatin1(r.column), QString::fromUtf8(r.caption), {}, {}, {},
                           QString::fromLatin1(r.kind), {}, QString::number(r.slot), {}});

    const std::unique_ptr<db::DataSet> query =
        OpenSql(db::MainDatabaseName, u"SELECT * FROM SYS_ARCHIVE_FIELD_TABLE ORDER BY FIELD_ORDER"_s);
    TSetArchiveFieldForm designer;
    designer.FieldQuery = query.get();
    designer.show();

    const struct {
        const char* control;
        int left, top, width, tabOrder;
    } placed[] = {
        {"ZWDBComboEdit_DATE_FIELD4", 466, 10, 135, 3},
        {"ZWDBComboEdit_TEXT_FIELD9", 63, 50, 135, 9},
        {"ZWDBEdit_TEXT_FIELD3", 264, 70, 135, 14},
        {"ZWDBEdit_NUMBER_FIELD2", 668, 90, 135, 20},
        {"ZWDBEdit_TEXT_NOTE", 63, 109, 740, 22},
    };
    for (const auto& p : placed) {
        SCOPED_TRACE(p.control);
        const QWidget* preview = designer.Preview(QString::fromLatin1(p.control));
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->x(), p.left);
        EXPECT_EQ(preview->y(), p.top);
        EXPECT_EQ(preview->width(), p.width);
        EXPECT_EQ(records::SlotBinder::TabOrder(preview), p.tabOrder);
    }
    // The fixed previews keep their places; the twins of placed text columns are parked; a row
    // outside the slots shows nowhere.
    EXPECT_EQ(designer.Preview(u"ZWDBEdit_ARCHIVE_ID"_s)->geometry().topLeft(), QPoint(63, 10));
    EXPECT_EQ(designer.Preview(u"ZWDBEdit_ARCHIVE_NAME"_s)->geometry().topLeft(), QPoint(264, 10));
    EXPECT_EQ(designer.Preview(u"ZWDBEdit_TEXT_FIELD9"_s)->y(), 1000);
    EXPECT_EQ(designer.Preview(u"ZWDBComboEdit_TEXT_FIELD3"_s)->y(), 1000);
    EXPECT_GE(designer.Preview(u"ZWDBEdit_TEXT_FIELD5"_s)->y(), 140) << "below the slot panel";

    const std::map<int, QString> captions = {{1, u"档案编号"_s},  {2, u"档案名称"_s}, {3, u"归档日期"_s},
                                             {9, u"保管期限"_s},  {14, u"存放位置"_s}, {20, u"页数"_s},
                                             {21, u"备注"_s}};
    const int buttonLefts[] = {0, 196, 398, 600};
    for (int slot = 1; slot <= 21; ++slot) {
        SCOPED_TRACE(slot);
        const QToolButton* button = designer.SpeedButtons[size_t(slot - 1)];
        const auto caption = captions.find(slot);
        EXPECT_EQ(button->text(), caption == captions.end() ? u"未定义"_s : caption->second);
        const QRect expected = slot == 21 ? QRect(0, 110, 65, 20)
                                          : QRect(buttonLefts[(slot - 1) % 4], 10 + 20 * ((slot - 1) / 4),
                                                  (slot - 1) % 4 == 0 ? 65 : 70, 20);
        EXPECT_EQ(button->geometry(), expected);
    }
}

} // namespace
