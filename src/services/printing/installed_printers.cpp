/*
 * Lists the printers installed on this computer for the printer wizard, and turns failures of that
 * layer into messages. list takes the platform's printers (the Windows list as returned, or the
 * CUPS list passed through rankedPrinters) and turns each into a Qt entry with its subtitle. Any
 * InstalledPrinterFailure goes through errorFor, which logs it and picks the message for its kind.
 */
#include "services/printing/installed_printers.h"

#include "l10n/language.h"
#include "services/printing/printing_log.h"
#include "services/printing/windows/installed_printer.h"

#ifdef Q_OS_WIN
#include "services/printing/windows/windows_printing.h"
#else
#include "services/printing/cups/cups_printing.h"
#endif

namespace brevalo {
namespace {

std::vector<InstalledPrinter> systemPrinters() {
#ifdef Q_OS_WIN
    return win::listPrinters();
#else
    return rankedPrinters(cups::listPrinters());
#endif
}

} // namespace

QList<InstalledPrinterEntry> InstalledPrinters::list() {
    std::vector<InstalledPrinter> printers;
    try {
        printers = systemPrinters();
    } catch (const InstalledPrinterFailure& failure) {
        // The failure is rethrown as the worded DeskError built by errorFor, so a caller never
        // sees the raw layer failure.
        throw errorFor(failure);
    }
    // Fetched once before the loop: the default marker in the current language, passed to each
    // printer's subtitle.
    const std::string defaultText = Language::texts().winParDefaut().toStdString();
    QList<InstalledPrinterEntry> entries;
    for (const InstalledPrinter& printer : printers) {
        entries.append({QString::fromStdString(printer.name), QString::fromStdString(printer.driverName),
                        QString::fromStdString(printer.portName), printer.isDefault,
                        printer.looksLikeReceiptPrinter(), QString::fromStdString(printer.subtitle(defaultText))});
    }
    return entries;
}

DeskError InstalledPrinters::errorFor(const InstalledPrinterFailure& failure) {
    const QString name = QString::fromStdString(failure.printerName());
    // An empty printer name means the failure concerns the listing itself, so the log says "list"
    // instead.
    qCWarning(lcPrinting).noquote() << "Installed printer" << (name.isEmpty() ? QStringLiteral("list") : name)
                                    << "failed:" << failure.what();
    const TextCatalog& texts = Language::texts();
    switch (failure.kind()) {
    case InstalledPrinterFailure::Kind::notFound:
        return DeskError(texts.winIntrouvable(name));
    case InstalledPrinterFailure::Kind::rawRefused:
        return DeskError(texts.winRefuseRaw(name));
    case InstalledPrinterFailure::Kind::sendFailed:
        return DeskError(texts.winEnvoiSpouleurEchoue(name));
    case InstalledPrinterFailure::Kind::driverRefused:
        return DeskError(texts.winPiloteRefuse(name));
    // cannotList, and any kind the switch does not name, gets the generic cannot-list message,
    // which names no printer.
    case InstalledPrinterFailure::Kind::cannotList:
        break;
    }
    return DeskError(texts.winListeImpossible());
}

} // namespace brevalo
