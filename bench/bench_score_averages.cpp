// The score statistics window's class averages per term over 100,000 score records of one
// school year (40 classes, 10 terms), from choosing the averages view to its painted grid,
// against stepping the same statement through sqlite3 and reading every value. Prints both
// times (best of a few rounds) and, last, "ratio: <window / step loop>".
#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/SqlTranslator.h"
#include "platform/db/Statement.h"

#include "BenchDatabase.h"
#include "scores/ScoreStatistics.h"
#include "scores/StudentsSubjectSumFormUnit.h"

namespace {

// Spread over 40 * 50 = 2,000 students, this gives each student 50 records.
constexpr int Records = 100000;
constexpr int Classes = 40;
constexpr int StudentsPerClass = 50;
constexpr int Terms = 10;
constexpr int Subjects = 13;
constexpr int Rounds = 5;
const QString Year = QStringLiteral("001");

// Fills the installed tables: a school year 001, a grade 001001 below it, the classes below the
// grade, their students, and then the score records. It all runs in one transaction, so the
// inserts do not each pay for a commit.
void fill(db::Database& database)
{
    db::Transaction transaction(database);
    database.exec("INSERT INTO ZW_YEAR_CLASS_TABLE (YEAR_CLASS_ID, PRIOR_ID, YEAR_CLASS_NAME, ORDER_ID) VALUES "
                  "('001', 'G001', '2024学年', 1), ('001001', '001', '一年级', 1)");
    db::Statement classes(database, "INSERT INTO ZW_YEAR_CLASS_TABLE (YEAR_CLASS_ID, PRIOR_ID, YEAR_CLASS_NAME, ORDER_ID) "
                                    "VALUES (:ID, '001001', :NAME, :ORDER)");
    db::Statement students(database, "INSERT INTO ZW_STUDENTS_TABLE (STUDENTS_RECORD_ID, YEAR_CLASS_ID, STUDENTS_ID, "
                                     "STUDENTS_NAME) VALUES (:ID, :CLASS, :NUMBER, :NAME)");
    for (int c = 0; c < Classes; ++c) {
        // Padding to three digits gives 001001001 for the first class and 001001040 for the last,
        // each id starting with its parent's.
        const QString classId = QStringLiteral("001001%1").arg(c + 1, 3, 10, QChar('0'));
        classes.bind(QStringLiteral("ID"), classId);
        classes.bind(QStringLiteral("NAME"), QStringLiteral("%1班").arg(c + 1));
        classes.bind(QStringLiteral("ORDER"), c + 1);
        classes.execute();
        classes.reset();
        for (int s = 0; s < StudentsPerClass; ++s) {
            // Numbers the students through all classes: the fourth student of the second class is
            // 1 * 50 + 3 = 53, id T00000053. The score records rebuild the same id, so both
            // formats have to stay alike.
            const int student = c * StudentsPerClass + s;
            students.bind(QStringLiteral("ID"), QStringLiteral("T%1").arg(student, 8, 10, QChar('0')));
            students.bind(QStringLiteral("CLASS"), classId);
            students.bind(QStringLiteral("NUMBER"), QStringLiteral("%1").arg(student, 5, 10, QChar('0')));
            students.bind(QStringLiteral("NAME"), QStringLiteral("学生%1").arg(student));
            students.execute();
            students.reset();
        }
    }
    QString columns, marks;
    // Each piece starts with a comma because it is appended to a list that already has entries.
    for (int n = 1; n <= Subjects; ++n) {
        columns += QStringLiteral(",SUBJECT_NUMBER_FIELD%1").arg(n);
        marks += QStringLiteral(",:S%1").arg(n);
    }
    db::Statement scores(database, "INSERT INTO ZW_STUDENTS_SUBJECT_TABLE (SUBJECT_RECORD_ID, STUDENTS_RECORD_ID, "
                                   "SUBJECT_YEAR_FIELD, SUBJECT_NUMBER_SUM_FIELD" + columns + ") VALUES (:ID, :STUDENT, "
                                   ":TERM, :SUM" + marks + ")");
    for (int r = 0; r < Records; ++r) {
        scores.bind(QStringLiteral("ID"), QStringLiteral("S%1").arg(r, 12, 10, QChar('0')));
        // Records go round the students in turn: record 2001 belongs to student 1 again.
        scores.bind(QStringLiteral("STUDENT"), QStringLiteral("T%1").arg(r % (Classes * StudentsPerClass), 8, 10, QChar('0')));
        // r % Terms / 2 is worked out left to right: for r = 7 it is 7 / 2 = 3, so year 2023, and
        // 7 % 2 + 1 makes it term 2. As 2,000 is a multiple of 10, a student's records all share
        // one term, yet the 50 students of a class cover all ten. So each of the 400 class and
        // term pairs gets 250 records.
        scores.bind(QStringLiteral("TERM"), QStringLiteral("%1学年第%2学期").arg(2020 + r % Terms / 2).arg(r % 2 + 1));
        double sum = 0;
        for (int n = 1; n <= Subjects; ++n) {
            // Marks run from 40 to 100, with half a point more for odd subjects; r = 0, n = 1
            // gives 40 + 13 + 0.5 = 53.5.
            const double score = 40 + (r * 7 + n * 13) % 61 + (n % 2) * 0.5;
            sum += score;
            scores.bind(QStringLiteral("S%1").arg(n), score);
        }
        scores.bind(QStringLiteral("SUM"), sum);
        scores.execute();
        scores.reset();
    }
    transaction.commit();
}

// The lower bound the window is held against: translate, prepare, step and read every value, with
// no data set or grid. If preparing fails, select stays null, stepping it returns an error instead
// of a row, and the check at the end reports that nothing was read.
double stepMs(db::Database& database, const QString& sql)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(database.handle(), db::translateSql(sql).toUtf8().constData(), -1, &select, nullptr);
    qsizetype bytes = 0;
    double total = 0;
    while (sqlite3_step(select) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(select); ++c) {
            // Reals are read as doubles; for other values, asking for the byte count makes SQLite
            // produce the text form.
            if (sqlite3_column_type(select, c) == SQLITE_FLOAT)
                total += sqlite3_column_double(select, c);
            else
                bytes += sqlite3_column_bytes(select, c);
        }
    sqlite3_finalize(select);
    if (bytes == 0 || total == 0)
        std::fprintf(stderr, "nothing read\n");
    return double(timer.nsecsElapsed()) / 1e6;
}

// Times one switch to the averages view. RadioButton3 is clicked first, outside the measured time,
// so that RadioButton4 is unchecked and its click really changes the view.
double windowMs(TStudentsSubjectSumForm& form)
{
    form.RadioButton3->click();
    form.Statements.Averages.ClearSort(); // so that choosing the view queries again
    QElapsedTimer timer;
    timer.start();
    form.RadioButton4->click();
    // repaint() paints before it returns. update() would only queue the painting for an event loop
    // that is not running here, and the time would miss it.
    form.DBGrid1->viewport()->repaint();
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    // One row per class and term is expected, 40 * 10 = 400. The check comes after the clock is
    // read, so it adds nothing to the time.
    if (form.QySum->RecordCount() != Classes * Terms)
        std::fprintf(stderr, "the averages hold %d rows\n", form.QySum->RecordCount());
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::InstalledBenchDatabase installed;
    db::Database& database = *installed.database;
    fill(database);
    IsAdministrator = true;

    TStudentsSubjectSumForm form;
    // The form's questions get fixed answers, set before the form is shown and clicked, as nobody
    // is there to reply.
    form.AskSchoolYear = [] { return Year; };
    form.AskFind = [] { return records::FindChoice{records::FindChoice::AllData, {}, {}}; };
    form.AskSort = [](const QStringList&, const QStringList&) { return QString(); };
    // A hidden widget ignores repaint(), so the form has to be shown for the painting to be
    // measured.
    form.show();
    // Builds the averages statement apart from the form, so the step loop can run it and the
    // window's own SQL can be compared with it below.
    scores::ScoreStatements statements;
    statements.SetNode(Year);
    statements.Averages.KeepDefaultSort();
    const QString sql = statements.Averages.Sql();
    double step = stepMs(database, sql), window = windowMs(form);
    // The ratio only means something if both sides ran the same SQL, so a difference is reported.
    if (form.QySum->SQL().join(QString()) != sql)
        std::fprintf(stderr, "the window ran another statement\n");
    for (int round = 1; round < Rounds; ++round) {
        step = std::min(step, stepMs(database, sql));
        window = std::min(window, windowMs(form));
    }
    std::printf("sqlite3 step loop: %.1f ms\n", step);
    std::printf("averages view to its painted grid: %.1f ms\n", window);
    std::printf("ratio: %.3f\n", window / step);
    return 0;
}
