#pragma once

// The desk's controls as the desktop's accessibility service (AT-SPI) publishes them, read and
// acted on the way a screen reader or a person's hands reach them. Qt publishes its widgets there
// when QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 and an accessibility bus runs beside the session bus.
//
// The client speaks AT-SPI over QtDBus, in the tests' own language, rather than through Python's
// pyatspi: a test reads geometry and states as values it compares in its _data() tables and reports
// failures through Qt Test at the step where they happen, with no interpreter or Python binding to
// install, and the sanitizer build covers the client as it covers the test. Keys and clicks go
// through the display (XTest), as they did through pyatspi.

#include <chrono>
#include <optional>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QRect>
#include <QString>
#include <QVariantList>

namespace brevalo {

class VirtualDisplay;

// One object of a program's accessible tree. Each read asks the program over the accessibility
// bus, so it gives the object as it is at that moment.
class AccessibleObject {
public:
    QString role() const;
    QString name() const;
    bool showing() const;
    // For a window: it has the keyboard.
    bool active() const;
    // For a control: it has the keyboard.
    bool focused() const;
    // In screen coordinates.
    QRect extents() const;
    QList<AccessibleObject> children() const;

    // Every object below this one, depth first, that has this role and is showing.
    QList<AccessibleObject> showingDescendants(const QString& role) const;
    // This object or the first below it, depth first, of this role and name that is showing.
    std::optional<AccessibleObject> find(const QString& role, const QString& name) const;
    // The path of the object below this one that has the keyboard; empty when none has.
    QString focusedPath() const;

    // An editable control's text; a masked field gives its mask characters.
    QString text() const;
    int characterCount() const;
    // Replaces an editable control's text, as assistive tools may.
    bool setText(const QString& text) const;

private:
    friend class AccessibilityClient;
    AccessibleObject(QDBusConnection bus, QString service, QString path);

    QDBusMessage call(const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) const;
    QVariant property(const QString& interface, const QString& name) const;
    // The first word of the state set (AtspiStateType bits).
    quint32 states() const;

    QDBusConnection m_bus;
    QString m_service;
    QString m_path;
};

// A connection to the accessibility bus of a VirtualDisplay (which holds one), and the staff's hands
// on the desk program published there.
class AccessibilityClient {
public:
    // How long a person waits for a control to show before giving up.
    static constexpr std::chrono::milliseconds kControlWait{std::chrono::seconds(30)};

    explicit AccessibilityClient(const VirtualDisplay& display);
    AccessibilityClient(const AccessibilityClient&) = delete;
    AccessibilityClient& operator=(const AccessibilityClient&) = delete;
    ~AccessibilityClient();

    QString errorString() const { return m_error; }

    // The program published under this name, or none while it is not there.
    std::optional<AccessibleObject> application(const QString& name) const;

    // The staff's hands on the desk. Each waits up to kControlWait for the desk to be published and
    // as long again for the showing control of this role and name, and gives an empty text once
    // done, else what went wrong.
    QString waitFor(const QString& role, const QString& name) const;
    // A click at the middle of the control.
    QString press(const QString& role, const QString& name) const;
    // Presses Tab until the control has the keyboard, which scrolls it into view, then clicks it.
    QString tabToAndPress(const QString& role, const QString& name) const;
    // Types the text into the field. A key can go astray on a busy computer, so, as a person would,
    // this checks what the field holds and types it again on a miss.
    QString typeInto(const QString& role, const QString& name, const QString& text) const;

private:
    friend class VirtualDisplay;
    // Waits for the display's accessibility bus and connects to it; false with errorString() when
    // it cannot be reached.
    bool connect();
    std::optional<AccessibleObject> desk() const;
    std::optional<AccessibleObject> control(const QString& role, const QString& name) const;

    const VirtualDisplay& m_display;
    const QString m_connectionName;
    std::optional<QDBusConnection> m_bus;
    QString m_error;
};

} // namespace brevalo
