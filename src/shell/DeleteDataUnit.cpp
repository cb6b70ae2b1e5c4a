#include "DeleteDataUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantMap>
#include <memory>
#include <span>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Statement.h"

namespace {

TPurgeStatementHook& statementHook()
{
    static TPurgeStatementHook hook;
    return hook;
}

// An attachment table: its stored-file id and title, and the column naming its owner.
struct AttachmentTable {
    const char* table;
    const char* idColumn;
    const char* titleColumn;
    const char* ownerColumn;
    const char* ownerTable; // the owner's table, keyed by the same column name
};

constexpr AttachmentTable ArchiveAttachments[] = {
    {"ZW_MARCHIVE_MASTER_FILE_TABLE", "FILE_RECORD_ID", "FILE_TITLE_NAME", "ARCHIVE_RECORD_ID", "ZW_ARCHIVE_MASTER_TABLE"},
    {"ZW_MARCHIVE_MASTER_PICTURE_TABLE", "PICTURE_RECORD_ID", "PICTURE_TITLE_NAME", "ARCHIVE_RECORD_ID",
     "ZW_ARCHIVE_MASTER_TABLE"},
    {"ZW_DARCHIVE_MASTER_FILE_TABLE", "FILE_RECORD_ID", "FILE_TITLE_NAME", "DETAIL_RECORD_ID", "ZW_ARCHIVE_DETAIL_TABLE"},
    {"ZW_DARCHIVE_MASTER_PICTURE_TABLE", "PICTURE_RECORD_ID", "PICTURE_TITLE_NAME", "DETAIL_RECORD_ID",
     "ZW_ARCHIVE_DETAIL_TABLE"},
};

// Tables whose every row names a stored file: (table, file id column). The file lies in the
// attachment folder, or, with an extension column, in the data folder as id + extension.
struct FileColumn {
    const char* table;
    const char* idColumn;
    const char* extensionColumn = nullptr;
};

constexpr FileColumn StudentFiles[] = {
    {"ZW_STUDENTS_MASTER_FILE_TABLE", "FILE_RECORD_ID"},
    {"ZW_STUDENTS_MASTER_PICTURE_TABLE", "PICTURE_RECORD_ID"},
    {"ZW_STUDENTS_SUBJECT_MASTER_FILE_TABLE", "FILE_RECORD_ID"},
    {"ZW_STUDENTS_SUBJECT_MASTER_PICTURE_TABLE", "PICTURE_RECORD_ID"},
    {"ZW_STUDENTS_EMPLOYEE_MASTER_FILE_TABLE", "FILE_RECORD_ID"},
    {"ZW_STUDENTS_EMPLOYEE_MASTER_PICTURE_TABLE", "PICTURE_RECORD_ID"},
    {"ZW_CLASS_MASTER_FILE_TABLE", "FILE_RECORD_ID"},
    {"ZW_CLASS_MASTER_PICTURE_TABLE", "PICTURE_RECORD_ID"},
    // A student's photo is the stored file named by the student's record id.
    {"ZW_STUDENTS_TABLE", "STUDENTS_RECORD_ID"},
};

constexpr const char* StudentTables[] = {
    "ZW_STUDENTS_PRINT_TABLE",
    "ZW_SHOW_STUDENTS_TABLE",
    "ZW_YEAR_CLASS_TABLE",
    "ZW_STUDENTS_SUBJECT_TABLE",
    "ZW_STUDENTS_SUBJECT_MASTER_FILE_TABLE",
    "ZW_STUDENTS_SUBJECT_MASTER_PICTURE_TABLE",
    "ZW_CLASS_NOTE_TABLE",
    "ZW_CLASS_MASTER_FILE_TABLE",
    "ZW_CLASS_MASTER_PICTURE_TABLE",
    "ZW_STUDENTS_EMPLOYEE_TABLE",
    "ZW_STUDENTS_EMPLOYEE_MASTER_FILE_TABLE",
    "ZW_STUDENTS_EMPLOYEE_MASTER_PICTURE_TABLE",
    "ZW_STUDENTS_SUBJECT_NOTE_TABLE",
    "ZW_SUBJECT_TEST_SCORES_TABLE",
    "ZW_STUDENTS_TABLE",
    "ZW_STUDENTS_MASTER_FILE_TABLE",
    "ZW_STUDENTS_MASTER_PICTURE_TABLE",
    "ZW_STUDENTS_NOTE_TABLE",
};

constexpr FileColumn TeacherFiles[] = {
    {"ZW_EMPLOYEE_MASTER_FILE_TABLE", "FILE_RECORD_ID"},
    {"ZW_EMPLOYEE_MASTER_PICTURE_TABLE", "PICTURE_RECORD_ID"},
    // An employee's photo: record id + extension, in the data folder.
    {"ZW_EMPLOYEE_TABLE", "EMPLOYEE_RECORD_ID", "EMPLOYEE_PICTURE"},
};

constexpr const char* TeacherTables[] = {"ZW_EMPLOYEE_TABLE", "ZW_EMPLOYEE_MASTER_FILE_TABLE",
                                         "ZW_EMPLOYEE_MASTER_PICTURE_TABLE", "ZW_EMPLOYEE_NOTE_TABLE"};

constexpr const char* ArchiveTables[] = {"ZW_ARCHIVE_DETAIL_TABLE",          "ZW_ARCHIVE_MASTER_TABLE",
                                         "ZW_MARCHIVE_MASTER_FILE_TABLE",    "ZW_DARCHIVE_MASTER_FILE_TABLE",
                                         "ZW_MARCHIVE_MASTER_PICTURE_TABLE", "ZW_DARCHIVE_MASTER_PICTURE_TABLE",
                                         "ZW_ARCHIVE_LEND_TABLE"};

// A stored id is used as a file name only when it is a bare name inside the folder.
bool IsBareFileName(const QString& id)
{
    return !id.isEmpty() && id != QStringLiteral(".") && id != QStringLiteral("..") && !id.contains(u'/') &&
           !id.contains(u'\\') && !id.contains(QChar(0));
}

// One purge item: its transaction, its statements, the stored files of its deleted rows.
class PurgeRun {
public:
    PurgeRun(db::Database& database, QString fileFolder)
        : database_(database), folder_(std::move(fileFolder)), tables_(database.tableNames()),
          transaction_(database)
    {
    }

    bool hasTable(const QString& table) const { return tables_.contains(table, Qt::CaseInsensitive); }

    void exec(const QString& sql, const QVariantMap& params = {})
    {
        db::Statement statement(database_, announced(sql));
        for (auto it = params.begin(); it != params.end(); ++it)
            statement.bind(it.key(), it.value());
        statement.execute();
    }

    // Remembers the first column of every row (followed by the second, if selected) as a
    // file of the folder to remove after the commit.
    void collectFiles(const QString& sql, const QString& folder)
    {
        db::Statement statement(database_, announced(sql));
        while (statement.step())
            if (!statement.isNull(0))
                files_.push_back({folder, statement.text(0) + (statement.columnCount() > 1 ? statement.text(1) : QString())});
    }
    void collectFiles(const QString& sql) { collectFiles(sql, folder_); }

    void collectAllFiles(const FileColumn& column)
    {
        if (!hasTable(column.table))
            return;
        if (!column.extensionColumn)
            return collectFiles(QStringLiteral("SELECT %1 FROM %2").arg(column.idColumn, column.table));
        collectFiles(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 <> ''")
                         .arg(column.idColumn, column.extensionColumn, column.table),
                     database_.folder());
    }

    void deleteAll(const char* table)
    {
        // A table this database never had holds nothing to purge.
        if (hasTable(table))
            exec(QStringLiteral("DELETE FROM %1").arg(table));
    }

    TPurgeResult commit()
    {
        auto result = std::make_shared<TPurgeResult>();
        database_.afterCommit([result, files = files_] { RemoveFiles(files, *result); });
        transaction_.commit();
        return *result;
    }

private:
    static QString announced(const QString& sql)
    {
        if (statementHook())
            statementHook()(sql);
        return sql;
    }

    struct StoredFile {
        QString folder;
        QString name;
    };

    static void RemoveFiles(const std::vector<StoredFile>& files, TPurgeResult& result)
    {
        for (const auto& [folder, id] : files) {
            if (folder.isEmpty() || !IsBareFileName(id))
                continue;
            const QString path = QDir(folder).filePath(id);
            if (!QFileInfo(path).isFile())
                continue;
            if (QFile::remove(path))
                ++result.FilesRemoved;
            else
                result.FilesKept << path;
        }
    }

    db::Database& database_;
    QString folder_;
    QStringList tables_;
    db::Transaction transaction_;
    std::vector<StoredFile> files_;
};

// The rows of an attachment table whose owner row no longer exists.
QString Ownerless(const AttachmentTable& a)
{
    return QStringLiteral("%1 NOT IN (SELECT %1 FROM %2 WHERE %1 IS NOT NULL)").arg(a.ownerColumn, a.ownerTable);
}

// Empties the tables after noting the stored files their rows name.
TPurgeResult PurgeTables(db::Database& database, const QString& fileFolder, std::span<const FileColumn> files,
                         std::span<const char* const> tables)
{
    PurgeRun run(database, fileFolder);
    for (const FileColumn& column : files)
        run.collectAllFiles(column);
    for (const char* table : tables)
        run.deleteAll(table);
    return run.commit();
}

} // namespace

void SetPurgeStatementHook(TPurgeStatementHook hook) { statementHook() = std::move(hook); }

TPurgeResult PurgeLendingsOfYear(db::Database& database, int year)
{
    PurgeRun run(database, {});
    run.exec(QStringLiteral("DELETE FROM ZW_ARCHIVE_LEND_TABLE WHERE (RETURN_DATE IS NOT NULL) AND "
                            "(EXTRACT(YEAR FROM LEND_DATE) = :YEAR)"),
             {{QStringLiteral("YEAR"), year}});
    return run.commit();
}

TPurgeResult PurgeArchivesWhere(db::Database& database, const QString& condition, const QString& fileFolder)
{
    PurgeRun run(database, fileFolder);
    const QString where = condition.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
    run.exec(QStringLiteral("DELETE FROM ZW_ARCHIVE_MASTER_TABLE") + where);
    run.exec(QStringLiteral("DELETE FROM ZW_ARCHIVE_DETAIL_TABLE WHERE ARCHIVE_RECORD_ID NOT IN "
                            "(SELECT ARCHIVE_RECORD_ID FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_RECORD_ID IS NOT NULL)"));
    // Rows without a title name no file of their own; they go all the same.
    for (const AttachmentTable& a : ArchiveAttachments)
        run.collectFiles(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 <> ''")
                             .arg(a.idColumn, a.table, Ownerless(a), a.titleColumn));
    for (const AttachmentTable& a : ArchiveAttachments)
        run.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(a.table, Ownerless(a)));
    run.exec(QStringLiteral("DELETE FROM ZW_ARCHIVE_LEND_TABLE WHERE ARCHIVE_RECORD_ID NOT IN "
                            "(SELECT ARCHIVE_RECORD_ID FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_RECORD_ID IS NOT NULL)"));
    return run.commit();
}

TPurgeResult PurgeAllArchives(db::Database& database, const QString& fileFolder)
{
    PurgeRun run(database, fileFolder);
    for (const AttachmentTable& a : ArchiveAttachments)
        run.collectAllFiles({a.table, a.idColumn});
    for (const char* table : ArchiveTables)
        run.deleteAll(table);
    return run.commit();
}

TPurgeResult PurgeAllStudents(db::Database& database, const QString& fileFolder)
{
    return PurgeTables(database, fileFolder, StudentFiles, StudentTables);
}

TPurgeResult PurgeAllTeachers(db::Database& database, const QString& fileFolder)
{
    return PurgeTables(database, fileFolder, TeacherFiles, TeacherTables);
}
