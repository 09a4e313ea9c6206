/*
 * A push button whose icon comes from icons::pixmap in a fixed colour, dimmed when disabled.
 * setBusy disables the button, blanks the icon and starts a looping 0-to-360 animation. Each value
 * change of that animation repaints the button, and paintEvent then draws a 270-degree arc over
 * the icon's place, turned by the current value.
 */
#include "components/icon_button.h"

#include "components/theme.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace brevalo {
namespace {
constexpr int kIconSize = 20;
constexpr int kTurnMs = 1000;
constexpr int kTurningSpan = 270;
// Fusion puts this much space between a push button's icon and its label.
constexpr int kIconGap = 4;
} // namespace

IconButton::IconButton(icons::Icon icon, QRgb iconColor, QWidget* parent)
    : QPushButton(parent)
    , m_icon(icon)
    , m_iconColor(iconColor)
    , m_spin(new QVariantAnimation(this)) {
    setIconSize(QSize(kIconSize, kIconSize));
    setCursor(Qt::PointingHandCursor);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(kTurnMs);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    updateIcon();
}

void IconButton::setBusy(bool busy) {
    if (busy == m_busy)
        return;
    m_busy = busy;
    setEnabled(!busy);
    if (busy)
        m_spin->start();
    else
        m_spin->stop();
    updateIcon();
}

void IconButton::updateIcon() {
    // While busy the icon's place stays, empty, and the ring is painted into it.
    QPixmap pixmap = icons::pixmap(m_icon, kIconSize, isEnabled() ? QColor(m_iconColor)
                                                                   : theme::withOpacity(m_iconColor, 0.38),
                                   devicePixelRatioF());
    if (m_busy)
        pixmap.fill(Qt::transparent);
    setIcon(QIcon(pixmap));
}

void IconButton::changeEvent(QEvent* event) {
    // The pixmap has the dimmed colour drawn into it, so it is rebuilt whenever the enabled state
    // changes.
    if (event->type() == QEvent::EnabledChange)
        updateIcon();
    QPushButton::changeEvent(event);
}

void IconButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (!m_busy)
        return;
    // The icon and the label are taken to be centred together: content is their combined width,
    // and the ring is inset by 3 on each side inside the icon's 20 px square, giving 14 px.
    const int content = kIconSize + (text().isEmpty() ? 0 : kIconGap + fontMetrics().horizontalAdvance(text()));
    const QRectF ring(qMax(0, (width() - content) / 2) + 3, (height() - kIconSize) / 2.0 + 3, kIconSize - 6,
                      kIconSize - 6);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(m_iconColor), 2, Qt::SolidLine, Qt::RoundCap));
    // Qt arcs count in sixteenths of a degree, counter-clockwise from three o'clock. A start of 90
    // minus the value with a negative span turns the ring clockwise from twelve o'clock.
    const int start = qRound((90.0 - m_spin->currentValue().toDouble()) * 16);
    painter.drawArc(ring, start, -kTurningSpan * 16);
}

} // namespace brevalo
