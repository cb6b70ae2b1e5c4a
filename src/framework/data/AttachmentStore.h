// The attachment store: one plain file per attached document or picture in the folder
// DataFile under the program folder, named by the attachment row's record id without an
// extension; the row keeps the name of the file it was taken from as its title. Every kind
// of attachment (a table with its key, owner and id prefix, and the texts its editor shows)
// is one row of the table of kinds, and the photos kept on record rows are the rows of the
// table of photos. The store, the cascades and the purge find a stored file by one rule,
// StoredPath.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <span>

namespace db {
class Database;
}

struct AttachmentKind {
    QString Table;
    QString KeyField;   // record id, also the stored file's name
    QString OwnerField;
    QString OwnerTable; // the owner's table, keyed by OwnerField
    QString IdPrefix;
    QString TitleField;
    QString OrderField;
    bool Pictures = false;
    // The editor's texts.
    QString WindowCaption;     // "档案电子文档保存窗口"
    QString TitleCaption;      // label of the title edit
    QString NoFileMessage;     // "必须选择要保存的电子文档"
    QString FileNoun;          // "电子文档" / "图片文件": the replace question and the missing file
    QString SaveError;         // the copy into the store failed
    QString ExportDone;        // followed by the chosen path
    QString ExportError;       // a failed export from the editor
    QString ListExportError;   // the same from the list, which calls it a failed copy
    QString ViewError;
    QString ViewChoice, ExportChoice;
    bool ViewFirst = false;    // the order of the two choices of the option window
    // The filter of the editor's save dialog for an export: the picture filter for the
    // archives' pictures, none for the other kinds (the lists never offer one).
    QString EditorExportFilter;
    // What the editor lets be typed while a row is added or edited: the note, and the order
    // number with at most this many digits (0: shown only). The title never: it is the name
    // of the file chosen, so a row with a title has its stored file.
    bool NoteTyped = false;
    int OrderDigits = 0;
};

// A photo kept on its owner's row: the stored file is named by the row's key, in the
// attachment folder, or (with an extension column) in the data folder as key + extension.
// A photo is one file named by its row's key without extension; the extension column holds
// the upper-cased extension of the file it was loaded from, which says how to decode it.
struct PhotoKind {
    QString Table;
    QString KeyField;
    QString ExtensionField;
    bool InDataFolder; // the data folder itself, not the attachment folder
};

namespace attachments {

// Every kind of attachment, documents before pictures for each owner.
std::span<const AttachmentKind> Kinds();
// The kind whose rows are in the table, or nullptr.
const AttachmentKind* KindOfTable(const QString& table);
// The kind of a table that has one; std::logic_error for another table.
const AttachmentKind& KindOf(const QString& table);
const AttachmentKind& ArchiveDocuments();
const AttachmentKind& ArchivePictures();
const AttachmentKind& ArchiveDetailDocuments();
const AttachmentKind& ArchiveDetailPictures();
// The photos of students and of employees.
std::span<const PhotoKind> Photos();

// ProgramDir + "/DataFile".
QString Folder();
// The stored file of the record id in the folder; empty for an id that is not its own safe
// file name (folder parts, control characters, blanks at an end, "." or ".."): such an id
// names no stored file, so no caller reaches outside the folder or another row's file.
QString StoredPath(const QString& folder, const QString& recordId);
QString StoredPath(const QString& recordId);
// The photo's file for the row's key, in the attachment or the data folder.
QString PhotoPath(const PhotoKind& kind, const QString& attachmentFolder, const QString& dataFolder, const QString& key);
// Creates the folder (one level) when it is missing; false (with "文件夹 … 建立过程发生错误"
// shown) when that fails.
bool EnsureFolder();

// Whether a file name is one the store gives: an attachment kind's prefix and twelve digits,
// or a photo's record id ("E" and twelve to fifteen digits).
bool FollowsNameRule(const QString& fileName);
bool FollowsPhotoNameRule(const QString& fileName);

// A record id of the kind for the time: prefix + "yymmddhhnnss". An id that its table
// already holds, whose file already lies in the store, or that names no stored file, is
// renewed with the next second, so a stored file never belongs to two rows.
QString NewRecordId(db::Database& database, const AttachmentKind& kind, const QDateTime& at);
bool RecordIdTaken(db::Database& database, const AttachmentKind& kind, const QString& recordId);

// The stored name's picture formats: ".BMP", ".JPG" or ".JPEG" in any case.
bool IsPictureName(const QString& fileName);
// The file dialogs' filter, matching those extensions in any case.
inline const QString PictureFilter = QStringLiteral("BMP JPG JPEG|*.[Bb][Mm][Pp];*.[Jj][Pp][Gg];*.[Jj][Pp][Ee][Gg]");

// The part of a chosen path after its last "/" or "\".
QString TitleOfPath(const QString& path);
// The title reduced to a bare file name that stays in the folder it is put in: no folder
// parts, no control characters, never "." or ".." or empty ("attachment" then).
QString SafeFileName(const QString& title);

// Where a chosen file waits beside the stored file it is to replace, until its row is written.
QString StagedPath(const QString& target);

// A staged file put in the place of the target while the row's change is written: the old file
// stands aside (target + ".old") until Keep drops it; Undo, also on destruction without Keep,
// puts the staged file and the old one back, so the row and its file change together or not
// at all.
class Replacement {
public:
    Replacement(QString staged, QString target);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    // False when a rename fails (or the target is not a plain file): nothing has moved then.
    bool Apply();
    void Keep();
    void Undo();

private:
    QString staged_, target_, aside_;
    bool applied_ = false, hadOld_ = false;
};
// Copies a stored file out, replacing the target only with a whole copy (CopyReplacing);
// false when it failed, and the target is then as it was.
bool CopyFileOut(const QString& stored, const QString& target);
bool CopyOut(const QString& recordId, const QString& target);
// The temporary copy's path for viewing: TempDir + the title's safe name.
QString ViewPath(const QString& title);
// Whether the desktop would run the file instead of showing it: an executable or script
// by its name or its first bytes, or a desktop entry.
bool IsRunnable(const QString& title, const QString& path);

// Opens the file with the program the desktop associates with it; false when none could.
bool OpenWithDesktop(const QString& path);
// Replaces the desktop call, for tests; an empty function restores it.
void SetDesktopOpener(std::function<bool(const QString&)> opener);

// Removes the stored file of the id once the database's open transaction commits (at
// once when none is open); a rolled-back delete keeps the file.
void RemoveAfterCommit(db::Database& database, const QString& recordId);

} // namespace attachments
