// Deleting a record with everything that hangs on it: the steps of a cascade run in order in
// one transaction, and the stored files of the attachment rows it deleted are removed only
// after that transaction commits. A failing step rolls every row back and keeps every file.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <stdexcept>
#include <vector>

struct PhotoKind;

struct AttachmentKind;

namespace db {
class Database;
}

namespace records {

struct CascadeStep {
    QString Table;
    QString OwnerColumn;
    // Empty: the rows whose OwnerColumn holds the owner's id. Otherwise a statement that selects,
    // for the owner's id :ID, the ids the rows hang on (a detail's documents by its details).
    QString Through;
    const AttachmentKind* Files = nullptr; // the kind whose stored files go with the rows
    QString FailureMessage;
    // A sweep: whatever the owner, the rows whose OwnerColumn is among none of Through's ids
    // (Through then has no :ID): what was left of owners deleted before.
    bool Sweep = false;
};

// The step over the table's rows that hang on the owner (by its id, or through the statement);
// a table of an attachment kind takes its stored files along.
CascadeStep OwnedStep(QStringView table, QStringView ownerColumn, const QString& through, const QString& message);

struct CascadeSpec {
    QString Name;
    std::vector<CascadeStep> Steps; // in order; the last one deletes the owner rows themselves
    const PhotoKind* OwnerPhoto = nullptr; // the owner's photo, a file named by its id, goes too
};

// An archive with its documents and pictures, its details, its lendings, and the documents
// and pictures of every detail no longer there (its own details' and any left behind). The messages name the details by the program's ArchiveDetailTitle.
CascadeSpec ArchiveCascade();
// One archive detail with its documents and pictures.
CascadeSpec ArchiveDetailCascade();
// A student with its documents and pictures, its scores' comments, its scores, the documents
// and pictures of every score no longer there (its own scores' and any left behind), its note,
// its photo.
CascadeSpec StudentCascade();
// A year-class node with what hangs on its code: the class's note, documents and pictures,
// its teaching teachers with theirs, and for a school year its student layout, import map,
// score layout and the users' grid layouts. Students are not part of it (a node with students
// is refused before).
CascadeSpec YearClassCascade();
// A class's teaching teacher with its documents and pictures.
CascadeSpec TeachingTeacherCascade();

// A step failed; what() is the step's message, and the cause the database's own text.
class CascadeError : public std::runtime_error {
public:
    CascadeError(const QString& message, const QString& cause);
    QString message() const { return message_; }
    QString cause() const { return cause_; }

private:
    QString message_;
    QString cause_;
};

// The stored files after the commit: those removed and those that could not be.
struct CascadeFiles {
    int Removed = 0;
    QStringList Kept;
};

struct CascadeResult {
    int Owners = 0; // owner rows deleted
    // Filled when the outermost transaction commits: at once, unless the caller holds one
    // open (a batch in chunks); it stays empty when that one rolls back.
    std::shared_ptr<const CascadeFiles> Files;
};

// Runs the cascade for the owners in one transaction (joining an open one). Raises
// CascadeError when a step fails; the rows and files are then as they were.
CascadeResult DeleteCascade(db::Database& database, const CascadeSpec& cascade, const QStringList& ownerIds);
// The same inside a query's own delete of the owner row: every step but the last, for the
// owner, in the delete's transaction; the files go once it commits.
CascadeResult DeleteDependents(db::Database& database, const CascadeSpec& cascade, const QString& ownerId);

} // namespace records
