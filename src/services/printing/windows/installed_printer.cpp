/*
 * Decides which installed printers look like receipt printers, ranks them and builds the line
 * shown under each name. looksLikeReceiptPrinter feeds rank, and rankedPrinters sorts a list by
 * that rank. subtitle works on its own from the same fields.
 */
#include "services/printing/windows/installed_printer.h"

#include <algorithm>
#include <regex>

namespace brevalo {

bool InstalledPrinter::looksLikeReceiptPrinter() const {
    static const std::regex receiptWords(R"(\btm-|receipt|\bpos\b|pos-?\d|star|tsp|thermal|ticket|\b(80|58) ?mm)",
                                         std::regex::ECMAScript | std::regex::icase);
    // Name and driver are joined with a space, so a pattern such as "\bpos\b" still finds a word
    // boundary where the two meet.
    return std::regex_search(name + ' ' + driverName, receiptWords);
}

int InstalledPrinter::rank() const {
    // Four ranks: receipt and default 0, receipt only 1, default only 2, neither 3.
    if (looksLikeReceiptPrinter())
        return isDefault ? 0 : 1;
    return isDefault ? 2 : 3;
}

std::string InstalledPrinter::subtitle(std::string_view defaultText) const {
    std::string joined;
    // When this is not the default printer, the default text becomes an empty view, so the
    // empty-part check below drops it with the other blanks.
    for (const std::string_view part : {isDefault ? defaultText : std::string_view(), std::string_view(driverName),
                                        std::string_view(portName)}) {
        if (part.empty())
            continue;
        if (!joined.empty())
            joined += " \u00B7 ";
        joined += part;
    }
    return joined;
}

std::vector<InstalledPrinter> rankedPrinters(std::vector<InstalledPrinter> printers) {
    // stable_sort keeps the incoming order among printers of equal rank.
    std::stable_sort(printers.begin(), printers.end(),
                     [](const InstalledPrinter& a, const InstalledPrinter& b) { return a.rank() < b.rank(); });
    return printers;
}

} // namespace brevalo
