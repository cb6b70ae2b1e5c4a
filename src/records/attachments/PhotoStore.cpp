// The photo store.
#include "PhotoStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

const QString StoreError = u"照片文件转存过程发生错误"_s;
const QString LoadError = u"照片文件装载过程发生错误"_s;
const QString NotAPicture = u"只能装载BMP或JPEG格式的照片文件"_s;

// Matches the table name exactly and hands out the address of the list's own entry. The photo
// specs keep that address for the rest of the run, so the list behind attachments::Photos() has to
// live as long. A table without an entry throws rather than leaving a spec with a null Kind.
const PhotoKind& photoOf(const QString& table)
{
    for (const PhotoKind& kind : attachments::Photos())
        if (kind.Table == table)
            return kind;
    throw std::logic_error("no photo kind for " + table.toStdString());
}

// A refused store is told once, naming the chosen file and, where known, why.
void tellRefused(const QString& source, const QString& reason)
{
    QString text = StoreError + u"\r\n照片文件:"_s + source;
    if (!reason.isEmpty())
        text += u"\r\n"_s + reason;
    ShowErrorBox(text);
}

} // namespace

// Built on the first call and then kept, so a PhotoStore may hold the spec by reference.
const PhotoSpec& StudentPhoto()
{
    static const PhotoSpec spec{.Kind = &photoOf(u"ZW_STUDENTS_TABLE"_s),
                                .NameColumn = u"STUDENTS_NAME"_s,
                                .OwnerLabel = u"学生名称:"_s,
                                .MissingText = u"该学生的照片文件不存在"_s,
                                .NoPhotoText = u"没有该学员的照片资料"_s,
                                .GoneText = u"照片文件不存在,已删除该学员的照片资料"_s};
    return spec;
}

const PhotoSpec& EmployeePhoto()
{
    static const PhotoSpec spec{.Kind = &photoOf(u"ZW_EMPLOYEE_TABLE"_s),
                                .NameColumn = u"EMPLOYEE_NAME"_s,
                                .OwnerLabel = u"职工名称:"_s,
                                .MissingText = u"该职工的照片文件不存在"_s,
                                .NoPhotoText = u"没有该员工的照片资料"_s,
                                .GoneText = u"照片文件不存在,已删除该员工的照片资料"_s};
    return spec;
}

std::vector<const PhotoSpec*> AllPhotoSpecs() { return {&StudentPhoto(), &EmployeePhoto()}; }

// The folders are read when the store is made; a store already made does not follow a later change
// of them.
PhotoStore::PhotoStore(const PhotoSpec& spec)
    : PhotoStore(spec, db::Database::named(db::MainDatabaseName), attachments::Folder(), DataDir)
{
}

// The spec and the database are held by reference and must outlive the store; the two folder names
// are copied.
PhotoStore::PhotoStore(const PhotoSpec& spec, db::Database& database, const QString& attachmentFolder,
                       const QString& dataFolder)
    : spec_(spec), database_(database), attachmentFolder_(attachmentFolder), dataFolder_(dataFolder)
{
}

QString PhotoStore::Path(const QString& key) const
{
    return attachments::PhotoPath(*spec_.Kind, attachmentFolder_, dataFolder_, key);
}

bool PhotoStore::Exists(const QString& key) const
{
    const QString path = Path(key);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Takes a bare file name, not a path: for "a.b/photo" the last dot is the folder's and the result
// would be ".B/PHOTO". "me.old.jpg" gives ".JPG".
QString PhotoStore::ExtensionOf(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot).toUpper();
}

// Three outcomes: a picture, a null image for an extension that is not shown, and nullopt for a
// file that fails to load. The comparison is exact, so ".jpg" counts as not shown; ReadChosen
// passes an extension already upper-cased.
std::optional<QImage> PhotoStore::decode(const QString& path, const QString& extension)
{
    const char* format = extension == u".BMP"_s                                  ? "BMP"
                         : extension == u".JPG"_s || extension == u".JPEG"_s ? "JPEG"
                                                                              : nullptr;
    if (!format)
        return QImage();
    QImage picture;
    // The format comes from the extension, not from the content, so a JPEG file renamed to ".BMP"
    // fails here.
    if (!picture.load(path, format))
        return std::nullopt;
    return picture;
}

std::optional<ChosenPhoto> PhotoStore::ReadChosen(const QString& path) const
{
    if (!QFileInfo(path).isFile()) {
        ShowWarningBox(u"照片文件:"_s + path + u"\r\n该照片文件不存在"_s);
        return std::nullopt;
    }
    // Only what can be shown is stored: a picture kept but never shown would look like success.
    const QString extension = ExtensionOf(attachments::TitleOfPath(path));
    if (!attachments::IsPictureName(attachments::TitleOfPath(path))) {
        ShowWarningBox(NotAPicture);
        return std::nullopt;
    }
    const std::optional<QImage> picture = decode(path, extension);
    if (!picture) {
        ShowWarningBox(LoadError);
        return std::nullopt;
    }
    return ChosenPhoto{extension, *picture};
}

bool PhotoStore::ensureFolder(const QString& path) const
{
    const QString folder = QFileInfo(path).absolutePath();
    // mkdir makes the last folder level alone and fails when the folder exists, hence the test
    // before it; the parent folder must already be there.
    if (QFileInfo(folder).isDir() || QDir().mkdir(folder))
        return true;
    ShowWarningBox(u"文件夹 "_s + folder + u" 建立过程发生错误"_s);
    return false;
}

bool PhotoStore::Store(const QString& source, const QString& key, const std::function<void()>& writeRow)
{
    const QString target = Path(key);
    if (target.isEmpty() || !ensureFolder(target))
        return false;
    // Staged beside the photo, so the row's old photo stays whole until its change commits.
    const QString staged = attachments::StagedPath(target);
    if (!CopyReplacing(source, staged)) {
        tellRefused(source, u"文件夹 "_s + QFileInfo(target).absolutePath() + u" 不能写入,请检查它的写入权限和磁盘空间"_s);
        return false;
    }
    // The new file is in place before the row names it; a change that does not commit puts
    // the old one back.
    attachments::Replacement replacement(staged, target);
    // Serves a failed Apply as well as a failed write: removing a staged name that is no longer
    // there merely returns false.
    const auto undo = [&] {
        replacement.Undo();
        QFile::remove(staged);
    };
    // From here until Keep, each way out has to run undo, or the new file would stand beside a row
    // that does not name it.
    if (!replacement.Apply()) {
        undo();
        tellRefused(source, {});
        return false;
    }
    // The transaction lives inside the try block, so it has ended before a handler puts the old
    // file back. A failing commit lands in the same handlers as a failing writeRow.
    try {
        db::Transaction transaction(database_);
        writeRow();
        transaction.commit();
    } catch (const db::Abort&) {
        undo(); // the write has told why already
        return false;
    } catch (const db::Error& error) {
        undo();
        tellRefused(source, db::userText(error));
        return false;
    } catch (...) {
        // Nothing that writeRow throws leaves Store; the caller learns of it through false.
        undo();
        tellRefused(source, {});
        return false;
    }
    // The old photo is given up only after the commit, since until then it may have to come back.
    replacement.Keep();
    return true;
}

// When writeRow throws, RemoveFile is not reached and no removal is registered. RemoveFile stands
// before the commit because it ties the removal to the transaction still open.
void PhotoStore::RemoveWith(const QString& key, const std::function<void()>& writeRow)
{
    db::Transaction transaction(database_);
    writeRow();
    RemoveFile(key);
    transaction.commit();
}

void PhotoStore::RemoveFile(const QString& key)
{
    // The path is captured by value because the removal can run after this call has returned, when
    // the store itself may be gone.
    if (const QString path = Path(key); !path.isEmpty())
        database_.afterCommit([path] { QFile::remove(path); });
}

QImage PhotoStore::Picture(const QString& key, const QString& extension, const QString& ownerName) const
{
    // A row without a photo is the ordinary case and gives a null image without a message.
    if (key.isEmpty() || extension.isEmpty())
        return {};
    if (!Exists(key)) {
        ShowWarningBox(spec_.OwnerLabel + ownerName + u"\r\n"_s + spec_.MissingText);
        return {};
    }
    const std::optional<QImage> picture = decode(Path(key), extension);
    if (!picture) {
        ShowWarningBox(LoadError);
        return {};
    }
    // May still be a null image, when the extension is one that is not shown; that passes without
    // a message too.
    return *picture;
}

QString PhotoStore::ExportName(const QString& ownerName, const QString& extension)
{
    // The name is typed by users: it must not lead the dialog into another folder.
    return attachments::SafeFileName(ownerName + extension);
}

// The extension is not consulted, so a photo that cannot be shown can still be exported.
bool PhotoStore::Export(const QString& key, const QString& target) const
{
    if (!Exists(key)) {
        ShowWarningBox(u'"' + key + u"\"图片文件不存在"_s);
        return false;
    }
    // Written to the name as the user typed it: nothing is added to or changed in it.
    if (!attachments::CopyFileOut(Path(key), target)) {
        ShowErrorBox(u"图片导出错误"_s);
        return false;
    }
    ShowWarningBox(u"图片成功导出到："_s + target);
    return true;
}

} // namespace records
