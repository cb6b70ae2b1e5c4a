// The attachment store and its table of kinds.
#include "AttachmentStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QDesktopServices>
#include <QUrl>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "framework/data/RecordIds.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"

using namespace Qt::StringLiterals;

namespace attachments {

namespace {

// What the documents and the pictures of every kind share: fields and texts.
struct KindTexts {
    // Both tables below fill these members by position, so a new text has to go into the same
    // place here and in both tables. Two swapped texts would still compile and only show up as a
    // wrong message or a wrong field name.
    const char16_t *key, *title, *order, *titleCaption, *noFile, *noun, *saveError, *exportDone, *exportError,
        *listExportError, *viewError, *viewChoice, *exportChoice;
    bool pictures;
};

const KindTexts DocumentTexts{u"FILE_RECORD_ID",   u"FILE_TITLE_NAME", u"FILE_ORDER",         u"文件名称",
                              u"必须选择要保存的电子文档", u"电子文档",  u"电子文档保存过程发生错误", u"电子文档成功导出到：",
                              u"电子文档导出错误",  u"电子文档复制错误", u"电子文档复制错误", u"浏览电子文档",
                              u"导出电子文档",       false};
const KindTexts PictureTexts{u"PICTURE_RECORD_ID", u"PICTURE_TITLE_NAME", u"PICTURE_ORDER",      u"图片名称",
                             u"必须选择要保存的图片文件", u"图片文件",      u"图片文件保存过程发生错误", u"图片文件成功导出到：",
                             u"图片文件复制错误",   u"图片文件复制错误",   u"图片文件复制错误", u"浏览图片",
                             u"导出图片",           true};

// Joins the texts shared by all documents or all pictures with the names of one owner. The key,
// title and order fields come from the shared texts, so every table of documents has to use the
// same three column names, and so does every table of pictures.
AttachmentKind makeKind(const KindTexts& t, const QString& table, const QString& owner, const QString& ownerTable,
                        const QString& prefix, const QString& windowCaption, bool noteTyped, int orderDigits)
{
    AttachmentKind kind;
    kind.Table = table;
    kind.KeyField = QString::fromUtf16(t.key);
    kind.OwnerField = owner;
    kind.OwnerTable = ownerTable;
    kind.IdPrefix = prefix;
    kind.TitleField = QString::fromUtf16(t.title);
    kind.OrderField = QString::fromUtf16(t.order);
    kind.Pictures = t.pictures;
    kind.WindowCaption = windowCaption;
    kind.TitleCaption = QString::fromUtf16(t.titleCaption);
    kind.NoFileMessage = QString::fromUtf16(t.noFile);
    kind.FileNoun = QString::fromUtf16(t.noun);
    kind.SaveError = QString::fromUtf16(t.saveError);
    kind.ExportDone = QString::fromUtf16(t.exportDone);
    kind.ExportError = QString::fromUtf16(t.exportError);
    kind.ListExportError = QString::fromUtf16(t.listExportError);
    kind.ViewError = QString::fromUtf16(t.viewError);
    kind.ViewChoice = QString::fromUtf16(t.viewChoice);
    kind.ExportChoice = QString::fromUtf16(t.exportChoice);
    // Follows the same flag as Pictures: picture kinds put viewing first, document kinds do not.
    kind.ViewFirst = t.pictures;
    kind.NoteTyped = noteTyped;
    kind.OrderDigits = orderDigits;
    return kind;
}

// One owner's documents and pictures: the owner's key and table, the two id prefixes and
// the two editors' captions.
struct OwnerKinds {
    // One row yields two kinds. Owner key, owner table and noteTyped apply to both, while the
    // order digits are set apart: with 5 and 4 the documents take up to five digits and the
    // pictures up to four.
    const char16_t *documents, *pictures, *owner, *ownerTable, *documentPrefix, *picturePrefix, *documentCaption,
        *pictureCaption;
    bool noteTyped;
    int documentDigits, pictureDigits;
};

// Ids of different kinds may share a prefix: a new id is checked against the stored files too.
const OwnerKinds Owners[] = {
    {u"ZW_MARCHIVE_MASTER_FILE_TABLE", u"ZW_MARCHIVE_MASTER_PICTURE_TABLE", u"ARCHIVE_RECORD_ID",
     u"ZW_ARCHIVE_MASTER_TABLE", u"A", u"B", u"档案电子文档保存窗口", u"档案图片保存窗口", false, 0, 0},
    {u"ZW_DARCHIVE_MASTER_FILE_TABLE", u"ZW_DARCHIVE_MASTER_PICTURE_TABLE", u"DETAIL_RECORD_ID",
     u"ZW_ARCHIVE_DETAIL_TABLE", u"C", u"D", u"档案电子文档保存窗口", u"档案图片保存窗口", false, 0, 0},
    {u"ZW_STUDENTS_MASTER_FILE_TABLE", u"ZW_STUDENTS_MASTER_PICTURE_TABLE", u"STUDENTS_RECORD_ID",
     u"ZW_STUDENTS_TABLE", u"Y", u"X", u"学生电子文档保存窗口", u"学生图片保存窗口", true, 5, 4},
    {u"ZW_CLASS_MASTER_FILE_TABLE", u"ZW_CLASS_MASTER_PICTURE_TABLE", u"YEAR_CLASS_ID", u"ZW_YEAR_CLASS_TABLE",
     u"C", u"L", u"斑级电子文档保存窗口", u"班级图片保存窗口", true, 5, 4},
    {u"ZW_STUDENTS_EMPLOYEE_MASTER_FILE_TABLE", u"ZW_STUDENTS_EMPLOYEE_MASTER_PICTURE_TABLE",
     u"STUDENTS_EMPLOYEE_ID", u"ZW_STUDENTS_EMPLOYEE_TABLE", u"C", u"G", u"授课教师电子文档保存窗口",
     u"授课教师图片保存窗口", true, 5, 4},
    {u"ZW_STUDENTS_SUBJECT_MASTER_FILE_TABLE", u"ZW_STUDENTS_SUBJECT_MASTER_PICTURE_TABLE", u"SUBJECT_RECORD_ID",
     u"ZW_STUDENTS_SUBJECT_TABLE", u"SA", u"SX", u"学生成绩电子文档保存窗口", u"学生成绩图片保存窗口", true, 5, 4},
    {u"ZW_EMPLOYEE_MASTER_FILE_TABLE", u"ZW_EMPLOYEE_MASTER_PICTURE_TABLE", u"EMPLOYEE_RECORD_ID",
     u"ZW_EMPLOYEE_TABLE", u"F", u"G", u"员工电子文档保存窗口", u"员工图片保存窗口", false, 4, 4},
};

// Pushes documents and then pictures for each owner, so row i of Owners becomes kinds 2i and 2i+1,
// and the seven rows give fourteen kinds. The four Archive accessors pick kinds 0 to 3 by index,
// so the first two rows of Owners must stay where they are.
std::vector<AttachmentKind> makeKinds()
{
    std::vector<AttachmentKind> kinds;
    const auto text = [](const char16_t* t) { return QString::fromUtf16(t); };
    for (const OwnerKinds& o : Owners) {
        kinds.push_back(makeKind(DocumentTexts, text(o.documents), text(o.owner), text(o.ownerTable),
                                 text(o.documentPrefix), text(o.documentCaption), o.noteTyped, o.documentDigits));
        kinds.push_back(makeKind(PictureTexts, text(o.pictures), text(o.owner), text(o.ownerTable),
                                 text(o.picturePrefix), text(o.pictureCaption), o.noteTyped, o.pictureDigits));
    }
    return kinds;
}

// Holds the replacement for the desktop call. It is handed out by reference so that
// SetDesktopOpener can assign to it; an empty function means that no replacement is set.
std::function<bool(const QString&)>& desktopOpener()
{
    static std::function<bool(const QString&)> current;
    return current;
}

// Names the desktop runs rather than shows.
const QStringList RunnableSuffixes = {
    u"desktop"_s, u"sh"_s,  u"bash"_s, u"csh"_s, u"ksh"_s, u"zsh"_s, u"fish"_s, u"py"_s,  u"pl"_s,
    u"rb"_s,      u"php"_s, u"run"_s,  u"bin"_s, u"appimage"_s, u"jar"_s, u"exe"_s, u"com"_s, u"bat"_s,
    u"cmd"_s,     u"msi"_s, u"vbs"_s,  u"js"_s,  u"ps1"_s, u"elf"_s, u"so"_s, u"out"_s,
};

} // namespace

std::span<const AttachmentKind> Kinds()
{
    // Built on the first call and not changed afterwards, so the references and pointers to its
    // kinds that the functions below give out stay valid until the program ends.
    static const std::vector<AttachmentKind> kinds = makeKinds();
    return kinds;
}

const AttachmentKind* KindOfTable(const QString& table)
{
    // The table name is compared exactly, upper and lower case included.
    for (const AttachmentKind& kind : Kinds())
        if (kind.Table == table)
            return &kind;
    return nullptr;
}

const AttachmentKind& KindOf(const QString& table)
{
    if (const AttachmentKind* kind = KindOfTable(table))
        return *kind;
    throw std::logic_error("no attachment kind for " + table.toStdString());
}

const AttachmentKind& ArchiveDocuments() { return Kinds()[0]; }

const AttachmentKind& ArchivePictures() { return Kinds()[1]; }

const AttachmentKind& ArchiveDetailDocuments() { return Kinds()[2]; }

const AttachmentKind& ArchiveDetailPictures() { return Kinds()[3]; }

std::span<const PhotoKind> Photos()
{
    // The last value chooses the folder in PhotoPath: student photos lie in the attachment folder,
    // employee photos in the data folder.
    static const PhotoKind photos[] = {
        {u"ZW_STUDENTS_TABLE"_s, u"STUDENTS_RECORD_ID"_s, u"STUDENTS_PICTURE"_s, false},
        {u"ZW_EMPLOYEE_TABLE"_s, u"EMPLOYEE_RECORD_ID"_s, u"EMPLOYEE_PICTURE"_s, true},
    };
    return photos;
}

QString Folder() { return QDir(ProgramDir).filePath(u"DataFile"_s); }

QString StoredPath(const QString& folder, const QString& recordId)
{
    // An id is accepted only if SafeFileName leaves it unchanged. "../A1" is reduced to "A1" and
    // "A1 " loses its blank, so both give an empty path. Callers have to expect that empty result.
    if (recordId.isEmpty() || SafeFileName(recordId) != recordId)
        return {};
    return QDir(folder).filePath(recordId);
}

QString StoredPath(const QString& recordId) { return StoredPath(Folder(), recordId); }

QString PhotoPath(const PhotoKind& kind, const QString& attachmentFolder, const QString& dataFolder, const QString& key)
{
    // The key passes the same check as a record id, so the result can be empty here too.
    return StoredPath(kind.InDataFolder ? dataFolder : attachmentFolder, key);
}

bool EnsureFolder()
{
    const QString folder = Folder();
    // The folder is looked for first because mkdir also fails when it already exists. A plain file
    // of that name, or a missing parent folder, leads to the warning.
    if (QFileInfo(folder).isDir() || QDir().mkdir(folder))
        return true;
    ShowWarningBox(u"文件夹 "_s + folder + u" 建立过程发生错误"_s);
    return false;
}

bool RecordIdTaken(db::Database& database, const AttachmentKind& kind, const QString& recordId)
{
    const QString path = StoredPath(recordId);
    // An id that can name no file counts as taken, as does one whose file exists even without a
    // row. Both are settled before the database is asked.
    if (path.isEmpty() || QFileInfo::exists(path))
        return true;
    // SQL takes no parameters for table and column names, so these are joined into the text from
    // the kind, while the id itself is bound.
    db::Statement statement(database, u"SELECT COUNT(*) FROM "_s + kind.Table + u" WHERE "_s + kind.KeyField +
                                          u" = :ID"_s);
    statement.bind(u"ID"_s, recordId);
    return statement.step() && statement.value(0).toInt() > 0;
}

QString NewRecordId(db::Database& database, const AttachmentKind& kind, const QDateTime& at)
{
    RecordIds ids(database.databaseName(), kind.Table, kind.KeyField, kind.IdPrefix);
    // Looks at the folder, which all kinds share. Three owners use the prefix "C" for their
    // documents, so an id that is free in its own table may still be the name of another kind's
    // file.
    ids.AlsoTaken = [](const QString& id) {
        const QString path = StoredPath(id);
        return path.isEmpty() || QFileInfo::exists(path);
    };
    return ids.Next(at);
}

bool FollowsNameRule(const QString& fileName)
{
    // Built once from the table of kinds, so a new prefix there is accepted here without a change.
    // Repeated prefixes such as "C" and "G" enter once. "SA" with twelve digits matches, with
    // eleven it does not; "E" is no kind's prefix and has a branch of its own for photos.
    static const QRegularExpression rule = [] {
        QStringList prefixes;
        for (const AttachmentKind& kind : Kinds())
            if (!prefixes.contains(kind.IdPrefix))
                prefixes << QRegularExpression::escape(kind.IdPrefix);
        return QRegularExpression(u"^(?:(?:"_s + prefixes.join(u'|') + u")\\d{12}|E\\d{12,15})$"_s);
    }();
    return rule.match(fileName).hasMatch();
}

bool FollowsPhotoNameRule(const QString& fileName)
{
    static const QRegularExpression rule(u"^E\\d{12,15}$"_s);
    return rule.match(fileName).hasMatch();
}

bool IsPictureName(const QString& fileName)
{
    // Only the part after the last dot counts: "a.b.jpg" is a picture, and a name without a dot,
    // such as a stored file's, is not.
    const QString suffix = QFileInfo(fileName).suffix().toUpper();
    return suffix == u"BMP"_s || suffix == u"JPG"_s || suffix == u"JPEG"_s;
}

QString TitleOfPath(const QString& path)
{
    // Without a separator both searches give -1, so the cut falls at 0 and the whole text is kept.
    // A path that ends in a separator gives an empty title.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QString SafeFileName(const QString& title)
{
    QString name;
    // Works on single UTF-16 units. The halves of a surrogate pair belong to neither category, so
    // characters beyond the basic plane are kept.
    for (const QChar c : TitleOfPath(title))
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            name += c;
    // Trimmed after the filter, because dropping a control character can leave a blank at the end.
    // In this order a second pass changes nothing, which StoredPath relies on when it compares an
    // id with its safe name.
    name = name.trimmed();
    if (name.isEmpty() || name == u"."_s || name == u".."_s)
        return u"attachment"_s;
    return name;
}

bool CopyReplacing(const QString& source, const QString& target)
{
    QFile in(source);
    if (target.isEmpty() || !QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    // With the fallback off, opening fails when no temporary file can be made beside the target,
    // instead of writing into the target directly. Until commit the old target stays whole, and
    // each early return drops the temporary file.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 16);
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            return false; // the temporary file goes with `out`
        if (out.write(block) != block.size())
            return false;
    }
    return out.commit();
}

// Stays in the target's folder, so that Replacement can move the file into place by renaming. An
// empty target stays empty rather than becoming a file called ".new".
QString StagedPath(const QString& target) { return target.isEmpty() ? QString() : target + u".new"_s; }

namespace {

bool renamed(const QString& from, const QString& to)
{
    // Unlike QFile::rename, this replaces a plain file that already has the new name. The
    // error_code form reports a failure as a value instead of throwing, which matters because the
    // destructor of Replacement gets here through Undo.
    std::error_code failed;
    std::filesystem::rename(from.toStdU16String(), to.toStdU16String(), failed);
    return !failed;
}

} // namespace

// The aside name is built from target_, not from the parameter, which has been moved from by then.
// This needs target_ to be declared before aside_.
Replacement::Replacement(QString staged, QString target)
    : staged_(std::move(staged)), target_(std::move(target)), aside_(target_ + u".old"_s)
{
}

Replacement::~Replacement() { Undo(); }

bool Replacement::Apply()
{
    const QFileInfo target(target_);
    // A second Apply is refused while the first still stands, since it would take the new file for
    // the old one.
    if (applied_ || target_.isEmpty() || !QFileInfo(staged_).isFile() || (target.exists() && !target.isFile()))
        return false;
    hadOld_ = target.exists();
    // A leftover ".old" file is removed first, then the target is moved there. If either fails,
    // the target is still in its place.
    if (hadOld_ && ((QFileInfo::exists(aside_) && !QFile::remove(aside_)) || !renamed(target_, aside_)))
        return false;
    if (!renamed(staged_, target_)) {
        if (hadOld_)
            renamed(aside_, target_);
        return false;
    }
    applied_ = true;
    return true;
}

void Replacement::Keep()
{
    if (!applied_)
        return;
    // Clearing the flag settles the exchange: a later Undo, the destructor's included, does
    // nothing.
    applied_ = false;
    if (hadOld_)
        QFile::remove(aside_);
}

void Replacement::Undo()
{
    if (!applied_)
        return;
    applied_ = false;
    // The new file must leave the target before the old one returns; the other way round, the old
    // file would overwrite it.
    renamed(target_, staged_);
    if (hadOld_)
        renamed(aside_, target_);
}

bool CopyFileOut(const QString& stored, const QString& target)
{
    // Exporting a stored file onto itself counts as done. Going on would remove that file before
    // it could be copied.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(stored).absoluteFilePath())
        return true;
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return false;
    return QFile::copy(stored, target);
}

bool CopyOut(const QString& recordId, const QString& target) { return CopyFileOut(StoredPath(recordId), target); }

// Built from the title alone, so two attachments with the same title share one path.
QString ViewPath(const QString& title) { return QDir(ProgramTempDir()).filePath(SafeFileName(title)); }

bool IsRunnable(const QString& title, const QString& path)
{
    // The safe name is used so that a blank or control character at the end does not hide the
    // suffix: "a.sh " still counts as "sh".
    if (RunnableSuffixes.contains(QFileInfo(SafeFileName(title)).suffix().toLower()))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    // The ELF mark is written as two literals because the "E" would otherwise be read as a further
    // hex digit of \x7f.
    return head.startsWith("#!") || head == QByteArray("\x7f" "ELF", 4) || head.startsWith("MZ");
}

bool OpenWithDesktop(const QString& path)
{
    if (desktopOpener())
        return desktopOpener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SetDesktopOpener(std::function<bool(const QString&)> opener) { desktopOpener() = std::move(opener); }

void RemoveAfterCommit(db::Database& database, const QString& recordId)
{
    const QString path = StoredPath(recordId);
    // The path is captured by value because the callback may run long after this function has
    // returned.
    database.afterCommit([path] { QFile::remove(path); });
}

} // namespace attachments
