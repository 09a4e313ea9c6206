/*
 * Arranges the items in rows and wraps when the next item would overflow. doLayout walks the rows
 * once and either only measures (heightForWidth) or also sets each item's geometry (setGeometry).
 * The layout owns its items and deletes them when destroyed. minimumSize is the largest visible
 * minimum plus margins, and sizeHint returns the same.
 */
#include "components/flow_layout.h"

#include <QWidget>

namespace brevalo {

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , m_hSpacing(horizontalSpacing)
    , m_vSpacing(verticalSpacing) {}

FlowLayout::~FlowLayout() {
    // takeAt(0) returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const {
    return doLayout(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int FlowLayout::doLayout(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.y();
    QList<QLayoutItem*> line;
    int lineWidth = 0;
    int lineHeight = 0;
    const auto placeLine = [&] {
        int x = area.x();
        for (QLayoutItem* item : line) {
            const QSize hint = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
            if (apply)
                item->setGeometry(QRect(QPoint(x, y + (lineHeight - hint.height()) / 2), hint));
            x += hint.width() + m_hSpacing;
        }
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // A hint wider than the area is clipped to it, so an oversize item gets a row of its own
        // at full width; qMax(1, …) keeps the bound positive when the area has no width.
        const QSize hint = item->sizeHint().boundedTo(QSize(qMax(1, area.width()), QWIDGETSIZE_MAX));
        const int needed = line.isEmpty() ? hint.width() : lineWidth + m_hSpacing + hint.width();
        // The first item of a row is always taken, so no row is ever empty. At width 100 with
        // spacing 6, items of 50 and 50 need 106, so the second one wraps.
        if (!line.isEmpty() && needed > area.width()) {
            placeLine();
            y += lineHeight + m_vSpacing;
            line.clear();
            lineWidth = 0;
            lineHeight = 0;
        }
        lineWidth = line.isEmpty() ? hint.width() : lineWidth + m_hSpacing + hint.width();
        lineHeight = qMax(lineHeight, hint.height());
        line.append(item);
    }
    if (!line.isEmpty()) {
        placeLine();
        y += lineHeight;
    }
    // The height is counted from the rect's top and includes both margins, since area.y() already
    // lies below the top margin.
    return y - rect.y() + contentsMargins().bottom();
}

} // namespace brevalo
