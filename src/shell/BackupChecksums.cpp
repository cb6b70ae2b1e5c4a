/*
 * Computes SHA-256 digests of byte runs and files, and turns a backup's checksum list into text
 * and back. Digests are raw bytes in memory and lowercase hex in the text. The parser splits each
 * record at its spaces and passes the hash and size fields through strict checks, so one malformed
 * line rejects the whole list.
 */
#include "BackupChecksums.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <algorithm>
#include <openssl/evp.h>

namespace backup {

namespace {

const QByteArray Heading = "ZWBACKUP SHA-256 1";
constexpr qsizetype ShaHexSize = 64;
constexpr qint64 ReadSize = 1 << 20;

bool isLowerHex(const QByteArray& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<QByteArray> shaField(const QByteArray& field)
{
    // Checked before decoding because fromHex skips characters that are not hex digits instead of
    // failing. Exactly 64 digits give 32 bytes; uppercase is refused.
    if (field.size() != ShaHexSize || !isLowerHex(field))
        return std::nullopt;
    return QByteArray::fromHex(field);
}

std::optional<qint64> sizeField(const QByteArray& field)
{
    bool ok = false;
    const qint64 size = field.toLongLong(&ok);
    // The digit test is needed because toLongLong also takes a sign or leading blanks: "+5" is
    // refused here, "007" reads as 7, and a value beyond 64 bits clears ok.
    if (!ok || size < 0 || field.isEmpty() || !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return size;
}

QByteArray nameField(const QString& name) { return ChecksumList::lineName(name).toUtf8(); }

// Splits "a b c rest" into count fields and the rest (which may hold spaces).
std::optional<QList<QByteArray>> fields(const QByteArray& line, int count)
{
    QList<QByteArray> result;
    qsizetype at = 0;
    // With count 2, "ab 12 my file" gives "ab", "12" and "my file". The rest is appended even when
    // empty, so a successful result has count + 1 items and callers can index the last.
    for (int i = 0; i < count; ++i) {
        const qsizetype space = line.indexOf(' ', at);
        if (space < 0)
            return std::nullopt;
        result << line.mid(at, space - at);
        at = space + 1;
    }
    result << line.mid(at);
    return result;
}

} // namespace

struct Sha256::Private {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~Private() { EVP_MD_CTX_free(context); }
    void start() { EVP_DigestInit_ex(context, EVP_sha256(), nullptr); }
};

Sha256::Sha256() : d(std::make_unique<Private>()) { d->start(); }

Sha256::~Sha256() = default;

void Sha256::add(const char* data, qint64 size)
{
    if (size > 0)
        EVP_DigestUpdate(d->context, data, size_t(size));
}

QByteArray Sha256::result()
{
    // Sized for the largest digest libcrypto can produce, then cut to the length it reports, 32
    // bytes here.
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned length = 0;
    EVP_DigestFinal_ex(d->context, reinterpret_cast<unsigned char*>(digest.data()), &length);
    digest.resize(int(length));
    // A finalised context takes no more data until it is initialised again, so this restart lets
    // the same object hash the next content.
    d->start();
    return digest;
}

QByteArray Sha256::of(const QByteArray& bytes)
{
    Sha256 sha;
    sha.add(bytes);
    return sha.result();
}

Digest digestOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    Sha256 sha;
    QByteArray buffer(ReadSize, Qt::Uninitialized);
    qint64 size = 0;
    for (;;) {
        const qint64 got = file.read(buffer.data(), ReadSize);
        // A read error drops the partial hash and answers size -1, which keeps it distinct from an
        // empty file with size 0 and the hash of no bytes.
        if (got < 0)
            return {};
        if (got == 0)
            break;
        sha.add(buffer.constData(), got);
        size += got;
    }
    return {size, sha.result()};
}

QByteArray ChecksumList::text() const
{
    QByteArray out = Heading + '\n';
    for (const Volume& volume : volumes)
        out += "V " + volume.digest.sha.toHex() + ' ' + QByteArray::number(volume.digest.size) + ' ' +
               nameField(volume.name) + '\n';
    for (const Entry& entry : entries)
        out += "F " + entry.nameSha.toHex() + ' ' + entry.content.sha.toHex() + ' ' +
               QByteArray::number(entry.content.size) + ' ' + nameField(entry.name) + '\n';
    return out;
}

std::optional<ChecksumList> ChecksumList::parse(const QByteArray& text)
{
    // A text cut off inside its last line is refused here. The closing newline makes split yield
    // an empty last item, which is then removed.
    if (!text.endsWith('\n'))
        return std::nullopt;
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast();
    if (lines.isEmpty() || lines.first() != Heading)
        return std::nullopt;
    ChecksumList list;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.startsWith("V ")) {
            const auto f = fields(line.mid(2), 2);
            // When the split failed, the fields stay empty too, so the single test below covers a
            // missing field as well as a bad one.
            const auto sha = f ? shaField((*f)[0]) : std::nullopt;
            const auto size = f ? sizeField((*f)[1]) : std::nullopt;
            // The volumes come first.
            if (!sha || !size || !list.entries.empty())
                return std::nullopt;
            list.volumes.push_back({QString::fromUtf8((*f)[2]), {*size, *sha}});
        } else if (line.startsWith("F ")) {
            const auto f = fields(line.mid(2), 3);
            const auto nameSha = f ? shaField((*f)[0]) : std::nullopt;
            const auto sha = f ? shaField((*f)[1]) : std::nullopt;
            const auto size = f ? sizeField((*f)[2]) : std::nullopt;
            if (!nameSha || !sha || !size)
                return std::nullopt;
            list.entries.push_back({QString::fromUtf8((*f)[3]), *nameSha, {*size, *sha}});
        } else {
            return std::nullopt;
        }
    }
    if (list.volumes.empty())
        return std::nullopt;
    return list;
}

QString ChecksumList::lineName(const QString& name)
{
    QString line = name;
    // Replaced one for one, so the length stays the same: a name holding "a", a line break and "b"
    // becomes "a?b" and cannot start a new record.
    for (QChar& c : line)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u'?';
    return line;
}

QString ChecksumList::fileFor(const QString& archiveName) { return archiveName + QStringLiteral(".sha256"); }

} // namespace backup
