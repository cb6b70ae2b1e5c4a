// The cascade's steps, and running them.
#include "Cascade.h"

#include <QFile>
#include <QFileInfo>

#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

QString ownerCondition(const CascadeStep& step)
{
    if (step.Through.isEmpty())
        return step.OwnerColumn + u" = :ID"_s;
    return step.OwnerColumn + u" IN ("_s + step.Through + u")"_s;
}

// The stored files of the rows the step is about to delete; a row without a title names none.
void collectFiles(db::Database& database, const CascadeStep& step, const QString& ownerId, QStringList& files)
{
    db::Statement select(database, u"SELECT %1 FROM %2 WHERE %3 AND %4 <> ''"_s.arg(
                                       step.Files->KeyField, step.Table, ownerCondition(step), step.Files->TitleField));
    select.bind(u"ID"_s, ownerId);
    while (select.step()) {
        const QString path = attachments::StoredPath(select.text(0));
        if (!path.isEmpty())
            files << path;
    }
}

int runStep(db::Database& database, const CascadeStep& step, const QStringList& ownerIds, QStringList& files)
{
    int deleted = 0;
    db::Statement remove(database, u"DELETE FROM %1 WHERE %2"_s.arg(step.Table, ownerCondition(step)));
    for (const QString& id : ownerIds) {
        if (step.Files)
            collectFiles(database, step, id, files);
        remove.reset();
        remove.bind(u"ID"_s, id);
        deleted += remove.execute();
    }
    return deleted;
}

void removeFiles(const QStringList& files, CascadeFiles& result)
{
    for (const QString& path : files) {
        if (!QFileInfo::exists(path))
            continue;
        if (QFile::remove(path))
            ++result.Removed;
        else
            result.Kept << path;
    }
}

} // namespace

CascadeError::CascadeError(const QString& message, const QString& cause)
    : std::runtime_error(message.toStdString()), message_(message), cause_(cause)
{
}

CascadeSpec ArchiveCascade()
{
    const QString details = u"SELECT DETAIL_RECORD_ID FROM ZW_ARCHIVE_DETAIL_TABLE WHERE ARCHIVE_RECORD_ID = :ID"_s;
    const auto step = [](const char16_t* table, const char16_t* owner, const QString& through, const QString& message) {
        const QString name = QString::fromUtf16(table);
        return CascadeStep{name, QString::fromUtf16(owner), through, attachments::KindOfTable(name), message};
    };
    const QString detail = u"该档案的"_s + ArchiveDetailTitle;
    // A detail's documents and pictures go by their details, before the details themselves.
    return {u"archive"_s,
            {step(u"ZW_MARCHIVE_MASTER_FILE_TABLE", u"ARCHIVE_RECORD_ID", {}, u"该档案的电子文档记录删除过程发生错误"_s),
             step(u"ZW_MARCHIVE_MASTER_PICTURE_TABLE", u"ARCHIVE_RECORD_ID", {}, u"该档案的图片资料删除过程发生错误"_s),
             step(u"ZW_DARCHIVE_MASTER_FILE_TABLE", u"DETAIL_RECORD_ID", details,
                  detail + u"的电子文档记录删除过程发生错误"_s),
             step(u"ZW_DARCHIVE_MASTER_PICTURE_TABLE", u"DETAIL_RECORD_ID", details,
                  detail + u"的图片资料删除过程发生错误"_s),
             step(u"ZW_ARCHIVE_DETAIL_TABLE", u"ARCHIVE_RECORD_ID", {}, detail + u"删除过程发生错误"_s),
             step(u"ZW_ARCHIVE_LEND_TABLE", u"ARCHIVE_RECORD_ID", {}, u"该档案借阅记录删除过程发生错误"_s),
             step(u"ZW_ARCHIVE_MASTER_TABLE", u"ARCHIVE_RECORD_ID", {}, u"该档案记录删除过程发生错误"_s)}};
}

CascadeResult DeleteCascade(db::Database& database, const CascadeSpec& cascade, const QStringList& ownerIds)
{
    CascadeResult result;
    auto files = std::make_shared<CascadeFiles>();
    result.Files = files;
    QStringList paths;
    db::Transaction transaction(database);
    for (const CascadeStep& step : cascade.Steps) {
        try {
            // The last step deletes the owners themselves.
            result.Owners = runStep(database, step, ownerIds, paths);
        } catch (const db::Error& error) {
            throw CascadeError(step.FailureMessage, error.message());
        }
    }
    database.afterCommit([files, paths] { removeFiles(paths, *files); });
    transaction.commit();
    return result;
}

} // namespace records
