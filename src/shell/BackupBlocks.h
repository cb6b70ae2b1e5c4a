// The blocks of a backup archive: packing one block of at most 16384 source bytes into one
// complete zlib stream (or keeping it raw when that stream would not fit in 16384 bytes),
// a pool of workers that packs many blocks at once, and the checked unpacking of one block.
// Each block is packed by a stream in its initial state, so the result depends only on the
// block's bytes and the level, never on which worker packed it.
#pragma once

#include <QByteArray>
#include <memory>
#include <vector>

namespace backup {

inline constexpr int BlockSize = 16384;

struct Block {
    QByteArray source;
    QByteArray packed;       // the zlib stream, when compressed
    bool compressed = false; // false: stored raw
    bool failed = false;     // zlib refused: the run stops with a compression error
};

// Packs blocks at a zlib level (0..9, or -1 for zlib's default) on a fixed set of threads.
class BlockPool {
public:
    // workers < 1 means one per core; one worker packs in the calling thread.
    BlockPool(int workers, int level);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    int workers() const;
    // Packs every block; returns when all are done.
    void pack(std::vector<Block>& blocks);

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
