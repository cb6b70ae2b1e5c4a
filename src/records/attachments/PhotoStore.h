// records::PhotoStore: the one photo a student or an employee row may have. The picture is a
// plain file of the store (attachments::PhotoPath names it); the row's extension column says
// how to decode it: ".BMP" as a bitmap, ".JPG" or ".JPEG" as JPEG, compared exactly; any
// other extension is stored and kept but never shown. The store reads, stores, removes and
// exports the file and tells the user what went wrong; the card owns the row and its look.
//
// The file and the column change together: a new photo is copied in beside the old one first
// and put in its place while the row's change is written, the old one kept aside until that
// commits and put back when it does not; a removed photo's file goes
// only then too, and stays when the change rolls back.
#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "framework/data/AttachmentStore.h"

namespace db {
class Database;
}

namespace records {

struct PhotoSpec {
    const PhotoKind* Kind = nullptr; // table, key, extension column and file rule
    QString NameColumn;              // the owner's name: export name and messages
    QString OwnerLabel;              // "学生名称:" before the name when the file is missing
    QString MissingText;             // after it
    QString NoPhotoText;             // the delete on a row without a photo
    QString GoneText;                // the delete of a photo whose file was already gone

    // The column with the upper-cased extension, dot included; empty: no photo.
    const QString& ExtensionColumn() const { return Kind->ExtensionField; }
};

const PhotoSpec& StudentPhoto();
const PhotoSpec& EmployeePhoto();
std::vector<const PhotoSpec*> AllPhotoSpecs();

// A chosen picture file: its upper-cased extension and what it shows (null for an extension
// that is stored but not shown).
struct ChosenPhoto {
    QString Extension;
    QImage Picture;
};

class PhotoStore {
public:
    // Over the main database, the attachment folder and DataDir.
    explicit PhotoStore(const PhotoSpec& spec);
    PhotoStore(const PhotoSpec& spec, db::Database& database, const QString& attachmentFolder,
               const QString& dataFolder);

    const PhotoSpec& Spec() const { return spec_; }
    // The photo file of the row; empty for a key that names no safe file.
    QString Path(const QString& key) const;
    bool Exists(const QString& key) const;
    // The name's extension from its last dot, dot included, upper-cased; empty when none.
    static QString ExtensionOf(const QString& fileName);

    // The file the user chose: nullopt, said so, when it is missing, not named as a BMP or JPEG
    // picture (no extension, ".PNG", ...) or cannot be decoded.
    std::optional<ChosenPhoto> ReadChosen(const QString& path) const;
    // Copies the chosen file in beside the row's photo, puts it in the photo's place and runs
    // writeRow (which records the extension) in a transaction. False when the copy, a rename or
    // writeRow fails, told in one box: "照片文件转存过程发生错误" naming the chosen file and the
    // storage's reason, or nothing more when writeRow aborted after telling why itself. The row
    // and its old photo are then as they were, and no staged file is left.
    bool Store(const QString& source, const QString& key, const std::function<void()>& writeRow);
    // Runs writeRow (which clears the extension) and removes the photo file once it commits.
    // What writeRow raises passes on, and the file stays.
    void RemoveWith(const QString& key, const std::function<void()>& writeRow);
    // The photo of a row being deleted: removed once the open transaction commits (now when
    // none is open), kept when it rolls back.
    void RemoveFile(const QString& key);
    // The row's picture to show; null when there is none to show, with a message when the
    // file is missing or cannot be decoded.
    QImage Picture(const QString& key, const QString& extension, const QString& ownerName) const;
    // The export's proposed file name: the owner's name with the photo's extension.
    static QString ExportName(const QString& ownerName, const QString& extension);
    // Copies the photo to the target as named (replacing it); false when the photo is missing
    // or the copy failed. Each outcome is told.
    bool Export(const QString& key, const QString& target) const;

private:
    // A BMP or JPEG as the extension says; null for another extension; nullopt when it fails.
    static std::optional<QImage> decode(const QString& path, const QString& extension);
    bool ensureFolder(const QString& path) const;

    const PhotoSpec& spec_;
    db::Database& database_;
    QString attachmentFolder_;
    QString dataFolder_;
};

} // namespace records
