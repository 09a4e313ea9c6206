/*
 * Draws a checkable button as a pill-shaped track with a round thumb. The whole picture is painted
 * from isChecked(), isEnabled() and hasFocus(). Toggling comes from QAbstractButton's checkable
 * behaviour.
 */
#include "components/toggle_switch.h"

#include "components/theme.h"

#include <QPainter>

namespace brevalo {
namespace {
constexpr int kTrackWidth = 52;
constexpr int kTrackHeight = 32;
constexpr int kThumbOn = 24;
constexpr int kThumbOff = 16;
} // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Fixed at the 56 by 36 hint: the 52 by 32 track plus 2 pixels on each side for the focus
    // ring.
    setFixedSize(sizeHint());
}

QSize ToggleSwitch::sizeHint() const {
    return {kTrackWidth + 4, kTrackHeight + 4};
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(2, 2, kTrackWidth, kTrackHeight);
    const bool on = isChecked();
    const double opacity = isEnabled() ? 1.0 : theme::kDisabledForegroundOpacity;
    if (hasFocus()) {
        painter.setPen(QPen(theme::withOpacity(theme::kPrimary, 0.5), 2));
        painter.setBrush(Qt::NoBrush);
        // The ring rectangle (1, 1, 54, 34), with radius 17, runs outside the track.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kTrackHeight / 2.0 + 1, kTrackHeight / 2.0 + 1);
    }
    painter.setPen(on ? Qt::NoPen : QPen(theme::withOpacity(theme::kGrey, opacity), 2));
    painter.setBrush(on ? theme::withOpacity(theme::kPrimary, opacity) : QColor(theme::kSurfaceVariant));
    // Inset to (3, 3, 50, 30) with radius 15, half its height, so the ends are semicircles and the
    // off state's 2-pixel outline stays inside the widget.
    painter.drawRoundedRect(track.adjusted(1, 1, -1, -1), kTrackHeight / 2.0 - 1, kTrackHeight / 2.0 - 1);
    const int thumb = on ? kThumbOn : kThumbOff;
    // The centre x is 38 when on and 18 when off, 16 pixels in from the track's end, so the thumb
    // sits in the rounded end; y is 18.
    const qreal centreX = on ? track.right() - kTrackHeight / 2.0 : track.left() + kTrackHeight / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? QColor(theme::kWhite) : theme::withOpacity(theme::kGrey, opacity));
    painter.drawEllipse(QPointF(centreX, track.center().y()), thumb / 2.0, thumb / 2.0);
}

} // namespace brevalo
