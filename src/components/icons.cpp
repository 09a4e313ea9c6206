#include "components/icons.h"

#include <QPainter>
#include <QPainterPath>

namespace brevalo::icons {
namespace {

constexpr qreal kGrid = 24.0;

QPainterPath printerShape() {
    QPainterPath top;
    top.addRect(6, 3, 12, 4);
    QPainterPath body;
    body.addRoundedRect(2, 8, 20, 9.5, 2, 2);
    QPainterPath slot;
    slot.addRect(6, 13, 12, 8);
    QPainterPath light;
    light.addEllipse(QPointF(18, 11), 1.1, 1.1);
    QPainterPath paper;
    paper.addRect(6, 13, 12, 8);
    QPainterPath paperInside;
    paperInside.addRect(8, 15, 8, 4);
    return top.united(body.subtracted(slot).subtracted(light)).united(paper.subtracted(paperInside));
}

void strokePolyline(QPainter& painter, std::initializer_list<QPointF> points, qreal width,
                    const QColor& color) {
    QPainterPath path;
    auto it = points.begin();
    path.moveTo(*it);
    for (++it; it != points.end(); ++it)
        path.lineTo(*it);
    painter.strokePath(path, QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// Removes what lies under the stroke, leaving a transparent cut through the shape.
void cutPolyline(QPainter& painter, std::initializer_list<QPointF> points, qreal width) {
    const auto mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    strokePolyline(painter, points, width, Qt::black);
    painter.setCompositionMode(mode);
}

void cutEllipse(QPainter& painter, QPointF centre, qreal radius) {
    const auto mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.drawEllipse(centre, radius, radius);
    painter.setCompositionMode(mode);
}

void drawEnvelope(QPainter& painter, const QRectF& rect) {
    painter.drawRoundedRect(rect, 2, 2);
    const qreal inset = 2.2;
    cutPolyline(painter,
                {QPointF(rect.left() + inset, rect.top() + 3), QPointF(rect.center().x(), rect.top() + 8.5),
                 QPointF(rect.right() - inset, rect.top() + 3)},
                1.8);
}

void draw(QPainter& painter, Icon icon, const QColor& color) {
    painter.setPen(QPen(color));
    painter.setBrush(color);
    switch (icon) {
    case Icon::Printer:
        painter.setPen(Qt::NoPen);
        painter.drawPath(printerShape());
        break;
    case Icon::PrinterOff:
        painter.setPen(Qt::NoPen);
        painter.drawPath(printerShape());
        cutPolyline(painter, {QPointF(3, 1.5), QPointF(22.5, 21)}, 4.2);
        strokePolyline(painter, {QPointF(2.5, 2.5), QPointF(21.5, 21.5)}, 2, color);
        break;
    case Icon::Mail:
        painter.setPen(Qt::NoPen);
        drawEnvelope(painter, QRectF(2, 4, 20, 16));
        break;
    case Icon::MailRead:
        painter.setPen(Qt::NoPen);
        drawEnvelope(painter, QRectF(2, 3, 18, 14));
        cutEllipse(painter, QPointF(17.5, 17.5), 6);
        strokePolyline(painter, {QPointF(13.6, 17.4), QPointF(16.3, 20.1), QPointF(21.4, 15)}, 2.2, color);
        break;
    case Icon::Phone: {
        // A handset: two pads joined by a curved grip.
        QPen pen(color, 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        QPainterPath grip;
        grip.moveTo(6.2, 4.6);
        grip.cubicTo(3.2, 8.6, 11.6, 20.6, 19.4, 17.8);
        painter.strokePath(grip, pen);
        painter.setPen(Qt::NoPen);
        painter.save();
        painter.translate(7.2, 4.8);
        painter.rotate(-40);
        painter.drawRoundedRect(QRectF(-3.2, -2.6, 6.4, 5.2), 1.6, 1.6);
        painter.restore();
        painter.save();
        painter.translate(19.0, 16.6);
        painter.rotate(-40);
        painter.drawRoundedRect(QRectF(-3.2, -2.6, 6.4, 5.2), 1.6, 1.6);
        painter.restore();
        break;
    }
    case Icon::Sms: {
        painter.setPen(Qt::NoPen);
        QPainterPath bubble;
        bubble.addRoundedRect(2, 2, 20, 16, 2, 2);
        QPainterPath tail;
        tail.moveTo(2, 15);
        tail.lineTo(2, 22);
        tail.lineTo(7, 17);
        tail.closeSubpath();
        painter.drawPath(bubble.united(tail));
        for (const qreal x : {8.0, 12.0, 16.0})
            cutEllipse(painter, QPointF(x, 10), 1.35);
        break;
    }
    case Icon::CheckCircle:
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(12, 12), 10, 10);
        cutPolyline(painter, {QPointF(7.2, 12.4), QPointF(10.4, 15.6), QPointF(16.8, 9.2)}, 2.2);
        break;
    case Icon::ChevronUp:
        strokePolyline(painter, {QPointF(6.5, 14.8), QPointF(12, 9.3), QPointF(17.5, 14.8)}, 2.4, color);
        break;
    case Icon::ChevronDown:
        strokePolyline(painter, {QPointF(6.5, 9.2), QPointF(12, 14.7), QPointF(17.5, 9.2)}, 2.4, color);
        break;
    }
}

} // namespace

QPixmap pixmap(Icon icon, int size, const QColor& color, qreal devicePixelRatio) {
    const int side = qMax(1, qRound(size * devicePixelRatio));
    QPixmap result(side, side);
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(side / kGrid, side / kGrid);
        draw(painter, icon, color);
    }
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

} // namespace brevalo::icons
