#include "DeleteDataUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantMap>
#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "framework/data/AttachmentStore.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"

namespace {

TPurgeStatementHook& statementHook()
{
    static TPurgeStatementHook hook;
    return hook;
}

constexpr const char* StudentTables[] = {
    "ZW_STUDENTS_PRINT_TABLE",
    "ZW_SHOW_STUDENTS_TABLE",
    "ZW_YEAR_CLASS_TABLE",
    "ZW_STUDENTS_SUBJECT_TABLE",
    "ZW_STUDENTS_SUBJECT_MASTER_FILE_TABLE",
    "ZW_STUDENTS_SUBJECT_MASTER_PICTURE_TABLE",
    "ZW_CLASS_NOTE_TABLE",
    // Kept apart from the purge's own list on purpose: a new school year reuses the class
    // codes, so class documents and pictures left behind would show under the new classes.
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
    // A school year's own rows go with it: its student and score layouts, the grid layouts kept
    // under its code and its import map. A new school year gets code 001 again and would
    // otherwise inherit the old year's.
    "SYS_STUDENTS_FIELD_TABLE",
    "SYS_STUDENTS_SUBJECT_FIELD_TABLE",
    "SYS_STUDENTS_DBGRID_TABLE",
    "SYS_STUDENTS_SUBJECT_SUM_TABLE",
    "ZW_INTO_STUDENTS_FIELD_TABLE",
};

constexpr const char* TeacherTables[] = {"ZW_EMPLOYEE_TABLE", "ZW_EMPLOYEE_MASTER_FILE_TABLE",
                                         "ZW_EMPLOYEE_MASTER_PICTURE_TABLE", "ZW_EMPLOYEE_NOTE_TABLE"};

constexpr const char* ArchiveTables[] = {"ZW_ARCHIVE_DETAIL_TABLE",          "ZW_ARCHIVE_MASTER_TABLE",
                                         "ZW_MARCHIVE_MASTER_FILE_TABLE",    "ZW_DARCHIVE_MASTER_FILE_TABLE",
                                         "ZW_MARCHIVE_MASTER_PICTURE_TABLE", "ZW_DARCHIVE_MASTER_PICTURE_TABLE",
                                         "ZW_ARCHIVE_LEND_TABLE"};

bool listed(std::span<const char* const> tables, const QString& table)
{
    return std::any_of(tables.begin(), tables.end(), [&](const char* t) { return table == QLatin1String(t); });
}

// The attachment kinds whose tables are among those emptied.
std::vector<const AttachmentKind*> kindsIn(std::span<const char* const> tables)
{
    std::vector<const AttachmentKind*> kinds;
    for (const AttachmentKind& kind : attachments::Kinds())
        if (listed(tables, kind.Table))
            kinds.push_back(&kind);
    return kinds;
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

    // Remembers the stored file of the record id in the first column of every row.
    void collectFiles(const QString& sql)
    {
        db::Statement statement(database_, announced(sql));
        while (statement.step())
            if (!folder_.isEmpty() && !statement.isNull(0))
                files_ << attachments::StoredPath(folder_, statement.text(0));
    }

    void collectAllFiles(const AttachmentKind& kind)
    {
        if (hasTable(kind.Table))
            collectFiles(QStringLiteral("SELECT %1 FROM %2").arg(kind.KeyField, kind.Table));
    }

    // The photos of the rows. In the data folder only a row that records a photo names a
    // file there; the attachment folder holds nothing but the store's files.
    void collectPhotos(const PhotoKind& photo)
    {
        if (!hasTable(photo.Table))
            return;
        const QString has = photo.InDataFolder ? QStringLiteral(" WHERE %1 <> ''").arg(photo.ExtensionField) : QString();
        db::Statement statement(database_, announced(QStringLiteral("SELECT %1 FROM %2").arg(photo.KeyField, photo.Table) + has));
        while (statement.step())
            if (!folder_.isEmpty() && !statement.isNull(0))
                files_ << attachments::PhotoPath(photo, folder_, database_.folder(), statement.text(0));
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

    static void RemoveFiles(const QStringList& files, TPurgeResult& result)
    {
        for (const QString& path : files) {
            if (path.isEmpty() || !QFileInfo(path).isFile())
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
    QStringList files_;
};

// The rows of an attachment table whose owner row no longer exists.
QString Ownerless(const AttachmentKind& kind)
{
    return QStringLiteral("%1 NOT IN (SELECT %1 FROM %2 WHERE %1 IS NOT NULL)").arg(kind.OwnerField, kind.OwnerTable);
}

enum class Photos { Removed, Kept };

// Empties the tables after noting the stored files their rows name: attachments, and photos
// unless they are kept.
TPurgeResult PurgeTables(db::Database& database, const QString& fileFolder, std::span<const char* const> tables,
                         Photos photos = Photos::Removed)
{
    PurgeRun run(database, fileFolder);
    for (const AttachmentKind* kind : kindsIn(tables))
        run.collectAllFiles(*kind);
    for (const PhotoKind& photo : attachments::Photos())
        if (photos == Photos::Removed && listed(tables, photo.Table))
            run.collectPhotos(photo);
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
    const std::vector<const AttachmentKind*> kinds = kindsIn(ArchiveTables);
    for (const AttachmentKind* kind : kinds)
        run.collectFiles(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 <> ''")
                             .arg(kind->KeyField, kind->Table, Ownerless(*kind), kind->TitleField));
    for (const AttachmentKind* kind : kinds)
        run.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(kind->Table, Ownerless(*kind)));
    run.exec(QStringLiteral("DELETE FROM ZW_ARCHIVE_LEND_TABLE WHERE ARCHIVE_RECORD_ID NOT IN "
                            "(SELECT ARCHIVE_RECORD_ID FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_RECORD_ID IS NOT NULL)"));
    return run.commit();
}

TPurgeResult PurgeAllArchives(db::Database& database, const QString& fileFolder)
{
    return PurgeTables(database, fileFolder, ArchiveTables);
}

TPurgeResult PurgeAllStudents(db::Database& database, const QString& fileFolder)
{
    // The students' photo files stay, as the purge has always left them.
    return PurgeTables(database, fileFolder, StudentTables, Photos::Kept);
}

TPurgeResult PurgeAllTeachers(db::Database& database, const QString& fileFolder)
{
    return PurgeTables(database, fileFolder, TeacherTables);
}
