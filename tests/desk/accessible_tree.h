#pragma once

// A program's controls as the desktop's accessibility service (AT-SPI) publishes them: role, name,
// whether they are showing or active and where they are on the screen. Qt publishes its widgets
// there when QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 and an accessibility bus runs beside the session bus.

#include <optional>
#include <QDBusConnection>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>

namespace brevalo {

struct AccessibleNode {
    QString role;
    QString name;
    bool showing = false;
    // For a window: it has the keyboard.
    bool active = false;
    // In screen coordinates.
    QRect extents;
    QList<AccessibleNode> children;

    // Every node below this one, depth first, that has this role and is showing.
    QList<AccessibleNode> showingDescendants(const QString& withRole) const;
};

// The accessibility bus of the current session, started for the life of this object.
class AccessibilityBus {
public:
    AccessibilityBus();
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // False, with the reason in `error`, when the bus could not be started or reached.
    bool connect(QString& error);

    // The tree of the application published under this name, or none when no such one is there.
    std::optional<AccessibleNode> application(const QString& name) const;

private:
    QProcess m_launcher;
    std::optional<QDBusConnection> m_bus;
};

} // namespace brevalo
