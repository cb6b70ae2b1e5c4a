// What the edits of every record card take, typed key by key: each card's own descriptor and
// catalogue, its slot panel over a row of its record table, a layout that places one date, one
// number and one text of the card. A number edit takes the number keys up to its length, a
// date edit the date keys, a text edit any key up to its column's width in GBK bytes; a text
// with line breaks is shown on one line and stored as it was.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/GbkCodec.h"
#include "records/cards/CardPanel.h"
#include "records/layout/CardKinds.h"
#include "records/layout/FieldCatalogue.h"
#include "records/layout/FieldDefinitions.h"
#include "records/layout/SlotControls.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"

using namespace records;
using namespace Qt::StringLiterals;

namespace {

// Key by key, each key carrying its character (as a keyboard delivers Chinese too).
void typeKeys(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

const QString SchoolYear = u"2024"_s;

// The first column of the type that the card places typed ("T") or as a date ("D").
const CatalogueColumn* firstOf(const CardKind& kind, const QString& type)
{
    for (const CatalogueColumn& column : kind.Catalogue->Columns)
        if (column.FieldType == type && !column.Key && column.Kinds.contains(type == u"Date"_s ? u"D"_s : u"T"_s)
            && !column.FieldName.endsWith(u"SEX"_s) && !column.FieldName.endsWith(u"CARD_ID"_s))
            return &column;
    return nullptr;
}

// The descriptors are built on first use, never while the tests are registered.
using KindOf = const CardKind& (*)();
const KindOf Cards[] = {&EditArchivesCard, &ShowArchivesCard, &EditIntoArchivesCard,
                        &EditArchivesDetailCard, &EditStudentsCard, &ShowStudentsCard,
                        &EditStudentsSubjectCard, &EditEmployeeCard, &TeachingTeacherCard};

class CardEntryTest : public test::InstalledDatabaseTest, public ::testing::WithParamInterface<KindOf> {
protected:
    const CardKind& kind() const { return GetParam()(); }

    // Lays the card out with the date on slot 5, the number on 6 and the text on 7, over a
    // new row of its record table.
    void layOut(const QList<const CatalogueColumn*>& columns)
    {
        const FieldCatalogue& catalogue = *kind().Catalogue;
        const QString year = catalogue.PerSchoolYear ? SchoolYear : QString();
        const FieldDefinitions layout(database(), catalogue, year);
        int slot = 5;
        for (const CatalogueColumn* column : columns)
            layout.Write({column->FieldName, column->Choice + u"名"_s, column->FieldType,
                          QString::number(column->FieldWidth), QString::number(column->DisplayWidth),
                          column->FieldType == u"Date"_s ? u"D"_s : u"T"_s, {}, QString::number(slot++), {}});
        definitions = OpenSql(db::MainDatabaseName, u"SELECT * FROM "_s + catalogue.DefinitionsTable
                                                        + (year.isEmpty() ? QString() : u" WHERE YEAR_CLASS_ID = '"_s + year + u"'"_s)
                                                        + u" ORDER BY FIELD_ORDER"_s);
        rows.SQL() = QStringList{u"SELECT * FROM "_s + catalogue.RecordTable};
        rows.SetCachedUpdates(true);
        rows.OpenQuery();
        source.SetDataSet(&rows);
        panel = std::make_unique<CardPanel>(&window, kind(), &source, [this] { return &rows; });
        panel->Lay(definitions.get());
        window.show();
        rows.AppendRow();
    }

    // Types into the control placed for the column, from an empty text; its text then.
    QString typed(const CatalogueColumn* column, const QString& keys)
    {
        auto* edit = qobject_cast<QLineEdit*>(panel->PlacedControl(column->FieldName));
        EXPECT_NE(edit, nullptr) << column->FieldName.toStdString();
        if (!edit)
            return {};
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        typeKeys(edit, keys);
        return edit->text();
    }

    ScriptedDialogs dialogs;
    QWidget window;
    TZWQuery rows{&window};
    TZWDataSource source{&window};
    std::unique_ptr<db::DataSet> definitions;
    std::unique_ptr<CardPanel> panel;
};

TEST_P(CardEntryTest, EachEditTakesWhatItsColumnHolds)
{
    const CatalogueColumn* date = firstOf(kind(), u"Date"_s);
    const CatalogueColumn* number = firstOf(kind(), u"Float"_s);
    const CatalogueColumn* text = firstOf(kind(), u"String"_s);
    ASSERT_TRUE(date && number && text);
    layOut({date, number, text});
    QApplication::setActiveWindow(&window);

    EXPECT_EQ(typed(number, u"12abc"_s), u"12"_s) << "letters are refused";
    EXPECT_EQ(typed(number, u"-3.5e2 x"_s), u"-3.52"_s) << "a sign and a decimal separator, nothing else";
    EXPECT_EQ(typed(number, u"12345678901234567890"_s), u"123456789012"_s) << "twenty digits stop at twelve";
    EXPECT_EQ(typed(date, u"ab2011x-1-2"_s), u"2011-1-2"_s);
    EXPECT_EQ(typed(date, u"2011/01/02999"_s), u"2011/01/02"_s) << "a date is ten characters at most";
    const QString letters(text->FieldWidth + 5, u'a');
    EXPECT_EQ(typed(text, letters), letters.left(text->FieldWidth)) << "a text stops at its column's width";
    EXPECT_EQ(db::gbk::byteLength(typed(text, QString(text->FieldWidth, u'档'))), text->FieldWidth)
        << "the width counts GBK bytes";

    // What the filter lets through and no number column holds is refused naming the slot's
    // caption, also where the list left the field unlabelled.
    typed(number, u"12-"_s);
    window.setFocus();
    try {
        rows.Post();
        ADD_FAILURE() << "posted";
    } catch (const db::Error& error) {
        EXPECT_EQ(db::userText(error), number->Choice + u"名只能输入数字,\u201c12-\u201d不是数字"_s);
    }

    typed(number, u"-12.5"_s);
    typed(date, u"2011-1-2"_s);
    window.setFocus();
    rows.Post();
    EXPECT_EQ(rows.FieldByName(number->FieldName)->AsString(), u"-12.5"_s);
    EXPECT_EQ(rows.FieldByName(date->FieldName)->AsString(), u"2011-01-02"_s);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u","_s).toStdString();
}

// Every number and date column a card can place, each on a slot of its own: the same filter and
// length in every such edit, not only in the first of its type.
TEST_P(CardEntryTest, EveryNumberAndDateEditTakesOnlyItsKeys)
{
    QList<const CatalogueColumn*> columns;
    for (const CatalogueColumn& column : kind().Catalogue->Columns)
        if (!column.Key && (column.FieldType == u"Float"_s || column.FieldType == u"Date"_s)
            && column.Kinds.contains(column.FieldType == u"Date"_s ? u"D"_s : u"T"_s)
            && columns.size() < kind().Catalogue->SlotCount - 5)
            columns << &column;
    ASSERT_FALSE(columns.isEmpty());
    layOut(columns);
    QApplication::setActiveWindow(&window);
    for (const CatalogueColumn* column : columns) {
        SCOPED_TRACE(column->FieldName.toStdString());
        if (column->FieldType == u"Date"_s) {
            EXPECT_EQ(typed(column, u"ab2011x"_s), u"2011"_s);
            EXPECT_EQ(typed(column, u"2011-01-029"_s), u"2011-01-02"_s);
        } else {
            const int length = column->TypedLength > 0 ? column->TypedLength : CatalogueColumn::NumberLength;
            EXPECT_EQ(typed(column, u"12abc"_s), u"12"_s);
            EXPECT_EQ(typed(column, u"12345678901234567890"_s), u"12345678901234567890"_s.left(length));
        }
    }
}

// A note of two lines, as an import stores it: one line on the card, the line break kept when
// the edit is only entered and left, and when more is typed into it.
TEST_P(CardEntryTest, ATextWithALineBreakIsShownOnOneLineAndKeptAsStored)
{
    const CatalogueColumn* text = firstOf(kind(), u"String"_s);
    ASSERT_TRUE(text);
    layOut({text});
    QApplication::setActiveWindow(&window);
    const QString twoLines = u"父母务工\n祖母照看"_s;
    db::Field* field = rows.FieldByName(text->FieldName);
    field->SetAsString(twoLines);
    rows.Post();
    auto* edit = qobject_cast<QLineEdit*>(panel->PlacedControl(text->FieldName));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->displayText(), u"父母务工 祖母照看"_s);

    edit->setFocus();
    window.setFocus();
    EXPECT_EQ(rows.State(), db::DataSetState::Browse) << "browsing changes nothing";
    rows.EditRow();
    edit->setFocus();
    window.setFocus();
    rows.Post();
    EXPECT_EQ(field->AsString(), twoLines) << "entering and leaving while editing changes nothing";

    rows.EditRow();
    edit->setFocus();
    edit->end(false);
    typeKeys(edit, u"。"_s);
    window.setFocus();
    rows.Post();
    EXPECT_EQ(field->AsString(), twoLines + u"。"_s);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u","_s).toStdString();
}

// The score card's form gives its thirteenth number edit three characters, every other twelve.
TEST(ScoreCardEntry, TheThirteenthNumberStopsAfterThreeCharacters)
{
    QWidget panel;
    const SlotControls controls(&panel, EditStudentsSubjectCard());
    for (const auto& [name, length] : {std::pair{"ZWDBEdit_SUBJECT_NUMBER_FIELD13", 3}, {"ZWDBEdit_SUBJECT_NUMBER_FIELD12", 12}}) {
        auto* edit = dynamic_cast<ZWLineEdit*>(controls.Find(QString::fromLatin1(name)));
        ASSERT_NE(edit, nullptr) << name;
        EXPECT_EQ(edit->EditType, etFloat) << name;
        EXPECT_EQ(edit->MaxLength(), length) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, CardEntryTest, ::testing::ValuesIn(Cards),
                         [](const ::testing::TestParamInfo<KindOf>& info) { return info.param().Name.toStdString(); });

} // namespace
