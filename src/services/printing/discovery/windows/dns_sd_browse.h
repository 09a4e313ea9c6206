#pragma once

// Kept free of Qt: the Windows layer (mingw-w64) builds it. Texts are UTF-8.

#include <chrono>
#include <string>
#include <vector>

namespace brevalo::windows {

// A printer announcing raw printing ("_pdl-datastream._tcp") over DNS-SD.
struct AnnouncedPrinter {
    // The announced service name ("Star TSP654 Terrace").
    std::string name;
    // IPv4 address text.
    std::string address;
    unsigned short port = 0;

    friend bool operator==(const AnnouncedPrinter&, const AnnouncedPrinter&) = default;
};

// Asks Windows' DNS-SD service (dnsapi.dll, Windows 10 and later) for the announcing printers for
// `duration`, each resolved to an IPv4 address and port, then stops every request. Blocks meanwhile.
// A Windows without the DNS-SD calls, or whose service refuses the search, gives an empty list.
std::vector<AnnouncedPrinter> browseAnnouncedPrinters(std::chrono::milliseconds duration);

} // namespace brevalo::windows
