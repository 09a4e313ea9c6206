#pragma once

#include "services/printing/discovery/dns_sd_browser.h"

namespace brevalo {

// DNS-SD through the Avahi daemon, reached with Avahi's client library over the system D-Bus
// (DBUS_SYSTEM_BUS_ADDRESS when set). A computer without a running daemon gives no search.
class AvahiDnsSdBrowser final : public DnsSdBrowser {
public:
    std::unique_ptr<DnsSdBrowse> start() const override;
};

} // namespace brevalo
