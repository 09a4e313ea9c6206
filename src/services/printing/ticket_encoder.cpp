#include "services/printing/ticket_encoder.h"

#include <stdexcept>
#include <string>

namespace brevalo {
namespace {

// (R × 299 + G × 587 + B × 114) div 1000 < threshold holds exactly when the weighted sum is under
// threshold × 1000, so the division is never made.
constexpr std::uint32_t kBlackBelow = static_cast<std::uint32_t>(TicketEncoder::threshold) * 1000u;

inline std::uint32_t isBlack(const std::uint8_t* pixel) {
    const std::uint32_t weighted = pixel[0] * 299u + pixel[1] * 587u + pixel[2] * 114u;
    return weighted < kBlackBelow ? 1u : 0u;
}

} // namespace

void TicketEncoder::packRow(std::span<const std::uint8_t> pixels, int width, int row,
                            std::span<std::uint8_t> output, std::size_t offset) {
    if (width < 0 || row < 0)
        throw std::out_of_range("packRow: negative width " + std::to_string(width) + " or row " +
                                std::to_string(row));
    const auto dots = static_cast<std::size_t>(width);
    const std::size_t first = dots * static_cast<std::size_t>(row) * 4;
    const std::size_t packed = bytesPerRow(width);
    if (first + dots * 4 > pixels.size() || offset > output.size() || packed > output.size() - offset)
        throw std::out_of_range("packRow: row " + std::to_string(row) + " of width " + std::to_string(width) +
                                " does not fit " + std::to_string(pixels.size()) + " pixel bytes or " +
                                std::to_string(output.size()) + " output bytes at offset " +
                                std::to_string(offset));

    const std::uint8_t* pixel = pixels.data() + first;
    std::uint8_t* out = output.data() + offset;
    // Whole bytes first, without a branch per dot, so that the compiler can vectorise the loop.
    const std::size_t wholeBytes = dots / 8;
    for (std::size_t byte = 0; byte < wholeBytes; ++byte) {
        std::uint32_t bits = 0;
        for (int dot = 0; dot < 8; ++dot, pixel += 4)
            bits = (bits << 1) | isBlack(pixel);
        out[byte] |= static_cast<std::uint8_t>(bits);
    }
    for (std::size_t dot = wholeBytes * 8; dot < dots; ++dot, pixel += 4) {
        if (isBlack(pixel) != 0u)
            out[dot / 8] |= static_cast<std::uint8_t>(128u >> (dot % 8));
    }
}

} // namespace brevalo
