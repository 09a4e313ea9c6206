/*
 * Decides where the root window opens and keeps its last placement in the preferences. choose
 * compares a placement read by saved with the screen areas from availableAreas. If that placement
 * does not fit, it falls back to a centred or maximised window on the first area. save writes the
 * same three keys that saved reads.
 */
#include "components/window_placement.h"

#include <algorithm>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

namespace brevalo {
namespace {

// saved and save share these keys. Renaming one makes placements already stored invisible, and the
// window opens at its fallback place.
const QString kGeometryKey = QStringLiteral("window_geometry");
const QString kMaximisedKey = QStringLiteral("window_maximised");
const QString kFullScreenKey = QStringLiteral("window_full_screen");

// Room for the window manager's title bar and borders, which the client geometry leaves out.
constexpr QMargins kFrameAllowance(8, 40, 8, 8);

// True only when a single area holds the whole rectangle. A window straddling two screens fails
// this test, and so does any window when the list is empty; either way it is placed afresh.
bool fitsSomeArea(const QRect& geometry, const QList<QRect>& areas) {
    return std::any_of(areas.begin(), areas.end(),
                       [&](const QRect& area) { return area.contains(geometry); });
}

} // namespace

WindowPlacement WindowPlacement::choose(const std::optional<WindowPlacement>& saved,
                                        const QList<QRect>& availableAreas, QSize designSize) {
    if (saved && saved->geometry.isValid() && fitsSomeArea(saved->geometry, availableAreas))
        return *saved;
    const bool fullScreen = saved && saved->fullScreen;
    if (availableAreas.isEmpty())
        return {.geometry = QRect(QPoint(0, 0), designSize), .fullScreen = fullScreen};
    const QRect area = availableAreas.constFirst();
    // Example: an area of 1920×1080 at the origin leaves a room of 1904×1032 starting at (8, 40).
    // A 1280×800 design size fits and is centred there; a taller one is maximised instead.
    const QRect room = area.marginsRemoved(kFrameAllowance);
    if (room.width() >= designSize.width() && room.height() >= designSize.height()) {
        QRect centred(QPoint(0, 0), designSize);
        centred.moveCenter(room.center());
        return {.geometry = centred, .fullScreen = fullScreen};
    }
    return {.geometry = room, .maximised = true, .fullScreen = fullScreen};
}

std::optional<WindowPlacement> WindowPlacement::saved() {
    const QSettings preferences;
    // A missing key converts to a null rectangle, which is invalid, so empty preferences yield
    // none. Missing flags read as false.
    const QRect geometry = preferences.value(kGeometryKey).toRect();
    if (!geometry.isValid())
        return std::nullopt;
    return WindowPlacement{.geometry = geometry,
                           .maximised = preferences.value(kMaximisedKey).toBool(),
                           .fullScreen = preferences.value(kFullScreenKey).toBool()};
}

void WindowPlacement::save() const {
    QSettings preferences;
    preferences.setValue(kGeometryKey, geometry);
    preferences.setValue(kMaximisedKey, maximised);
    preferences.setValue(kFullScreenKey, fullScreen);
}

QList<QRect> WindowPlacement::availableAreas() {
    QList<QRect> areas;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        areas.append(primary->availableGeometry());
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        if (screen != QGuiApplication::primaryScreen())
            areas.append(screen->availableGeometry());
    }
    return areas;
}

} // namespace brevalo
