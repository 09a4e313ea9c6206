/*
 * Passes a printer opener's result back only while the screen that asked for it still exists.
 */
#include "screens/printer_setup.h"

#include <QPointer>
#include <QWidget>

namespace brevalo {

QCoro::Task<std::optional<PrinterConfig>> changePrinter(PrinterSetup setup, QWidget* screen,
                                                        std::optional<PrinterConfig> current) {
    if (!setup)
        co_return std::nullopt;
    // Watches the screen across the wait; it reads null once that widget is deleted.
    const QPointer<QWidget> self(screen);
    const std::optional<PrinterConfig> saved = co_await setup(screen, std::move(current));
    if (!self)
        co_return std::nullopt;
    co_return saved;
}

} // namespace brevalo
