/*
 * Drives a running program through its AT-SPI accessible tree over D-Bus. connect() asks the
 * session bus for the accessibility bus address and opens a private named connection to it, which
 * application() needs before any lookup. AccessibleObject wraps one service and path pair and
 * turns every read into a fresh bus call, so nothing is cached. Lookups by role and name walk the
 * tree depth first and are retried with waitUntil until the control shows. Clicks and keys then go
 * through the VirtualDisplay, aimed at the object's screen extents.
 */
#include "support/accessibility_client.h"

#include "support/virtual_display.h"
#include "support/wait_until.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

namespace {

// An object reference on the bus, as AT-SPI passes them: (so).
struct ObjectReference {
    QString service;
    QDBusObjectPath path;
};

// Writes the reference as a D-Bus structure of a string then an object path, the (so) signature
// that GetChildren replies carry.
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

using namespace std::chrono_literals;

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kComponent = QStringLiteral("org.a11y.atspi.Component");
const QString kText = QStringLiteral("org.a11y.atspi.Text");
const QString kEditableText = QStringLiteral("org.a11y.atspi.EditableText");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");
// The name the desk program is published under.
const QString kDeskName = QStringLiteral("Brevalo");
// AtspiRole of a masked text field.
constexpr uint kRolePasswordText = 40;
// AtspiStateType: bits of the state set.
constexpr quint32 kStateActive = 1u << 1;
constexpr quint32 kStateFocused = 1u << 12;
constexpr quint32 kStateShowing = 1u << 25;
// AtspiCoordType: screen coordinates.
constexpr uint kScreenCoordinates = 0;

constexpr auto kBusWait = 10s;
// A Tab goes to the program through the X server; a focus that has not moved by then is lost.
constexpr auto kFocusMoveWait = 5s;
constexpr int kMostTabs = 40;
constexpr auto kTypingCheck = 10s;
constexpr int kTypingAttempts = 3;

QString missing(const QString& role, const QString& name) {
    return QStringLiteral("no %1 named \"%2\" showing").arg(role, name);
}

// Clicks the middle of the object, where a person would.
QString clickOn(const VirtualDisplay& display, const AccessibleObject& object) {
    return display.click(object.extents().center()) ? QString()
                                                    : QStringLiteral("the click did not reach the display");
}

// Whether the field holds the text; a masked field shows only how many characters it has.
bool holds(const AccessibleObject& field, const QString& text) {
    // Counting first means a masked field needs no text comparison: a password field of 6
    // characters matches any 6-character text, while an ordinary field must match exactly.
    return field.characterCount() == text.size() &&
           (field.role() == u"password text" || field.text() == text);
}

} // namespace

AccessibleObject::AccessibleObject(QDBusConnection bus, QString service, QString path)
    : m_bus(std::move(bus))
    , m_service(std::move(service))
    , m_path(std::move(path)) {}

// Every read goes through this one blocking call on the stored connection; a failed call comes
// back as an error message, which callers detect through QDBusReply validity or the message type.
QDBusMessage AccessibleObject::call(const QString& interface, const QString& method,
                                    const QVariantList& arguments) const {
    QDBusMessage message = QDBusMessage::createMethodCall(m_service, m_path, interface, method);
    message.setArguments(arguments);
    return m_bus.call(message);
}

QVariant AccessibleObject::property(const QString& interface, const QString& name) const {
    // The standard Properties.Get wraps the value in a variant; any failure gives a null QVariant,
    // so name() reads as empty and characterCount() as zero.
    const QDBusReply<QDBusVariant> reply =
        call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {interface, name});
    return reply.isValid() ? reply.value().variant() : QVariant();
}

quint32 AccessibleObject::states() const {
    const QDBusReply<QList<uint>> reply = call(kAccessible, QStringLiteral("GetState"));
    // AT-SPI answers the state set as a list of 32-bit words; only the first is read, and a failed
    // or empty reply counts as no state, so showing, active and focused all read false.
    return reply.isValid() && !reply.value().isEmpty() ? reply.value().constFirst() : 0;
}

QString AccessibleObject::role() const {
    const QDBusReply<QString> reply = call(kAccessible, QStringLiteral("GetRoleName"));
    if (!reply.isValid())
        return {};
    // Qt names a masked field's role as it names any text field; only the role's number, which is
    // what screen readers go by, tells the two apart.
    if (reply.value() == u"text") {
        const QDBusReply<uint> number = call(kAccessible, QStringLiteral("GetRole"));
        if (number.isValid() && number.value() == kRolePasswordText)
            return QStringLiteral("password text");
    }
    return reply.value();
}

QString AccessibleObject::name() const {
    return property(kAccessible, QStringLiteral("Name")).toString();
}

bool AccessibleObject::showing() const {
    return states() & kStateShowing;
}

bool AccessibleObject::active() const {
    return states() & kStateActive;
}

bool AccessibleObject::focused() const {
    return states() & kStateFocused;
}

QRect AccessibleObject::extents() const {
    // The reply is one structure of four integers, unpacked by hand from the QDBusArgument; a
    // missing or error reply gives an empty rectangle.
    const QDBusMessage answer = call(kComponent, QStringLiteral("GetExtents"), {kScreenCoordinates});
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return {};
    const auto box = answer.arguments().constFirst().value<QDBusArgument>();
    int x = 0, y = 0, width = 0, height = 0;
    box.beginStructure();
    box >> x >> y >> width >> height;
    box.endStructure();
    return {x, y, width, height};
}

QList<AccessibleObject> AccessibleObject::children() const {
    // Each child keeps this object's connection but takes its service from the reference, since a
    // child may live under another bus name; an invalid reply gives no children.
    const QDBusReply<QList<ObjectReference>> reply = call(kAccessible, QStringLiteral("GetChildren"));
    QList<AccessibleObject> children;
    if (reply.isValid()) {
        for (const ObjectReference& child : reply.value())
            children.append(AccessibleObject(m_bus, child.service, child.path.path()));
    }
    return children;
}

// Recurses into every child, showing or not, so a showing control under a hidden parent is still
// listed; each visited object costs its own bus calls.
QList<AccessibleObject> AccessibleObject::showingDescendants(const QString& role) const {
    QList<AccessibleObject> found;
    for (const AccessibleObject& child : children()) {
        if (child.role() == role && child.showing())
            found.append(child);
        found.append(child.showingDescendants(role));
    }
    return found;
}

std::optional<AccessibleObject> AccessibleObject::find(const QString& role, const QString& name) const {
    // The && stops at the first mismatch, so most objects cost only the role lookup; the first
    // match in depth-first order wins even when a later one also matches.
    if (this->role() == role && this->name() == name && showing())
        return *this;
    for (const AccessibleObject& child : children()) {
        if (std::optional<AccessibleObject> found = child.find(role, name))
            return found;
    }
    return std::nullopt;
}

// A child is tested for focus before its subtree is searched; tabToAndPress compares the path
// before and after a Tab to tell whether the focus moved.
QString AccessibleObject::focusedPath() const {
    for (const AccessibleObject& child : children()) {
        const quint32 state = child.states();
        if (state & kStateFocused)
            return child.m_path;
        // What has the keyboard shows, and so does everything around it.
        if (state & kStateShowing) {
            if (QString path = child.focusedPath(); !path.isEmpty())
                return path;
        }
    }
    return {};
}

QString AccessibleObject::text() const {
    const QDBusReply<QString> reply = call(kText, QStringLiteral("GetText"), {0, -1});
    return reply.isValid() ? reply.value() : QString();
}

int AccessibleObject::characterCount() const {
    return property(kText, QStringLiteral("CharacterCount")).toInt();
}

bool AccessibleObject::setText(const QString& text) const {
    const QDBusReply<bool> reply = call(kEditableText, QStringLiteral("SetTextContents"), {text});
    return reply.isValid() && reply.value();
}

// The connection name embeds this object's address, so two clients alive at once open separate
// named connections instead of sharing one.
AccessibilityClient::AccessibilityClient(const VirtualDisplay& display)
    : m_display(display)
    , m_connectionName(QStringLiteral("accessibility-%1").arg(quintptr(this))) {
    qDBusRegisterMetaType<ObjectReference>();
    qDBusRegisterMetaType<QList<ObjectReference>>();
}

AccessibilityClient::~AccessibilityClient() {
    // m_bus is set even when connecting failed the isConnected check, so that named connection is
    // dropped too.
    if (m_bus)
        QDBusConnection::disconnectFromBus(m_connectionName);
}

bool AccessibilityClient::connect() {
    // The bus launcher takes the name org.a11y.Bus once its bus runs. A plain call rather than a
    // QDBusInterface: that one reads the object's description and registers a type for its a{sv}
    // arguments that Qt never frees, which LeakSanitizer reports at exit.
    const QDBusMessage getAddress =
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    QDBusReply<QString> address;
    const auto answered = [&] {
        address = QDBusConnection::sessionBus().call(getAddress);
        return address.isValid();
    };
    if (!waitUntil(answered, kBusWait)) {
        m_error = QStringLiteral("no accessibility bus: ") + address.error().message();
        return false;
    }
    m_bus = QDBusConnection::connectToBus(address.value(), m_connectionName);
    if (!m_bus->isConnected()) {
        m_error = QStringLiteral("cannot connect to ") + address.value();
        return false;
    }
    return true;
}

std::optional<AccessibleObject> AccessibilityClient::application(const QString& name) const {
    // Applications are the children of the registry's root object; when two share a name, the
    // earlier child is returned.
    for (const AccessibleObject& application : AccessibleObject(*m_bus, kRegistry, kRoot).children()) {
        if (application.name() == name)
            return application;
    }
    return std::nullopt;
}

std::optional<AccessibleObject> AccessibilityClient::desk() const {
    return application(kDeskName);
}

std::optional<AccessibleObject> AccessibilityClient::control(const QString& role, const QString& name) const {
    // A desk just started takes a while to publish itself, and its controls may come later still.
    std::optional<AccessibleObject> desk;
    if (!waitUntil([&] { return (desk = this->desk()).has_value(); }, kControlWait))
        return std::nullopt;
    std::optional<AccessibleObject> found;
    // The wait's result is ignored: found keeps the last attempt, which is empty when the control
    // never showed, so callers then get nullopt.
    waitUntil([&] { return (found = desk->find(role, name)).has_value(); }, kControlWait);
    return found;
}

QString AccessibilityClient::waitFor(const QString& role, const QString& name) const {
    return control(role, name) ? QString() : missing(role, name);
}

QString AccessibilityClient::press(const QString& role, const QString& name) const {
    const std::optional<AccessibleObject> target = control(role, name);
    if (!target)
        return missing(role, name);
    return clickOn(m_display, *target);
}

QString AccessibilityClient::tabToAndPress(const QString& role, const QString& name) const {
    const std::optional<AccessibleObject> target = control(role, name);
    if (!target)
        return missing(role, name);
    // Each round checks focus first, so a control already focused is clicked with no Tab;
    // otherwise it notes where the focus is, presses Tab and waits for the focus to move before
    // the next round.
    for (int tab = 0; tab < kMostTabs; ++tab) {
        if (target->focused())
            return clickOn(m_display, *target);
        const std::optional<AccessibleObject> desk = this->desk();
        const QString before = desk ? desk->focusedPath() : QString();
        m_display.press(QStringLiteral("Tab"));
        // Without a desk nothing can be compared, so the wait ends at once; a focus that never
        // moves costs kFocusMoveWait on each Tab.
        waitUntil([&] { return target->focused() || !desk || desk->focusedPath() != before; },
                  kFocusMoveWait);
    }
    return QStringLiteral("Tab never reached ") + name;
}

QString AccessibilityClient::typeInto(const QString& role, const QString& name, const QString& text) const {
    const std::optional<AccessibleObject> field = control(role, name);
    if (!field)
        return missing(role, name);
    for (int attempt = 0; attempt < kTypingAttempts; ++attempt) {
        // Emptying the field first makes a retry start over instead of adding to whatever the last
        // attempt typed.
        field->setText(QString());
        clickOn(m_display, *field);
        // A click that did not give the field the keyboard uses up the attempt without typing,
        // since the keys would go elsewhere.
        if (!waitUntil([&] { return field->focused(); }, kControlWait))
            continue;
        m_display.type(text);
        if (waitUntil([&] { return holds(*field, text); }, kTypingCheck))
            return {};
    }
    return name + QStringLiteral(" never held what was typed");
}

} // namespace brevalo
