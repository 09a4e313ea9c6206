#pragma once

#include <functional>
#include <optional>
#include <QCoroTask>
#include <QObject>
#include <QPointF>

class QAbstractScrollArea;
class QMouseEvent;
class QWidget;

namespace brevalo {

class ProgressRing;

// Pull-to-refresh on a scrolling area: a drag downwards that starts while the area shows the top of
// its content pulls a ring down from the top edge; let go far enough and the refresh runs, the ring
// turning until it ends. A shorter pull springs back and does nothing. The drag works on any
// content, also content shorter than the area, and wherever it starts (on a card, a button, the
// empty space), with the mouse or with a finger: a press that became a pull never reaches its
// widget as a click.
class PullToRefresh : public QObject {
    Q_OBJECT

public:
    // How far the pointer must travel down for the refresh to run.
    static constexpr int kTrigger = 80;
    // Where the ring rests while the refresh runs, from the area's top edge.
    static constexpr int kRestOffset = 40;

    PullToRefresh(QAbstractScrollArea* area, std::function<QCoro::Task<>()> onRefresh);
    ~PullToRefresh() override;

    bool isRefreshing() const { return m_refreshing; }
    // The indicator, shown while pulling and refreshing.
    QWidget* indicator() const { return m_indicator; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inArea(QObject* watched) const;
    bool atTop() const;
    void showPull(qreal distance);
    void cancelClick(QObject* receiver, const QMouseEvent& release);
    QCoro::Task<> runRefresh();

    QAbstractScrollArea* m_area;
    std::function<QCoro::Task<>()> m_onRefresh;
    QWidget* m_indicator;
    ProgressRing* m_ring;
    std::optional<QPointF> m_start;
    bool m_pulling = false;
    bool m_cancelling = false;
    bool m_refreshing = false;
};

} // namespace brevalo
