#include "BackupBlocks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <zlib.h>

namespace backup {

namespace {

// One deflate stream, brought back to its initial state before every block.
class Deflater {
public:
    explicit Deflater(int level)
    {
        ok_ = deflateInit2(&stream_, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater()
    {
        if (ok_)
            deflateEnd(&stream_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // One finishing call into a BlockSize output area: a stream that fits is kept, one that
    // does not leaves the block raw.
    void pack(Block& block)
    {
        if (!ok_ || deflateReset(&stream_) != Z_OK) {
            block.failed = true;
            return;
        }
        block.packed.resize(BlockSize);
        stream_.next_in = reinterpret_cast<Bytef*>(block.source.data());
        stream_.avail_in = uInt(block.source.size());
        stream_.next_out = reinterpret_cast<Bytef*>(block.packed.data());
        stream_.avail_out = BlockSize;
        const int rc = deflate(&stream_, Z_FINISH);
        if (rc == Z_STREAM_END) {
            block.packed.resize(BlockSize - int(stream_.avail_out));
            block.compressed = true;
        } else if (rc == Z_OK) {
            block.packed.clear();
            block.compressed = false;
        } else {
            block.failed = true;
        }
    }

private:
    z_stream stream_{};
    bool ok_ = false;
};

} // namespace

struct BlockPool::Private {
    int level = 1;
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::vector<Block>* job = nullptr;
    std::atomic<std::size_t> next{0};
    std::size_t finished = 0;
    unsigned generation = 0;
    bool stop = false;
    std::unique_ptr<Deflater> own; // the calling thread's

    void drain(Deflater& deflater, std::vector<Block>& blocks)
    {
        for (std::size_t i = next++; i < blocks.size(); i = next++)
            deflater.pack(blocks[i]);
    }

    void run()
    {
        Deflater deflater(level);
        unsigned seen = 0;
        for (;;) {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return stop || generation != seen; });
            if (stop)
                return;
            seen = generation;
            std::vector<Block>* blocks = job;
            lock.unlock();
            drain(deflater, *blocks);
            lock.lock();
            if (++finished == threads.size())
                done.notify_one();
        }
    }
};

BlockPool::BlockPool(int workers, int level) : d(std::make_unique<Private>())
{
    d->level = level;
    d->own = std::make_unique<Deflater>(level);
    if (workers < 1)
        workers = int(std::max(1u, std::thread::hardware_concurrency()));
    // The calling thread is one of the workers.
    for (int i = 1; i < workers; ++i)
        d->threads.emplace_back([this] { d->run(); });
}

BlockPool::~BlockPool()
{
    {
        std::lock_guard lock(d->mutex);
        d->stop = true;
    }
    d->wake.notify_all();
    for (auto& thread : d->threads)
        thread.join();
}

int BlockPool::workers() const { return int(d->threads.size()) + 1; }

void BlockPool::pack(std::vector<Block>& blocks)
{
    Deflater& own = *d->own;
    if (d->threads.empty()) {
        d->next = 0;
        d->drain(own, blocks);
        return;
    }
    {
        std::lock_guard lock(d->mutex);
        d->job = &blocks;
        d->next = 0;
        d->finished = 0;
        ++d->generation;
    }
    d->wake.notify_all();
    d->drain(own, blocks);
    std::unique_lock lock(d->mutex);
    d->done.wait(lock, [&] { return d->finished == d->threads.size(); });
}

struct Inflater::Private {
    z_stream stream{};
    bool ok = false;
};

Inflater::Inflater() : d(std::make_unique<Private>()) { d->ok = inflateInit(&d->stream) == Z_OK; }

Inflater::~Inflater()
{
    if (d->ok)
        inflateEnd(&d->stream);
}

Unpacked Inflater::unpack(const char* data, int size, char* out, int& produced)
{
    produced = 0;
    if (!d->ok || inflateReset(&d->stream) != Z_OK)
        return Unpacked::Damaged;
    z_stream& s = d->stream;
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    s.avail_in = uInt(size);
    s.next_out = reinterpret_cast<Bytef*>(out);
    s.avail_out = BlockSize;
    const int rc = inflate(&s, Z_FINISH);
    produced = BlockSize - int(s.avail_out);
    if (rc == Z_STREAM_END)
        return s.avail_in == 0 ? Unpacked::Ok : Unpacked::TooLong;
    if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
        return Unpacked::Damaged;
    // Not ended: either the output area is full (more than a block) or the input ran out.
    return s.avail_out == 0 ? Unpacked::TooLong : Unpacked::Damaged;
}

} // namespace backup
