// Memory of a data set's result store: pieces handed out one by one and freed all together
// when the arena goes. A small result takes ordinary heap blocks; once a result has grown
// large, pieces come from 2 MiB slabs advised as transparent huge pages, so that filling
// it costs one page fault per 2 MiB instead of one per 4 KiB. The store asks for few
// distinct sizes (blocks of cells, chunks of text); a size that would leave much of a slab
// unused stays on the heap.
#pragma once

#include <cstddef>
#include <vector>

namespace db::detail {

class Arena {
public:
    static constexpr std::size_t SlabBytes = std::size_t(2) << 20;
    // Bytes handed out before the arena switches to slabs.
    static constexpr std::size_t LargeFrom = std::size_t(4) << 20;

    Arena() = default;
    ~Arena();
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // A piece of the given size, aligned to 16 bytes; zero-filled when asked. Raises
    // std::bad_alloc when the system has no memory left.
    char* allocate(std::size_t bytes, bool zeroed);

private:
    struct Block {
        char* data;
        std::size_t size; // mapped bytes; 0 for a heap block
    };
    char* fromHeap(std::size_t bytes, bool zeroed);
    char* fromSlab(std::size_t bytes);

    std::vector<Block> blocks_;
    std::size_t handedOut_ = 0;
    // Pieces of one size are cut from slabs of their own, so a slab wastes less than a piece.
    struct Cutter {
        std::size_t piece;
        char* slab;
        std::size_t used; // bytes of the slab handed out
    };
    std::vector<Cutter> cutters_;
};

} // namespace db::detail
