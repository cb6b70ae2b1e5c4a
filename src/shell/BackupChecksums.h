// The checksum list written beside a backup archive: the SHA-256 of every volume file of the
// archive and of every stored entry's name (its bytes as stored) and content. The archive's
// own format carries no check value for raw blocks or names, so a restore compares against
// this list before anything is put in place. One list serves an archive set: it lies beside
// the first volume and names every volume.
//
// The list is a UTF-8 text, one record per line:
//   ZWBACKUP SHA-256 1
//   V <sha256 of the volume file> <size> <volume file name>
//   F <sha256 of the stored name> <sha256 of the content> <size> <name>
// The volume names are for a reader of the list (the set may be renamed); an entry's name must
// agree with the name stored in the archive, as its hash must.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace backup {

// Incremental SHA-256 (libcrypto's, which uses the processor's SHA instructions).
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(const char* data, qint64 size);
    void add(const QByteArray& bytes) { add(bytes.constData(), bytes.size()); }
    // The 32-byte digest of everything added since the last result; starts afresh.
    QByteArray result();
    static QByteArray of(const QByteArray& bytes);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

struct Digest {
    qint64 size = -1;
    QByteArray sha; // 32 bytes
    bool operator==(const Digest&) const = default;
};

// Size and SHA-256 of a file's content; size -1 when it cannot be read.
Digest digestOfFile(const QString& path);

struct ChecksumList {
    struct Volume {
        QString name; // the volume file's bare name
        Digest digest;
    };
    struct Entry {
        QString name;
        QByteArray nameSha;
        Digest content;
    };
    std::vector<Volume> volumes;
    std::vector<Entry> entries;

    QByteArray text() const;
    // Empty when the text is not such a list.
    static std::optional<ChecksumList> parse(const QByteArray& text);
    // The list's file: the archive's name (its first volume) followed by ".sha256".
    static QString fileFor(const QString& archiveName);
    // A name as the list writes it: control characters (a line break) become '?'.
    static QString lineName(const QString& name);
};

} // namespace backup
