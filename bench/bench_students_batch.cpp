// Copying every student of a class into another class through the batch copy, at 200 and at
// 2,000 students, in chunks as the batch commits them: the time per student must not grow
// with the class. The two sizes take turns and the fastest of nine runs counts. Prints the figures and, last, "ratio: <per-student time at 2,000 /
// per-student time at 200>".
#include <QDateTime>
#include <QDir>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "BenchDatabase.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Installer.h"
#include "platform/db/Statement.h"
#include "students/StudentBatch.h"

namespace {

QStringList fill(db::Database& database, int students)
{
    database.exec("DELETE FROM ZW_STUDENTS_TABLE");
    QStringList ids;
    db::Transaction transaction(database);
    db::Statement insert(database, "INSERT INTO ZW_STUDENTS_TABLE (YEAR_CLASS_ID, STUDENTS_RECORD_ID, STUDENTS_ID, "
                                   "STUDENTS_NAME, STUDENTS_SEX, STATUS, STUDENTS_ORDER_ID, STUDENTS_TEXT_FIELD2) "
                                   "VALUES ('001001001', :ID, :NUMBER, '学生', '男', '已审核', :ORDER, '汉族')");
    for (int i = 0; i < students; ++i) {
        const QString id = QString("S%1").arg(i, 6, 10, QChar('0'));
        ids << id;
        insert.reset();
        insert.bind("ID", id);
        insert.bind("NUMBER", QString::number(i));
        insert.bind("ORDER", QString("001001001%1").arg(i, 5, 10, QChar('0')));
        insert.execute();
    }
    transaction.commit();
    return ids;
}

double microsecondsPerStudent(db::Database& database, int students)
{
    const QStringList ids = fill(database, students);
    const auto start = std::chrono::steady_clock::now();
    const StudentBatchOutcome outcome =
        CopyStudents(database, ids, "001001002", QDateTime(QDate(2026, 12, 27), QTime(12, 0)));
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    if (outcome.Done != students)
        std::fprintf(stderr, "copied %d of %d\n", outcome.Done, students);
    return elapsed.count() / students;
}

} // namespace

int main()
{
    bench::BenchDatabase scratch;
    db::Database& database = *scratch.database;
    for (const char* table : {"ZW_STUDENTS_TABLE", "ZW_YEAR_CLASS_TABLE"})
        database.exec(db::Installer::tableSql(table));
    // The installed indexes of the student table.
    database.exec("CREATE INDEX IF NOT EXISTS IX_YEAR ON ZW_STUDENTS_TABLE (YEAR_CLASS_ID)");
    database.exec("CREATE INDEX IF NOT EXISTS IX_ORDER ON ZW_STUDENTS_TABLE (STUDENTS_ORDER_ID)");
    database.exec("INSERT INTO ZW_YEAR_CLASS_TABLE (YEAR_CLASS_ID, PRIOR_ID, YEAR_CLASS_NAME, ORDER_ID) VALUES "
                  "('001','G001','2026学年',1), ('001001','001','一年级',1), ('001001001','001001','一班',1), "
                  "('001001002','001001','二班',2)");
    ProgramDir = scratch.dir.path();
    QDir().mkpath(ProgramDir + "/DataFile");
    CurrentUserName = "bench";
    TodayText = "2026-12-27";
    // The two sizes take turns, so both meet the same load of the machine.
    double small = microsecondsPerStudent(database, 200);
    double large = microsecondsPerStudent(database, 2000);
    for (int run = 1; run < 9; ++run) {
        small = std::min(small, microsecondsPerStudent(database, 200));
        large = std::min(large, microsecondsPerStudent(database, 2000));
    }
    std::printf("per student at 200 students: %.1f us\n", small);
    std::printf("per student at 2000 students: %.1f us\n", large);
    std::printf("ratio: %.2f\n", large / small);
    return 0;
}
