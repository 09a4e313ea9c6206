/*
 * Starts a private AT-SPI accessibility bus through its launcher, connects to it, and captures an
 * application's accessible objects as a tree of AccessibleNode values. connect must return true
 * before application is called, because application dereferences m_bus without checking it. nodeOf
 * builds the tree from blocking D-Bus calls: name, role, state bits, screen extents, then each
 * child in turn. showingDescendants then searches that captured tree without further bus traffic.
 * The destructor closes the connection and stops the launcher.
 */
#include "accessible_tree.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QThread>

namespace {

// An object reference on the bus, as AT-SPI passes them: (so).
struct ObjectReference {
    QString service;
    QDBusObjectPath path;
};

// Writes the reference as a D-Bus structure of a string and an object path, matching the (so)
// signature that GetChildren replies carry.
QDBusArgument& operator<<(QDBusArgument& argument, const ObjectReference& reference) {
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ObjectReference& reference) {
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(ObjectReference)

namespace brevalo {
namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kComponent = QStringLiteral("org.a11y.atspi.Component");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");
// AtspiStateType: the bits of "active" and "showing" in the state set.
constexpr int kStateActive = 1;
constexpr int kStateShowing = 25;
// AtspiCoordType: screen coordinates.
constexpr uint kScreenCoordinates = 0;

// Asks Accessible.GetChildren for the direct children; any error reply yields an empty list, so an
// object that fails the call appears as a leaf.
QList<ObjectReference> childrenOf(const QDBusConnection& bus, const ObjectReference& object) {
    QDBusMessage call = QDBusMessage::createMethodCall(object.service, object.path.path(), kAccessible,
                                                       QStringLiteral("GetChildren"));
    const QDBusReply<QList<ObjectReference>> reply = bus.call(call);
    return reply.isValid() ? reply.value() : QList<ObjectReference>{};
}

// Reads a property of the Accessible interface through the standard Properties.Get call and
// unwraps the variant; an error gives a null QVariant, whose toString is empty.
QVariant propertyOf(const QDBusConnection& bus, const ObjectReference& object, const QString& name) {
    QDBusMessage call = QDBusMessage::createMethodCall(object.service, object.path.path(),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << kAccessible << name;
    const QDBusReply<QDBusVariant> reply = bus.call(call);
    return reply.isValid() ? reply.value().variant() : QVariant();
}

// Fills each field independently, so a failed call leaves only that field at its default while the
// rest are still filled; recursion follows the reported children to their full depth.
AccessibleNode nodeOf(const QDBusConnection& bus, const ObjectReference& object) {
    AccessibleNode node;
    node.name = propertyOf(bus, object, QStringLiteral("Name")).toString();
    const QDBusReply<QString> role = bus.call(QDBusMessage::createMethodCall(
        object.service, object.path.path(), kAccessible, QStringLiteral("GetRoleName")));
    node.role = role.isValid() ? role.value() : QString();
    const QDBusReply<QList<uint>> state = bus.call(
        QDBusMessage::createMethodCall(object.service, object.path.path(), kAccessible, QStringLiteral("GetState")));
    // Only the first 32-bit word of the state set is read; for showing, the mask is 1u << 25,
    // which is 0x02000000.
    if (state.isValid() && !state.value().isEmpty()) {
        node.showing = state.value().constFirst() & (1u << kStateShowing);
        node.active = state.value().constFirst() & (1u << kStateActive);
    }
    QDBusMessage extents =
        QDBusMessage::createMethodCall(object.service, object.path.path(), kComponent, QStringLiteral("GetExtents"));
    extents << kScreenCoordinates;
    const QDBusMessage answer = bus.call(extents);
    // Objects without a Component interface answer with an error message, leaving extents at a
    // default QRect; a reply holds one structure of four ints read as x, y, width and height.
    if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty()) {
        const auto box = answer.arguments().constFirst().value<QDBusArgument>();
        int x = 0, y = 0, width = 0, height = 0;
        box.beginStructure();
        box >> x >> y >> width >> height;
        box.endStructure();
        node.extents = QRect(x, y, width, height);
    }
    for (const ObjectReference& child : childrenOf(bus, object))
        node.children.append(nodeOf(bus, child));
    return node;
}

} // namespace

// Searches depth first: a matching child is appended before its own matches, and the children of a
// node that is not showing are still searched. The node itself is never tested, only its
// descendants.
QList<AccessibleNode> AccessibleNode::showingDescendants(const QString& withRole) const {
    QList<AccessibleNode> found;
    for (const AccessibleNode& child : children) {
        if (child.role == withRole && child.showing)
            found.append(child);
        found.append(child.showingDescendants(withRole));
    }
    return found;
}

// Registers the (so) type and its list so that QDBusReply can demarshal GetChildren replies into
// QList<ObjectReference>.
AccessibilityBus::AccessibilityBus() {
    qDBusRegisterMetaType<ObjectReference>();
    qDBusRegisterMetaType<QList<ObjectReference>>();
}

// Disconnects by the connection name given in connect, then asks the launcher to terminate and
// kills it if it has not ended within 5 seconds.
AccessibilityBus::~AccessibilityBus() {
    if (m_bus)
        QDBusConnection::disconnectFromBus(m_bus->name());
    m_launcher.terminate();
    if (!m_launcher.waitForFinished(5000))
        m_launcher.kill();
    m_launcher.waitForFinished();
}

bool AccessibilityBus::connect(QString& error) {
    m_launcher.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {QStringLiteral("--launch-immediately")});
    if (!m_launcher.waitForStarted()) {
        error = QStringLiteral("at-spi-bus-launcher: ") + m_launcher.errorString();
        return false;
    }
    // The launcher takes the name org.a11y.Bus once its bus runs. A plain call rather than a
    // QDBusInterface: that one reads the object's description and registers a type for its a{sv}
    // arguments that Qt never frees, which LeakSanitizer reports at exit.
    const QDBusMessage getAddress = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress"));
    QDBusReply<QString> address;
    // The name appears only once the launcher's bus runs, so the session bus is polled every 100
    // ms for up to 10 s; if no reply is valid, the error of the last reply is reported.
    const QDeadlineTimer deadline(10'000);
    do {
        address = QDBusConnection::sessionBus().call(getAddress);
        if (address.isValid())
            break;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    if (!address.isValid()) {
        error = QStringLiteral("no accessibility bus: ") + address.error().message();
        return false;
    }
    // The connection name "accessibility" is the one the destructor passes to disconnectFromBus.
    m_bus = QDBusConnection::connectToBus(address.value(), QStringLiteral("accessibility"));
    if (!m_bus->isConnected()) {
        error = QStringLiteral("cannot connect to ") + address.value();
        return false;
    }
    return true;
}

// The registry root's children are the applications; the first whose Name matches exactly is
// captured. Returns nullopt when none matches or the call fails.
std::optional<AccessibleNode> AccessibilityBus::application(const QString& name) const {
    for (const ObjectReference& application : childrenOf(*m_bus, {kRegistry, QDBusObjectPath(kRoot)})) {
        if (propertyOf(*m_bus, application, QStringLiteral("Name")).toString() == name)
            return nodeOf(*m_bus, application);
    }
    return std::nullopt;
}

} // namespace brevalo
