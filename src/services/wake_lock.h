#pragma once

#include <QObject>

namespace brevalo {

// Keeps the display awake while it is held, through the desktop session's screen saver service
// (org.freedesktop.ScreenSaver): holding it asks for an inhibition, releasing it hands back the
// cookie the service gave. Without a session bus, or without the service, it only logs why.
class WakeLock : public QObject {
    Q_OBJECT

public:
    explicit WakeLock(QObject* parent = nullptr);
    // Releases the hold.
    ~WakeLock() override;

    WakeLock(const WakeLock&) = delete;
    WakeLock& operator=(const WakeLock&) = delete;

    // Asks for the display to stay awake; nothing when the service has already granted it.
    void hold();
    // Lets the display sleep again; nothing when no hold was granted.
    void release();
    bool isHeld() const { return m_cookie != 0; }

private:
    void set(bool on);

    // The service's cookie for the inhibition it granted, 0 while none is held.
    uint m_cookie = 0;
};

} // namespace brevalo
