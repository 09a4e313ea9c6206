#pragma once

#include "services/desk_presence.h"

namespace brevalo {

// The desks' announcements through the Avahi daemon, reached with Avahi's client library over the
// system D-Bus (DBUS_SYSTEM_BUS_ADDRESS when set). None when no daemon runs.
std::unique_ptr<DeskPresence> avahiDeskPresence();

} // namespace brevalo
