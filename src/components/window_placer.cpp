#include "components/window_placer.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace brevalo {

WindowPlacer::WindowPlacer(QWidget& window, QSize designSize)
    : QObject(&window)
    , m_window(window)
    , m_designSize(designSize) {
    m_window.installEventFilter(this);
}

void WindowPlacer::show(bool fullScreen) {
    m_placement = WindowPlacement::choose(WindowPlacement::saved(), WindowPlacement::availableAreas(), m_designSize);
    m_placement.fullScreen = m_placement.fullScreen || fullScreen;
    apply();
    m_window.show();
    // Where no window manager runs, a window gets the keyboard only when it asks for it.
    m_window.activateWindow();
}

void WindowPlacer::toggleFullScreen() {
    if (!m_placement.fullScreen)
        m_placement = placement();
    m_placement.fullScreen = !m_placement.fullScreen;
    apply();
    m_placement.save();
}

WindowPlacement WindowPlacer::placement() const {
    if (m_placement.fullScreen)
        return m_placement;
    return {.geometry = m_window.normalGeometry(), .maximised = m_window.isMaximized(), .fullScreen = false};
}

void WindowPlacer::apply() {
    m_window.setGeometry(m_placement.geometry);
    // Full screen is a request to the window manager; where none runs (a counter that starts the
    // desk straight on its X server), the window takes its screen's whole geometry itself. It does
    // so before asking: a window manager can take a window out of full screen again when the
    // window sets its own geometry after the request.
    if (m_placement.fullScreen) {
        if (const QScreen* screen = m_window.screen())
            m_window.setGeometry(screen->geometry());
    }
    Qt::WindowStates state = Qt::WindowNoState;
    if (m_placement.maximised)
        state |= Qt::WindowMaximized;
    if (m_placement.fullScreen)
        state |= Qt::WindowFullScreen;
    m_window.setWindowState(state);
}

bool WindowPlacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window && event->type() == QEvent::Close)
        placement().save();
    return QObject::eventFilter(watched, event);
}

} // namespace brevalo
