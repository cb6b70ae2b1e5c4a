#include "BackupBlocks.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <thread>
#include <zlib.h>

#include "shell/BackupChecksums.h"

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
    // does not leaves the block raw. False when zlib refused.
    bool pack(const char* source, int size, char* out, PackedBlock& block)
    {
        if (!ok_ || deflateReset(&stream_) != Z_OK)
            return false;
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source));
        stream_.avail_in = uInt(size);
        stream_.next_out = reinterpret_cast<Bytef*>(out);
        stream_.avail_out = BlockSize;
        const int rc = deflate(&stream_, Z_FINISH);
        if (rc == Z_STREAM_END) {
            block.data = out;
            block.size = BlockSize - int(stream_.avail_out);
            block.compressed = true;
        }
        return rc == Z_STREAM_END || rc == Z_OK;
    }

private:
    z_stream stream_{};
    bool ok_ = false;
};

} // namespace

struct FilePacker::Private {
    enum State : int { Free, Filled, Packed, End, Stopped };
    struct Slot {
        Chunk chunk;
        std::atomic<int> state{Free};
    };

    QStringList files;
    int level = 1;
    // Chunks in flight: enough to keep every worker busy while the caller writes.
    std::vector<Slot> ring;
    std::atomic<qint64> filled{0};    // chunks the reader has handed over
    std::atomic<qint64> claimed{0};   // the next chunk a worker takes
    std::atomic<unsigned> tick{0};    // moves whenever a worker may find new work
    std::atomic<bool> readerDone{false};
    std::atomic<bool> stopping{false};
    qint64 taken = 0;                 // the caller's next chunk
    bool held = false;                // the caller holds chunk taken - 1
    bool takenLast = false;
    std::thread reader;
    std::vector<std::thread> workers;

    Slot& slot(qint64 sequence) { return ring[std::size_t(sequence % qint64(ring.size()))]; }

    void wake()
    {
        tick.fetch_add(1, std::memory_order_release);
        tick.notify_all();
    }

    // Waits until the slot's state is one of the wanted ones (or the run stops).
    int waitFor(Slot& s, std::initializer_list<int> wanted)
    {
        for (;;) {
            const int state = s.state.load(std::memory_order_acquire);
            if (stopping)
                return Stopped;
            if (state == Stopped || std::find(wanted.begin(), wanted.end(), state) != wanted.end())
                return state;
            s.state.wait(state, std::memory_order_acquire);
        }
    }

    void publish(Slot& s, int state)
    {
        s.state.store(state, std::memory_order_release);
        s.state.notify_all();
    }

    // A free slot for the chunk of this sequence number, cleared; nullptr when stopping.
    Chunk* freeChunk(qint64 sequence)
    {
        Slot& s = slot(sequence);
        if (waitFor(s, {Free}) != Free || stopping)
            return nullptr;
        Chunk& c = s.chunk;
        c.first = c.last = false;
        c.status = Chunk::Status::Ok;
        c.modified = {};
        c.blocks.clear();
        c.contentSha.clear();
        return &c;
    }

    void handOver(qint64 sequence)
    {
        publish(slot(sequence), Filled);
        filled.store(sequence + 1, std::memory_order_release);
        wake();
    }

    // Fills the chunk from the file and answers the bytes read; fewer than a whole chunk
    // means the end of the file (or a failed read, in its status).
    static qint64 readInto(QFile& in, Chunk& c)
    {
        constexpr qint64 want = qint64(BlockSize) * ChunkBlocks;
        qint64 size = 0;
        while (size < want) {
            const qint64 got = in.read(c.source.data() + size, want - size);
            if (got < 0) {
                c.status = Chunk::Status::ReadFailed;
                return 0;
            }
            if (got == 0)
                break;
            size += got;
        }
        for (qint64 at = 0; at < size; at += BlockSize)
            c.blocks.push_back({nullptr, 0, int(std::min<qint64>(BlockSize, size - at)), false});
        return size;
    }

    void readFiles()
    {
        qint64 sequence = 0;
        Sha256 content;
        for (int f = 0; f < files.size() && !stopping; ++f) {
            QFile in(files[f]);
            const bool opened = in.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
            bool more = true;
            qint64 size = 0;
            for (bool first = true; more; first = false) {
                Chunk* c = freeChunk(sequence);
                if (!c)
                    return;
                c->file = f;
                c->first = first;
                if (!opened) {
                    c->status = QFileInfo::exists(files[f]) ? Chunk::Status::OpenFailed : Chunk::Status::Vanished;
                    more = false;
                } else {
                    if (first)
                        c->modified = in.fileTime(QFileDevice::FileModificationTime);
                    const qint64 got = readInto(in, *c);
                    content.add(c->source.constData(), got);
                    size += got;
                    more = got == qint64(BlockSize) * ChunkBlocks;
                }
                c->last = !more;
                if (c->last) {
                    c->contentSize = size;
                    c->contentSha = content.result();
                }
                const bool failed = c->status != Chunk::Status::Ok && c->status != Chunk::Status::Vanished;
                handOver(sequence++);
                if (failed) {
                    finish(sequence);
                    return;
                }
            }
        }
        finish(sequence);
    }

    // Marks the end of the chunks, in the slot the caller will look at next.
    void finish(qint64 sequence)
    {
        readerDone.store(true, std::memory_order_release);
        wake();
        Slot& s = slot(sequence);
        if (waitFor(s, {Free}) == Free)
            publish(s, End);
    }

    void pack()
    {
        Deflater deflater(level);
        for (;;) {
            const qint64 sequence = claimed.fetch_add(1);
            for (;;) {
                const unsigned seen = tick.load(std::memory_order_acquire);
                if (stopping)
                    return;
                if (filled.load(std::memory_order_acquire) > sequence)
                    break;
                if (readerDone.load(std::memory_order_acquire) && filled.load(std::memory_order_acquire) <= sequence)
                    return;
                tick.wait(seen, std::memory_order_acquire);
            }
            Slot& s = slot(sequence);
            Chunk& c = s.chunk;
            for (std::size_t i = 0; i < c.blocks.size(); ++i) {
                PackedBlock& block = c.blocks[i];
                const qsizetype offset = qsizetype(i) * BlockSize;
                block.compressed = false;
                block.data = c.source.constData() + offset;
                block.size = block.sourceSize;
                if (!deflater.pack(c.source.constData() + offset, block.sourceSize, c.packed.data() + offset, block))
                    c.status = Chunk::Status::PackFailed;
            }
            publish(s, Packed);
        }
    }

    void stop()
    {
        stopping.store(true);
        wake();
        for (Slot& s : ring)
            publish(s, Stopped);
        if (reader.joinable())
            reader.join();
        for (std::thread& worker : workers)
            worker.join();
        workers.clear();
    }
};

FilePacker::FilePacker(const QStringList& files, int workers, int level) : d(std::make_unique<Private>())
{
    d->files = files;
    d->level = level;
    if (workers < 1)
        workers = int(std::max(1u, std::thread::hardware_concurrency()));
    d->ring = std::vector<Private::Slot>(std::size_t(workers) * 4 + 2);
    for (Private::Slot& s : d->ring) {
        s.chunk.source.resize(qsizetype(BlockSize) * ChunkBlocks);
        s.chunk.packed.resize(qsizetype(BlockSize) * ChunkBlocks);
        s.chunk.blocks.reserve(ChunkBlocks);
    }
    for (int i = 0; i < workers; ++i)
        d->workers.emplace_back([this] { d->pack(); });
    d->reader = std::thread([this] { d->readFiles(); });
}

FilePacker::~FilePacker() { d->stop(); }

const Chunk* FilePacker::next()
{
    // The chunk handed out last is done with.
    if (d->held)
        d->publish(d->slot(d->taken - 1), Private::Free);
    d->held = false;
    if (d->takenLast)
        return nullptr;
    Private::Slot& s = d->slot(d->taken);
    const int state = d->waitFor(s, {Private::Packed, Private::End});
    if (state != Private::Packed)
        return nullptr;
    ++d->taken;
    d->held = true;
    const Chunk& c = s.chunk;
    if (c.status != Chunk::Status::Ok && c.status != Chunk::Status::Vanished)
        d->takenLast = true;
    return &c;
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
