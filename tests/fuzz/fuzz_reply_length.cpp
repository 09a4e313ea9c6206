// The rule that tells a network status query how many reply bytes to wait for, with any expected
// length and whatever bytes arrive, followed as the query follows it: one arrival at a time.
// Input: the expected length (two bytes, little-endian, signed), then the reply bytes.

#include "fuzz_check.h"
#include "services/printing/transports/tcp_transport.h"

#include <cstddef>
#include <cstdint>
#include <QByteArray>

using namespace brevalo;
using brevalo::fuzz::require;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    brevalo::fuzz::quietQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const auto expected = static_cast<qsizetype>(static_cast<std::int16_t>(data[0] | (data[1] << 8)));
    const QByteArray reply =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

    for (qsizetype arrived = 0; arrived <= reply.size(); ++arrived) {
        const QByteArray received = reply.first(arrived);
        const qsizetype needed = TcpTransport::neededReplyLength(expected, received);
        require(needed >= 1, "a query waits for at least one byte");
        if (expected >= 1) {
            require(needed == expected, "a known reply length is waited for as it is");
        } else if (!received.isEmpty()) {
            // The Star header announces at most 15 bytes, and a reply is never taken below 7.
            require(needed >= 7 && needed <= 15, "an announced reply length lies between 7 and 15");
            require(needed == TcpTransport::neededReplyLength(expected, reply.first(1)),
                    "the announced length depends on the header byte only");
        }
        if (received.size() >= needed)
            break;
    }
    return 0;
}
