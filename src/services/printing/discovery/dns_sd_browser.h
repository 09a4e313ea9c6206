#pragma once

#include "services/printing/discovery/network_printer_info.h"

#include <chrono>
#include <memory>
#include <QCoroTask>
#include <QList>

namespace brevalo {

// One running search for printers announcing raw printing ("_pdl-datastream._tcp") over DNS-SD.
// It gathers announcements in the background from its start until it is destroyed.
class DnsSdBrowse {
public:
    virtual ~DnsSdBrowse() = default;

    // The printers resolved since the previous call, each with its IPv4 address, announced port and
    // announced name.
    virtual QList<NetworkPrinterInfo> takeArrived() = 0;
    // Completes once every printer known to the mDNS service has been resolved, or after `limit`.
    virtual QCoro::Task<> settled(std::chrono::milliseconds limit) = 0;
};

// The computer's mDNS service.
class DnsSdBrowser {
public:
    virtual ~DnsSdBrowser() = default;

    // A new search, or nothing when the computer has no mDNS service to ask.
    virtual std::unique_ptr<DnsSdBrowse> start() const = 0;
};

// The mDNS service of the computer this build runs on (Avahi's on Linux).
std::shared_ptr<const DnsSdBrowser> systemDnsSdBrowser();

} // namespace brevalo
