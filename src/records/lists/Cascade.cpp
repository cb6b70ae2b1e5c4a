// The cascade's steps, and running them.
#include "Cascade.h"

#include <QFile>
#include <QFileInfo>

#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "records/attachments/PhotoStore.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

QString ownerCondition(const CascadeStep& step)
{
    if (step.Sweep)
        return u"NOT("_s + step.OwnerColumn + u" IN ("_s + step.Through + u"))"_s;
    if (step.Through.isEmpty())
        return step.OwnerColumn + u" = :ID"_s;
    return step.OwnerColumn + u" IN ("_s + step.Through + u")"_s;
}

// The stored files of the rows the step is about to delete; a row without a title names none.
void collectFiles(db::Database& database, const CascadeStep& step, const QString& ownerId, QStringList& files)
{
    db::Statement select(database, u"SELECT %1 FROM %2 WHERE %3 AND %4 <> ''"_s.arg(
                                       step.Files->KeyField, step.Table, ownerCondition(step), step.Files->TitleField));
    if (!step.Sweep)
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
        if (step.Sweep)
            return remove.execute(); // once, whoever the owners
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

// The documents and pictures of the details the statement selects (the detail itself when empty).
std::vector<CascadeStep> detailAttachmentSteps(const QString& details, const QString& detail)
{
    return {OwnedStep(u"ZW_DARCHIVE_MASTER_FILE_TABLE", u"DETAIL_RECORD_ID", details,
                 detail + u"的电子文档记录删除过程发生错误"_s),
            OwnedStep(u"ZW_DARCHIVE_MASTER_PICTURE_TABLE", u"DETAIL_RECORD_ID", details, detail + u"的图片资料删除过程发生错误"_s)};
}

// The documents and pictures of the teaching teachers the statement selects (the teacher
// itself when empty).
std::vector<CascadeStep> teacherAttachmentSteps(const QString& teachers, const QString& documentsFailed,
                                                const QString& picturesFailed)
{
    return {OwnedStep(u"ZW_STUDENTS_EMPLOYEE_MASTER_FILE_TABLE", u"STUDENTS_EMPLOYEE_ID", teachers, documentsFailed),
            OwnedStep(u"ZW_STUDENTS_EMPLOYEE_MASTER_PICTURE_TABLE", u"STUDENTS_EMPLOYEE_ID", teachers, picturesFailed)};
}

// The steps as sweeps, appended: whatever the owner, the rows whose owner is among none of
// the statement's ids go.
void appendSweeps(CascadeSpec& cascade, std::vector<CascadeStep> steps)
{
    for (CascadeStep& sweep : steps) {
        sweep.Sweep = true;
        cascade.Steps.push_back(std::move(sweep));
    }
}

} // namespace

CascadeError::CascadeError(const QString& message, const QString& cause)
    : std::runtime_error(message.toStdString()), message_(message), cause_(cause)
{
}

CascadeStep OwnedStep(QStringView table, QStringView ownerColumn, const QString& through, const QString& message)
{
    const QString name = table.toString();
    return CascadeStep{name, ownerColumn.toString(), through, attachments::KindOfTable(name), message};
}


CascadeSpec ArchiveCascade()
{
    const QString detail = u"该档案的"_s + ArchiveDetailTitle;
    CascadeSpec cascade{u"archive"_s,
                        {OwnedStep(u"ZW_MARCHIVE_MASTER_FILE_TABLE", u"ARCHIVE_RECORD_ID", {}, u"该档案的电子文档记录删除过程发生错误"_s),
                         OwnedStep(u"ZW_MARCHIVE_MASTER_PICTURE_TABLE", u"ARCHIVE_RECORD_ID", {}, u"该档案的图片资料删除过程发生错误"_s),
                         OwnedStep(u"ZW_ARCHIVE_DETAIL_TABLE", u"ARCHIVE_RECORD_ID", {}, detail + u"删除过程发生错误"_s)}};
    // Once the details are gone, the documents and pictures of every detail that is not there
    // any more go: the archive's own, and any an earlier delete left behind.
    const QString details = u"SELECT DETAIL_RECORD_ID FROM ZW_ARCHIVE_DETAIL_TABLE WHERE DETAIL_RECORD_ID IS NOT NULL"_s;
    appendSweeps(cascade, detailAttachmentSteps(details, detail));
    for (CascadeStep last : {OwnedStep(u"ZW_ARCHIVE_LEND_TABLE", u"ARCHIVE_RECORD_ID", {}, u"该档案借阅记录删除过程发生错误"_s),
                             OwnedStep(u"ZW_ARCHIVE_MASTER_TABLE", u"ARCHIVE_RECORD_ID", {}, u"该档案记录删除过程发生错误"_s)})
        cascade.Steps.push_back(std::move(last));
    return cascade;
}

CascadeSpec ArchiveDetailCascade()
{
    const QString detail = u"该"_s + ArchiveDetailTitle;
    CascadeSpec cascade{u"archive detail"_s, detailAttachmentSteps({}, detail)};
    cascade.Steps.push_back(OwnedStep(u"ZW_ARCHIVE_DETAIL_TABLE", u"DETAIL_RECORD_ID", {}, detail + u"删除过程发生错误"_s));
    return cascade;
}

CascadeSpec StudentCascade()
{
    // A score's comment goes by the student's own scores, before them.
    const QString scores = u"SELECT SUBJECT_RECORD_ID FROM ZW_STUDENTS_SUBJECT_TABLE WHERE STUDENTS_RECORD_ID = :ID"_s;
    CascadeSpec cascade{
        u"student"_s,
        {OwnedStep(u"ZW_STUDENTS_MASTER_FILE_TABLE", u"STUDENTS_RECORD_ID", {}, u"该学生的电子文档记录删除过程发生错误"_s),
         OwnedStep(u"ZW_STUDENTS_MASTER_PICTURE_TABLE", u"STUDENTS_RECORD_ID", {}, u"该学生的图片资料删除过程发生错误"_s),
         OwnedStep(u"ZW_STUDENTS_SUBJECT_NOTE_TABLE", u"SUBJECT_RECORD_ID", scores, u"该学生的成绩评语删除过程发生错误"_s),
         OwnedStep(u"ZW_STUDENTS_SUBJECT_TABLE", u"STUDENTS_RECORD_ID", {}, u"该学生的成绩资料的删除过程发生错误"_s)}};
    // Once the scores are gone, the documents and pictures of every score that is not there any
    // more go: the student's own, and any an earlier delete left behind.
    const QString remaining = u"SELECT SUBJECT_RECORD_ID FROM ZW_STUDENTS_SUBJECT_TABLE WHERE SUBJECT_RECORD_ID IS NOT NULL"_s;
    appendSweeps(cascade, {OwnedStep(u"ZW_STUDENTS_SUBJECT_MASTER_FILE_TABLE", u"SUBJECT_RECORD_ID", remaining,
                                     u"该学生的成绩的电子文档记录删除过程发生错误"_s),
                           OwnedStep(u"ZW_STUDENTS_SUBJECT_MASTER_PICTURE_TABLE", u"SUBJECT_RECORD_ID", remaining,
                                     u"该学生的成绩的图片资料删除过程发生错误"_s)});
    for (CascadeStep last :
         {OwnedStep(u"ZW_STUDENTS_NOTE_TABLE", u"STUDENTS_RECORD_ID", {}, u"该学生附注删除过程发生错误"_s),
          OwnedStep(u"ZW_STUDENTS_TABLE", u"STUDENTS_RECORD_ID", {}, u"该学生记录删除过程发生错误"_s)})
        cascade.Steps.push_back(std::move(last));
    cascade.OwnerPhoto = StudentPhoto().Kind;
    return cascade;
}

CascadeSpec YearClassCascade()
{
    const QString teachers = u"SELECT STUDENTS_EMPLOYEE_ID FROM ZW_STUDENTS_EMPLOYEE_TABLE WHERE YEAR_CLASS_ID = :ID"_s;
    const QString failed = u"学年班级数据删除过程发生错误"_s;
    CascadeSpec cascade{u"year class"_s,
                        {OwnedStep(u"ZW_CLASS_NOTE_TABLE", u"YEAR_CLASS_ID", {}, failed),
                         OwnedStep(u"ZW_CLASS_MASTER_FILE_TABLE", u"YEAR_CLASS_ID", {}, failed),
                         OwnedStep(u"ZW_CLASS_MASTER_PICTURE_TABLE", u"YEAR_CLASS_ID", {}, failed)}};
    for (CascadeStep teacher : teacherAttachmentSteps(teachers, u"该班级的授课教师的电子文档记录删除过程发生错误"_s,
                                                      u"该班级的授课教师的图片资料删除过程发生错误"_s))
        cascade.Steps.push_back(std::move(teacher));
    for (CascadeStep last :
         {OwnedStep(u"ZW_STUDENTS_EMPLOYEE_TABLE", u"YEAR_CLASS_ID", {}, u"该班级的授课教师资料的删除过程发生错误"_s),
          OwnedStep(u"SYS_STUDENTS_FIELD_TABLE", u"YEAR_CLASS_ID", {}, failed),
          OwnedStep(u"ZW_INTO_STUDENTS_FIELD_TABLE", u"YEAR_CLASS_ID", {}, failed),
          OwnedStep(u"SYS_STUDENTS_SUBJECT_FIELD_TABLE", u"YEAR_CLASS_ID", {}, failed),
          OwnedStep(u"SYS_STUDENTS_DBGRID_TABLE", u"FORM_NAME", {}, failed),
          OwnedStep(u"ZW_YEAR_CLASS_TABLE", u"YEAR_CLASS_ID", {}, failed)})
        cascade.Steps.push_back(std::move(last));
    return cascade;
}

CascadeSpec TeachingTeacherCascade()
{
    // Both attachment steps say the same, as the teachers' window always has.
    const QString failed = u"该教师的电子文档记录删除过程发生错误"_s;
    CascadeSpec cascade{u"teaching teacher"_s, teacherAttachmentSteps({}, failed, failed)};
    cascade.Steps.push_back(OwnedStep(u"ZW_STUDENTS_EMPLOYEE_TABLE", u"STUDENTS_EMPLOYEE_ID", {}, u"该教师资料删除过程发生错误"_s));
    return cascade;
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
            // A full, read-only, locked or damaged database is no fault of the step: it goes on
            // as it is, to be told in its own words (and to end a batch).
            if (!db::storageErrorText(error.code()).isEmpty())
                throw;
            throw CascadeError(step.FailureMessage, error.message());
        }
    }
    if (cascade.OwnerPhoto)
        for (const QString& id : ownerIds)
            if (const QString path = attachments::PhotoPath(*cascade.OwnerPhoto, attachments::Folder(), DataDir, id);
                !path.isEmpty())
                paths << path;
    database.afterCommit([files, paths] { removeFiles(paths, *files); });
    transaction.commit();
    return result;
}

CascadeResult DeleteDependents(db::Database& database, const CascadeSpec& cascade, const QString& ownerId)
{
    CascadeSpec dependents = cascade;
    if (!dependents.Steps.empty())
        dependents.Steps.pop_back();
    return DeleteCascade(database, dependents, {ownerId});
}

} // namespace records
