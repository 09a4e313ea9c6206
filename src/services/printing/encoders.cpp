/*
 * Turns a rendered RGBA ticket into the byte job of two printer command sets and reads their
 * status replies. The ESC/POS encoder sends the image in bands, each behind a raster header giving
 * its row width in bytes and its row count, then feeds and cuts; the Star encoder enters raster
 * mode and sends one command per row before leaving it. Both refuse a malformed image through
 * checkImage before producing any byte, and both read status by testing masked bits of fixed reply
 * bytes with hasBits.
 */
#include "services/printing/encoders.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace brevalo {
namespace {

// ESC/POS
constexpr std::array<std::uint8_t, 2> kInitialise{27, 64};               // ESC @
constexpr std::array<std::uint8_t, 4> kRasterHeader{29, 118, 48, 0};     // GS v 0, mode 0 (normal size)
constexpr std::array<std::uint8_t, 3> kFeedThreeLines{27, 100, 3};       // ESC d 3
constexpr std::array<std::uint8_t, 4> kFeedAndPartialCut{29, 86, 66, 0}; // GS V 66 0

// Star graphic mode
constexpr std::array<std::uint8_t, 4> kEnterRaster{27, 42, 114, 65};                 // ESC * r A
constexpr std::array<std::uint8_t, 6> kContinuousPageLength{27, 42, 114, 80, 48, 0}; // ESC * r P 0 NUL
constexpr std::uint8_t kRasterLine = 98;                                             // b nL nH
constexpr std::array<std::uint8_t, 4> kLeaveRaster{27, 42, 114, 66};                 // ESC * r B

// ESC/POS status bits, one reply byte per DLE EOT query.
constexpr std::uint8_t kPrinterOffline = 8;      // DLE EOT 1, bit 3
constexpr std::uint8_t kCoverOpen = 4;           // DLE EOT 2, bit 2
constexpr std::uint8_t kStoppedForPaperEnd = 32; // DLE EOT 2, bit 5
constexpr std::uint8_t kRollNearEnd = 4 | 8;     // DLE EOT 4, bits 2 and 3
constexpr std::uint8_t kRollEnd = 32 | 64;       // DLE EOT 4, bits 5 and 6

// Star automatic status bits.
constexpr std::size_t kStarErrorByte = 2;
constexpr std::uint8_t kStarCoverOpen = 32; // bit 5
constexpr std::uint8_t kStarOffline = 8;    // bit 3
constexpr std::size_t kStarPaperByte = 5;
constexpr std::uint8_t kStarPaperEnd = 8;     // bit 3
constexpr std::uint8_t kStarPaperNearEnd = 4; // bit 2

template <std::size_t N>
void append(std::vector<std::uint8_t>& job, const std::array<std::uint8_t, N>& command) {
    job.insert(job.end(), command.begin(), command.end());
}

// Low byte first: 300 becomes 44 then 1, since 300 = 1 × 256 + 44.
void appendLittleEndian16(std::vector<std::uint8_t>& job, std::size_t value) {
    job.push_back(static_cast<std::uint8_t>(value % 256));
    job.push_back(static_cast<std::uint8_t>(value / 256));
}

bool hasBits(std::span<const std::uint8_t> reply, std::size_t index, std::uint8_t mask) {
    // A reply too short to reach `index` counts as the bits being clear, so a partial reply
    // reports those conditions absent.
    return index < reply.size() && (reply[index] & mask) != 0u;
}

// Refuses an image whose pixel buffer does not match its size before any byte is produced.
void checkImage(const RenderedTicket& ticket) {
    // Four bytes are needed per dot: a 576 × 100 ticket needs at least 230400; extra bytes are
    // accepted.
    if (ticket.width < 0 || ticket.height < 0 ||
        ticket.rgba.size() <
            static_cast<std::size_t>(ticket.width) * static_cast<std::size_t>(ticket.height) * 4)
        throw std::invalid_argument("Ticket image of " + std::to_string(ticket.width) + " × " +
                                    std::to_string(ticket.height) + " dots carries only " +
                                    std::to_string(ticket.rgba.size()) + " pixel bytes");
}

} // namespace

std::vector<std::uint8_t> EscPosEncoder::encode(const RenderedTicket& ticket) const {
    checkImage(ticket);
    const std::size_t rowBytes = bytesPerRow(ticket.width);
    const auto height = static_cast<std::size_t>(ticket.height);
    // Rounds up so a final partial band is kept: 50 rows in bands of 24 give 3 bands, of 24, 24
    // and 2 rows.
    const std::size_t bands = (height + bandRows - 1) / bandRows;

    std::vector<std::uint8_t> job;
    // The 4 extra bytes per band are the two little-endian sizes that follow each raster header.
    job.reserve(kInitialise.size() + bands * (kRasterHeader.size() + 4) + rowBytes * height +
                kFeedThreeLines.size() + kFeedAndPartialCut.size());
    append(job, kInitialise);
    for (std::size_t start = 0; start < height; start += bandRows) {
        // Only the last band can be shorter than bandRows.
        const std::size_t rows = std::min<std::size_t>(bandRows, height - start);
        append(job, kRasterHeader);
        appendLittleEndian16(job, rowBytes);
        appendLittleEndian16(job, rows);
        const std::size_t data = job.size();
        job.resize(data + rowBytes * rows); // zero-filled: packRow only sets black bits
        for (std::size_t row = 0; row < rows; ++row)
            packRow(ticket.rgba, ticket.width, static_cast<int>(start + row), job, data + rowBytes * row);
    }
    append(job, kFeedThreeLines);
    append(job, kFeedAndPartialCut);
    return job;
}

std::optional<PrinterStatus> EscPosEncoder::parseStatus(std::span<const std::uint8_t> reply) const {
    if (reply.empty())
        return std::nullopt;
    PrinterStatus status;
    status.offline = hasBits(reply, 0, kPrinterOffline);
    status.coverOpen = hasBits(reply, 1, kCoverOpen);
    // Paper counts as out when either the stop-for-paper-end bit of the second byte or any
    // roll-end bit of the third byte is set.
    status.paperOut = hasBits(reply, 1, kStoppedForPaperEnd) || hasBits(reply, 2, kRollEnd);
    // Either of the two near-end bits is enough, since hasBits tests the mask for any set bit.
    status.paperNearEnd = hasBits(reply, 2, kRollNearEnd);
    return status;
}

std::vector<std::uint8_t> StarGraphicEncoder::encode(const RenderedTicket& ticket) const {
    checkImage(ticket);
    const std::size_t rowBytes = bytesPerRow(ticket.width);
    const auto height = static_cast<std::size_t>(ticket.height);

    std::vector<std::uint8_t> job;
    // Each row costs three bytes of command and length plus its packed data.
    job.reserve(kEnterRaster.size() + kContinuousPageLength.size() + height * (3 + rowBytes) +
                kLeaveRaster.size());
    append(job, kEnterRaster);
    append(job, kContinuousPageLength);
    // Every row is sent, blank ones too: the printer feeds by the rows it receives.
    for (std::size_t row = 0; row < height; ++row) {
        job.push_back(kRasterLine);
        appendLittleEndian16(job, rowBytes);
        const std::size_t data = job.size();
        // Resized rather than reserved so packRow writes into zeroed bytes at `data`.
        job.resize(data + rowBytes);
        packRow(ticket.rgba, ticket.width, static_cast<int>(row), job, data);
    }
    append(job, kLeaveRaster);
    return job;
}

std::optional<PrinterStatus> StarGraphicEncoder::parseStatus(std::span<const std::uint8_t> reply) const {
    // An empty reply gives no status at all, unlike a short one, whose missing bytes read as clear
    // bits.
    if (reply.empty())
        return std::nullopt;
    PrinterStatus status;
    status.coverOpen = hasBits(reply, kStarErrorByte, kStarCoverOpen);
    status.offline = hasBits(reply, kStarErrorByte, kStarOffline);
    status.paperOut = hasBits(reply, kStarPaperByte, kStarPaperEnd);
    status.paperNearEnd = hasBits(reply, kStarPaperByte, kStarPaperNearEnd);
    return status;
}

} // namespace brevalo
