#pragma once

// Kept free of Qt: the Windows printing layer, built apart with mingw-w64, packs rows with packRow.

#include "services/printing/printer_status.h"
#include "services/printing/rendered_ticket.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace brevalo {

// Turns a rendered ticket into one print job of a printer command language, and reads that
// language's status reply.
class TicketEncoder {
public:
    // Luminance (0 to 255) under which a pixel prints black.
    static constexpr int threshold = 160;

    virtual ~TicketEncoder() = default;

    // The complete byte stream of one print job, always a raster image.
    virtual std::vector<std::uint8_t> encode(const RenderedTicket& ticket) const = 0;
    // The printer's state from its status reply; nothing when the reply is empty.
    virtual std::optional<PrinterStatus> parseStatus(std::span<const std::uint8_t> reply) const = 0;

    // Packs row `row` of an RGBA image `width` pixels wide into one bit per dot at output[offset…],
    // leftmost dot in the most significant bit, 1 for black. Bits of white dots are left as they are,
    // so the output bytes must be zero beforehand. Throws std::out_of_range when the row lies outside
    // the pixels or the packed row outside the output.
    static void packRow(std::span<const std::uint8_t> pixels, int width, int row,
                        std::span<std::uint8_t> output, std::size_t offset);

    // Bytes that one packed row of an image `width` dots wide takes.
    static constexpr std::size_t bytesPerRow(int width) { return (static_cast<std::size_t>(width) + 7) / 8; }

protected:
    TicketEncoder() = default;
    TicketEncoder(const TicketEncoder&) = default;
    TicketEncoder& operator=(const TicketEncoder&) = default;
};

} // namespace brevalo
