// Whatever a printer sends back to a status query, through the ESC/POS and the Star status readers
// and the description the screens show.

#include "fuzz_check.h"
#include "services/printing/encoders.h"
#include "services/printing/printer_status.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <QString>
#include <span>

using namespace brevalo;
using brevalo::fuzz::require;

namespace {

void readWith(const TicketEncoder& encoder, std::span<const std::uint8_t> reply) {
    const std::optional<PrinterStatus> status = encoder.parseStatus(reply);
    require(status.has_value() == !reply.empty(), "only an empty reply gives no status");
    if (status)
        require(!status->description().isEmpty(), "every status has a description");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    brevalo::fuzz::quietQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> reply(data, size);
    readWith(EscPosEncoder(), reply);
    readWith(StarGraphicEncoder(), reply);
    return 0;
}
