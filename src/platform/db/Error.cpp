/*
 * Turns SQLite result codes into the engine's own codes and those codes into the Chinese text a
 * user is shown. Failures enter through fromSqlite, which keeps SQLite's number only for codes it
 * does not map fully; userText later uses that number to decide whether the listed words apply.
 * The exception's what() text carries the SQL as well, while userText never shows it.
 */
#include "Error.h"

#include <sqlite3.h>

namespace db {

Error::Error(int code, const QString& message, const QString& sql, int native)
    : std::runtime_error((message + (sql.isEmpty() ? QString() : QStringLiteral("\nSQL: ") + sql)).toStdString()),
      code_(code), native_(native), message_(message), sql_(sql)
{
}

QString storageErrorText(int code)
{
    switch (code) {
    case DatabaseBusy:
        return QStringLiteral("数据库正被其它程序使用，数据没有保存，请稍后再试");
    case DiskFull:
        return QStringLiteral("磁盘空间已满，数据没有保存，请清理数据所在磁盘的空间后再保存");
    case ReadOnlyDatabase:
        return QStringLiteral("数据库文件是只读的，不能保存数据，请检查数据文件夹的写入权限");
    case DatabaseCorrupt:
        return QStringLiteral("数据库文件已损坏，请先将软件安装目录下的data文件夹复制到其他地方备份，"
                              "再用系统管理菜单下的“数据修复管理”修复数据库");
    // Empty tells userText that the code is no storage error.
    default:
        return {};
    }
}

namespace {

struct ListedMessage {
    int code;
    const char16_t* text;
};

// The codes told in words of their own when the engine gives no native error.
const ListedMessage ListedMessages[] = {
    {ReferencedRecord, u"其它的数据库表中存在对该纪录的引用,纪录不能删除"},
    {OpenFailed, u"数据库打开过程发生错误"},
    {KeyViolation, u"数据库主键重复"},
    {RecordChanged, u"数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"},
    {RecordTooBig, u"数据太大,不能保存数据"},
    {TablesOpen, u"有未关闭的数据表"},
};

} // namespace

// The first match wins: the listed words, then the storage texts, then a refused value's own
// message, then the general text.
QString userText(const Error& error)
{
    if (error.native() == 0)
        for (const ListedMessage& listed : ListedMessages)
            if (listed.code == error.code())
                return QString::fromUtf16(listed.text);
    if (const QString storage = storageErrorText(error.code()); !storage.isEmpty())
        return storage;
    // A refused value is told by the field that refused it, in the user's words.
    if (error.code() == InvalidValue && !error.message().isEmpty())
        return error.message();
    return QStringLiteral("数据库操作错误");
}

Error Error::fromSqlite(int extendedCode, const QString& message, const QString& sql)
{
    // The full code comes first, because the constraint kinds differ only above the low byte:
    // unique is 2067 and foreign key 787, and both give 19 after the mask below.
    switch (extendedCode) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
        return Error(KeyViolation, message, sql);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
    case SQLITE_CONSTRAINT_TRIGGER:
        return Error(ReferencedRecord, message, sql);
    case SQLITE_TOOBIG:
        return Error(RecordTooBig, message, sql);
    default:
        break;
    }
    // Variants of one cause share the low byte: 517, a form of busy, masks to 5, which is
    // SQLITE_BUSY.
    switch (extendedCode & 0xFF) {
    case SQLITE_BUSY:
        return Error(DatabaseBusy, message, sql);
    case SQLITE_LOCKED:
        return Error(TablesOpen, message, sql);
    case SQLITE_FULL:
        return Error(DiskFull, message, sql);
    case SQLITE_READONLY:
        return Error(ReadOnlyDatabase, message, sql);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Error(DatabaseCorrupt, message, sql);
    case SQLITE_CANTOPEN:
        return Error(OpenFailed, message, sql, extendedCode);
    default:
        return Error(InvalidSql, message, sql, extendedCode);
    }
}

} // namespace db
