#pragma once

#include "components/window_placement.h"

#include <QObject>
#include <QSize>

class QWidget;

namespace brevalo {

// Keeps a root window's placement: shows it where `WindowPlacement::choose` says, switches full
// screen on and off, and writes the placement to the preferences when full screen is switched and
// when the window closes. The full-screen state is its own rather than read back from the window:
// a window manager confirms it some time later, and where none runs it never does.
class WindowPlacer : public QObject {
    Q_OBJECT

public:
    WindowPlacer(QWidget& window, QSize designSize);

    void show(bool fullScreen);
    void toggleFullScreen();
    // The placement to come back to: while in full screen, the window's geometry and state before it.
    WindowPlacement placement() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();

    QWidget& m_window;
    QSize m_designSize;
    WindowPlacement m_placement;
};

} // namespace brevalo
