#pragma once

// Kept free of Qt and of Windows headers: built into the desk and into the mingw-w64 Windows layer.

#include "services/printing/rendered_ticket.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace brevalo {

// A rendered ticket as a one-bit, top-down device-independent bitmap: packed rows padded to whole
// 32-bit words, and the 48-byte BITMAPINFO (header and a white/black colour table) that describes
// the band about to be drawn.
class MonochromeDib {
public:
    static constexpr std::size_t kInfoSize = 48;
    // 8000 dots per metre: about 203 dots per inch, a receipt printer's resolution.
    static constexpr std::int32_t kDotsPerMetre = 8000;

    explicit MonochromeDib(const RenderedTicket& ticket);

    // Bytes per bitmap row: the packed dots rounded up to whole 32-bit words.
    static constexpr int stride(int width) { return (width + 31) / 32 * 4; }

    int width() const { return m_width; }
    int height() const { return m_height; }
    int stride() const { return stride(m_width); }
    // The rows from `firstRow` on, top row first; bit 1 is black.
    const std::uint8_t* rowsFrom(int firstRow) const;
    const std::vector<std::uint8_t>& bits() const { return m_bits; }

    // Makes the header describe `rows` rows (top-down) for the next band drawn.
    void describeRows(int rows);
    const std::array<std::uint8_t, kInfoSize>& info() const { return m_info; }

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_bits;
    std::array<std::uint8_t, kInfoSize> m_info{};
};

} // namespace brevalo
