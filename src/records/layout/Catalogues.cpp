// The six field catalogues, each in the order its slot dialog offers the columns.
#include "Catalogues.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// Functions, not constants: the descriptors may be built while other files are initialised.
QString stringType() { return u"String"_s; }
QString dateType() { return u"Date"_s; }
QString floatType() { return u"Float"_s; }

using Columns = std::vector<CatalogueColumn>;


// Generic columns stem<from> … stem<to>, offered as "<n>" + choice.
void addFamily(Columns& columns, const QString& stem, const QString& choice, int from, int to,
               const CatalogueColumn& shape)
{
    for (int n = from; n <= to; ++n) {
        CatalogueColumn column = shape;
        column.LockWord = choice;
        column.Choice = QString::number(n) + choice;
        column.FieldName = stem + QString::number(n);
        columns.push_back(column);
    }
}

// Typed or picked from their value lists.
void addTexts(Columns& columns, const QString& stem, int from, int to, int width, int displayWidth)
{
    addFamily(columns, stem, u"字符字段"_s, from, to,
              {{}, {}, stringType(), width, displayWidth, u"T"_s, {u"T"_s, u"DT"_s}, InputMode::Free, InputMode::Free, 0,
               false, PickFrom::ValueList});
}

void addDates(Columns& columns, const QString& stem, int count)
{
    addFamily(columns, stem, u"日期字段"_s, 1, count,
              {{}, {}, dateType(), 0, 10, u"D"_s, {u"D"_s}, InputMode::PickedLocked, InputMode::PickedLocked});
}

// The dialogs lock the mode when a number is chosen but leave it free when they open on one.
void addNumbers(Columns& columns, const QString& stem, int count)
{
    addFamily(columns, stem, u"数据字段"_s, 1, count,
              {{}, {}, floatType(), 0, 10, u"T"_s, {u"T"_s}, InputMode::TypedLocked, InputMode::Free});
}

// A fixed column: typed, on its one slot, never emptied.
CatalogueColumn key(const QString& choice, const QString& field, int width, int displayWidth, int slot)
{
    return {choice, field, stringType(), width, displayWidth, u"T"_s, {u"T"_s}, InputMode::TypedLocked,
            InputMode::TypedLocked, slot, true};
}

FieldCatalogue makeArchive(const QString& prefix, const QString& name, const QString& definitions,
                           const QString& record)
{
    FieldCatalogue c{name, definitions, record, false, true, 21, {}, {}};
    addTexts(c.Columns, prefix + u"TEXT_FIELD"_s, 1, 12, 50, 20);
    addDates(c.Columns, prefix + u"DATE_FIELD"_s, 4);
    addNumbers(c.Columns, prefix + u"NUMBER_FIELD"_s, 6);
    c.Columns.push_back(key(u"编号字段"_s, prefix + u"ARCHIVE_ID"_s, 30, 10, 1));
    // The dialog stores the name typed only; the cards also place it picked from its list.
    CatalogueColumn archiveName = key(u"名称字段"_s, prefix + u"ARCHIVE_NAME"_s, 180, 60, 2);
    archiveName.Picks = PickFrom::ValueList;
    // The archive dialogs refuse only the number and the note off their slots.
    archiveName.MovesFreely = true;
    c.Columns.push_back(archiveName);
    c.Columns.push_back(key(u"备注字段"_s, prefix + u"TEXT_NOTE"_s, 255, 80, 21));
    return c;
}

FieldCatalogue makeArchiveCatalogue()
{
    FieldCatalogue c = makeArchive({}, u"archives"_s, u"SYS_ARCHIVE_FIELD_TABLE"_s, u"ZW_ARCHIVE_MASTER_TABLE"_s);
    c.Seed = {
        {1, u"ARCHIVE_ID"_s, u"档案编号"_s, stringType(), u"T"_s, 30, 20, u"是"_s},
        {2, u"ARCHIVE_NAME"_s, u"档案名称"_s, stringType(), u"T"_s, 180, 60, u"是"_s},
        {5, u"DATE_FIELD1"_s, u"档案日期"_s, dateType(), u"D"_s, 0, 10, u"是"_s},
        {6, u"TEXT_FIELD1"_s, u"保密等级"_s, stringType(), u"DT"_s, 50, 20, u"是"_s},
        {7, u"TEXT_FIELD2"_s, u"存放位置"_s, stringType(), u"DT"_s, 50, 20, u"是"_s},
        {21, u"TEXT_NOTE"_s, u"档案备注"_s, stringType(), u"T"_s, 255, 120, u"是"_s},
    };
    return c;
}

FieldCatalogue makeDetailCatalogue()
{
    FieldCatalogue c = makeArchive(u"DETAIL_"_s, u"archive details"_s, u"SYS_ARCHIVE_DETAIL_FIELD_TABLE"_s,
                                   u"ZW_ARCHIVE_DETAIL_TABLE"_s);
    c.Seed = {
        {1, u"DETAIL_ARCHIVE_ID"_s, u"资料编号"_s, stringType(), u"T"_s, 30, 20, {}},
        {2, u"DETAIL_ARCHIVE_NAME"_s, u"资料名称"_s, stringType(), u"T"_s, 180, 80, {}},
        {21, u"DETAIL_TEXT_NOTE"_s, u"备注"_s, stringType(), u"T"_s, 255, 120, {}},
    };
    return c;
}

FieldCatalogue makeStudentCatalogue()
{
    FieldCatalogue c{u"students"_s, u"SYS_STUDENTS_FIELD_TABLE"_s, u"ZW_STUDENTS_TABLE"_s, true, false, 37, {}, {}};
    // Text 14 is stored 50/20 like 1 to 13, as the dialog's catalogue has it; the column holds 160.
    addTexts(c.Columns, u"STUDENTS_TEXT_FIELD"_s, 1, 14, 50, 20);
    addTexts(c.Columns, u"STUDENTS_TEXT_FIELD"_s, 15, 16, 160, 80);
    addDates(c.Columns, u"STUDENTS_DATE_FIELD"_s, 5);
    addNumbers(c.Columns, u"STUDENTS_NUMBER_FIELD"_s, 16);
    c.Columns.push_back(key(u"编号字段"_s, u"STUDENTS_ID"_s, 20, 13, 1));
    c.Columns.push_back(key(u"名称字段"_s, u"STUDENTS_NAME"_s, 20, 20, 2));
    // "DT" on the sex column puts the same fixed drop-down on the card as "B".
    c.Columns.push_back({u"性别字段"_s, u"STUDENTS_SEX"_s, stringType(), 4, 2, u"B"_s, {u"B"_s, u"DT"_s}, InputMode::Free,
                         InputMode::PickedLocked, 0, false, PickFrom::DropDown});
    // The birthday and the card id lock the mode on any text containing their choice.
    c.Columns.push_back({u"生日字段"_s, u"STUDENTS_BIRTHDAY"_s, dateType(), 0, 10, u"D"_s, {u"D"_s}, InputMode::TypedLocked,
                         InputMode::PickedLocked});
    c.Columns.back().LockWord = c.Columns.back().Choice;
    c.Columns.push_back({u"身份证字段"_s, u"STUDENTS_CARD_ID"_s, stringType(), 20, 18, u"T"_s, {u"T"_s},
                         InputMode::TypedLocked, InputMode::TypedLocked});
    c.Columns.back().LockWord = c.Columns.back().Choice;
    c.Columns.push_back(key(u"备注字段"_s, u"STUDENTS_TEXT_NOTE"_s, 160, 80, 37));
    // Every seeded row is typed "String", the birthday too, as the students window seeds them.
    c.Seed = {
        {1, u"STUDENTS_ID"_s, u"学号"_s, stringType(), u"T"_s, 13, 10, u"是"_s},
        {2, u"STUDENTS_NAME"_s, u"姓名"_s, stringType(), u"T"_s, 20, 10, u"是"_s},
        {3, u"STUDENTS_SEX"_s, u"性别"_s, stringType(), u"B"_s, 50, 4, {}},
        {4, u"STUDENTS_BIRTHDAY"_s, u"出生日期"_s, stringType(), u"D"_s, 0, 10, u"是"_s},
        {5, u"STUDENTS_TEXT_FIELD2"_s, u"民族"_s, stringType(), u"DT"_s, 50, 20, {}},
        {6, u"STUDENTS_TEXT_FIELD3"_s, u"父母姓名"_s, stringType(), u"T"_s, 50, 20, {}},
        {7, u"STUDENTS_TEXT_FIELD4"_s, u"联系电话"_s, stringType(), u"T"_s, 50, 20, {}},
        {9, u"STUDENTS_TEXT_FIELD16"_s, u"联系地址"_s, stringType(), u"T"_s, 50, 20, {}},
        {37, u"STUDENTS_TEXT_NOTE"_s, u"备注"_s, stringType(), u"T"_s, 160, 80, {}},
    };
    return c;
}

FieldCatalogue makeTeachingTeacherCatalogue()
{
    FieldCatalogue c{u"teaching teachers"_s, u"SYS_STUDENTS_EMPLOYEE_FIELD_TABLE"_s, u"ZW_STUDENTS_EMPLOYEE_TABLE"_s,
                     false, false, 21, {}, {}};
    // The dialog stores 50/20 for all eight texts, as its catalogue says; the widths are
    // interpreted nowhere, the columns 6 to 8 of the record table still hold 160.
    addTexts(c.Columns, u"STUDENTS_E_TEXT_FIELD"_s, 1, 8, 50, 20);
    addDates(c.Columns, u"STUDENTS_E_DATE_FIELD"_s, 3);
    addNumbers(c.Columns, u"STUDENTS_E_NUMBER_FIELD"_s, 4);
    // The name is always picked, through the teacher picker.
    c.Columns.push_back({u"姓名字段"_s, u"STUDENTS_EMPLOYEE_NAME"_s, stringType(), 20, 13, u"T"_s, {u"DT"_s},
                         InputMode::PickedLocked, InputMode::PickedLocked, 0, false, PickFrom::TeacherPicker});
    c.Columns.push_back(key(u"备注字段"_s, u"STUDENTS_E_TEXT_NOTE"_s, 160, 80, 21));
    c.Seed = {
        {1, u"STUDENTS_EMPLOYEE_NAME"_s, u"教师姓名"_s, stringType(), u"DT"_s, 20, 13, {}},
        {2, u"STUDENTS_E_TEXT_FIELD1"_s, u"学科"_s, stringType(), u"DT"_s, 20, 13, {}},
        {21, u"STUDENTS_E_TEXT_NOTE"_s, u"备注"_s, stringType(), u"T"_s, 160, 80, {}},
    };
    return c;
}

FieldCatalogue makeScoreCatalogue()
{
    FieldCatalogue c{u"exam scores"_s, u"SYS_STUDENTS_SUBJECT_FIELD_TABLE"_s, u"ZW_STUDENTS_SUBJECT_TABLE"_s, true,
                     false, 37, {}, {}};
    c.Columns.push_back({u"学期字段"_s, u"SUBJECT_YEAR_FIELD"_s, stringType(), 20, 20, u"T"_s, {u"T"_s, u"DT"_s},
                         InputMode::TypedLocked, InputMode::Free, 0, false, PickFrom::ValueList});
    addNumbers(c.Columns, u"SUBJECT_NUMBER_FIELD"_s, 36);
    // The score card's form gives this one number edit three characters.
    for (CatalogueColumn& column : c.Columns)
        if (column.FieldName == u"SUBJECT_NUMBER_FIELD13"_s)
            column.TypedLength = 3;
    addTexts(c.Columns, u"SUBJECT_TEXT_FIELD"_s, 1, 4, 50, 20);
    addDates(c.Columns, u"SUBJECT_DATE_FIELD"_s, 4);
    c.Columns.push_back(key(u"备注字段"_s, u"SUBJECT_TEXT_NOTE"_s, 160, 80, 37));
    return c;
}

FieldCatalogue makeEmployeeCatalogue()
{
    FieldCatalogue c{u"employees"_s, u"SYS_EMPLOYEE_FIELD_TABLE"_s, u"ZW_EMPLOYEE_TABLE"_s, false, false, 37, {}, {}};
    addTexts(c.Columns, u"EMPLOYEE_TEXT_FIELD"_s, 1, 14, 50, 20);
    addTexts(c.Columns, u"EMPLOYEE_TEXT_FIELD"_s, 15, 16, 160, 80);
    addDates(c.Columns, u"EMPLOYEE_DATE_FIELD"_s, 5);
    addNumbers(c.Columns, u"EMPLOYEE_NUMBER_FIELD"_s, 6);
    c.Columns.push_back(key(u"编号字段"_s, u"EMPLOYEE_ID"_s, 20, 13, 1));
    c.Columns.push_back(key(u"名称字段"_s, u"EMPLOYEE_NAME"_s, 20, 20, 2));
    // Only the generic texts have value lists here: the sex column is the drop-down, kind "B",
    // whatever the mode box shows. Choosing sex, birthday or card id leaves the mode box free.
    c.Columns.push_back({u"性别字段"_s, u"EMPLOYEE_SEX"_s, stringType(), 4, 2, u"B"_s, {u"B"_s}, InputMode::Free,
                         InputMode::PickedLocked});
    c.Columns.push_back({u"生日字段"_s, u"EMPLOYEE_BIRTHDAY"_s, dateType(), 0, 10, u"D"_s, {u"D"_s}, InputMode::Free,
                         InputMode::PickedLocked});
    c.Columns.push_back({u"身份证字段"_s, u"EMPLOYEE_CARD_ID"_s, stringType(), 20, 18, u"T"_s, {u"T"_s},
                         InputMode::Free, InputMode::TypedLocked});
    c.Columns.push_back(key(u"备注字段"_s, u"EMPLOYEE_TEXT_NOTE"_s, 160, 80, 37));
    const QString yes = u"是"_s;
    c.Seed = {
        {1, u"EMPLOYEE_ID"_s, u"教师编号"_s, stringType(), u"T"_s, 13, 10, yes},
        {2, u"EMPLOYEE_NAME"_s, u"教师姓名"_s, stringType(), u"T"_s, 20, 10, yes},
        {3, u"EMPLOYEE_SEX"_s, u"性别"_s, stringType(), u"B"_s, 50, 4, {}},
        {4, u"EMPLOYEE_BIRTHDAY"_s, u"出生日期"_s, dateType(), u"D"_s, 0, 10, yes},
        {5, u"EMPLOYEE_CARD_ID"_s, u"身份证号"_s, stringType(), u"T"_s, 50, 20, {}},
        {6, u"EMPLOYEE_TEXT_FIELD1"_s, u"籍贯"_s, stringType(), u"DT"_s, 50, 20, {}},
        {7, u"EMPLOYEE_TEXT_FIELD2"_s, u"民族"_s, stringType(), u"DT"_s, 50, 20, {}},
        {8, u"EMPLOYEE_TEXT_FIELD3"_s, u"文化水平"_s, stringType(), u"DT"_s, 50, 20, {}},
        {9, u"EMPLOYEE_TEXT_FIELD4"_s, u"技术职称"_s, stringType(), u"DT"_s, 50, 20, {}},
        {10, u"EMPLOYEE_TEXT_FIELD5"_s, u"工作职务"_s, stringType(), u"DT"_s, 50, 20, {}},
        {11, u"EMPLOYEE_DATE_FIELD1"_s, u"进单位日期"_s, dateType(), u"D"_s, 0, 10, yes},
        {12, u"EMPLOYEE_TEXT_FIELD6"_s, u"是否签合同"_s, stringType(), u"DT"_s, 50, 20, {}},
        {13, u"EMPLOYEE_DATE_FIELD2"_s, u"合同起日"_s, dateType(), u"D"_s, 0, 10, yes},
        {14, u"EMPLOYEE_DATE_FIELD3"_s, u"合同止日"_s, dateType(), u"D"_s, 0, 10, yes},
        {15, u"EMPLOYEE_TEXT_FIELD8"_s, u"联系电话"_s, stringType(), u"T"_s, 50, 20, {}},
        {16, u"EMPLOYEE_NUMBER_FIELD1"_s, u"养老保险"_s, floatType(), u"T"_s, 0, 10, yes},
        {17, u"EMPLOYEE_NUMBER_FIELD2"_s, u"医疗保险"_s, floatType(), u"T"_s, 0, 10, yes},
        {18, u"EMPLOYEE_NUMBER_FIELD3"_s, u"基本工资"_s, floatType(), u"T"_s, 0, 10, yes},
        {19, u"EMPLOYEE_NUMBER_FIELD4"_s, u"职务津贴"_s, floatType(), u"T"_s, 0, 10, yes},
        {37, u"EMPLOYEE_TEXT_NOTE"_s, u"备注"_s, stringType(), u"T"_s, 160, 80, {}},
    };
    return c;
}

} // namespace

const FieldCatalogue& ArchiveCatalogue()
{
    static const FieldCatalogue catalogue = makeArchiveCatalogue();
    return catalogue;
}

const FieldCatalogue& ArchiveDetailCatalogue()
{
    static const FieldCatalogue catalogue = makeDetailCatalogue();
    return catalogue;
}

const FieldCatalogue& StudentCatalogue()
{
    static const FieldCatalogue catalogue = makeStudentCatalogue();
    return catalogue;
}

const FieldCatalogue& TeachingTeacherCatalogue()
{
    static const FieldCatalogue catalogue = makeTeachingTeacherCatalogue();
    return catalogue;
}

const FieldCatalogue& ScoreCatalogue()
{
    static const FieldCatalogue catalogue = makeScoreCatalogue();
    return catalogue;
}

const FieldCatalogue& EmployeeCatalogue()
{
    static const FieldCatalogue catalogue = makeEmployeeCatalogue();
    return catalogue;
}

std::vector<const FieldCatalogue*> AllCatalogues()
{
    return {&ArchiveCatalogue(),  &ArchiveDetailCatalogue(), &StudentCatalogue(),
            &TeachingTeacherCatalogue(), &ScoreCatalogue(), &EmployeeCatalogue()};
}

// The primary school marks every row as a sort key; the secondary school leaves the term and
// the note unmarked (the score list's seeding; the statistics window seeds the same rows).
std::vector<SeedRow> ScoreSeed(bool primarySchool)
{
    const QStringList primary = {u"语文"_s, u"数学"_s, u"英语"_s, u"思品"_s, u"科学"_s,
                                 u"音乐"_s, u"体育"_s, u"美术"_s, u"微机"_s};
    const QStringList secondary = {u"语文"_s, u"数学"_s, u"英语"_s, u"物理"_s, u"化学"_s, u"政治"_s, u"地理"_s,
                                   u"历史"_s, u"生物"_s, u"音乐"_s, u"体育"_s, u"美术"_s, u"微机"_s};
    const QString yes = u"是"_s;
    const QString ends = primarySchool ? yes : QString();
    std::vector<SeedRow> rows{{1, u"SUBJECT_YEAR_FIELD"_s, u"学期"_s, stringType(), u"DT"_s, 20, 20, ends}};
    const QStringList& subjects = primarySchool ? primary : secondary;
    for (int n = 1; n <= subjects.size(); ++n)
        rows.push_back({n + 1, u"SUBJECT_NUMBER_FIELD"_s + QString::number(n), subjects[n - 1], floatType(), u"T"_s, 0, 10, yes});
    rows.push_back({37, u"SUBJECT_TEXT_NOTE"_s, u"备注"_s, stringType(), u"T"_s, 255, 120, ends});
    return rows;
}

} // namespace records
