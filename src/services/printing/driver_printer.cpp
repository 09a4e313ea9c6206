/*
 * Chooses the platform's driver printer at build time; the function-local static builds it once,
 * on first call, and every caller shares that instance.
 */
#include "services/printing/driver_printer.h"

#ifdef Q_OS_WIN
#include "services/printing/windows/windows_gdi_printer.h"
#else
#include "services/printing/cups/cups_driver_printer.h"
#endif

namespace brevalo {

std::shared_ptr<const DriverPrinter> DriverPrinter::platformDefault() {
#ifdef Q_OS_WIN
    static const auto instance = std::make_shared<const WindowsGdiPrinter>();
#else
    static const auto instance = std::make_shared<const CupsDriverPrinter>();
#endif
    return instance;
}

} // namespace brevalo
