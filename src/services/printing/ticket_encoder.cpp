#include "services/printing/ticket_encoder.h"

#include <stdexcept>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brevalo {
namespace {

// (R × 299 + G × 587 + B × 114) div 1000 < threshold holds exactly when the weighted sum is under
// threshold × 1000, so the division is never made.
constexpr std::uint32_t kBlackBelow = static_cast<std::uint32_t>(TicketEncoder::threshold) * 1000u;

inline std::uint32_t isBlack(const std::uint8_t* pixel) {
    const std::uint32_t weighted = pixel[0] * 299u + pixel[1] * 587u + pixel[2] * 114u;
    return weighted < kBlackBelow ? 1u : 0u;
}

#if defined(__SSE2__)
// Bit i of a movemask (the ith dot from the left) moved to bit 7 − i, the printers' order.
struct ReversedBits {
    std::uint8_t of[256] = {};
    constexpr ReversedBits() {
        for (unsigned value = 0; value < 256; ++value) {
            for (unsigned bit = 0; bit < 8; ++bit) {
                if ((value & (1u << bit)) != 0u)
                    of[value] |= static_cast<std::uint8_t>(128u >> bit);
            }
        }
    }
};
constexpr ReversedBits kReversedBits;

// Packs the dots in whole groups of 16, four pixels per SSE2 register, and returns how many dots it
// packed; the scalar loop is about four times slower and a long ticket has over a million dots.
std::size_t packSixteenDotGroups(const std::uint8_t* pixel, std::size_t dots, std::uint8_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights = _mm_setr_epi16(299, 587, 114, 0, 299, 587, 114, 0);
    const __m128i limit = _mm_set1_epi32(static_cast<int>(kBlackBelow));
    const std::size_t groups = dots / 16;
    for (std::size_t group = 0; group < groups; ++group, pixel += 64) {
        __m128i black[4];
        for (int quarter = 0; quarter < 4; ++quarter) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel + 16 * quarter));
            // R×299 + G×587 and B×114 + A×0 for two pixels each.
            const __m128i first = _mm_madd_epi16(_mm_unpacklo_epi8(four, zero), weights);
            const __m128i second = _mm_madd_epi16(_mm_unpackhi_epi8(four, zero), weights);
            const __m128 a = _mm_castsi128_ps(first);
            const __m128 b = _mm_castsi128_ps(second);
            const __m128i redGreen = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
            const __m128i blueAlpha = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
            black[quarter] = _mm_cmpgt_epi32(limit, _mm_add_epi32(redGreen, blueAlpha));
        }
        const __m128i masks =
            _mm_packs_epi16(_mm_packs_epi32(black[0], black[1]), _mm_packs_epi32(black[2], black[3]));
        const auto bits = static_cast<unsigned>(_mm_movemask_epi8(masks));
        out[2 * group] |= kReversedBits.of[bits & 255u];
        out[2 * group + 1] |= kReversedBits.of[bits >> 8];
    }
    return groups * 16;
}
#else
std::size_t packSixteenDotGroups(const std::uint8_t*, std::size_t, std::uint8_t*) {
    return 0;
}
#endif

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

    std::uint8_t* out = output.data() + offset;
    const std::size_t packedDots = packSixteenDotGroups(pixels.data() + first, dots, out);
    const std::uint8_t* pixel = pixels.data() + first + packedDots * 4;
    // Then whole bytes without a branch per dot, then the last dots of a width not a multiple of 8.
    const std::size_t wholeBytes = dots / 8;
    for (std::size_t byte = packedDots / 8; byte < wholeBytes; ++byte) {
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
