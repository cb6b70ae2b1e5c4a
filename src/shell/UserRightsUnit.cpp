/*
 * Keeps five rights boxes of one user on one program in step with the database, and holds the
 * upkeep of user ids and per-user rows. Load fixes the user, group and program and fills Boxes;
 * after that Click, SelectAll and Invert pass through set, clicked and write, so a changed box is
 * stored at once and a tick may bring the browse right with it. Until Load has succeeded, loaded_
 * holds the writes back, and Cancel returns to that state. The free functions stand apart from the
 * class and share no state with it.
 */
#include "UserRightsUnit.h"

#include <sodium.h>

#include "framework/data/ZWFunFileUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"

namespace {

// Flags and rights are compared with Yes alone, so an empty or different value counts as not
// granted.
const QString Yes = QStringLiteral("是");
const QString No = QStringLiteral("否");

// Right indexes of the rights table (ADD, EDIT, DElETE, BROWSE, PRINT, VERIFY, CURRENCY).
enum RightIndex { riAdd = 0, riEdit = 1, riBrowse = 3, riPrint = 4, riVerify = 5, riCurrency = 6 };

// One row per box, found by its TRightBox value: the rows of BoxTable must keep the order of that
// enum.
struct BoxColumns {
    const char* flag;  // the program's column saying whether the right can be granted
    int read;          // the right the box shows
    int alsoWritten;   // a second right written with the same value, or -1
};

// By box CB1..CB5.
constexpr BoxColumns BoxTable[TUserRights::BoxCount] = {
    {"ADD_RIGHT", riAdd, -1},
    {"BROWSE_RIGHT", riBrowse, -1},
    {"PRINT_RIGHT", riPrint, -1},
    {"VERIFY_RIGHT", riVerify, -1},
    // The attachment windows read the currency right; " 资料" is how it is granted.
    {"EDIT_RIGHT", riEdit, riCurrency},
};

// Browse comes after the three boxes that need it. Inverting with only browse ticked and all boxes
// enabled first ticks edit, print and verify; browse is then toggled off, found to be needed and
// ticked again. Were browse first, it would be withdrawn and then granted anew by edit.
constexpr int ClickOrder[TUserRights::BoxCount] = {rbEdit, rbPrint, rbVerify, rbBrowse, rbData};

QString databaseNameOf(const TZWChild& child)
{
    return child.DataBaseName.isEmpty() ? db::MainDatabaseName : child.DataBaseName;
}

// Ticking one of these grants browse as well; the data box neither grants it nor holds it in
// place.
bool grantsBrowse(int box) { return box == rbEdit || box == rbPrint || box == rbVerify; }

} // namespace

TUserRights::TUserRights(const TZWChild& child) : child_(child) {}

// For rbData the names at indexes 1 and 6 of RightColumnNames, for the other boxes a single one.
QStringList TUserRights::ColumnsOf(int box)
{
    QStringList columns{QLatin1String(RightColumnNames[BoxTable[box].read])};
    if (BoxTable[box].alsoWritten >= 0)
        columns << QLatin1String(RightColumnNames[BoxTable[box].alsoWritten]);
    return columns;
}

// After this a click still changes the state of its box, but clicked returns before any write.
void TUserRights::Cancel()
{
    updating_ = true;
    Locked = true;
    loaded_ = false;
    for (Box& box : Boxes)
        box = Box{};
    updating_ = false;
}

// The flags are read before the keys are tested, so a blank key still unlocks the panel, while
// loaded_ stays false and clicks store nothing. Blank keys are reported in the order user, group,
// program; an empty answer means success.
QString TUserRights::Load(const QString& userId, const QString& groupId, const QString& programId)
{
    updating_ = true;
    for (Box& box : Boxes)
        box.Checked = false;
    Locked = false;
    loaded_ = false;
    const QVariantMap program{{QStringLiteral("COMPOSE_ID"), groupId.trimmed().toInt()},
                              {QStringLiteral("PROGRAM_ID"), programId.trimmed().toInt()}};
    for (int i = 0; i < BoxCount; ++i)
        Boxes[i].Enabled = SelectValue(databaseNameOf(child_),
                                       QStringLiteral("SELECT ") + QLatin1String(BoxTable[i].flag)
                                           + QStringLiteral(" FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = :COMPOSE_ID "
                                                            "AND PROGRAM_ID = :PROGRAM_ID"),
                                       program) == Yes;
    updating_ = false;
    const std::pair<QString, const char*> keys[] = {
        {userId, "用户编号为空"}, {groupId, "程序组编号为空"}, {programId, "程序编号为空"}};
    for (const auto& [key, message] : keys)
        if (key.trimmed().isEmpty())
            return QString::fromUtf8(message);
    userId_ = userId.trimmed();
    groupId_ = groupId.trimmed().toInt();
    programId_ = programId.trimmed().toInt();
    updating_ = true;
    for (int i = 0; i < BoxCount; ++i) {
        // A right the program does not offer stays unticked, whatever is stored for the user.
        if (!Boxes[i].Enabled)
            continue;
        QString value;
        child_.ReadRight(userId_, groupId_, value, BoxTable[i].read, programId_);
        Boxes[i].Checked = value == Yes;
    }
    updating_ = false;
    loaded_ = true;
    return {};
}

bool TUserRights::Click(int box, bool checked) { return set(box, checked); }

// A change of a box's state, as the check box's click would report it.
bool TUserRights::set(int box, bool checked)
{
    // Without a change nothing is written; this also ends the chain when a tick asks for a browse
    // right that is already shown.
    if (Boxes[box].Checked == checked)
        return true;
    Boxes[box].Checked = checked;
    return clicked(box);
}

bool TUserRights::clicked(int box)
{
    if (!loaded_ || updating_ || Locked)
        return true;
    if (box == rbBrowse) {
        // The browse right cannot be withdrawn while edit, print or verify is granted.
        const bool needed = Boxes[rbEdit].Checked || Boxes[rbPrint].Checked || Boxes[rbVerify].Checked;
        // Unticking browse while print is ticked, for example, puts the tick back and writes Yes,
        // not No.
        if (needed)
            Boxes[rbBrowse].Checked = true;
        return write(rbBrowse, Boxes[rbBrowse].Checked);
    }
    // set comes here only after a change, so the state before the click is the opposite of the
    // present one.
    const bool wasChecked = !Boxes[box].Checked;
    if (!write(box, Boxes[box].Checked)) {
        Boxes[box].Checked = wasChecked;
        return false;
    }
    if (Boxes[box].Checked && grantsBrowse(box))
        return set(rbBrowse, true);
    return true;
}

// Both columns of the data box belong to one transaction; a failure at either returns before the
// commit.
bool TUserRights::write(int box, bool granted)
{
    const QString value = granted ? Yes : No;
    db::Transaction transaction(db::Database::named(databaseNameOf(child_)));
    for (const int index : {BoxTable[box].read, BoxTable[box].alsoWritten})
        if (index >= 0 && !child_.WriteRight(userId_, groupId_, value, index, programId_))
            return false;
    transaction.commit();
    return true;
}

bool TUserRights::SelectAll()
{
    bool ok = true;
    // set stands before ok in the condition, so that one failed box does not keep the later ones
    // from being tried.
    for (const int box : ClickOrder)
        ok = set(box, Boxes[box].Enabled) && ok;
    return ok;
}

bool TUserRights::Invert()
{
    bool ok = true;
    for (const int box : ClickOrder)
        if (Boxes[box].Enabled)
            ok = set(box, !Boxes[box].Checked) && ok;
    return ok;
}

QString NewInitialPassword()
{
    static const char Alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
    // A positive result only means that the library was initialised earlier; a negative one is the
    // failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    QString password;
    // sizeof counts the closing zero of the literal, hence the minus one; the bound itself is
    // never drawn, so the index stays within the 56 characters.
    for (int i = 0; i < 8; ++i)
        password += QLatin1Char(Alphabet[randombytes_uniform(sizeof(Alphabet) - 1)]);
    return password;
}

// Each name is put into the DELETE text as it stands, and its table needs a USE_ID column, or the
// statement fails and the table is reported.
const std::array<const char*, 20> PerUserTables = {
    "SYS_RIGHT_TABLE",
    "SYS_SELECT_ARCHIVE_PICTURE_TABLE",
    "SYS_ARCHIVE_DBGRID_TABLE",
    "SYS_SELECT_ARCHIVE_FILE_TABLE",
    "SYS_ARCHIVE_DETAIL_TABLE",
    "SYS_ARCHIVE_LEND_TABLE",
    "SYS_QUERY_ARCHIVE_LEND_TABLE",
    "SYS_QUERY_ARCHIVE_DETAIL_TABLE",
    "SYS_SELECT_ARCHIVE_MASTER_FILE_TABLE",
    "SYS_SELECT_ARCHIVE_DETAIL_FILE_TABLE",
    "SYS_EMPLOYEE_DBGRID_TABLE",
    "SYS_SELECT_EMPLOYEE_FILE_TABLE",
    "SYS_SELECT_EMPLOYEE_PICTURE_TABLE",
    "SYS_SELECT_STUDENTS_FILE_TABLE",
    "SYS_SELECT_STUDENTS_PICTURE_TABLE",
    "SYS_SELECT_STUDENTS_SUBJECT_TABLE",
    "SYS_SELECT_STUDENTS_TABLE",
    "SYS_STUDENTS_DBGRID_TABLE",
    "SYS_STUDENTS_EMPLOYEE_TABLE",
    "SYS_STUDENTS_SUBJECT_SUM_TABLE",
};

// The inner IS NOT NULL matters: with a single null in the list, NOT IN is true for no row and
// nothing would be deleted.
QStringList RemoveRowsOfDeletedUsers(const QString& databaseName)
{
    QStringList failed;
    for (const char* table : PerUserTables)
        if (!ExecSql(databaseName, QStringLiteral("DELETE FROM %1 WHERE USE_ID NOT IN "
                                                  "(SELECT USE_ID FROM SYS_USER_TABLE WHERE USE_ID IS NOT NULL)")
                                       .arg(QLatin1String(table))))
            failed << QLatin1String(table);
    return failed;
}

namespace {

QStringList tablesNamingUsers(db::Database& database)
{
    QStringList tables;
    for (const QString& table : database.tableNames()) {
        db::Statement column(database, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(:TABLE_NAME) "
                                                      "WHERE name = 'USE_ID'"));
        column.bind(QStringLiteral("TABLE_NAME"), table);
        if (column.step() && column.value(0).toInt() > 0)
            tables << table;
    }
    return tables;
}

} // namespace

QStringList UpperCaseUserIds(const QString& databaseName)
{
    db::Database& database = db::Database::named(databaseName);
    QStringList ids;
    {
        db::Statement users(database, QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE WHERE USE_ID IS NOT NULL"));
        while (users.step())
            ids << users.text(0);
    }
    QStringList changed;
    // "ab" is taken when no "AB" exists; with both present "ab" is left alone, and an id already
    // in upper case is skipped.
    for (const QString& id : ids)
        if (id != id.toUpper() && !ids.contains(id.toUpper()))
            changed << id;
    if (changed.isEmpty())
        return changed;
    db::Transaction transaction(database);
    const QStringList tables = tablesNamingUsers(database);
    for (const QString& id : changed)
        for (const QString& table : tables) {
            // Rows already under the new id belong to no user (none has it): the user's own replace them.
            db::Statement rename(database, QStringLiteral("UPDATE OR REPLACE %1 SET USE_ID = :NEW_ID WHERE USE_ID = :OLD_ID")
                                               .arg(table));
            rename.bind(QStringLiteral("NEW_ID"), id.toUpper());
            rename.bind(QStringLiteral("OLD_ID"), id);
            rename.execute();
        }
    transaction.commit();
    return changed;
}
