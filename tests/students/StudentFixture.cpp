// The small school.
#include "StudentFixture.h"

#include <QDir>
#include <QFile>

#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Statement.h"
#include "support/TestFiles.h"

using namespace Qt::StringLiterals;

namespace test {

// Seeds the small school that student tests start from, then offers shortcuts that run SQL on the
// same database and place or look up attachment files. The folders and the logon of U1 come before
// the rows are inserted.
void StudentFixture::SetUp()
{
    ProgramDir = installed.programFolder();
    DataDir = installed.dataFolder();
    QDir().mkpath(installed.dataFileFolder());
    logOnAs(u"U1"_s, false);
    TodayText = u"2026-12-27"_s;
    // Codes grow by three digits per level and PRIOR_ID is the code less its last three:
    // '001001002' lies under '001001', that under year '001'.
    exec(u"INSERT INTO ZW_YEAR_CLASS_TABLE (YEAR_CLASS_ID, PRIOR_ID, YEAR_CLASS_NAME, ORDER_ID) VALUES "
         "('001','G001','2026学年',1), ('001001','001','一年级',1), ('001001001','001001','一班',1), "
         "('001001002','001001','二班',2), ('002','G001','2027学年',2), ('002001','002','一年级',1), "
         "('002001001','002001','一班',1)"_s);
    // Keep record ids at S plus one character: StudentImportTest takes rows NOT LIKE 'S_' as
    // imported, so 'S10' would be counted.
    exec(u"INSERT INTO ZW_STUDENTS_TABLE (YEAR_CLASS_ID, STUDENTS_RECORD_ID, STUDENTS_ID, STUDENTS_NAME, STATUS, "
         "STUDENTS_ORDER_ID) VALUES ('001001001','S1','00001','张三','未审核','00100100100001'), "
         "('001001001','S2','00002','李四','已审核','00100100100002'), "
         "('001001002','S3','00003','王五','未审核','00100100200001'), "
         "('002001001','S4','00004','赵六','未审核','00200100100001')"_s);
}

void StudentFixture::exec(const QString& sql)
{
    db::Statement(database(), sql).execute();
}

QString StudentFixture::count(const QString& table, const QString& where)
{
    return rows(u"SELECT COUNT(*) FROM "_s + table + (where.isEmpty() ? QString() : u" WHERE "_s + where)).value(0);
}

void StudentFixture::storeFile(const QString& recordId)
{
    // A failed assertion leaves only this function; the calling test runs on.
    ASSERT_TRUE(writeFile(attachments::StoredPath(recordId), "stored"));
}

bool StudentFixture::stored(const QString& recordId) const
{
    return QFile::exists(attachments::StoredPath(recordId));
}

} // namespace test
