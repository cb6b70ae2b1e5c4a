// The descriptors against the installed tables and against each other: every catalogue column
// exists in its record table with a fitting type, every picked column has what it picks from,
// every card and designer places only catalogue columns and places every kind the catalogue
// lets a row carry. A misspelt descriptor fails here, not in front of a user.
#include <QMap>
#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "records/layout/CardKinds.h"
#include "records/layout/Catalogues.h"
#include "records/layout/DesignerKinds.h"
#include "support/InstalledDatabase.h"

using namespace records;
using namespace Qt::StringLiterals;

namespace {

// Column name → declared type, empty when the table does not exist.
QMap<QString, QString> tableColumns(db::Database& database, const QString& table)
{
    QMap<QString, QString> columns;
    db::Statement statement(database, u"PRAGMA table_info("_s + table + u")"_s);
    while (statement.step())
        columns.insert(statement.text(1), statement.text(2).toUpper());
    return columns;
}

// Expects the declared type in upper case, as tableColumns delivers it. Text types are compared by
// prefix because the declaration carries a length: VARCHAR(50) fits String.
bool fits(const QString& fieldType, const QString& declared)
{
    if (fieldType == u"String"_s)
        return declared.startsWith(u"VARCHAR"_s) || declared.startsWith(u"CHAR"_s) || declared == u"TEXT"_s;
    if (fieldType == u"Date"_s)
        return declared == u"DATE"_s;
    if (fieldType == u"Float"_s)
        return declared == u"REAL"_s || declared == u"FLOAT"_s || declared == u"DOUBLE"_s || declared == u"NUMERIC"_s;
    // A field type other than the three above fits nothing, so a misspelt type in a descriptor is
    // reported as well.
    return false;
}

// Gathers every mismatch instead of stopping at the first; an empty list means the catalogue fits.
// A missing table needs no check of its own, since tableColumns returns an empty map for it and
// its columns are then reported as lacking.
QStringList catalogueProblems(db::Database& database, const FieldCatalogue& catalogue)
{
    QStringList problems;
    const QMap<QString, QString> definitions = tableColumns(database, catalogue.DefinitionsTable);
    for (const char* column : {"FIELD_NAME", "FIELD_DISPLAY_NAME", "FIELD_TYPE", "FIELD_WIDTH", "FIELD_DISPLAY_WIDTH",
                               "FIELD_FIND_TYPE", "FIELD_ORDER_TYPE", "FIELD_ORDER"})
        if (!definitions.contains(QLatin1String(column)))
            problems << catalogue.DefinitionsTable + u" lacks "_s + QLatin1String(column);
    // Compared both ways: a flag without the column is a problem, and so is a column without the
    // flag. The same goes for FIELD_ITERATION below.
    if (definitions.contains(u"YEAR_CLASS_ID"_s) != catalogue.PerSchoolYear)
        problems << catalogue.DefinitionsTable + u": YEAR_CLASS_ID does not match PerSchoolYear"_s;
    if (definitions.contains(u"FIELD_ITERATION"_s) != catalogue.HasIteration)
        problems << catalogue.DefinitionsTable + u": FIELD_ITERATION does not match HasIteration"_s;
    const QMap<QString, QString> record = tableColumns(database, catalogue.RecordTable);
    for (const CatalogueColumn& column : catalogue.Columns) {
        // The type is compared only when the column exists, so one misspelt name gives one message
        // and not two.
        if (!record.contains(column.FieldName))
            problems << catalogue.RecordTable + u" has no "_s + column.FieldName;
        else if (!fits(column.FieldType, record.value(column.FieldName)))
            problems << column.FieldName + u" is "_s + record.value(column.FieldName) + u", not "_s + column.FieldType;
        // DT is the kind of a row whose value is picked, so a column that allows it must say where
        // the choices come from.
        if (column.Kinds.contains(u"DT"_s) && column.Picks == PickFrom::Nothing)
            problems << column.FieldName + u" can be picked but picks from nothing"_s;
        // A value list table keeps its choices in a column with the same name as the field. The
        // lookup fails alike when the table is missing and when only that column is.
        if (column.Picks == PickFrom::ValueList &&
            !tableColumns(database, column.ValueListTable()).contains(column.FieldName))
            problems << column.ValueListTable() + u" with its column "_s + column.FieldName + u" is missing"_s;
        // 0 means the column may go on any slot; 1 to SlotCount ties it to that one.
        if (column.OnlySlot < 0 || column.OnlySlot > catalogue.SlotCount)
            problems << column.FieldName + u": slot out of range"_s;
    }
    // Unlike OnlySlot, a seed row's slot cannot be 0, because the row has to stand somewhere.
    for (const SeedRow& seed : catalogue.Seed)
        if (!catalogue.find(seed.FieldName) || seed.Slot < 1 || seed.Slot > catalogue.SlotCount)
            problems << u"seed row "_s + seed.FieldName;
    return problems;
}

// Column and kind must meet in the same placer. One placer with the column and another with the
// kind do not add up to a match.
bool places(const std::vector<SlotPlacerSpec>& placers, const QString& column, const QString& kind)
{
    for (const SlotPlacerSpec& placer : placers)
        if (placer.Columns.contains(column) && placer.Kinds.contains(kind))
            return true;
    return false;
}

// The checks that cards and designers have in common; owner only labels the messages.
QStringList placerProblems(const QString& owner, const FieldCatalogue& catalogue, const SlotGeometry& geometry,
                           const std::vector<SlotPlacerSpec>& placers)
{
    QStringList problems;
    const QStringList prefixes = {u"ZWDBEdit_"_s, u"ZWDBComboEdit_"_s, u"ZWDBComboBox_"_s};
    for (const SlotPlacerSpec& placer : placers) {
        for (const QString& column : placer.Columns)
            if (!catalogue.find(column))
                problems << owner + u" places "_s + column + u", which its catalogue lacks"_s;
        // The twin prefix may be empty, for a placer without a second control, but the control
        // prefix may not.
        if (!prefixes.contains(placer.ControlPrefix) || !(placer.TwinPrefix.isEmpty() || prefixes.contains(placer.TwinPrefix)))
            problems << owner + u": unknown control prefix "_s + placer.ControlPrefix + u"/"_s + placer.TwinPrefix;
        // The last slot is kept out of every placer's range, since it belongs to the note. With 37
        // slots, a placer may run from 1 to 36 at most.
        if (placer.FirstSlot < 1 || placer.LastSlot >= geometry.SlotCount || placer.FirstSlot > placer.LastSlot)
            problems << owner + u": placer slots "_s + QString::number(placer.FirstSlot) + u"–"_s +
                            QString::number(placer.LastSlot);
    }
    if (geometry.SlotCount != catalogue.SlotCount)
        problems << owner + u": slot count differs from its catalogue's"_s;
    return problems;
}

// Adds to the shared checks what a card alone has: fixed columns, fallback slots and the overlay.
// It also demands that no kind the catalogue allows goes unplaced.
QStringList cardProblems(const CardKind& kind)
{
    const FieldCatalogue& catalogue = *kind.Catalogue;
    QStringList problems = placerProblems(kind.Name, catalogue, kind.Geometry, kind.Placers);
    for (const FixedSlot& fixed : kind.Fixed) {
        const CatalogueColumn* column = catalogue.find(fixed.Column);
        // A column tied to a slot in the catalogue must be fixed on that same slot; one with
        // OnlySlot 0 may be fixed anywhere.
        if (!column || (column->OnlySlot != 0 && column->OnlySlot != fixed.Slot))
            problems << kind.Name + u": fixed column "_s + fixed.Column + u" on slot "_s + QString::number(fixed.Slot);
    }
    // A fallback control's name must end in its column's name, which catches a control paired with
    // the wrong column. The name is not compared where the card has a fixed column on that slot.
    for (const FallbackSlot& fallback : kind.Fallback)
        if (!catalogue.find(fallback.Column) || (!fallback.Control.endsWith(fallback.Column) && !kind.fixedSlot(fallback.Slot)))
            problems << kind.Name + u": fallback "_s + fallback.Column;
    // Every kind a row of a free column may carry shows on the card.
    for (const CatalogueColumn& column : catalogue.Columns)
        if (!kind.fixedColumn(column.FieldName))
            for (const QString& k : column.Kinds)
                if (!places(kind.Placers, column.FieldName, k))
                    problems << kind.Name + u" does not place "_s + column.FieldName + u" of kind "_s + k;
    // section drops everything up to the first underscore, leaving the column:
    // ZWDBEdit_STUDENTS_SEX gives STUDENTS_SEX. That column must be placeable as kind B, or the
    // overlay would lie over a control that is not there.
    if (!kind.OverlayControl.isEmpty() && !places(kind.Placers, kind.OverlayUnder.section(u'_', 1, -1), u"B"_s))
        problems << kind.Name + u": overlay over "_s + kind.OverlayUnder + u", which no placer puts down"_s;
    return problems;
}

// Unplaced kinds are not reported here, unlike in cardProblems. DesignerPlanTest compares
// designers with their cards on that point.
QStringList designerProblems(const DesignerKind& kind)
{
    QStringList problems = placerProblems(kind.Name, *kind.Catalogue, kind.Geometry, kind.Placers);
    // A caption-only column needs a slot of its own in the catalogue, because the designer finds
    // the button to caption through it.
    for (const QString& column : kind.CaptionOnly) {
        const CatalogueColumn* fixed = kind.Catalogue->find(column);
        if (!fixed || fixed->OnlySlot == 0)
            problems << kind.Name + u": fixed column "_s + column;
    }
    // A designer may have no note column, but one that names it must also name the control showing
    // it.
    if (!kind.NoteColumn.isEmpty() && (!kind.Catalogue->find(kind.NoteColumn) || kind.NoteControl.isEmpty()))
        problems << kind.Name + u": note column "_s + kind.NoteColumn;
    for (const SlotPreset& preset : kind.Presets)
        if (!kind.Catalogue->find(preset.Column))
            problems << kind.Name + u": preset "_s + preset.Column;
    return problems;
}

// Joins all problems into one message, and does not end the test, so a single run reports every
// faulty descriptor.
void expectNone(const QStringList& problems, const QString& owner)
{
    EXPECT_TRUE(problems.isEmpty()) << owner.toStdString() << ": " << problems.join(u"; "_s).toStdString();
}

class DescriptorConsistencyTest : public test::InstalledDatabaseTest {};

TEST_F(DescriptorConsistencyTest, EveryCatalogueFitsItsInstalledTables)
{
    for (const FieldCatalogue* catalogue : AllCatalogues())
        expectNone(catalogueProblems(database(), *catalogue), catalogue->Name);
}

TEST_F(DescriptorConsistencyTest, EveryCardAndDesignerFitsItsCatalogue)
{
    // The loops below would pass on empty lists, so the sizes are fixed here. They have to be
    // raised together with a new card or designer.
    EXPECT_EQ(AllCardKinds().size(), 9u);
    EXPECT_EQ(AllDesignerKinds().size(), 6u);
    for (const CardKind* kind : AllCardKinds())
        expectNone(cardProblems(*kind), kind->Name);
    for (const DesignerKind* kind : AllDesignerKinds())
        expectNone(designerProblems(*kind), kind->Name);
}

// The expected outline of a catalogue: how many choices it offers, and the text and column at both
// ends.
struct ShapeCase {
    const FieldCatalogue* catalogue;
    size_t choices;
    const char* first; // choice text → column, at both ends of the list
    const char* firstColumn;
    const char* last;
    const char* lastColumn;
};

const ShapeCase Shapes[] = {
    {&ArchiveCatalogue(), 25, "1字符字段", "TEXT_FIELD1", "备注字段", "TEXT_NOTE"},
    {&ArchiveDetailCatalogue(), 25, "1字符字段", "DETAIL_TEXT_FIELD1", "备注字段", "DETAIL_TEXT_NOTE"},
    {&StudentCatalogue(), 43, "1字符字段", "STUDENTS_TEXT_FIELD1", "备注字段", "STUDENTS_TEXT_NOTE"},
    {&TeachingTeacherCatalogue(), 17, "1字符字段", "STUDENTS_E_TEXT_FIELD1", "备注字段", "STUDENTS_E_TEXT_NOTE"},
    {&ScoreCatalogue(), 46, "学期字段", "SUBJECT_YEAR_FIELD", "备注字段", "SUBJECT_TEXT_NOTE"},
    {&EmployeeCatalogue(), 33, "1字符字段", "EMPLOYEE_TEXT_FIELD1", "备注字段", "EMPLOYEE_TEXT_NOTE"},
};

TEST(CatalogueShape, OffersItsChoicesInTheDialogsOrderAndMatchesThemExactly)
{
    for (const ShapeCase& c : Shapes) {
        const FieldCatalogue& catalogue = *c.catalogue;
        SCOPED_TRACE(catalogue.Name.toStdString());
        // An assertion, not an expectation: front() and back() below need a list that is not
        // empty.
        ASSERT_EQ(catalogue.Columns.size(), c.choices);
        EXPECT_EQ(catalogue.Columns.front().Choice, QString::fromUtf8(c.first));
        EXPECT_EQ(catalogue.Columns.back().Choice, QString::fromUtf8(c.last));
        EXPECT_EQ(catalogue.fieldNameOfChoice(QString::fromUtf8(c.first)), QLatin1String(c.firstColumn));
        EXPECT_EQ(catalogue.fieldNameOfChoice(QString::fromUtf8(c.last)), QLatin1String(c.lastColumn));
        // One trailing space is enough to miss: the text is neither trimmed nor matched by its
        // beginning.
        EXPECT_TRUE(catalogue.fieldNameOfChoice(QString::fromUtf8(c.first) + u" "_s).isEmpty());
        EXPECT_EQ(catalogue.find(QString()), nullptr);
        QStringList choices, columns;
        for (const CatalogueColumn& column : catalogue.Columns) {
            choices << column.Choice;
            columns << column.FieldName;
        }
        // removeDuplicates returns how many entries it took out, so 0 means they were all
        // different. Two equal choices would leave fieldNameOfChoice unable to tell their columns
        // apart.
        EXPECT_EQ(choices.removeDuplicates(), 0);
        EXPECT_EQ(columns.removeDuplicates(), 0);
    }
    // The width changes between two neighbouring text fields, 14 and 15, so both sides of the
    // change are pinned.
    EXPECT_EQ(StudentCatalogue().find(u"STUDENTS_TEXT_FIELD14"_s)->FieldWidth, 50);
    EXPECT_EQ(StudentCatalogue().find(u"STUDENTS_TEXT_FIELD15"_s)->FieldWidth, 160);
    EXPECT_EQ(StudentCatalogue().find(u"STUDENTS_ORDER_ID"_s), nullptr);
}

TEST_F(DescriptorConsistencyTest, AMisspeltDescriptorIsFound)
{
    // A copy is altered, so the shared descriptors stay intact for the other tests. It is fetched
    // afresh before the next change, so that each check sees one mistake and not the sum of them.
    FieldCatalogue catalogue = ArchiveCatalogue();
    catalogue.Columns[2].FieldName = u"TEXT_FEILD3"_s;
    EXPECT_FALSE(catalogueProblems(database(), catalogue).isEmpty());
    catalogue = ArchiveCatalogue();
    catalogue.Columns[12].FieldType = u"String"_s; // a date column typed as text
    EXPECT_FALSE(catalogueProblems(database(), catalogue).isEmpty());
    catalogue = EmployeeCatalogue();
    catalogue.Columns.back().Kinds << u"DT"_s; // the note picked from a list that does not exist
    // With the source set, the "picks from nothing" check stays quiet, and it is the lookup of the
    // value list table that must report the problem.
    catalogue.Columns.back().Picks = PickFrom::ValueList;
    EXPECT_FALSE(catalogueProblems(database(), catalogue).isEmpty());

    CardKind card = EditStudentsCard();
    // This shows up twice: the placer names a column the catalogue lacks, and the real column is
    // left without a placer.
    card.Placers[1].Columns[0] = u"STUDENTS_TEXT_FEILD1"_s;
    EXPECT_FALSE(cardProblems(card).isEmpty());
    card = EditEmployeeCard();
    // Kinds are compared with case, so a lower-case d matches none, and the placer's columns lose
    // their place.
    card.Placers[0].Kinds = {u"d"_s};
    EXPECT_FALSE(cardProblems(card).isEmpty());
    card = EditArchivesCard();
    card.Placers[2].ControlPrefix = u"ZWDBEdt_"_s;
    EXPECT_FALSE(cardProblems(card).isEmpty());
    DesignerKind designer = ArchiveDesigner();
    designer.NoteColumn = u"TEXT_NOTES"_s;
    EXPECT_FALSE(designerProblems(designer).isEmpty());
}

} // namespace
