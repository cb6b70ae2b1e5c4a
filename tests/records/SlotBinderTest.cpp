// The slot controls every kind creates, and a plan applied to widgets: the widgets end exactly
// where, how wide, how captioned and in which tab order the plan says, and nothing the plan
// leaves unset moves.
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

#include "framework/controls/ZWEditUnit.h"
#include "records/layout/CardKinds.h"
#include "records/layout/DesignerKinds.h"
#include "records/layout/SlotBinder.h"
#include "records/layout/SlotControls.h"
#include "records/layout/SlotPlanner.h"
#include "PlannerTestKit.h"

using namespace records;
using namespace Qt::StringLiterals;

namespace {

// The first tests build the controls of each card and designer on an empty panel and check that
// they start parked, bound and outside the Tab order. The later ones apply a plan to widgets,
// written by hand or made by the planner, and read back geometry, captions, focus and stacking.
// The widgets start from known values that differ from the plan's, so both a missing change and an
// unwanted one show up.
void expectCreated(const QStringList& names, const SlotGeometry& geometry)
{
    QWidget panel;
    const SlotControls controls(&panel, names, geometry);
    // A name that no control type matches becomes a placeholder, so an empty list means that all
    // were recognised.
    EXPECT_TRUE(controls.Placeholders().isEmpty()) << controls.Placeholders().join(u", "_s).toStdString();
    EXPECT_EQ(controls.Controls().size(), size_t(names.size()));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // The search covers all descendants and expects exactly one, so a control created twice
        // under the same name fails.
        const QList<QWidget*> found = panel.findChildren<QWidget*>(name);
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0]->y(), geometry.ParkedTop);
        // Only the Tab bit is tested; a parked control may still accept focus by click.
        EXPECT_FALSE(found[0]->focusPolicy() & Qt::TabFocus);
        EXPECT_NE(dynamic_cast<ZWBoundProperties*>(found[0]), nullptr);
    }
}

TEST(SlotControlsTest, EveryCardCreatesEachOfItsControlsOnceParkedAndOutOfTheTabChain)
{
    for (const CardKind* kind : AllCardKinds()) {
        SCOPED_TRACE(kind->Name.toStdString());
        expectCreated(ControlNames(*kind), kind->Geometry);
    }
}

TEST(SlotControlsTest, EveryDesignerCreatesEachOfItsPreviews)
{
    for (const DesignerKind* kind : AllDesignerKinds()) {
        SCOPED_TRACE(kind->Name.toStdString());
        expectCreated(ControlNames(*kind), kind->Geometry);
    }
}

TEST(SlotControlsTest, AnUnknownNameShowsAPlaceholderAndAFormsOwnControlStays)
{
    QWidget panel;
    // The form's own edit has to exist before SlotControls runs, which then must neither replace
    // nor park it.
    auto* own = new TZWDBEdit(&panel);
    own->setObjectName(u"ZWDBEdit5"_s);
    own->move(63, 10);
    // The second name is misspelt on purpose: it must appear on screen as a label instead of
    // vanishing silently.
    const SlotControls controls(&panel, {u"ZWDBEdit5"_s, u"ZWDBEdti_TEXT_FIELD1"_s, u"ZWDBComboEdit_DATE_FIELD1"_s},
                                EditArchivesCard().Geometry);
    EXPECT_EQ(controls.Placeholders(), QStringList{u"ZWDBEdti_TEXT_FIELD1"_s});
    const auto* placeholder = qobject_cast<QLabel*>(controls.Find(u"ZWDBEdti_TEXT_FIELD1"_s));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->text(), u"ZWDBEdti_TEXT_FIELD1"_s);
    EXPECT_FALSE(placeholder->isHidden());
    EXPECT_NE(qobject_cast<TZWDBComboEdit*>(controls.Find(u"ZWDBComboEdit_DATE_FIELD1"_s)), nullptr);
    EXPECT_EQ(own->pos(), QPoint(63, 10));
    // Find knows only the controls created here, so the form's own edit is not among them.
    EXPECT_EQ(controls.Find(u"ZWDBEdit5"_s), nullptr);
}

// The next control after this one that Tab reaches, its own inner widgets left out.
QWidget* nextTabStop(QWidget* control)
{
    // Qt's focus chain is a ring, so the walk ends back at the control itself when there is no
    // other stop.
    QWidget* next = control->nextInFocusChain();
    while (next != control && (control->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus)))
        next = next->nextInFocusChain();
    return next;
}

// A panel holding three edits and the labels Label1 … Label<slotCount>, each at a design place.
struct Panel {
    explicit Panel(int slotCount)
    {
        for (const char* name : {"A", "B", "C"}) {
            auto* edit = new TZWDBEdit(&widget);
            edit->setObjectName(QString::fromLatin1(name));
            edit->setGeometry(5, 500, 100, 20);
            // Starting with click focus only, an edit reaches StrongFocus only if the plan made it
            // a Tab stop.
            edit->setFocusPolicy(Qt::ClickFocus);
        }
        for (int slot = 1; slot <= slotCount; ++slot) {
            auto* label = new QLabel(u"design"_s, &widget);
            label->setObjectName(u"Label"_s + QString::number(slot));
            // Each label gets its own height, 7 per slot, so one that should stay put is
            // recognisable: label 4 stays at 28.
            label->move(1, 7 * slot);
        }
        widget.resize(800, 300);
    }
    QWidget* at(const char* name) const { return widget.findChild<QWidget*>(QString::fromLatin1(name)); }
    QLabel* label(int slot) const { return widget.findChild<QLabel*>(u"Label"_s + QString::number(slot)); }

    QWidget widget;
};

TEST(SlotBinderTest, APlanGivesExactlyItsGeometryCaptionsAndTabChain)
{
    SlotGeometry geometry;
    geometry.SlotCount = 5;
    SlotPlan plan(geometry);
    PlannedControl& a = plan.control(u"A"_s);
    a.Left = 264;
    a.Top = 30;
    a.Width = 336;
    // The Tab order runs against the order of creation and leaves out 2, so only the plan's
    // numbers can give C before A.
    a.TabOrder = 3;
    a.TabStop = true;
    a.Column = u"TEXT_FIELD1"_s;
    PlannedControl& b = plan.control(u"B"_s);
    b.Top = 1000; // parked: keeps its Left, its width and its binding
    PlannedControl& c = plan.control(u"C"_s);
    // No width is set for C, so it keeps its design width of 100.
    c.Left = 63;
    c.Top = 10;
    c.TabOrder = 1;
    c.TabStop = true;
    plan.label(1).Caption = u"名称"_s;
    plan.label(2).Caption = u"备注"_s;
    plan.label(2).Top = 54;
    plan.label(3).Visible = false;
    plan.PanelHeight = 120;

    Panel panel(5);
    // Hidden beforehand, since a plan shows a label unless told otherwise; it must be visible
    // again after Apply.
    panel.label(4)->hide();
    SlotBinder(&panel.widget, u"Label"_s).Apply(plan);

    EXPECT_EQ(panel.at("A")->geometry(), QRect(264, 30, 336, 20));
    EXPECT_EQ(panel.at("B")->geometry(), QRect(5, 1000, 100, 20));
    EXPECT_EQ(panel.at("C")->geometry(), QRect(63, 10, 100, 20));
    EXPECT_EQ(dynamic_cast<ZWBoundProperties*>(panel.at("A"))->DataField(), u"TEXT_FIELD1"_s);
    EXPECT_EQ(dynamic_cast<ZWBoundProperties*>(panel.at("B"))->DataField(), QString());
    EXPECT_EQ(panel.at("A")->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(panel.at("B")->focusPolicy(), Qt::ClickFocus);
    // With two stops the chain is a ring, C to A and back to C, which also proves that B is
    // skipped.
    EXPECT_EQ(nextTabStop(panel.at("C")), panel.at("A"));
    EXPECT_EQ(nextTabStop(panel.at("A")), panel.at("C"));
    EXPECT_EQ(SlotBinder::TabOrder(panel.at("B")), -1);

    // Labels without a planned caption read 未定义 instead of their design text, and those without a
    // planned top keep 7 times their slot.
    const struct {
        int slot;
        const char* caption;
        bool visible;
        int top;
    } labels[] = {{1, "名称", true, 7}, {2, "备注", true, 54}, {3, "未定义", false, 21}, {4, "未定义", true, 28},
                  {5, "未定义", true, 35}};
    for (const auto& l : labels) {
        SCOPED_TRACE(l.slot);
        EXPECT_EQ(panel.label(l.slot)->text(), QString::fromUtf8(l.caption));
        EXPECT_EQ(panel.label(l.slot)->isVisibleTo(&panel.widget), l.visible);
        EXPECT_EQ(panel.label(l.slot)->pos(), QPoint(1, l.top));
    }
    EXPECT_EQ(panel.widget.height(), 120);
    // The plan sets only the panel's height, so the width stays as it was.
    EXPECT_EQ(panel.widget.width(), 800);
}

// Two controls left on one slot: the one placed there last stands in front, whatever order the
// plan first touched them in, and so does the note line over the row above it; a re-layout that parks a bound control takes it out of the chain.
TEST(SlotBinderTest, TheControlPlacedLastOnASlotStandsInFront)
{
    const DesignerKind& kind = ArchiveDesigner();
    QWidget panel;
    const SlotControls controls(&panel, ControlNames(kind), kind.Geometry);
    SlotPlan plan(kind.Geometry);
    const SlotBinder binder(&panel, kind.ButtonPrefix);
    // TEXT_FIELD1 is touched first but also placed last. Stacking by first touch would leave
    // TEXT_FIELD2 in front and fail.
    SlotPlanner::PlaceField(plan, kind, u"TEXT_FIELD1"_s, u"T"_s, 9, u"一"_s);
    SlotPlanner::PlaceField(plan, kind, u"TEXT_FIELD2"_s, u"T"_s, 9, u"二"_s);
    SlotPlanner::PlaceField(plan, kind, u"TEXT_FIELD1"_s, u"T"_s, 9, u"一"_s);
    binder.Apply(plan);
    // Qt keeps children in stacking order with the last one in front, so a higher index means
    // nearer the user. The reference follows the live list and stays valid for the second Apply.
    const QObjectList& order = panel.children();
    EXPECT_GT(order.indexOf(controls.Find(u"ZWDBEdit_TEXT_FIELD1"_s)),
              order.indexOf(controls.Find(u"ZWDBEdit_TEXT_FIELD2"_s)));
    // Equal positions confirm that the two really overlap; otherwise their stacking would not
    // matter.
    EXPECT_EQ(controls.Find(u"ZWDBEdit_TEXT_FIELD1"_s)->pos(), controls.Find(u"ZWDBEdit_TEXT_FIELD2"_s)->pos());
    // The note line, placed after slot 20, lies over that slot's bottom edge.
    SlotPlanner::PlaceField(plan, kind, u"NUMBER_FIELD2"_s, u"T"_s, 20, u"金额"_s);
    SlotPlanner::PlaceField(plan, kind, kind.NoteColumn, u"T"_s, 21, u"备注"_s);
    binder.Apply(plan);
    EXPECT_GT(order.indexOf(controls.Find(kind.NoteControl)), order.indexOf(controls.Find(u"ZWDBEdit_NUMBER_FIELD2"_s)));

    const std::vector<FieldDefinition> rows = test::definitions({test::row(u"TEXT_FIELD1"_s, u"T"_s, 3)});
    QWidget card;
    const CardKind& archive = EditArchivesCard();
    const SlotControls cardControls(&card, ControlNames(archive), archive.Geometry);
    const SlotBinder cardBinder(&card, u"Label"_s);
    // This first plan places the edit on slot 3 and binds it, giving the second plan something to
    // take back.
    cardBinder.Apply(SlotPlanner::PlanCard(rows, archive));
    SlotPlan parked(archive.Geometry);
    // Only the top is set, so leaving the Tab chain has to follow from the new plan without a
    // separate instruction.
    parked.control(u"ZWDBEdit_TEXT_FIELD1"_s).Top = archive.Geometry.ParkedTop;
    cardBinder.Apply(parked);
    EXPECT_FALSE(cardControls.Find(u"ZWDBEdit_TEXT_FIELD1"_s)->focusPolicy() & Qt::TabFocus);
}

} // namespace
