// Heap blocks for small results, huge-page slabs (or a mapping of its own for a piece larger
// than a slab) for large ones. Mapped memory comes zero-filled from the system.
#include "Arena.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace db::detail {

namespace {

constexpr std::size_t Alignment = 16;

std::size_t roundUp(std::size_t bytes, std::size_t to) { return (bytes + to - 1) / to * to; }

// A mapping of the given size (a multiple of the slab size) that starts on a slab boundary,
// advised as huge pages: the system maps more and gives back the unaligned ends.
char* mapAligned(std::size_t bytes)
{
    const std::size_t over = bytes + Arena::SlabBytes;
    void* mapped = mmap(nullptr, over, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    char* start = static_cast<char*>(mapped);
    char* aligned = reinterpret_cast<char*>(roundUp(reinterpret_cast<std::uintptr_t>(start), Arena::SlabBytes));
    if (aligned > start)
        munmap(start, std::size_t(aligned - start));
    if (char* end = aligned + bytes; end < start + over)
        munmap(end, std::size_t(start + over - end));
    madvise(aligned, bytes, MADV_HUGEPAGE); // only advice: without huge pages it still works
    return aligned;
}

// Whether pieces of this size fill slabs well: a huge page is backed as a whole, so what a
// size leaves over in each slab (or in its own mapping) is memory taken for nothing.
bool slabsFit(std::size_t bytes)
{
    const std::size_t left = bytes > Arena::SlabBytes / 2 ? roundUp(bytes, Arena::SlabBytes) - bytes : Arena::SlabBytes % bytes;
    return left <= Arena::SlabBytes / 8;
}

} // namespace

Arena::~Arena()
{
    for (const Block& b : blocks_) {
        if (b.size)
            munmap(b.data, b.size);
        else
            std::free(b.data);
    }
}

char* Arena::allocate(std::size_t bytes, bool zeroed)
{
    bytes = roundUp(bytes ? bytes : 1, Alignment);
    blocks_.reserve(blocks_.size() + 1); // so that recording the block below cannot throw
    char* piece = handedOut_ >= LargeFrom && slabsFit(bytes) ? fromSlab(bytes) : fromHeap(bytes, zeroed);
    handedOut_ += bytes;
    return piece;
}

char* Arena::fromHeap(std::size_t bytes, bool zeroed)
{
    void* data = zeroed ? std::calloc(1, bytes) : std::malloc(bytes);
    if (!data)
        throw std::bad_alloc();
    blocks_.push_back({static_cast<char*>(data), 0});
    return static_cast<char*>(data);
}

// Slab memory is zero-filled and never reused, so every piece of it is zeroed already.
char* Arena::fromSlab(std::size_t bytes)
{
    if (bytes > SlabBytes / 2) {
        const std::size_t size = roundUp(bytes, SlabBytes);
        char* data = mapAligned(size);
        blocks_.push_back({data, size});
        return data;
    }
    auto cutter = std::find_if(cutters_.begin(), cutters_.end(), [&](const Cutter& c) { return c.piece == bytes; });
    if (cutter == cutters_.end())
        cutter = cutters_.insert(cutters_.end(), {bytes, nullptr, SlabBytes});
    if (cutter->used + bytes > SlabBytes) {
        cutter->slab = mapAligned(SlabBytes);
        blocks_.push_back({cutter->slab, SlabBytes});
        cutter->used = 0;
    }
    char* piece = cutter->slab + cutter->used;
    cutter->used += bytes;
    return piece;
}

} // namespace db::detail
