// The database that the edge tables of the windows stand on: every right on the students window,
// the archive window and the staging browser, so that each key meets an enabled button; two
// archive types and a staged archive.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "StudentFixture.h"
#include "records/lists/RecordList.h"
#include "students/StudentsFormUnit.h"
#include "support/WindowEdges.h"

namespace test {

// The window made and shown, prepared before the show and set after it.
template <typename Window, typename... Arguments>
std::unique_ptr<QWidget> Shown(const std::function<void(Window&)>& prepare = {},
                               const std::function<void(Window&)>& after = {}, Arguments&&... arguments)
{
    auto window = std::make_unique<Window>(std::forward<Arguments>(arguments)...);
    if (prepare)
        prepare(*window);
    window->show();
    if (after)
        after(*window);
    return window;
}

class EdgeFixture : public StudentFixture {
protected:
    static inline const QString Year = QStringLiteral("001");

    void SetUp() override
    {
        using namespace Qt::StringLiterals;
        StudentFixture::SetUp();
        exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DElETE_RIGHT, "
             "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES "
             "('U1', 1, 1, '是', '是', '是', '是', '是', '是', '是'), ('U1', 2, 2, '是', '是', '是', '是', '是', '是', '是'), "
             "('U1', 2, 6, '是', '是', '是', '是', '是', '是', '是')"_s);
        exec(u"INSERT INTO ZW_ARCHIVE_TYPE_TABLE (ARCHIVE_TYPE_ID, ORDER_ID, ARCHIVE_TYPE_NAME, PRIOR_ID) VALUES "
             "('001', 1, '教学', 'G001'), ('002', 2, '人事', 'G001')"_s);
        exec(u"INSERT INTO ZW_TARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_TYPE_ID, ARCHIVE_ID, ARCHIVE_NAME) "
             "VALUES ('T1', '001', '2025000001', '待审一')"_s);
    }
    void TearDown() override { StudentsFormSetUp() = nullptr; }
    void sweep(const test::EdgeRow& row) { test::SweepEdges(row, database(), dialogs); }

    // The students window on the school year, its find and sort answered.
    static std::unique_ptr<QWidget> students()
    {
        using namespace Qt::StringLiterals;
        StudentsFormSetUp() = [](TStudentsForm& window) {
            window.AskSchoolYear = [] { return std::optional(std::pair{Year, u"2026学年"_s}); };
            window.List().AskFind = [] { return records::FindChoice{records::FindChoice::AllData, {}, {}}; };
            window.List().AskSort = [](const QStringList&, const QStringList&) { return u"STUDENTS_ID"_s; };
        };
        auto form = std::make_unique<TStudentsForm>();
        form->show();
        return form;
    }
};

} // namespace test
