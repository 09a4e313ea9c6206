#pragma once

// The printers installed on this computer as the CUPS server knows them (the one CUPS_SERVER names,
// else the system's). Every call blocks on the server: run them off the user-interface thread. Every
// failure is an InstalledPrinterFailure.

#include "services/printing/windows/installed_printer.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace brevalo::cups {

// Document formats: the printer's own commands, passed through untouched; an image for the driver.
inline constexpr char kRawFormat[] = "application/vnd.cups-raw";
inline constexpr char kPngFormat[] = "image/png";

// How long a submitted job may take to be printed before it is given up (and cancelled, so that it
// cannot come out later as a duplicate of a ticket printed again).
inline constexpr std::chrono::seconds kJobCompletionWait{60};

// The server's queues in its own order, the user's default marked; driver = make and model, port =
// device URI. Not ranked.
std::vector<InstalledPrinter> listPrinters();

// Succeeds when the queue exists, is not stopped and accepts jobs.
void checkQueue(const std::string& queue);

// Submits one document of `format` ("application/vnd.cups-raw" passes the bytes through untouched)
// and follows the job until the server reports it printed. A job that ends aborted, cancelled, held
// or stopped, or is still unprinted after `completionWait`, is a failure.
void printDocument(const std::string& queue, const char* format, std::span<const std::uint8_t> document,
                   std::chrono::milliseconds completionWait = kJobCompletionWait);

} // namespace brevalo::cups
