// The students' batches.
#include "students/StudentBatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "framework/data/AttachmentStore.h"
#include "framework/data/RecordIds.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryStatusUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "records/lists/Cascade.h"
#include "records/lists/CodeTree.h"
#include "students/YearClassRules.h"

using namespace Qt::StringLiterals;

namespace {

// Moves, copies, verifies and deletes students in batches. Each operation prepares its main
// statement once and gives runBatch an action for one record id, which returns an empty text for
// success or the message for that row. BatchRun carries the action over the ids in chunks and its
// outcome goes back to the caller. Copying is the longest path: it takes the column list from the
// database, draws a new id and order number, inserts the row and then copies the photo file.
const QString Unverified = u"未审核"_s;

// What a copy takes over from its source: every column but these.
const QStringList CopyExcluded = {u"YEAR_CLASS_ID"_s, u"STUDENTS_RECORD_ID"_s, u"STUDENTS_ORDER_ID"_s, u"STATUS"_s,
                                  u"VERIFY_NAME"_s,   u"VERIFY_DATE"_s,        u"CREATE_NAME"_s,       u"CREATE_DATE"_s,
                                  u"EDIT_NAME"_s,     u"EDIT_DATE"_s};

// Asking the database means a column added to the table is copied without a change here. Column 1
// of table_info is the column's name.
QStringList studentColumns(db::Database& database)
{
    QStringList columns;
    db::Statement info(database, u"PRAGMA table_info(ZW_STUDENTS_TABLE)"_s);
    while (info.step())
        columns << info.text(1);
    return columns;
}

// Runs the row action over the ids on the batch routine; the action returns its failure text,
// empty when it succeeded. A row the database refused for another cause than storage is named
// with the action's failure text.
StudentBatchOutcome runBatch(db::Database& database, const QStringList& ids, const StudentProgress& progress,
                             int chunkSize, const QString& failed, const std::function<QString(const QString&)>& action);

// Two lines with number and name that open a failure text. If the student is not found, the number
// stays empty and the record id takes the place of the name, so the message still points to a row.
QString studentLine(db::Database& database, const QString& id)
{
    db::Statement row(database, u"SELECT STUDENTS_ID, STUDENTS_NAME FROM ZW_STUDENTS_TABLE WHERE STUDENTS_RECORD_ID = :ID"_s);
    row.bind(u"ID"_s, id);
    const bool found = row.step();
    // The default covers only a missing caption; one stored as empty is caught by the isEmpty
    // tests below.
    const QString idCaption = StudentsFieldCaptions.value(u"STUDENTS_ID"_s, u"学号"_s);
    const QString nameCaption = StudentsFieldCaptions.value(u"STUDENTS_NAME"_s, u"姓名"_s);
    return (idCaption.isEmpty() ? u"学号"_s : idCaption) + u": "_s + (found ? row.text(0) : QString()) + u"\r\n"_s +
           (nameCaption.isEmpty() ? u"姓名"_s : nameCaption) + u": "_s + (found ? row.text(1) : id) + u"\r\n"_s;
}

StudentBatchOutcome runBatch(db::Database& database, const QStringList& ids, const StudentProgress& progress,
                             int chunkSize, const QString& failed, const std::function<QString(const QString&)>& action)
{
    BatchRun batch(database, chunkSize);
    batch.Progress = progress;
    // Serves rows that failed with a database error instead of the action's own text. Here row is
    // an index into ids, not a record id.
    batch.FailureText = [&](int row, const db::Error&) { return studentLine(database, ids[row]) + failed; };
    StudentBatchOutcome outcome;
    // Run returns the plain BatchOutcome, so only the base part is assigned; what
    // StudentBatchOutcome adds is left for the caller to fill.
    static_cast<BatchOutcome&>(outcome) = batch.Run(ids, action);
    return outcome;
}

// What the photo folder's refusal of a write tells the user, when it refused for want of room
// or rights; empty for another failure.
QString folderRefusal(int error, const QString& folder)
{
    // A used-up quota gets the same text as a full disk.
    if (error == ENOSPC || error == EDQUOT)
        return db::storageErrorText(db::DiskFull);
    if (error == EROFS || error == EACCES || error == EPERM)
        return u"文件夹 "_s + QDir(folder).absolutePath() + u" 不能写入,请检查它的写入权限和磁盘空间"_s;
    return {};
}

// Writes the bytes to a new file at the path; 0, or the errno of the write that failed (the
// file then removed).
int writeNewFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    // With O_EXCL the open fails if the path exists, so a file already there is not overwritten.
    const int file = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0)
        return errno;
    int error = 0;
    // A write may take only part of the bytes, so the loop goes on from there: if 4096 of 10000
    // are taken, the next call offers the remaining 5904. A write interrupted by a signal is tried
    // again.
    for (qsizetype at = 0; at < bytes.size() && !error;) {
        const ssize_t written = ::write(file, bytes.constData() + at, size_t(bytes.size() - at));
        if (written > 0)
            at += written;
        else if (written < 0 && errno != EINTR)
            error = errno;
    }
    // Some file systems report a failed write only at close, so its result counts too. An earlier
    // error is kept, being the first cause.
    if (::close(file) != 0 && !error)
        error = errno;
    if (error)
        ::unlink(name.constData());
    return error;
}

// The copy's photo, put in place under a temporary name and renamed, so that no committed copy
// names a half-written file; removed again when the row or its chunk is undone. False when it
// could not be copied; a photo folder that refuses the write for want of room or rights ends
// the batch (StorageStop), as the database's own storage errors do.
bool copyPhoto(db::Database& database, const QString& from, const QString& to)
{
    const QString source = attachments::StoredPath(from);
    const QString target = attachments::StoredPath(to);
    // An existing target is refused, because the rename would replace it and a later rollback
    // would then delete a file this copy did not create.
    if (source.isEmpty() || target.isEmpty() || QFileInfo::exists(target))
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    // readAll returns what it got even when reading broke off, so a short photo is noticed only by
    // this test.
    if (in.error() != QFileDevice::NoError)
        return false;
    const QString partial = target + u".part"_s;
    // A partial file left by an interrupted run would make the exclusive open fail.
    QFile::remove(partial);
    int error = writeNewFile(partial, bytes);
    if (!error && ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        // errno is saved before the removal, which may overwrite it.
        error = errno;
        QFile::remove(partial);
    }
    if (error) {
        // Lack of room or rights would meet the following photos as well, so it stops the batch;
        // another failure costs only this row.
        if (const QString refusal = folderRefusal(error, QFileInfo(target).path()); !refusal.isEmpty())
            throw StorageStop{refusal};
        return false;
    }
    // The handler holds its own copy of the path, since the rollback may come long after this
    // function has returned.
    database.afterRollback([target] { QFile::remove(target); });
    return true;
}

} // namespace

// Climbs from the class to the root and puts each level's ORDER_ID, padded to three digits, in
// front. Orders 2 for the class, 1 for its parent and 12 for the level above give 012001002. An id
// not found on the way gives an empty path; an empty PRIOR_ID ends the climb as the root does.
QString ClassOrderPath(db::Database& database, const QString& classId)
{
    QString path;
    db::Statement row(database, u"SELECT PRIOR_ID,ORDER_ID FROM ZW_YEAR_CLASS_TABLE WHERE YEAR_CLASS_ID = :ID"_s);
    for (QString id = classId; !id.isEmpty() && id != YearClassRoot;) {
        row.reset();
        row.bind(u"ID"_s, id);
        if (!row.step())
            return {};
        path.prepend(PadLeftZeros(QString::number(row.value(1).toInt()), 3));
        id = row.text(0);
    }
    return path;
}

// Puts the class's highest five-digit tail plus one behind the class path. With path 012001002 and
// a highest order id of 01200100200041 the result is 01200100200042. Only rows of the class whose
// order id begins with its present path are counted.
QString NextStudentOrderId(db::Database& database, const QString& classId)
{
    const QString path = ClassOrderPath(database, classId);
    db::Statement last(database, u"SELECT MAX(substr(STUDENTS_ORDER_ID, :FROM, 5)) FROM ZW_STUDENTS_TABLE "
                                 "WHERE YEAR_CLASS_ID = :CLASS AND substr(STUDENTS_ORDER_ID, 1, :LENGTH) = :PATH"_s);
    // substr counts from 1, so behind a path of 9 characters the tail starts at 10.
    last.bind(u"FROM"_s, int(path.size()) + 1);
    last.bind(u"CLASS"_s, classId);
    last.bind(u"LENGTH"_s, int(path.size()));
    last.bind(u"PATH"_s, path);
    // MAX over no rows still yields one row, holding NULL; its text converts to 0 and the class
    // starts at 1.
    const int number = last.step() ? last.text(0).toInt() + 1 : 1;
    return path + PadLeftZeros(QString::number(number % 100000), 5);
}

StudentBatchOutcome MoveStudents(db::Database& database, const QStringList& ids, const QString& targetClass,
                                 const StudentProgress& progress, int chunkSize)
{
    // Only the class and the edit stamp change; the student keeps the old order id.
    db::Statement update(database, u"UPDATE ZW_STUDENTS_TABLE SET YEAR_CLASS_ID = :CLASS, EDIT_NAME = :NAME, "
                                   "EDIT_DATE = :DATE WHERE STUDENTS_RECORD_ID = :ID"_s);
    return runBatch(database, ids, progress, chunkSize, u"该学生移动过程发生错误"_s, [&](const QString& id) {
        update.reset();
        update.bind(u"CLASS"_s, targetClass);
        update.bind(u"NAME"_s, CurrentUserName);
        update.bind(u"DATE"_s, TodayText);
        update.bind(u"ID"_s, id);
        // An id that matches no row raises no database error, so a count other than 1 is turned
        // into a failure here.
        return update.execute() == 1 ? QString() : studentLine(database, id) + u"该学生移动过程发生错误"_s;
    });
}

namespace {

StudentBatchOutcome copyStudents(db::Database& database, const QStringList& sourceIds, const QString& targetClass,
                                 const QDateTime& now, bool numbered, const StudentProgress& progress, int chunkSize)
{
    QStringList copied;
    for (const QString& column : studentColumns(database))
        if (!CopyExcluded.contains(column))
            copied << column;
    // The same list fills both places of %1, so target and source columns stay in step. The
    // excluded verify and edit columns are not set by the insert and take their defaults.
    const QString columns = copied.join(u","_s);
    db::Statement insert(database, u"INSERT INTO ZW_STUDENTS_TABLE (%1, YEAR_CLASS_ID, STUDENTS_RECORD_ID, "
                                   "STUDENTS_ORDER_ID, STATUS, CREATE_NAME, CREATE_DATE) SELECT %1, :CLASS, :ID, :ORDER, "
                                   ":STATUS, :NAME, :DATE FROM ZW_STUDENTS_TABLE WHERE STUDENTS_RECORD_ID = :SOURCE "
                                   "RETURNING STUDENTS_PICTURE"_s
                                       .arg(columns));
    // Many copies a second: each id of a class's copy carries the copy's running number; a
    // single copy's is the time code alone, as a card's new student's.
    RecordIds recordIds(database.databaseName(), u"ZW_STUDENTS_TABLE"_s, u"STUDENTS_RECORD_ID"_s, u"E"_s);
    recordIds.SetNumbered(numbered);
    const QString path = ClassOrderPath(database, targetClass);
    // Cutting off the path leaves the number, 42 from 01200100200042. It is asked for once; the
    // batch then counts on by itself.
    int order = NextStudentOrderId(database, targetClass).mid(path.size()).toInt();
    const QString failed = u"该学生复制过程发生错误"_s;
    db::Statement noPicture(database, u"UPDATE ZW_STUDENTS_TABLE SET STUDENTS_PICTURE = NULL WHERE STUDENTS_RECORD_ID = :ID"_s);
    QStringList drawn; // each visited row's new id, empty where it was refused
    StudentBatchOutcome outcome = runBatch(database, sourceIds, progress, chunkSize, failed, [&](const QString& source) {
        // The entry is added before anything can fail, so an early return or an exception still
        // leaves drawn in step with the row numbers.
        drawn << QString();
        const QString id = recordIds.Next(now);
        insert.reset();
        insert.bind(u"CLASS"_s, targetClass);
        insert.bind(u"ID"_s, id);
        insert.bind(u"ORDER"_s, path + PadLeftZeros(QString::number(order % 100000), 5));
        insert.bind(u"STATUS"_s, Unverified);
        insert.bind(u"NAME"_s, CurrentUserName);
        insert.bind(u"DATE"_s, TodayText);
        insert.bind(u"SOURCE"_s, source);
        // The new row names its photo, if any, without another look-up.
        if (!insert.step())
            return studentLine(database, source) + failed;
        // The value is fetched before the statement is stepped on, when its row is gone.
        const QString picture = insert.text(0);
        // An insert with RETURNING stays active until it is stepped to its end, and the last row
        // of a batch gets no further reset.
        while (insert.step()) {
        }
        if (!picture.isEmpty() && !copyPhoto(database, source, id)) {
            // A source without its file gives a copy without a photo; a copy that failed, no copy.
            if (QFileInfo::exists(attachments::StoredPath(source)))
                return studentLine(database, source) + u"该学生的照片复制过程发生错误"_s;
            // The insert has copied the source's STUDENTS_PICTURE, so it is cleared to keep the
            // new row from naming a photo that is not there.
            noPicture.reset();
            noPicture.bind(u"ID"_s, id);
            noPicture.execute();
        }
        // Counted up only on success: if the student due for 42 is refused here, the next one gets
        // 42.
        ++order;
        drawn.last() = id;
        return QString();
    });
    // Row numbers index drawn: with three sources and row 1 refused, rows 0 and 2 give the two new
    // ids, in the order of DoneRows.
    for (const int row : outcome.DoneRows)
        outcome.NewIds << drawn.value(row);
    return outcome;
}

} // namespace

StudentBatchOutcome CopyStudents(db::Database& database, const QStringList& sourceIds, const QString& targetClass,
                                 const QDateTime& now, const StudentProgress& progress, int chunkSize)
{
    return copyStudents(database, sourceIds, targetClass, now, true, progress, chunkSize);
}

// A single copy is a batch of one without progress, so it follows the same rules for photo, order
// number and failure text.
StudentBatchOutcome CopyStudent(db::Database& database, const QString& sourceId, const QString& targetClass,
                                const QDateTime& now)
{
    return copyStudents(database, {sourceId}, targetClass, now, false, {}, StudentChunkSize);
}

StudentBatchOutcome VerifyStudents(db::Database& database, const QStringList& ids, const QString& state,
                                   const StudentProgress& progress, int chunkSize)
{
    // Without COALESCE a NULL status would compare as NULL and the row would never be verified.
    db::Statement update(database, u"UPDATE ZW_STUDENTS_TABLE SET STATUS = :STATE, VERIFY_NAME = :NAME, "
                                   "VERIFY_DATE = :DATE WHERE STUDENTS_RECORD_ID = :ID AND "
                                   "COALESCE(STATUS, '') <> :STATE"_s);
    StudentBatchOutcome outcome = runBatch(database, ids, progress, chunkSize, u"该学生审核过程发生错误"_s, [&](const QString& id) {
        update.reset();
        update.bind(u"STATE"_s, state);
        update.bind(u"NAME"_s, CurrentUserName);
        update.bind(u"DATE"_s, TodayText);
        update.bind(u"ID"_s, id);
        // The row count is not tested. A student already in the state keeps the earlier verify
        // name and date and still counts as done.
        update.execute();
        return QString();
    });
    return outcome;
}

// An empty result means the student may be changed or deleted. The shared status rule decides,
// with the unverified status as the only one passed as allowing.
QString StudentLockMessage(const QString& status, bool deleting)
{
    const QStringList allowing{Unverified};
    return StatusLockMessage(deleting ? StatusLockPoint::OwnDelete : StatusLockPoint::OwnEdit, status, &allowing,
                             nullptr, {});
}

StudentBatchOutcome DeleteStudents(db::Database& database, const QStringList& ids, const StudentProgress& progress,
                                   int chunkSize)
{
    const records::CascadeSpec cascade = records::StudentCascade();
    db::Statement status(database, u"SELECT STATUS FROM ZW_STUDENTS_TABLE WHERE STUDENTS_RECORD_ID = :ID"_s);
    std::vector<std::shared_ptr<const records::CascadeFiles>> files;
    StudentBatchOutcome outcome = runBatch(database, ids, progress, chunkSize, u"该学生删除过程发生错误"_s, [&](const QString& id) {
        status.reset();
        status.bind(u"ID"_s, id);
        // The status is read within the batch, so the lock is judged by the row as it is now and
        // not as a list showed it. An id without a row goes on to the cascade.
        if (status.step())
            if (const QString lock = StudentLockMessage(status.text(0), true); !lock.isEmpty())
                return studentLine(database, id) + lock;
        // A cascade error becomes this row's message; other exceptions pass on to the batch
        // routine.
        try {
            files.push_back(records::DeleteCascade(database, cascade, {id}).Files);
        } catch (const records::CascadeError& error) {
            return studentLine(database, id) + error.message();
        }
        return QString();
    });
    // The shared pointers keep each cascade's file record alive until the batch has ended, and
    // Kept is summed only then; inside the action it would be read before the row's chunk was
    // finished.
    for (const auto& removed : files)
        if (removed)
            outcome.KeptFiles += removed->Kept;
    return outcome;
}
