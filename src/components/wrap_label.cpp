#include "components/wrap_label.h"

#include "components/symbol_mark.h"

#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace brevalo {

WrapLabel::WrapLabel(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

WrapLabel::WrapLabel(const QString& text, QWidget* parent)
    : WrapLabel(parent) {
    setText(text);
}

void WrapLabel::setMark(const QString& mark) {
    if (mark == m_mark)
        return;
    m_mark = mark;
    updateGeometry();
    update();
}

qreal WrapLabel::layOut(QTextLayout& layout, qreal width, QPointF* markOrigin) const {
    width = qMax<qreal>(width, 1);
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setFont(font());
    layout.setTextOption(option);
    if (m_mark.isEmpty()) {
        layout.beginLayout();
        qreal height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        return height;
    }

    // The text is laid out as if the mark stood before it on the first line: same room, same line
    // height, same breaks.
    const SymbolMark::Metrics mark = SymbolMark::metrics(m_mark, font());
    const qreal besideMark = qMax<qreal>(width - mark.advance, 1);
    QPointF origin;
    qreal height = 0;
    int firstLineEnd = 0;
    const auto layOutLines = [&](bool markAlone) {
        height = 0;
        if (markAlone) {
            const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
            const qreal x = (horizontal & Qt::AlignRight)     ? width - mark.width
                            : (horizontal & Qt::AlignHCenter) ? (width - mark.width) / 2
                                                              : 0;
            origin = QPointF(x, mark.ascent);
            height = qCeil(mark.ascent + mark.descent);
        }
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            if (line.lineNumber() > 0 || markAlone) {
                line.setLineWidth(width);
                line.setPosition(QPointF(0, height));
                height += line.height();
                continue;
            }
            line.setLineWidth(besideMark);
            const qreal ascent = qMax(line.ascent(), mark.ascent);
            const qreal descent = qMax(line.descent(), mark.descent);
            line.setPosition(QPointF(mark.advance, ascent - line.ascent()));
            origin = QPointF(line.cursorToX(line.textStart()) - mark.advance, ascent);
            height = qCeil(ascent + descent);
            firstLineEnd = line.textLength();
        }
        layout.endLayout();
    };
    layOutLines(false);
    // The mark ends with a space, where a line may break: when the first word is too long for the
    // room beside the mark, it goes to the next line and leaves the mark alone on the first, as it
    // would after any other word. Laid out at word boundaries only, such a word overflows the line.
    if (firstLineEnd < layout.text().size()) {
        QTextOption wordsOnly = option;
        wordsOnly.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(wordsOnly);
        layout.beginLayout();
        QTextLine probe = layout.createLine();
        probe.setLineWidth(besideMark);
        const bool firstWordTooLong = probe.naturalTextWidth() > besideMark;
        layout.endLayout();
        layout.setTextOption(option);
        layOutLines(firstWordTooLong);
    }
    if (markOrigin)
        *markOrigin = origin;
    return height;
}

int WrapLabel::horizontalMargins() const {
    const QMargins margins = contentsMargins();
    return margins.left() + margins.right() + 2 * margin();
}

int WrapLabel::verticalMargins() const {
    const QMargins margins = contentsMargins();
    return margins.top() + margins.bottom() + 2 * margin();
}

void WrapLabel::checkMeasures() const {
    MeasuredFrom now{text(), m_mark, font(), alignment(), contentsMargins(), margin()};
    if (now == m_measuredFrom)
        return;
    m_measuredFrom = std::move(now);
    m_heights.forget();
    m_sizeHint = {};
}

int WrapLabel::heightForWidth(int width) const {
    checkMeasures();
    if (const std::optional<int> known = m_heights.find(width))
        return *known;
    QTextLayout layout(text());
    return m_heights.remember(width, qCeil(layOut(layout, width - horizontalMargins())) + verticalMargins());
}

QSize WrapLabel::sizeHint() const {
    checkMeasures();
    if (m_sizeHint.isValid())
        return m_sizeHint;
    // Measured by the same layout as the drawing, so that the text given its natural width fits on
    // one line, whatever the font metrics' rounding.
    QTextLayout layout(text());
    layOut(layout, QWIDGETSIZE_MAX);
    qreal natural = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        natural = qMax(natural, layout.lineAt(i).x() + layout.lineAt(i).naturalTextWidth());
    m_sizeHint = {qCeil(natural) + 1 + horizontalMargins(),
                  qCeil(QFontMetricsF(font()).height()) + verticalMargins()};
    return m_sizeHint;
}

QSize WrapLabel::minimumSizeHint() const {
    // Any width will do: the text wraps to it.
    return {0, qCeil(QFontMetricsF(font()).height()) + verticalMargins()};
}

void WrapLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor color =
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole());
    painter.setPen(color);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextLayout layout(text());
    QPointF markOrigin;
    const qreal height = layOut(layout, area.width(), &markOrigin);
    qreal top = area.top();
    if (alignment() & Qt::AlignVCenter)
        top += (area.height() - height) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += area.height() - height;
    layout.draw(&painter, QPointF(area.left(), top));
    if (m_mark.isEmpty())
        return;
    const SymbolMark::Metrics mark = SymbolMark::metrics(m_mark, font());
    const qreal pad = SymbolMark::kPadding;
    painter.drawPixmap(QPointF(area.left() + markOrigin.x() - pad, top + markOrigin.y() - mark.ascent - pad),
                       SymbolMark::pixmap(m_mark, font(), color, devicePixelRatioF()));
}

} // namespace brevalo
