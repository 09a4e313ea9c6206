/*
 * Draws a progress arc in a fixed square widget. setFraction either fixes a still arc covering
 * that part of the circle or, given none, lets an endless animation rotate a three-quarter arc.
 * updateSpin runs that animation only while no fraction is set and the widget is visible, and show
 * and hide events call it again. Each animation step repaints, and paintEvent reads the current
 * angle from the animation.
 */
#include "components/progress_ring.h"

#include <QPainter>
#include <QVariantAnimation>

namespace brevalo {
namespace {
constexpr int kTurnMs = 1000;
// The turning arc covers three quarters of the circle.
constexpr int kTurningSpan = 270;
} // namespace

ProgressRing::ProgressRing(int size, qreal stroke, QRgb color, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
    , m_stroke(stroke)
    , m_color(color)
    , m_spin(new QVariantAnimation(this)) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(kTurnMs);
    // -1 repeats forever; updateSpin decides when it runs.
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ProgressRing::setFraction(std::optional<qreal> fraction) {
    if (fraction)
        fraction = qBound(0.0, *fraction, 1.0);
    // The value is clamped first, so 1.5 and 1.0 compare equal; two nones also compare equal, so
    // repeated calls neither restart the spin nor repaint.
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    updateSpin();
    update();
}

bool ProgressRing::isTurning() const {
    return m_spin->state() == QAbstractAnimation::Running;
}

void ProgressRing::updateSpin() {
    if (!m_fraction && isVisible())
        m_spin->start();
    else
        m_spin->stop();
}

void ProgressRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateSpin();
}

void ProgressRing::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateSpin();
}

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(m_color), m_stroke, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Half the stroke is taken off each side so the pen's width stays inside the widget.
    const qreal inset = m_stroke / 2;
    const QRectF circle = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Angles in sixteenths of a degree, counter-clockwise from three o'clock; the arc runs clockwise
    // from twelve o'clock.
    const int start = m_fraction ? 90 * 16 : qRound((90.0 - m_spin->currentValue().toDouble()) * 16);
    const int span = m_fraction ? -qRound(*m_fraction * 360 * 16) : -kTurningSpan * 16;
    painter.drawArc(circle, start, span);
}

} // namespace brevalo
