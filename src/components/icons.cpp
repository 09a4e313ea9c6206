/*
 * Draws each icon as vector shapes on a 24-unit grid and hands out pixmaps of them through
 * cachedPixmap. pixmap builds a key from every input, sizes a square of device pixels and passes a
 * callback that scales the grid to that square and calls draw. draw fills shapes in the icon
 * colour and uses the Clear composition mode to punch transparent holes, so each icon is one
 * colour on transparency; colour drawn after a cut covers the hole again.
 */
#include "components/icons.h"

#include "components/cached_pixmap.h"

#include <QPainter>
#include <QPainterPath>

namespace brevalo::icons {
namespace {

// The side of the design grid; the drawing callback in pixmap maps it onto the requested side.
constexpr qreal kGrid = 24.0;

// The printer is made of a top tray, a rounded body with the slot and a round light removed, and a
// frame of paper in the slot. The slot and paper rectangles are the same, so the 12 by 8 paper
// frame fills the opening exactly and leaves an 8 by 4 hole in its middle.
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

// Strokes the points as one open path with round caps and joins; the first point is read without a
// check, so the list must not be empty.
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
    // Clear zeroes every pixel the stroke covers, whatever the pen's colour; the old mode is
    // restored so later drawing paints normally.
    const auto mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    strokePolyline(painter, points, width, Qt::black);
    painter.setCompositionMode(mode);
}

// Clears a disc using the painter's current brush and pen, so callers set NoPen first to keep the
// hole at exactly the given radius.
void cutEllipse(QPainter& painter, QPointF centre, qreal radius) {
    const auto mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.drawEllipse(centre, radius, radius);
    painter.setCompositionMode(mode);
}

// A filled rounded rectangle with a V-shaped flap line cut out of it. The line starts 2.2 in from
// each side and 3 below the top, and meets 8.5 below the top at the centre.
void drawEnvelope(QPainter& painter, const QRectF& rect) {
    painter.drawRoundedRect(rect, 2, 2);
    const qreal inset = 2.2;
    cutPolyline(painter,
                {QPointF(rect.left() + inset, rect.top() + 3), QPointF(rect.center().x(), rect.top() + 8.5),
                 QPointF(rect.right() - inset, rect.top() + 3)},
                1.8);
}

// Pen and brush start in the icon colour. Filled shapes switch to NoPen so no outline widens them,
// while stroked icons keep a pen.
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
        // A 4.2-wide cut and then a 2-wide stroke along nearly the same diagonal leave a
        // transparent gap on each side of the slash.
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
        // The smaller envelope leaves room at the lower right, where a radius-6 disc is cleared
        // before the tick is stroked inside it.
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
        // Each pad is drawn about the origin after translate and rotate; save and restore keep
        // that transform from reaching the next pad.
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
        // The tail is merged with the bubble into one path, and then three dots are cleared across
        // its middle at x 8, 12 and 16.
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
    case Icon::Calendar:
    case Icon::Today: {
        painter.setPen(Qt::NoPen);
        QPainterPath page;
        page.addRoundedRect(3, 4, 18, 17, 2, 2);
        QPainterPath inside;
        inside.addRect(5, 9, 14, 10);
        painter.drawPath(page.subtracted(inside));
        painter.drawRect(QRectF(7, 2, 2, 4));
        painter.drawRect(QRectF(15, 2, 2, 4));
        // Both share the page and its two rings; Today marks one 5 by 5 block, Calendar three 2 by
        // 2 squares.
        if (icon == Icon::Today)
            painter.drawRect(QRectF(7, 11, 5, 5));
        else
            for (const qreal x : {7.0, 11.0, 15.0})
                painter.drawRect(QRectF(x, 11, 2, 2));
        break;
    }
    case Icon::Refresh: {
        QPainterPath arc;
        // arcMoveTo puts the path's start on the circle at 60 degrees, so no line is drawn from
        // the origin. The 300-degree arc leaves a 60-degree gap, where the filled head sits.
        arc.arcMoveTo(QRectF(5, 5, 14, 14), 60);
        arc.arcTo(QRectF(5, 5, 14, 14), 60, 300);
        painter.strokePath(arc, QPen(color, 2.2, Qt::SolidLine, Qt::FlatCap));
        painter.setPen(Qt::NoPen);
        QPainterPath head;
        head.moveTo(13, 2.5);
        head.lineTo(20, 4.5);
        head.lineTo(15, 10);
        head.closeSubpath();
        painter.drawPath(head);
        break;
    }
    case Icon::Menu:
        painter.setPen(Qt::NoPen);
        for (const qreal y : {6.0, 11.0, 16.0})
            painter.drawRect(QRectF(3, y, 18, 2));
        break;
    case Icon::Clock:
        // The clock is an outline only: NoBrush keeps the circle hollow, and the hands are stroked
        // separately.
        painter.setPen(QPen(color, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(12, 12), 9, 9);
        strokePolyline(painter, {QPointF(12, 7), QPointF(12, 12), QPointF(15.5, 14)}, 2, color);
        break;
    case Icon::Pause:
        painter.setPen(Qt::NoPen);
        painter.drawRect(QRectF(6, 5, 4, 14));
        painter.drawRect(QRectF(14, 5, 4, 14));
        break;
    case Icon::Store: {
        painter.setPen(Qt::NoPen);
        painter.drawRect(QRectF(3, 4, 18, 2));
        QPainterPath awning;
        awning.moveTo(3, 7);
        awning.lineTo(21, 7);
        awning.lineTo(22, 12);
        awning.lineTo(2, 12);
        awning.closeSubpath();
        painter.drawPath(awning);
        QPainterPath wall;
        wall.addRect(4, 13, 16, 8);
        QPainterPath door;
        door.addRect(13, 15, 4, 6);
        painter.drawPath(wall.subtracted(door));
        break;
    }
    case Icon::Block:
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(12, 12), 10, 10);
        cutPolyline(painter, {QPointF(6.5, 12), QPointF(17.5, 12)}, 3.4);
        break;
    case Icon::CloudOff: {
        painter.setPen(Qt::NoPen);
        QPainterPath cloud;
        cloud.addEllipse(QPointF(9, 14), 5, 5);
        cloud.addEllipse(QPointF(14, 10.5), 6, 6);
        cloud.addRoundedRect(4, 13, 17, 6, 3, 3);
        // Under a path's default odd-even fill the overlapping circles and base would leave holes;
        // simplified() merges them into one outline first.
        painter.drawPath(cloud.simplified());
        cutPolyline(painter, {QPointF(3, 3), QPointF(21, 21)}, 4.2);
        strokePolyline(painter, {QPointF(3, 3), QPointF(21, 21)}, 2, color);
        break;
    }
    case Icon::Inbox: {
        painter.setPen(Qt::NoPen);
        QPainterPath tray;
        tray.addRoundedRect(3, 3, 18, 18, 2, 2);
        QPainterPath hollow;
        hollow.moveTo(5, 5);
        hollow.lineTo(19, 5);
        hollow.lineTo(19, 14);
        hollow.lineTo(15, 14);
        hollow.lineTo(14, 16.5);
        hollow.lineTo(10, 16.5);
        hollow.lineTo(9, 14);
        hollow.lineTo(5, 14);
        hollow.closeSubpath();
        // The hollow traces the tray's inside with a notch in its lower edge, so the subtraction
        // leaves a frame with a solid band at the bottom.
        painter.drawPath(tray.subtracted(hollow));
        break;
    }
    case Icon::Settings: {
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(12, 12), 7, 7);
        // Eight teeth 45 degrees apart, each 3.6 wide and reaching from radius 6 to 10, stand on a
        // radius-7 disc. The centre is cleared last so it cuts through everything.
        for (int i = 0; i < 8; ++i) {
            painter.save();
            painter.translate(12, 12);
            painter.rotate(45.0 * i);
            painter.drawRect(QRectF(-1.8, -10, 3.6, 4));
            painter.restore();
        }
        cutEllipse(painter, QPointF(12, 12), 3);
        break;
    }
    case Icon::Info:
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(12, 12), 10, 10);
        {
            // The stem and the dot are cleared inline with a filled rect and disc rather than
            // through the helpers.
            const auto mode = painter.compositionMode();
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.drawRect(QRectF(11, 10.5, 2, 7));
            painter.drawEllipse(QPointF(12, 7.5), 1.3, 1.3);
            painter.setCompositionMode(mode);
        }
        break;
    case Icon::ArrowBack:
        strokePolyline(painter, {QPointF(20, 12), QPointF(5, 12)}, 2.2, color);
        strokePolyline(painter, {QPointF(11, 5.5), QPointF(4.5, 12), QPointF(11, 18.5)}, 2.2, color);
        break;
    case Icon::ChevronRight:
        strokePolyline(painter, {QPointF(9.2, 6.5), QPointF(14.7, 12), QPointF(9.2, 17.5)}, 2.4, color);
        break;
    case Icon::Computer:
        painter.setPen(Qt::NoPen);
        {
            QPainterPath screen;
            screen.addRoundedRect(2, 4, 20, 13, 1.5, 1.5);
            QPainterPath glass;
            glass.addRect(4, 6, 16, 9);
            painter.drawPath(screen.subtracted(glass));
            painter.drawRect(QRectF(1, 18.5, 22, 2));
        }
        break;
    case Icon::Network:
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(9, 2, 6, 5), 1, 1);
        painter.drawRoundedRect(QRectF(2, 17, 6, 5), 1, 1);
        painter.drawRoundedRect(QRectF(16, 17, 6, 5), 1, 1);
        strokePolyline(painter, {QPointF(12, 7), QPointF(12, 17)}, 2, color);
        // One line runs from the top box down to the bar at y 12, and a bracket runs from that bar
        // down to the two lower boxes.
        strokePolyline(painter, {QPointF(5, 17), QPointF(5, 12), QPointF(19, 12), QPointF(19, 17)}, 2, color);
        break;
    case Icon::Bluetooth:
    case Icon::BluetoothSettings:
        strokePolyline(painter,
                       {QPointF(6.5, 7.5), QPointF(16.5, 16.5), QPointF(12, 20.5), QPointF(12, 3.5),
                        QPointF(16.5, 7.5), QPointF(6.5, 16.5)},
                       2, color);
        // The settings variant adds two dots beside the zigzag, filled with the brush set at the
        // start of draw.
        if (icon == Icon::BluetoothSettings)
            for (qreal x : {5.0, 19.0})
                painter.drawEllipse(QPointF(x, 12), 1.3, 1.3);
        break;
    case Icon::ReceiptLong:
    case Icon::ReceiptShort: {
        // Both receipts use one shape cut to a different length: the bottom is at 15 for the short
        // one and 22 for the long one.
        const qreal bottom = icon == Icon::ReceiptShort ? 15 : 22;
        QPainterPath paper;
        paper.moveTo(5, 2);
        paper.lineTo(19, 2);
        paper.lineTo(19, bottom);
        // The torn edge zigzags left from x 19 in steps of 3.5, each dipping 1.5. x takes 19,
        // 15.5, 12 and 8.5, so the fourth tooth ends at x 5, where closeSubpath joins the top.
        for (qreal x = 19; x > 5; x -= 3.5) {
            paper.lineTo(x - 1.75, bottom - 1.5);
            paper.lineTo(x - 3.5, bottom);
        }
        paper.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.drawPath(paper);
        // Lines are cut every 3.5 down to 3 above the bottom: the long receipt gets y 6, 9.5, 13
        // and 16.5, and the short one only 6 and 9.5.
        for (qreal y = 6; y < bottom - 3; y += 3.5)
            cutPolyline(painter, {QPointF(8, y), QPointF(16, y)}, 1.6);
        break;
    }
    case Icon::Warning: {
        QPainterPath triangle;
        triangle.moveTo(12, 2.5);
        triangle.lineTo(22.5, 21);
        triangle.lineTo(1.5, 21);
        triangle.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.drawPath(triangle);
        cutPolyline(painter, {QPointF(12, 9), QPointF(12, 14.5)}, 2.2);
        cutEllipse(painter, QPointF(12, 17.8), 1.3);
        break;
    }
    case Icon::Error:
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(12, 12), 10, 10);
        cutPolyline(painter, {QPointF(12, 6.5), QPointF(12, 13)}, 2.2);
        cutEllipse(painter, QPointF(12, 16.8), 1.3);
        break;
    case Icon::Check:
        strokePolyline(painter, {QPointF(4.5, 12.5), QPointF(9.5, 17.5), QPointF(19.5, 7)}, 2.6, color);
        break;
    case Icon::Speaker: {
        painter.setPen(Qt::NoPen);
        QPainterPath cone;
        cone.moveTo(3, 9);
        cone.lineTo(7, 9);
        cone.lineTo(12, 4);
        cone.lineTo(12, 20);
        cone.lineTo(7, 15);
        cone.lineTo(3, 15);
        cone.closeSubpath();
        painter.drawPath(cone);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree; both waves run from -60 to +60 degrees, the
        // right-hand side of their ellipses, with no brush so they stay open.
        painter.drawArc(QRectF(10, 8, 6, 8), -60 * 16, 120 * 16);
        painter.drawArc(QRectF(9, 4, 11, 16), -60 * 16, 120 * 16);
        break;
    }
    case Icon::Wand:
        strokePolyline(painter, {QPointF(4, 20), QPointF(15, 9)}, 2.6, color);
        painter.setPen(Qt::NoPen);
        for (const QPointF star : {QPointF(18, 4), QPointF(20.5, 11), QPointF(11.5, 3.5)})
            painter.drawEllipse(star, 1.4, 1.4);
        painter.drawRect(QRectF(15.5, 5.5, 3, 3));
        break;
    case Icon::Signal:
        painter.setPen(Qt::NoPen);
        painter.drawRect(QRectF(3, 16, 3.5, 5));
        painter.drawRect(QRectF(8.5, 12, 3.5, 9));
        painter.drawRect(QRectF(14, 8, 3.5, 13));
        painter.drawRect(QRectF(19.5, 3, 2.5, 18));
        break;
    case Icon::Building: {
        painter.setPen(Qt::NoPen);
        QPainterPath block;
        block.addRect(4, 3, 11, 18);
        block.addRect(15, 9, 6, 12);
        QPainterPath windows;
        for (const qreal y : {5.5, 9.5, 13.5})
            for (const qreal x : {6.0, 10.5})
                windows.addRect(x, y, 2.5, 2.5);
        windows.addRect(8, 17.5, 3, 3.5);
        windows.addRect(16.5, 11.5, 3, 2.5);
        windows.addRect(16.5, 15.5, 3, 2.5);
        // simplified() merges the two touching rectangles into a single outline before the windows
        // and the door are subtracted from it.
        painter.drawPath(block.simplified().subtracted(windows));
        break;
    }
    case Icon::Globe:
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(color, 1.8));
        painter.drawEllipse(QPointF(12, 12), 9, 9);
        // An outline only: the narrow 4 by 9 ellipse and the three horizontal lines cross inside
        // the circle.
        painter.drawEllipse(QPointF(12, 12), 4, 9);
        painter.drawLine(QPointF(3, 12), QPointF(21, 12));
        painter.drawLine(QPointF(4.5, 7.5), QPointF(19.5, 7.5));
        painter.drawLine(QPointF(4.5, 16.5), QPointF(19.5, 16.5));
        break;
    case Icon::OpenInNew:
        // An open box with a gap at its top right, where a corner bracket and a diagonal to that
        // corner form the arrow.
        strokePolyline(painter, {QPointF(11, 4), QPointF(4, 4), QPointF(4, 20), QPointF(20, 20), QPointF(20, 13)},
                       2, color);
        strokePolyline(painter, {QPointF(14, 4), QPointF(20, 4), QPointF(20, 10)}, 2, color);
        strokePolyline(painter, {QPointF(20, 4), QPointF(11, 13)}, 2, color);
        break;
    case Icon::Document: {
        painter.setPen(Qt::NoPen);
        QPainterPath sheet;
        sheet.moveTo(5, 2);
        sheet.lineTo(14, 2);
        sheet.lineTo(19, 7);
        sheet.lineTo(19, 22);
        sheet.lineTo(5, 22);
        sheet.closeSubpath();
        painter.drawPath(sheet);
        for (const qreal y : {11.0, 14.5, 18.0})
            cutPolyline(painter, {QPointF(8, y), QPointF(16, y)}, 1.6);
        break;
    }
    case Icon::Receipt: {
        painter.setPen(Qt::NoPen);
        QPainterPath roll;
        roll.moveTo(5, 2);
        roll.lineTo(19, 2);
        roll.lineTo(19, 22);
        // Four teeth, each 3.5 wide and 1.5 deep, take the bottom edge from x 19 to x 5 before the
        // path closes.
        for (int i = 0; i < 4; ++i) {
            roll.lineTo(19 - 1.75 - 3.5 * i, 20.5);
            roll.lineTo(19 - 3.5 * (i + 1), 22);
        }
        roll.closeSubpath();
        painter.drawPath(roll);
        for (const qreal y : {6.0, 9.5, 13.0, 16.5})
            cutPolyline(painter, {QPointF(8, y), QPointF(16, y)}, 1.6);
        break;
    }
    }
}

} // namespace

// The key holds every input that changes the image: the icon's number, the logical size, the
// 64-bit colour as 16 zero-padded hex digits (so alpha counts too) and the pixel ratio.
QPixmap pixmap(Icon icon, int size, const QColor& color, qreal devicePixelRatio) {
    // Every card asks for the same few icons, when built and at each repaint: drawn once each.
    const QString key = QStringLiteral("brevalo-icon:%1:%2:%3:%4")
                            .arg(static_cast<int>(icon))
                            .arg(size)
                            .arg(color.rgba64(), 16, 16, QLatin1Char('0'))
                            .arg(devicePixelRatio);
    // At least one device pixel per side: size 20 at ratio 1.5 gives 30, and size 0 still gives 1.
    const int side = qMax(1, qRound(size * devicePixelRatio));
    return cachedPixmap(key, QSize(side, side), devicePixelRatio, [&](QPainter& painter) {
        // side / ratio is the side in logical units, so at side 30 and ratio 1.5 the grid is
        // scaled by 20 / 24, about 0.83.
        const qreal scale = side / devicePixelRatio / kGrid;
        painter.scale(scale, scale);
        draw(painter, icon, color);
    });
}

} // namespace brevalo::icons
