#include "components/wrap_label.h"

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

qreal WrapLabel::layOut(QTextLayout& layout, qreal width) const {
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setFont(font());
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax<qreal>(width, 1));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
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

int WrapLabel::heightForWidth(int width) const {
    QTextLayout layout(text());
    return qCeil(layOut(layout, width - horizontalMargins())) + verticalMargins();
}

QSize WrapLabel::sizeHint() const {
    // Measured by the same layout as the drawing, so that the text given its natural width fits on
    // one line, whatever the font metrics' rounding.
    QTextLayout layout(text());
    layOut(layout, QWIDGETSIZE_MAX);
    qreal natural = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        natural = qMax(natural, layout.lineAt(i).naturalTextWidth());
    return {qCeil(natural) + 1 + horizontalMargins(),
            qCeil(QFontMetricsF(font()).height()) + verticalMargins()};
}

QSize WrapLabel::minimumSizeHint() const {
    // Any width will do: the text wraps to it.
    return {0, qCeil(QFontMetricsF(font()).height()) + verticalMargins()};
}

void WrapLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextLayout layout(text());
    const qreal height = layOut(layout, area.width());
    qreal top = area.top();
    if (alignment() & Qt::AlignVCenter)
        top += (area.height() - height) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += area.height() - height;
    layout.draw(&painter, QPointF(area.left(), top));
}

} // namespace brevalo
