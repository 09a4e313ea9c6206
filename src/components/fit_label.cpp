/*
 * Draws one line of plain text, scaled down as a whole until its natural width fits the contents
 * rectangle, and places it by the label's alignment. scale() works out the factor, and paintEvent
 * applies it through the painter's transform rather than by changing the font.
 */
#include "components/fit_label.h"

#include <QPainter>

namespace brevalo {

FitLabel::FitLabel(QWidget* parent)
    : QLabel(parent) {
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
}

QSize FitLabel::minimumSizeHint() const {
    // Any width will do: the text shrinks to it.
    return {0, QLabel::minimumSizeHint().height()};
}

qreal FitLabel::scale() const {
    const qreal natural = QFontMetricsF(font()).horizontalAdvance(text());
    const qreal available = contentsRect().width();
    // Empty text has zero advance and keeps the factor at 1, so there is no division by zero; 200
    // px of text in 150 px gives 0.75.
    if (natural <= available || natural <= 0)
        return 1.0;
    return available / natural;
}

void FitLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QRectF area = contentsRect();
    const qreal factor = scale();
    const QFontMetricsF metrics(font());
    const qreal width = metrics.horizontalAdvance(text()) * factor;
    const qreal height = metrics.height() * factor;
    const Qt::Alignment align = alignment();
    qreal x = area.left();
    if (align & Qt::AlignHCenter)
        x = area.left() + (area.width() - width) / 2;
    else if (align & Qt::AlignRight)
        x = area.right() - width;
    // The box is centred vertically unless top or bottom is asked for; width and height are
    // already scaled, so it is placed in widget pixels.
    qreal y = area.top() + (area.height() - height) / 2;
    if (align & Qt::AlignTop)
        y = area.top();
    else if (align & Qt::AlignBottom)
        y = area.bottom() - height;
    painter.translate(x, y);
    painter.scale(factor, factor);
    painter.drawText(QPointF(0, metrics.ascent()), text());
}

} // namespace brevalo
