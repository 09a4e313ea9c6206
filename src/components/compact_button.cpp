/*
 * Draws a pill-shaped button by hand. Colour, icon, busy state and label decide both its size hint
 * and its painting, which use the same width arithmetic. A looping animation drives the busy ring;
 * it runs only while the button is busy and visible, and each frame asks for a repaint. Hover,
 * focus and press lay a white overlay over the fill, and a disabled button switches to translucent
 * surface colours.
 */
#include "components/compact_button.h"

#include "components/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <QVariantAnimation>

namespace brevalo {
namespace {

// One full turn of the busy ring per second.
constexpr int kSpinnerTurnMs = 1000;
// Opacity of the white overlay while the pointer is over the button, and while it is pressed or
// focused.
constexpr double kHoverOverlay = 0.08;
constexpr double kPressedOverlay = 0.12;

} // namespace

CompactButton::CompactButton(QRgb color, QWidget* parent)
    : QAbstractButton(parent)
    , m_color(color)
    , m_spinner(new QVariantAnimation(this)) {
    QFont labelFont = font();
    labelFont.setPixelSize(theme::kCompactButtonFontSize);
    labelFont.setWeight(QFont::Medium);
    setFont(labelFont);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // The fixed vertical policy keeps the height at the size hint; horizontally the button may
    // shrink down to its zero minimum width.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_spinner->setStartValue(0.0);
    m_spinner->setEndValue(360.0);
    m_spinner->setDuration(kSpinnerTurnMs);
    // -1 loops without end, running from 0 to 360 degrees on each loop.
    m_spinner->setLoopCount(-1);
    connect(m_spinner, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void CompactButton::setColor(QRgb color) {
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void CompactButton::setIcon(std::optional<icons::Icon> icon) {
    if (icon == m_icon)
        return;
    m_icon = icon;
    // An icon changes the hinted width, so the layout is told to ask again.
    updateGeometry();
    update();
}

void CompactButton::setBusy(bool busy) {
    if (busy == m_busy)
        return;
    m_busy = busy;
    updateSpinner();
    update();
}

void CompactButton::showEvent(QShowEvent* event) {
    QAbstractButton::showEvent(event);
    // Showing re-checks whether the ring should turn, so a button made busy while hidden starts
    // turning when it appears.
    updateSpinner();
}

void CompactButton::hideEvent(QHideEvent* event) {
    QAbstractButton::hideEvent(event);
    updateSpinner();
}

// The hover shade follows the pointer.
void CompactButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    update();
}

void CompactButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    update();
}

// The ring only turns while it can be seen.
void CompactButton::updateSpinner() {
    if (m_busy && isVisible())
        m_spinner->start();
    else
        m_spinner->stop();
}

qreal CompactButton::labelWidth() const {
    return text().isEmpty() ? 0.0 : QFontMetricsF(font()).horizontalAdvance(text());
}

QSize CompactButton::sizeHint() const {
    // Busy counts as having an icon because the ring takes the icon's slot.
    const bool hasIcon = m_icon.has_value() || m_busy;
    // The width is the padding on both sides plus the label, plus the icon slot; the gap between
    // icon and label is added only when there is a label.
    qreal width = 2 * theme::kCompactButtonPaddingH + labelWidth();
    if (hasIcon)
        width += theme::kCardIconSize + (text().isEmpty() ? 0 : theme::kCompactButtonIconGap);
    // The height is the larger of the minimum height and the font's line height.
    const int height = qMax(theme::kCompactButtonMinHeight, QFontMetrics(font()).height());
    return {qCeil(width), height};
}

QSize CompactButton::minimumSizeHint() const {
    // The zero minimum width lets layouts squeeze the button; paintEvent then shrinks the label to
    // fit.
    return {0, sizeHint().height()};
}

void CompactButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    // A radius of half the height gives fully rounded ends.
    const qreal radius = area.height() / 2;

    const bool enabled = isEnabled();
    const QColor background =
        enabled ? QColor(m_color) : theme::withOpacity(theme::kOnSurface, theme::kDisabledBackgroundOpacity);
    const QColor foreground = enabled
                                  ? QColor(theme::kWhite)
                                  : theme::withOpacity(theme::kOnSurface, theme::kDisabledForegroundOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(area, radius, radius);
    if (enabled && (isDown() || hasFocus() || underMouse())) {
        // Focus is shaded as strongly as a press, hover more lightly; a disabled button gets no
        // overlay at all.
        const double overlay = (isDown() || hasFocus()) ? kPressedOverlay : kHoverOverlay;
        painter.setBrush(theme::withOpacity(theme::kWhite, overlay));
        painter.drawRoundedRect(area, radius, radius);
    }

    // Icon and label are centred as one group; the label shrinks when the group does not fit.
    const bool hasIcon = m_icon.has_value() || m_busy;
    const qreal available = area.width() - 2 * theme::kCompactButtonPaddingH;
    const qreal iconPart =
        hasIcon ? theme::kCardIconSize + (text().isEmpty() ? 0 : theme::kCompactButtonIconGap) : 0;
    const qreal natural = labelWidth();
    const qreal labelRoom = qMax(0.0, available - iconPart);
    // Example: with 84 pixels available, a 24-pixel icon part and a 90-pixel label, the label room
    // is 60 and the factor is 60/90 ≈ 0.67. The group is then 84 wide and starts right at the
    // padding. A label that fits keeps factor 1, and the group is centred.
    const qreal factor = natural > labelRoom && natural > 0 ? labelRoom / natural : 1.0;
    const qreal groupWidth = iconPart + natural * factor;
    qreal x = area.left() + theme::kCompactButtonPaddingH + qMax(0.0, (available - groupWidth) / 2);
    const qreal centreY = area.center().y();

    if (m_busy) {
        const qreal ring = theme::kProgressRingSize;
        // The ring is centred in the icon slot and inset by half its stroke, so the drawn stroke
        // stays within the ring size.
        const QRectF ringRect(x + (theme::kCardIconSize - ring) / 2 + theme::kProgressRingStroke / 2.0,
                              centreY - ring / 2 + theme::kProgressRingStroke / 2.0,
                              ring - theme::kProgressRingStroke, ring - theme::kProgressRingStroke);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(foreground, theme::kProgressRingStroke, Qt::SolidLine, Qt::RoundCap));
        // Qt arcs are measured in sixteenths of a degree, and positive angles run anticlockwise,
        // so negating the animated angle turns the 270-degree arc clockwise.
        const int start = -qRound(m_spinner->currentValue().toDouble() * 16);
        painter.drawArc(ringRect, start, 270 * 16);
    } else if (m_icon) {
        const QPixmap pixmap = icons::pixmap(*m_icon, theme::kCardIconSize, foreground, devicePixelRatioF());
        painter.drawPixmap(QPointF(x, centreY - theme::kCardIconSize / 2.0), pixmap);
    }
    x += iconPart;

    if (!text().isEmpty()) {
        const QFontMetricsF metrics(font());
        painter.setPen(foreground);
        painter.save();
        // Scaling about the label's top-left shrinks it in both directions. The vertical offset
        // uses the scaled height, so the shrunk label stays centred.
        painter.translate(x, centreY - metrics.height() * factor / 2);
        painter.scale(factor, factor);
        painter.drawText(QPointF(0, metrics.ascent()), text());
        painter.restore();
    }
}

} // namespace brevalo
