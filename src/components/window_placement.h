#pragma once

#include <optional>
#include <QList>
#include <QRect>

namespace brevalo {

// Where and how the root window is shown: its geometry when neither maximised nor in full screen
// (the client area, without the window manager's frame), and its state.
struct WindowPlacement {
    QRect geometry;
    bool maximised = false;
    bool fullScreen = false;

    // Where the window opens. A saved placement is kept when its geometry lies inside one of the
    // screens' available areas; otherwise the window goes on the primary screen (the first area):
    // at the design size, centred, when that size fits with room for a frame, else maximised with
    // a normal geometry inside the area. A saved full-screen state is kept either way.
    static WindowPlacement choose(const std::optional<WindowPlacement>& saved,
                                  const QList<QRect>& availableAreas, QSize designSize);

    // What the preferences hold, or none when they hold no geometry.
    static std::optional<WindowPlacement> saved();
    void save() const;

    // The screens' available areas, the primary one first.
    static QList<QRect> availableAreas();
};

} // namespace brevalo
