#pragma once

#include "l10n/desk_error.h"

#include <chrono>
#include <optional>
#include <QByteArray>
#include <QCoroTask>

namespace brevalo {

// The printer did not answer at its address, or another device answered there instead: nothing
// of the job was sent. The printer may have moved to another address.
class UnreachablePrinter : public DeskError {
public:
    using DeskError::DeskError;
};

// Moves the bytes of one print job to a printer and, where the link allows it, reads a short
// status reply back. Serves one job: made closed, opened, used, closed. Every failure is an
// exception whose message is ready to show.
class PrinterTransport {
public:
    virtual ~PrinterTransport() = default;
    PrinterTransport(const PrinterTransport&) = delete;
    PrinterTransport& operator=(const PrinterTransport&) = delete;

    // Establishes the link. A failed open leaves nothing to close; one that did not reach the printer
    // fails with UnreachablePrinter.
    virtual QCoro::Task<> open() = 0;
    // Sends all the bytes; completes once the link has taken them.
    virtual QCoro::Task<> write(QByteArray bytes) = 0;
    // Sends a request and collects the reply: at least `expectedLength` bytes (0 lets the reply
    // announce its own length), or whatever came when `timeout` ran out, or nothing.
    virtual QCoro::Task<std::optional<QByteArray>> query(QByteArray bytes, qsizetype expectedLength,
                                                         std::chrono::milliseconds timeout) = 0;
    // Releases the link, also when already closed. A platform link may report a failure to close,
    // which callers log and otherwise ignore: the link is given up either way.
    virtual QCoro::Task<> close() = 0;

    // Whether query can bring a printer status back over this link at all.
    virtual bool readsStatus() const = 0;

    // How long a status query may wait after a job of `bytes` bytes: a printer answers only once it
    // has taken in the job, and a slow link needs about a millisecond per ten bytes.
    virtual std::chrono::milliseconds deliveryTimeout(qsizetype bytes) const {
        return std::chrono::milliseconds(3000 + bytes / 10);
    }

protected:
    PrinterTransport() = default;
};

} // namespace brevalo
