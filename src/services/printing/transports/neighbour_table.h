#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

namespace brevalo {

// The Ethernet address behind an IPv4 address of the local link, as this computer's neighbour (ARP)
// table holds it: what tells one device from another that took its IP address. Only a host of a
// subnet the computer is on has one; a printer behind a router shows the router's, or none.
class NeighbourTable {
public:
    // The address as "00:11:62:0a:1b:2c" (lower case), or nothing when the table has no complete
    // entry for it or cannot be read (every system but Linux).
    static std::optional<QString> hardwareAddressOf(const QString& ipv4Address);

    // The same, read from the text of Linux's /proc/net/arp.
    static std::optional<QString> hardwareAddressIn(const QByteArray& table, const QString& ipv4Address);

private:
    NeighbourTable() = delete;
};

} // namespace brevalo
