#include "components/no_overscroll_scroll_area.h"

#include <QScroller>
#include <QScrollerProperties>

namespace brevalo {

NoOverscrollScrollArea::NoOverscrollScrollArea(QWidget* content, QWidget* parent)
    : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    if (content)
        setWidget(content);

    // Touch flicks scroll with momentum, as on a tablet, but stop dead at either end: the scroller's
    // overshoot is the only overscroll effect widgets have.
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    QScroller* scroller = QScroller::scroller(viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    scroller->setScrollerProperties(properties);
}

} // namespace brevalo
