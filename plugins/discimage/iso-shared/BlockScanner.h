// Reads an image front to back in 16-byte blocks through a large buffer, for
// the marker searches that look at every block of a disc. Past the end of the
// image there is no block: every search ends there.
#pragma once

#include "InputFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo::disc {

constexpr std::size_t kBlockSize = 16;

class BlockScanner {
public:
    explicit BlockScanner(InputFile& image) : m_image(image) {}

    // The 16 bytes at offset, or nullptr when they do not all lie in the image.
    const unsigned char* At(std::uint64_t offset);
    [[nodiscard]] bool Equals(std::uint64_t offset, const unsigned char (&block)[kBlockSize]);

    // The first offset, a multiple of 16 from `from` on, whose block equals `block`.
    [[nodiscard]] bool Find(std::uint64_t from, const unsigned char (&block)[kBlockSize], std::uint64_t& found);

private:
    InputFile& m_image;
    std::vector<unsigned char> m_window;
    std::uint64_t m_windowOffset = 0;
};

} // namespace kelvo::disc
