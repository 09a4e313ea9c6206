#include "components/pull_to_refresh.h"

#include "components/desk_log.h"
#include "components/progress_ring.h"
#include "components/theme.h"
#include "services/detached_task.h"
#include "services/error_message.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

namespace brevalo {
namespace {

// A white disc with a faint outline that carries the ring.
class PullDisc : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme::withOpacity(theme::kBlack, theme::kPullDiscOutlineOpacity), 1));
        painter.setBrush(QColor(theme::kWhite));
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

} // namespace

PullToRefresh::PullToRefresh(QAbstractScrollArea* area, std::function<QCoro::Task<>()> onRefresh)
    : QObject(area)
    , m_area(area)
    , m_onRefresh(std::move(onRefresh)) {
    m_indicator = new PullDisc(area);
    m_indicator->setObjectName(QStringLiteral("pullIndicator"));
    m_indicator->setFixedSize(theme::kPullDiscSize, theme::kPullDiscSize);
    m_indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ring = new ProgressRing(theme::kPullRingSize, theme::kPullRingStroke, theme::kPrimary, m_indicator);
    m_ring->move((theme::kPullDiscSize - theme::kPullRingSize) / 2,
                 (theme::kPullDiscSize - theme::kPullRingSize) / 2);
    m_indicator->hide();
    // Presses land on the widgets inside the area, not on the area: watch them all.
    qApp->installEventFilter(this);
}

PullToRefresh::~PullToRefresh() {
    qApp->removeEventFilter(this);
}

bool PullToRefresh::inArea(QObject* watched) const {
    if (!watched->isWidgetType() || !m_area->isVisible())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    return widget == m_area->viewport() || m_area->viewport()->isAncestorOf(widget);
}

bool PullToRefresh::atTop() const {
    const QScrollBar* bar = m_area->verticalScrollBar();
    return bar->value() <= bar->minimum();
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (m_cancelling ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return false;
    if (!inArea(watched))
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        // A press that a parent sees again after its child ignored it starts nothing new.
        if (mouse->button() == Qt::LeftButton && !m_refreshing && !m_pulling && atTop())
            m_start = mouse->globalPosition();
        return false;
    case QEvent::MouseMove: {
        if (!m_start || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPointF moved = mouse->globalPosition() - *m_start;
        if (!m_pulling) {
            const int slop = QApplication::startDragDistance();
            if (moved.y() > slop && moved.y() > qAbs(moved.x()))
                m_pulling = true;
            else if (moved.y() < -slop || qAbs(moved.x()) > slop)
                m_start.reset();
            if (!m_pulling)
                return false;
        }
        showPull(moved.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (mouse->button() != Qt::LeftButton)
            return false;
        const bool pulled = m_pulling;
        const bool far = m_start && mouse->globalPosition().y() - m_start->y() >= kTrigger;
        m_start.reset();
        m_pulling = false;
        if (!pulled)
            return false;
        cancelClick(watched, *mouse);
        if (far)
            startDetached(runRefresh(), lcDesk(), QStringLiteral("Pull-to-refresh ended"));
        else
            m_indicator->hide();
        return true;
    }
    default:
        return false;
    }
}

void PullToRefresh::showPull(qreal distance) {
    const qreal progress = qBound(0.0, distance / kTrigger, 1.0);
    // The disc's centre comes down from just above the edge to its resting place as the pull
    // reaches the trigger distance, then stays there.
    const qreal half = theme::kPullDiscSize / 2.0;
    const qreal centre = -half + progress * (kRestOffset + half);
    m_indicator->move((m_area->width() - theme::kPullDiscSize) / 2, qRound(centre - half));
    m_ring->setFraction(progress * theme::kPullRingMaxFraction);
    m_indicator->show();
    m_indicator->raise();
}

// The pressed widget still waits for its release: it gets one far outside itself, which every
// widget takes as a press abandoned (no click, no toggle, the button no longer drawn down).
void PullToRefresh::cancelClick(QObject* receiver, const QMouseEvent& release) {
    const QPointF away(-1e6, -1e6);
    QMouseEvent cancel(QEvent::MouseButtonRelease, away, away, away, release.button(), release.buttons(),
                       release.modifiers());
    m_cancelling = true;
    QCoreApplication::sendEvent(receiver, &cancel);
    m_cancelling = false;
}

QCoro::Task<> PullToRefresh::runRefresh() {
    QPointer<PullToRefresh> self(this);
    m_refreshing = true;
    m_indicator->move((m_area->width() - theme::kPullDiscSize) / 2, kRestOffset - theme::kPullDiscSize / 2);
    m_ring->setFraction(std::nullopt);
    m_indicator->show();
    m_indicator->raise();
    try {
        co_await m_onRefresh();
    } catch (...) {
        // The indicator must go whatever the refresh did.
        qCWarning(lcDesk).noquote() << "Pull-to-refresh:" << errorMessage(std::current_exception());
    }
    if (!self)
        co_return;
    m_refreshing = false;
    m_indicator->hide();
}

} // namespace brevalo
