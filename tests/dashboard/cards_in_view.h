#pragma once

#include "components/no_overscroll_scroll_area.h"
#include "screens/dashboard_screen.h"
#include "screens/order_card.h"

namespace brevalo {

// Each column in use has cards down to the bottom of the visible part of the list: the screen
// shows no gap under them.
inline bool cardsFillTheView(const DashboardScreen& dashboard) {
    const QWidget* viewport = dashboard.cardsArea()->viewport();
    QList<QList<OrderCard*>> columns{dashboard.leftColumn()};
    if (dashboard.twoColumns())
        columns.append(dashboard.rightColumn());
    for (const QList<OrderCard*>& column : columns) {
        if (column.isEmpty())
            return false;
        const OrderCard* last = column.last();
        if (last->mapTo(viewport, QPoint(0, last->height())).y() < viewport->height())
            return false;
    }
    return true;
}

} // namespace brevalo
