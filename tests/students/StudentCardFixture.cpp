// The students, classes, layout and list of the student card tests.
#include "StudentCardFixture.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"

using namespace Qt::StringLiterals;

namespace {

// Prepares the database, the queries and the photo files that the student card tests work on.
// SetUp stores the layout, classes and students and creates three queries without opening them;
// openList then adds the rules and opens them, so the helpers that read the list need it first.
// One helper reads the table directly and another the list's current row. With cached updates the
// two can differ until the changes are applied.
const QString Table = u"ZW_STUDENTS_TABLE"_s;
// The layout is seeded for this year. The id must match the top class row inserted in SetUp and
// the literal in the definitions query.
const QString SchoolYear = u"001"_s;

// The column name doubles as the caption. In openList the A rules pass a value and the C rules
// leave it empty.
TInsertData rule(const QString& column, const QString& kind, const QString& value = {})
{
    TInsertData r;
    r.FieldName = column;
    r.Caption = column;
    r.Kind = kind;
    r.Value = value;
    return r;
}

QStringList tableColumns(db::Database& database)
{
    QStringList columns;
    // Column 1 of SQLite's table_info is the name; column 0 is the position.
    db::Statement statement(database, u"PRAGMA table_info(ZW_STUDENTS_TABLE)"_s);
    while (statement.step())
        columns << statement.text(1);
    return columns;
}

} // namespace

void StudentCardFixture::SetUp()
{
    records::FieldDefinitions(database(), records::StudentCatalogue(), SchoolYear).SeedDefault();
    database().exec("INSERT INTO ZW_YEAR_CLASS_TABLE (YEAR_CLASS_ID, PRIOR_ID, YEAR_CLASS_NAME, ORDER_ID) VALUES "
                    "('001', 'G001', '2024学年', 1), ('001001', '001', '一年级', 1), "
                    "('001001001', '001001', '一班', 1), ('001001002', '001001', '二班', 2)");
    // The rows differ on purpose for the tests: 1 is unverified and has the most fields filled, 2
    // is verified, and 3 is in the other class. Birthdays and the text field also supply NULL and
    // empty values.
    database().exec("INSERT INTO ZW_STUDENTS_TABLE (STUDENTS_RECORD_ID, YEAR_CLASS_ID, STUDENTS_ID, STUDENTS_NAME, "
                    "STUDENTS_SEX, STUDENTS_BIRTHDAY, STUDENTS_TEXT_FIELD2, STUDENTS_ORDER_ID, STATUS, VERIFY_NAME, "
                    "CREATE_NAME, CREATE_DATE, EDIT_NAME) VALUES "
                    "('1', '001001001', '00001', '张三', '男', '2010-03-04', '汉族', '1', '未审核', NULL, '甲', "
                    "'2020-01-02', '乙'), "
                    "('2', '001001001', '00002', '李四', '女', NULL, '', '2', '已审核', '丙', '甲', '2020-01-02', NULL), "
                    "('3', '001001002', '00003', '王五', '男', NULL, '', '3', '未审核', NULL, '甲', '2020-01-02', NULL)");
    // QFile::copy does not create folders, so givePhoto would fail without this one.
    QDir().mkpath(installed.dataFileFolder());
    // ProgramDir is a global shared with other tests, so the old value is kept for TearDown to put
    // back.
    previousProgramDir_ = ProgramDir;
    ProgramDir = installed.programFolder();
    window = std::make_unique<QWidget>();
    rows = new TZWQuery(window.get());
    classes = new TZWQuery(window.get());
    definitions = new TZWQuery(window.get());
}

void StudentCardFixture::TearDown()
{
    // The update object is a member of this fixture, not of the window. It is detached while the
    // query still exists, which is why this precedes the reset.
    rows->SetUpdateObject(nullptr);
    window.reset();
    ProgramDir = previousProgramDir_;
}

// Rules, cached updates and the lookup are set before the list is opened. The classes are opened
// first, because the lookup takes its names from them.
void StudentCardFixture::openList(bool autoNumber)
{
    checks = TCheckDataArray{DuplicateCheck(Table, u"STUDENTS_RECORD_ID"_s, u"纪录编号重复"_s)};
    checks[0].NoRenumber = true; // the window refuses a taken record id, it does not draw another
    // New rows go to class 001001002, while students 1 and 2 are in 001001001, so a test can tell
    // an inserted class from a copied one.
    inserts = TInsertDataArray{rule(u"STUDENTS_RECORD_ID"_s, u"C"_s), rule(u"CREATE_NAME"_s, u"A"_s, u"王"_s),
                               rule(u"STUDENTS_ORDER_ID"_s, u"C"_s), rule(u"STATUS"_s, u"A"_s, u"未审核"_s),
                               rule(u"YEAR_CLASS_ID"_s, u"A"_s, u"001001002"_s)};
    if (autoNumber)
        inserts.push_back(rule(u"STUDENTS_ID"_s, u"C"_s));
    classes->SQL() = QStringList{u"SELECT * FROM ZW_YEAR_CLASS_TABLE"_s};
    classes->OpenQuery();
    // The columns are read from the database at run time, so the generated statements follow the
    // real table. The record id is the key that finds the row.
    update.Generate(Table, tableColumns(database()), {u"STUDENTS_RECORD_ID"_s});
    rows->SQL() = QStringList{u"SELECT * FROM ZW_STUDENTS_TABLE ORDER BY STUDENTS_RECORD_ID"_s};
    rows->SetTableName(Table);
    // Edits stay in the query until they are applied, and then go through the update object set
    // below.
    rows->SetCachedUpdates(true);
    rows->SetUpdateObject(&update);
    rows->SetCheckData(checks);
    rows->SetInsertData(inserts);
    rows->SetEditData({{u"EDIT_NAME"_s, {}, u"王"_s}});
    rows->ActiveStatus = true;
    rows->SetStatusEditValue(u"未审核"_s);
    // Adds a name the table does not hold: a row with class 001001002 shows 二班.
    rows->AddLookupField(u"CLASS_NAME"_s, u"YEAR_CLASS_ID"_s, classes, u"YEAR_CLASS_ID"_s, u"YEAR_CLASS_NAME"_s, 20);
    rows->OpenQuery();
    definitions->SQL() =
        QStringList{u"SELECT * FROM  SYS_STUDENTS_FIELD_TABLE WHERE YEAR_CLASS_ID ='001' ORDER BY FIELD_ORDER"_s};
    definitions->OpenQuery();
}

// The format is separate from the name, so a test can make a file whose extension does not match
// its content.
QString StudentCardFixture::picture(const QString& name, const char* format, QColor colour)
{
    QImage image(QSize(40, 50), QImage::Format_RGB32);
    image.fill(colour);
    const QString path = installed.scratchPath(name);
    // An EXPECT, because an ASSERT can only be used in a function that returns nothing.
    EXPECT_TRUE(image.save(path, format));
    return path;
}

// The path depends on the record id alone; the extension is kept in STUDENTS_PICTURE.
QString StudentCardFixture::photoPath(const QString& recordId) const
{
    return attachments::StoredPath(installed.dataFileFolder(), recordId);
}

// Writes the file and then the column straight to the database. Nothing here refreshes a list that
// is already open, so call it before openList if the list should have the extension.
void StudentCardFixture::givePhoto(const QString& recordId, const QString& extension, const char* format,
                                   QColor colour)
{
    const QString source = picture(u"given"_s + recordId + extension.toLower(), format, colour);
    // QFile::copy refuses to replace an existing file, so an earlier photo goes first. Having none
    // is fine, and the result is ignored.
    QFile::remove(photoPath(recordId));
    ASSERT_TRUE(QFile::copy(source, photoPath(recordId)));
    database().exec(u"UPDATE ZW_STUDENTS_TABLE SET STUDENTS_PICTURE = '%1' WHERE STUDENTS_RECORD_ID = '%2'"_s.arg(
        extension, recordId));
}

QString StudentCardFixture::stored(const QString& recordId, const QString& columns)
{
    const QStringList found = test::rowTexts(
        database(), u"SELECT "_s + columns + u" FROM ZW_STUDENTS_TABLE WHERE STUDENTS_RECORD_ID = '"_s + recordId + u"'"_s);
    return found.isEmpty() ? u"<none>"_s : found.first();
}

QString StudentCardFixture::field(const char* name) const
{
    return rows->FieldByName(QString::fromLatin1(name))->AsString();
}

// Moves the list's current row, which is the one field() reads, and returns whether the id was
// found.
bool StudentCardFixture::locate(const char* recordId)
{
    return rows->Locate(u"STUDENTS_RECORD_ID"_s, QString::fromLatin1(recordId));
}
