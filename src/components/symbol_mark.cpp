/*
 * Measures a short symbol once per mark and font, and renders it once per font, colour and pixel
 * ratio. Both the measuring and the drawing lay the mark out through the same one-line helper, so
 * the cached numbers match the picture. pixmap reads metrics first to size its picture before
 * drawing.
 */
#include "components/symbol_mark.h"

#include "components/cached_pixmap.h"

#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>
#include <QWidget>

namespace brevalo {
namespace {

// A control character between the mark and the font key keeps the two parts of the key from
// running into each other.
QString metricsKey(const QString& mark, const QFont& font) {
    return mark + u'\x1f' + font.key();
}

// One line of the mark alone, laid out as it would be at the start of a text.
void layOutMark(QTextLayout& layout, const QFont& font) {
    layout.setFont(font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // An unbounded width keeps the whole mark, trailing space included, on this single line.
    line.setLineWidth(QWIDGETSIZE_MAX);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
}

} // namespace

SymbolMark::Metrics SymbolMark::metrics(const QString& mark, const QFont& font) {
    // Plain numbers only: a cache of pictures kept in a static would outlive the application.
    static QHash<QString, Metrics> cache;
    const QString key = metricsKey(mark, font);
    if (const auto found = cache.constFind(key); found != cache.cend())
        return *found;
    QTextLayout layout(mark);
    layOutMark(layout, font);
    const QTextLine line = layout.lineAt(0);
    Metrics measured;
    // The cursor position after the last character counts the trailing space, while
    // naturalTextWidth leaves it out, which is why advance and width differ.
    measured.advance = line.cursorToX(static_cast<int>(mark.size()));
    measured.width = line.naturalTextWidth();
    measured.ascent = line.ascent();
    measured.descent = line.descent();
    cache.insert(key, measured);
    return measured;
}

QPixmap SymbolMark::pixmap(const QString& mark, const QFont& font, const QColor& color,
                           qreal devicePixelRatio) {
    const QString key = QStringLiteral("brevalo-mark:%1:%2:%3")
                            .arg(metricsKey(mark, font))
                            .arg(color.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(devicePixelRatio);
    const Metrics measured = metrics(mark, font);
    // Example: width 18.3, ascent 14 and descent 4 give 22.3 by 22 logical pixels; at ratio 1.5,
    // qCeil makes that 34 by 33 device pixels.
    const QSizeF size(measured.width + 2 * kPadding, measured.ascent + measured.descent + 2 * kPadding);
    const QSize pixels(qCeil(size.width() * devicePixelRatio), qCeil(size.height() * devicePixelRatio));
    return cachedPixmap(key, pixels, devicePixelRatio, [&](QPainter& painter) {
        QTextLayout layout(mark);
        layOutMark(layout, font);
        painter.setPen(color);
        // The line was placed at (0, 0), so drawing at (kPadding, kPadding) puts its top at the
        // padding and its baseline kPadding + ascent down.
        layout.draw(&painter, QPointF(kPadding, kPadding));
    });
}

} // namespace brevalo
