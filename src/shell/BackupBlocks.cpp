#include "BackupBlocks.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <mutex>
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
    // A slot is Filled by the reader, packed by a worker and then hashed, in file order, by
    // whichever worker holds its file's hash; only then is it Packed for the caller.
    enum State : int { Free, Filled, Packed, End, Stopped };
    struct Slot {
        Chunk chunk;
        qint64 bytes = 0;
        std::atomic<int> state{Free};
        std::atomic<bool> awaitingHash{false};
    };
    // The content hash of one file. Its chunks are packed in any order, so they are hashed by
    // whoever holds the baton, each once the one before it is done.
    struct FileHash {
        std::mutex baton;
        Sha256 sha;
        qint64 size = 0;
        std::atomic<qint64> next{-1}; // the sequence number of the next chunk to hash
        std::atomic<bool> done{false};
    };

    QStringList files;
    int level = 1;
    // Chunks in flight: enough to keep every worker busy while the caller writes.
    std::vector<Slot> ring;
    std::vector<std::unique_ptr<FileHash>> hashes;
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
        c.contentSize = 0;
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
        for (int f = 0; f < files.size() && !stopping; ++f) {
            QFile in(files[f]);
            const bool opened = in.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
            // Made here, handed to the workers with the file's first chunk.
            hashes[f] = std::make_unique<FileHash>();
            hashes[f]->next.store(sequence);
            bool more = true;
            for (bool first = true; more; first = false) {
                Chunk* c = freeChunk(sequence);
                if (!c)
                    return;
                c->file = f;
                c->first = first;
                qint64 got = 0;
                if (!opened) {
                    c->status = QFileInfo::exists(files[f]) ? Chunk::Status::OpenFailed : Chunk::Status::Vanished;
                } else {
                    if (first)
                        c->modified = in.fileTime(QFileDevice::FileModificationTime);
                    got = readInto(in, *c);
                }
                more = opened && got == qint64(BlockSize) * ChunkBlocks;
                c->last = !more;
                slot(sequence).bytes = got;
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
            s.awaitingHash.store(true);
            hashInOrder(*hashes[std::size_t(c.file)]);
        }
    }

    // Hashes the file's chunks that are packed and next in line. A chunk packed while another
    // worker holds the baton is picked up by that worker, which looks again after letting go.
    void hashInOrder(FileHash& h)
    {
        while (!h.done && slot(h.next).awaitingHash && h.baton.try_lock()) {
            while (!h.done) {
                Slot& s = slot(h.next);
                if (!s.awaitingHash)
                    break;
                s.awaitingHash.store(false);
                Chunk& c = s.chunk;
                h.sha.add(c.source.constData(), s.bytes);
                h.size += s.bytes;
                if (c.last) {
                    c.contentSize = h.size;
                    c.contentSha = h.sha.result();
                    h.done = true;
                }
                ++h.next;
                publish(s, Packed);
            }
            h.baton.unlock();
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
    d->hashes.resize(std::size_t(files.size()));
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

struct FileSink::Private {
    static constexpr std::size_t MaxQueued = 4;
    static constexpr qint64 WritebackStep = 8 << 20;

    QFile& file;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QByteArray> queue;
    bool finishing = false;
    std::atomic<bool> ok{true};
    Sha256 sha;
    qint64 written = 0;
    qint64 writtenBack = 0;
    QByteArray result;
    std::thread thread;

    explicit Private(QFile& f) : file(f) {}

    void writeOut(const QByteArray& bytes)
    {
        if (ok && file.write(bytes) != bytes.size())
            ok = false;
        sha.add(bytes);
        written += bytes.size();
        if (ok && written - writtenBack >= WritebackStep) {
            ::sync_file_range(file.handle(), writtenBack, written - writtenBack, SYNC_FILE_RANGE_WRITE);
            writtenBack = written;
        }
    }

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return finishing || !queue.empty(); });
            if (queue.empty())
                return;
            const QByteArray bytes = std::move(queue.front());
            queue.pop_front();
            changed.notify_all();
            lock.unlock();
            writeOut(bytes);
            lock.lock();
        }
    }
};

FileSink::FileSink(QFile& file) : d(std::make_unique<Private>(file))
{
    d->thread = std::thread([this] { d->run(); });
}

FileSink::~FileSink()
{
    QByteArray unused;
    finish(unused);
}

bool FileSink::write(QByteArray bytes)
{
    std::unique_lock lock(d->mutex);
    d->changed.wait(lock, [&] { return d->queue.size() < Private::MaxQueued; });
    d->queue.push_back(std::move(bytes));
    d->changed.notify_all();
    return d->ok;
}

bool FileSink::finish(QByteArray& sha)
{
    if (d->thread.joinable()) {
        {
            std::lock_guard lock(d->mutex);
            d->finishing = true;
        }
        d->changed.notify_all();
        d->thread.join();
        d->result = d->sha.result();
    }
    sha = d->result;
    return d->ok;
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
