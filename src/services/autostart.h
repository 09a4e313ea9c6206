#pragma once

#include <QString>

namespace brevalo {

// Whether the desk starts by itself when the user's session opens, so that an unattended counter
// computer comes back to its orders after a power cut. On Linux desktops it is an XDG autostart
// entry ($XDG_CONFIG_HOME/autostart/brevalo.desktop); on Windows, the program under the current
// user's Run key. The entry itself is the setting: nothing else is stored.
class Autostart {
public:
    static bool isEnabled();
    // Adds or removes the entry; throws DeskError with a message in the current language when it
    // cannot be written.
    static void setEnabled(bool enabled);

    // The file of the autostart entry on XDG desktops.
    static QString entryPath();
    // What the entry starts: the installed desktop entry's contents when the program is installed
    // (found as applications/brevalo.desktop in the XDG data folders), otherwise an entry of its
    // own that runs this very program by its absolute path.
    static QByteArray entryText();

private:
    Autostart() = delete;
};

} // namespace brevalo
