// The result store's arena: pieces of mixed sizes, small and large, stay apart, aligned
// and (when asked) zero-filled, across the switch from heap blocks to huge-page slabs.
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "platform/db/Arena.h"

namespace {

TEST(ArenaTest, PiecesStayApartAlignedAndZeroed)
{
    db::detail::Arena arena;
    // Sizes that fill slabs, one that would not (819200, kept on the heap), and two above a slab
    // (one in a mapping of its own, one on the heap).
    const std::size_t sizes[] = {1, 40960, 327680, 1 << 20, 17, (4 << 20) - 4096, 1000, 819200, 3 << 20};
    struct Piece {
        unsigned char* data;
        std::size_t size;
    };
    std::vector<Piece> pieces;
    std::size_t total = 0;
    for (int n = 0; total < 6 * db::detail::Arena::LargeFrom; ++n) {
        const std::size_t size = sizes[std::size_t(n) % std::size(sizes)];
        const bool zeroed = n % 2 == 0;
        auto* data = reinterpret_cast<unsigned char*>(arena.allocate(size, zeroed));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(data) % 16, 0u) << "piece " << n;
        for (std::size_t i = 0; zeroed && i < size; i += 97)
            ASSERT_EQ(data[i], 0) << "piece " << n;
        std::memset(data, n % 251 + 1, size);
        pieces.push_back({data, size});
        total += size;
    }
    for (std::size_t n = 0; n < pieces.size(); ++n)
        for (std::size_t i = 0; i < pieces[n].size; i += 61)
            ASSERT_EQ(pieces[n].data[i], n % 251 + 1) << "piece " << n << " byte " << i;
}

} // namespace
