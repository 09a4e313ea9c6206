#pragma once

#include "support/accessibility_client.h"

#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>

namespace brevalo {

// An X display of its own for a desk under test: Xvfb on a free display number, a window manager
// when asked for one, and the accessibility bus (AT-SPI) on the session bus around the test, with a
// client that reads and presses the desk's controls through it. A person's keyboard and pointer are
// played with XTest (xdotool). Everything ends when the object goes.
class VirtualDisplay {
public:
    struct Options {
        QSize size{1280, 1024};
        // Openbox, which carries out maximise and full-screen requests as a desktop's manager does.
        bool windowManager = false;
    };

    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay();

    // The programs missing on this computer for such a display, by name; empty when all are there.
    static QStringList missingTools(const Options& options);

    // Starts the X server and waits until it answers a client, then the window manager and the
    // accessibility bus, and connects the client to it; false with errorString() when one of them
    // did not come.
    bool start(const Options& options);
    QString errorString() const { return m_error; }
    // ":N", once started.
    QString name() const { return m_name; }
    // The client of the accessibility bus, once started.
    const AccessibilityClient& accessibility() const { return m_accessibility; }

    // Presses and releases a key (an X key name such as "F11" or "Tab") for the window that has the
    // keyboard.
    bool press(const QString& key) const;
    // Types the text on the keyboard, key by key.
    bool type(const QString& text) const;
    // A click of the pointer's first button at that point of the screen.
    bool click(QPoint point) const;
    // When BREVALO_SCREENSHOTS names a folder, the whole screen goes there as NAME.png (NAME may
    // hold a folder of its own).
    void screenshot(const QString& name) const;

private:
    QProcessEnvironment environment() const;
    // Runs an X client on the display to its end; true when it succeeded.
    bool runClient(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) const;
    bool fail(const QString& error);

    QProcess m_server;
    QProcess m_windowManager;
    QProcess m_accessibilityBus;
    AccessibilityClient m_accessibility{*this};
    QString m_name;
    QString m_error;
};

} // namespace brevalo
