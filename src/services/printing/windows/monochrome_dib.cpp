/*
 * Turns a rendered RGBA ticket into packed one-bit rows plus the 48-byte BITMAPINFO that describes
 * them. The constructor packs each row through TicketEncoder::packRow at row × stride, then writes
 * the fixed header fields and colour table. Before each band is drawn, describeRows rewrites only
 * the height and image size, and rowsFrom gives the start of the band.
 */
#include "services/printing/windows/monochrome_dib.h"

#include "services/printing/ticket_encoder.h"

#include <span>

namespace brevalo {
namespace {

// Writes the low `bytes` bytes of `value`, least significant first; offset + bytes must stay
// within kInfoSize.
void putLittleEndian(std::array<std::uint8_t, MonochromeDib::kInfoSize>& info, std::size_t offset,
                     std::uint32_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i)
        info[offset + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFFu);
}

} // namespace

MonochromeDib::MonochromeDib(const RenderedTicket& ticket)
    : m_width(ticket.width), m_height(ticket.height),
      m_bits(static_cast<std::size_t>(stride(ticket.width)) * static_cast<std::size_t>(ticket.height), 0) {
    const auto rowBytes = static_cast<std::size_t>(stride());
    for (int row = 0; row < m_height; ++row)
        TicketEncoder::packRow(ticket.rgba, m_width, row, m_bits, static_cast<std::size_t>(row) * rowBytes);

    // BITMAPINFOHEADER, little-endian.
    putLittleEndian(m_info, 0, 40, 4);                                     // biSize
    putLittleEndian(m_info, 4, static_cast<std::uint32_t>(m_width), 4);    // biWidth
    putLittleEndian(m_info, 12, 1, 2);                                     // biPlanes
    putLittleEndian(m_info, 14, 1, 2);                                     // biBitCount
    putLittleEndian(m_info, 16, 0, 4);                                     // biCompression: BI_RGB
    putLittleEndian(m_info, 24, static_cast<std::uint32_t>(kDotsPerMetre), 4); // biXPelsPerMeter
    putLittleEndian(m_info, 28, static_cast<std::uint32_t>(kDotsPerMetre), 4); // biYPelsPerMeter
    putLittleEndian(m_info, 32, 2, 4);                                     // biClrUsed
    putLittleEndian(m_info, 36, 2, 4);                                     // biClrImportant
    // Colour 0 white, colour 1 black (blue, green, red, reserved): packed bit 1 prints black.
    putLittleEndian(m_info, 40, 0x00FFFFFFu, 4);
    putLittleEndian(m_info, 44, 0, 4);
    // At first the header describes the whole image.
    describeRows(m_height);
}

const std::uint8_t* MonochromeDib::rowsFrom(int firstRow) const {
    // firstRow is not checked; it must lie between 0 and height.
    return m_bits.data() + static_cast<std::size_t>(firstRow) * static_cast<std::size_t>(stride());
}

void MonochromeDib::describeRows(int rows) {
    // A negative height makes the rows run top-down.
    putLittleEndian(m_info, 8, static_cast<std::uint32_t>(-rows), 4);                   // biHeight
    // The image size is rows × stride, for example 100 rows × 72 bytes = 7200.
    putLittleEndian(m_info, 20, static_cast<std::uint32_t>(rows * stride()), 4);        // biSizeImage
}

} // namespace brevalo
