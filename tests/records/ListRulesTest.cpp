// The archive list's record rules on the fixture: which duplicate checks a new row meets, with
// the number checked or not, and the type-name lookup of the list.
#include <gtest/gtest.h>

#include <optional>

#include "ArchiveListFixture.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "records/layout/Catalogues.h"
#include "records/lists/ListRules.h"
#include "records/lists/ListStatement.h"

using namespace records;
using namespace Qt::StringLiterals;

namespace {

// Both helpers turn data into plain strings, so a test can compare a whole rule set, its order
// included, in one expectation.
class ListRulesTest : public test::ArchiveListFixture {
protected:
    std::vector<FieldDefinition> definitions()
    {
        // The default layout is seeded before TEXT_FIELD1 is looked up, because the lookup result
        // is dereferenced without a test and needs that row to exist.
        const FieldDefinitions layout(database(), ArchiveCatalogue());
        layout.SeedDefault();
        // Marked for duplicate questions: a text column (asked) and a number column (not a text: none).
        FieldDefinition secrecy = *layout.Row(u"TEXT_FIELD1"_s);
        secrecy.Iteration = u"1"_s;
        layout.Write(secrecy);
        // Written with type Float, this column adds no rule: the outcomes below hold three entries
        // and none of them names 页数.
        layout.Write({u"NUMBER_FIELD1"_s, u"页数"_s, u"Float"_s, u"0"_s, u"10"_s, u"T"_s, u"否"_s, u"8"_s, u"1"_s});
        return layout.Read();
    }

    // Each rule's message, whether it runs for the new row, and whether it finds a row.
    QStringList outcomes(const TCheckDataArray& rules, const QVariantMap& row)
    {
        QStringList result;
        for (const TCheckData& rule : rules) {
            // The lambda supplies the row's values by field name as the check's SQL is built, so a
            // rule is tried against a row that is not stored yet.
            const CheckSql check = BuildCheckSqlText(rule, true, [&](const QString& field) -> std::optional<QString> {
                // A field missing from the row gives nullopt, which keeps it apart from a field
                // that is present but empty.
                if (!row.contains(field))
                    return std::nullopt;
                return row.value(field).toString();
            });
            // A rule without SQL still gets an entry, so the positions of the later rules stay
            // visible in the list.
            if (check.sql.isEmpty())
                result << u"(does not run)"_s;
            else
                result << rule.Message + (rule.AskToSave ? u" asked"_s : QString()) +
                              (this->rows(check.sql).isEmpty() ? u" passes"_s : u" found"_s);
        }
        return result;
    }
};

TEST_F(ListRulesTest, DuplicateChecksWithAndWithoutTheNumberCheck)
{
    // The number and 公开 already occur in the fixture, so both are found; RNEW does not, so the
    // record id passes.
    const QVariantMap row{{u"ARCHIVE_ID"_s, u"2024000003"_s},
                          {u"TEXT_FIELD1"_s, u"公开"_s},
                          {u"NUMBER_FIELD1"_s, u"10"_s},
                          {u"ARCHIVE_RECORD_ID"_s, u"RNEW"_s}};
    const std::vector<FieldDefinition> rows = definitions();
    TCheckDataArray rules;
    // The copy is taken while the array is still empty. Copies share their content, so the rules
    // built afterwards through the other variable must show up here too.
    const TCheckDataArray shared = rules;
    BuildCheckRules(ArchiveList(), rows, true, rules);
    EXPECT_TRUE(shared.sharesWith(rules));
    EXPECT_EQ(outcomes(shared, row),
              (QStringList{u"档案编号重复 found"_s, u"保密等级重复,是否保存 asked found"_s, u"纪录编号重复 passes"_s}));
    // Building again replaces the rules instead of appending: the outcomes still number three, not
    // six.
    BuildCheckRules(ArchiveList(), rows, false, rules);
    EXPECT_EQ(outcomes(rules, row),
              (QStringList{u"(does not run)"_s, u"保密等级重复,是否保存 asked found"_s, u"纪录编号重复 passes"_s}))
        << "the first rule stays in place for the card's scope";
    // The values are turned round: no fixture row has 绝密, so that question passes, while R4 is
    // taken and is found.
    EXPECT_EQ(outcomes(rules, {{u"ARCHIVE_ID"_s, u"X"_s}, {u"TEXT_FIELD1"_s, u"绝密"_s}, {u"ARCHIVE_RECORD_ID"_s, u"R4"_s}}),
              (QStringList{u"(does not run)"_s, u"保密等级重复,是否保存 asked passes"_s, u"纪录编号重复 found"_s}));
}

TEST_F(ListRulesTest, InsertAndEditRules)
{
    // Both globals are set before the rules are built, since their texts are expected as rule
    // values below.
    CurrentUserName = u"王老师"_s;
    TodayText = u"2026-12-27"_s;
    TInsertDataArray inserts;
    TEditDataArray edits;
    // The array is captured by reference, so each call describes the latest build. Prefix and
    // digits are joined: prefix A with 12 digits reads "A12", and an empty value leaves two spaces
    // in a row.
    const auto texts = [&] {
        QStringList t;
        for (const TInsertData& r : inserts)
            t << u"%1 %2 %3%4 %5 %6"_s.arg(r.FieldName, r.Kind, r.Prefix, QString::number(r.Digits), r.Value, r.Caption);
        return t;
    };
    BuildInsertRules(ArchiveList(), false, inserts);
    EXPECT_EQ(texts(), (QStringList{u"ARCHIVE_RECORD_ID T A12  纪录编号"_s, u"CREATE_NAME A 0 王老师 建档人员"_s,
                                    u"CREATE_DATE A 0 2026-12-27 建档日期"_s}));
    // The second build starts afresh, giving 4 rules and not 3 + 4, with the archive number's rule
    // last.
    BuildInsertRules(ArchiveList(), true, inserts);
    ASSERT_EQ(inserts.size(), 4u);
    EXPECT_EQ(texts().last(), u"ARCHIVE_ID Y 10  "_s);
    BuildEditRules(edits);
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0].FieldName + edits[0].Value + edits[1].FieldName + edits[1].Value,
              u"EDIT_NAME王老师EDIT_DATE2026-12-27"_s);
}

TEST_F(ListRulesTest, TheListShowsTheTypeNameByLookup)
{
    const ListKind& kind = ArchiveList();
    db::DataSet types;
    types.SetDatabaseName(db::MainDatabaseName);
    types.SQL() = QStringList{kind.LookupSql};
    types.Open();
    db::DataSet list;
    list.SetDatabaseName(db::MainDatabaseName);
    // The lookup is added while the list is still closed and after the type rows have been opened.
    AddLookup(kind, list, types);
    ListStatement statement(kind);
    statement.SetNode(u"001"_s);
    list.SQL() = QStringList{statement.Sql()};
    list.Open();
    QStringList names;
    // Node 001 covers three archives of three different types, so each name must come from its own
    // row's type.
    for (list.First(); !list.Eof(); list.Next())
        names << list.FieldByName(u"ARCHIVE_TYPE_NAME"_s)->AsString();
    EXPECT_EQ(names, (QStringList{u"教学"_s, u"教案"_s, u"行政"_s}));
}

} // namespace
