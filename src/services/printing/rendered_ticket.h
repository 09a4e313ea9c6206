#pragma once

// Kept free of Qt: the Windows printing layer, built apart with mingw-w64, reads the same image.

#include <cstdint>
#include <vector>

namespace brevalo {

// A ticket drawn at the printer's resolution, one pixel per printer dot.
struct RenderedTicket {
    // Red, green, blue, alpha for each pixel; rows from top to bottom, width × 4 bytes each, back to back.
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
};

} // namespace brevalo
