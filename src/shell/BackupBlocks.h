// The blocks of a backup archive: packing blocks of at most 16384 source bytes, each into one
// complete zlib stream (or keeping it raw when that stream would not fit in 16384 bytes), and
// the checked unpacking of one block.
//
// FilePacker streams a list of files as chunks (one read of up to ChunkBlocks blocks of one
// file): a reader thread reads the files in order, workers pack the chunks' blocks on every
// core and hash each file's content chunk by chunk in order (several files at once), and the
// caller takes the chunks back in file order. FileSink writes and hashes the archive's bytes
// on a thread of its own. Each block
// is packed by a stream in its initial state, so the bytes depend only on the block and the
// level, never on which worker packed it or how many there are.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

class QFile;
#include <memory>
#include <vector>

namespace backup {

inline constexpr int BlockSize = 16384;
inline constexpr int ChunkBlocks = 8;

struct PackedBlock {
    const char* data = nullptr; // the zlib stream, or the source bytes when stored raw
    int size = 0;
    int sourceSize = 0;
    bool compressed = false;
};

struct Chunk {
    enum class Status {
        Ok,
        Vanished,   // the file was gone when it came to be read: passed over
        OpenFailed, // the file is there but cannot be opened
        ReadFailed, // reading it failed part way
        PackFailed, // zlib refused a block
    };
    int file = 0;       // index into the packer's list
    bool first = false; // the file's first chunk: its entry begins here
    bool last = false;  // the file's last chunk: its body part ends after it
    Status status = Status::Ok;
    QDateTime modified;         // first chunk: the open file's modification time
    std::vector<PackedBlock> blocks;
    qint64 contentSize = 0;     // last chunk: the file's size and the SHA-256 of its content
    QByteArray contentSha;
    // Buffers behind the blocks.
    QByteArray source;
    QByteArray packed;
};

class FilePacker {
public:
    // Starts reading and packing at a zlib level (0..9, or -1 for zlib's default); workers < 1
    // means one per core.
    FilePacker(const QStringList& files, int workers, int level);
    // Stops the threads, wherever they are.
    ~FilePacker();
    FilePacker(const FilePacker&) = delete;
    FilePacker& operator=(const FilePacker&) = delete;

    // The next chunk in file order, once packed; nullptr after the last one, or after a chunk
    // whose status is not Ok (the reader stops there). Valid until the next call.
    const Chunk* next();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Writes buffers to an open file and hashes them, in order, on a thread of its own, starting
// the disk's writeback as it goes so that the closing flush has little left to do.
class FileSink {
public:
    explicit FileSink(QFile& file);
    ~FileSink();
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    // Queues the bytes; waits while a few buffers are waiting already. False once a write
    // has failed.
    bool write(QByteArray bytes);
    // Waits until everything queued is written. False when a write failed; sha is the SHA-256
    // of every byte queued.
    bool finish(QByteArray& sha);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

enum class Unpacked { Ok, TooLong, Damaged };

// Unpacks one zlib stream into out (BlockSize bytes). Ok: the stream ended exactly at the end
// of the input and its check value matched; TooLong: it would give more than BlockSize bytes
// or has bytes after its end; Damaged: zlib refused it (bad data, bad check value, cut short).
class Inflater {
public:
    Inflater();
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    Unpacked unpack(const char* data, int size, char* out, int& produced);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace backup
