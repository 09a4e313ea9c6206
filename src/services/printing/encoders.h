#pragma once

// Kept free of Qt, like the ticket encoder they derive from; jobs are plain byte vectors.

#include "services/printing/ticket_encoder.h"

namespace brevalo {

// Epson ESC/POS and compatibles: the image goes in raster bands (GS v 0), then a feed and a partial cut.
class EscPosEncoder final : public TicketEncoder {
public:
    // Largest number of image rows sent in one raster command.
    static constexpr int bandRows = 256;

    std::vector<std::uint8_t> encode(const RenderedTicket& ticket) const override;
    // Reads the three one-byte replies to DLE EOT 1, 2 and 4, in that order.
    std::optional<PrinterStatus> parseStatus(std::span<const std::uint8_t> reply) const override;
};

// Star graphic mode (TSP100, TSP143 and compatibles): one raster line command per image row.
class StarGraphicEncoder final : public TicketEncoder {
public:
    std::vector<std::uint8_t> encode(const RenderedTicket& ticket) const override;
    // Reads the reply to ESC ACK SOH (automatic status): header, then status bytes.
    std::optional<PrinterStatus> parseStatus(std::span<const std::uint8_t> reply) const override;
};

} // namespace brevalo
