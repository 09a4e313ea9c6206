#pragma once

#include <QString>

namespace brevalo {

// Whether the desk starts by itself when the user's session opens, so that an unattended counter
// computer comes back to its orders after a power cut, and again after a crash. On Linux desktops
// whose session runs the user's systemd up to graphical-session.target, with the package's unit
// installed, it is that unit (brevalo.service, enabled with systemctl --user), whose Restart= starts
// a crashed desk again; on other desktops, an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/brevalo.desktop) that starts the desk under its own watchdog
// (DeskWatchdog); never both, or the desk would start twice. On Windows, the program under the
// current user's Run key. The unit's state or the entry itself is the setting: nothing else is
// stored.
class Autostart {
public:
    // The systemd user unit the package installs.
    static constexpr char kUnitName[] = "brevalo.service";

    static bool isEnabled();
    // Enables or disables the start with the session; throws DeskError with a message in the
    // current language when it cannot be changed.
    static void setEnabled(bool enabled);

    // The file of the autostart entry on XDG desktops.
    static QString entryPath();
    // What the entry starts: the installed desktop entry's contents when the program is installed
    // (found as applications/brevalo.desktop in the XDG data folders), otherwise an entry of its
    // own that runs this very program by its absolute path; either way under its watchdog.
    static QByteArray entryText();

private:
    Autostart() = delete;
};

} // namespace brevalo
