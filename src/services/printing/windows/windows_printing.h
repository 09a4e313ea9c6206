#pragma once

// Printing to the printers installed in Windows: Qt-free, built with mingw-w64 (see win_api.h).
// Every failure is an InstalledPrinterFailure; every handle, device context and scratch block is
// given back before a call returns, also when it fails.

#include "services/printing/rendered_ticket.h"
#include "services/printing/windows/installed_printer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace brevalo::win {

class PrinterHandle;

// One RAW document on a spooler printer: the printer's own command bytes, handed over untouched.
class RawDocument {
public:
    explicit RawDocument(std::string printerName);
    ~RawDocument();
    RawDocument(const RawDocument&) = delete;
    RawDocument& operator=(const RawDocument&) = delete;

    // Opens the printer and starts a RAW document and its page; fails with notFound, or with
    // rawRefused (the handle closed again) when the driver will not take RAW data.
    void open();
    // One WritePrinter call for all the bytes; anything less than all of them written fails with
    // sendFailed. Throws std::logic_error when the document is not open.
    void write(std::span<const std::uint8_t> bytes);
    // Ends the page and document, closes the handle; does nothing when already closed.
    void close();
    bool isOpen() const;

private:
    std::string m_printerName;
    std::unique_ptr<PrinterHandle> m_handle;
    bool m_docStarted = false;
};

// Draws the ticket, one bit per dot, across the printable width of the printer's device context,
// cut into as many pages as its printable height needs; gives the number of pages printed.
// notFound when there is no such printer, driverRefused when its driver will not start the document.
int printThroughDriver(const std::string& printerName, const RenderedTicket& ticket);

// Succeeds when a device context of the printer can be made; prints nothing.
void checkPrinter(const std::string& printerName);

// The local and connected printers, ranked (see rankedPrinters), the default one marked; cannotList
// when the spooler will not give its list.
std::vector<InstalledPrinter> listPrinters();

// The user's default printer, if there is one.
std::optional<std::string> defaultPrinterName();

} // namespace brevalo::win
