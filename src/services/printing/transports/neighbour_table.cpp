#include "services/printing/transports/neighbour_table.h"

#include <QFile>
#include <QList>

namespace brevalo {
namespace {

// ATF_COM: the entry is resolved. An entry still being resolved, or whose resolution failed, shows
// a hardware address of zeros.
constexpr unsigned kCompleteFlag = 0x2;

} // namespace

std::optional<QString> NeighbourTable::hardwareAddressOf(const QString& ipv4Address) {
#ifdef Q_OS_LINUX
    QFile table(QStringLiteral("/proc/net/arp"));
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file of the kernel's: its size is unknown until read.
    return hardwareAddressIn(table.readAll(), ipv4Address);
#else
    Q_UNUSED(ipv4Address)
    return std::nullopt;
#endif
}

std::optional<QString> NeighbourTable::hardwareAddressIn(const QByteArray& table,
                                                         const QString& ipv4Address) {
    const QByteArray wanted = ipv4Address.toLatin1();
    const QList<QByteArray> lines = table.split('\n');
    // "IP address  HW type  Flags  HW address  Mask  Device", a heading line first.
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QList<QByteArray> fields = lines.at(index).simplified().split(' ');
        if (fields.size() < 6 || fields.at(0) != wanted)
            continue;
        bool readable = false;
        const unsigned flags = fields.at(2).toUInt(&readable, 16);
        if (!readable || !(flags & kCompleteFlag))
            continue;
        return QString::fromLatin1(fields.at(3)).toLower();
    }
    return std::nullopt;
}

} // namespace brevalo
