#include "screens/order_card_columns.h"

#include "components/theme.h"
#include "screens/dashboard_panels.h"

#include <algorithm>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QVBoxLayout>
#include <tuple>

namespace brevalo {
namespace {

// The smallest card: its padding around the two buttons of the action column.
constexpr int kSmallestCardHeight =
    2 * theme::kCardPadding + 2 * theme::kCompactButtonMinHeight + theme::kActionSpacing;

QList<OrderCard*> cardsOf(const QVBoxLayout* column) {
    QList<OrderCard*> cards;
    for (int i = 0; i < column->count(); ++i)
        if (auto* card = qobject_cast<OrderCard*>(column->itemAt(i)->widget()))
            cards.append(card);
    return cards;
}

bool startsWith(const QList<OrderCard*>& cards, const QList<OrderCard*>& start) {
    return cards.size() >= start.size() && std::equal(start.cbegin(), start.cend(), cards.cbegin());
}

} // namespace

OrderCardColumns::OrderCardColumns(const OrdersController& controller, OrderCard::Actions actions,
                                   QWidget* body)
    : NoOverscrollScrollArea(nullptr, body)
    , m_controller(controller)
    , m_actions(std::move(actions))
    , m_body(body) {
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("cardsContent"));
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(theme::kBodyGap, theme::kBodyGap, theme::kBodyGap, theme::kBodyBottomSpace);
    content->setSpacing(6);
    m_columns = new QHBoxLayout;
    m_columns->setSpacing(theme::kBodyGap);
    m_leftColumnWidget = new QWidget(m_content);
    m_rightColumnWidget = new QWidget(m_content);
    m_leftColumn = new QVBoxLayout(m_leftColumnWidget);
    m_rightColumn = new QVBoxLayout(m_rightColumnWidget);
    for (QVBoxLayout* column : {m_leftColumn, m_rightColumn}) {
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(theme::kBodyGap);
        column->addStretch();
    }
    m_columns->addWidget(m_leftColumnWidget, 1, Qt::AlignTop);
    m_columns->addWidget(m_rightColumnWidget, 1, Qt::AlignTop);
    content->addLayout(m_columns);
    m_total = new TotalFooter(m_content);
    content->addWidget(m_total);
    content->addStretch();
    setWidget(m_content);

    m_actions.onToggle = [this](const BrevaloOrder& o) {
        OrderCard* toggled = m_cards.value(o.id());
        if (!toggled)
            return;
        m_expandedByOrder.insert(o.id(), !toggled->isExpanded());
        updateCards(cardsFillingTheView());
    };
    m_moreCards.setSingleShot(true);
    m_moreCards.setInterval(0);
    connect(&m_moreCards, &QTimer::timeout, this, [this] { updateCards(kCardsPerPass); });
}

void OrderCardColumns::followOrders() {
    updateCards(cardsFillingTheView());
}

bool OrderCardColumns::twoColumnsFit() const {
    return m_body->width() >= kTwoColumnsWidth;
}

void OrderCardColumns::updateCards(int newCards) {
    const OrdersController& c = m_controller;
    QSet<qint64> present;
    bool cardsMissing = false;
    // A new card is made in the column it will stand in: moved into a layout of another widget, a
    // card already styled would be styled again from scratch, all its widgets with it.
    const bool two = twoColumnsFit();
    int index = -1;
    for (const SharedOrder& order : c.orders()) {
        ++index;
        const qint64 id = order->id();
        present.insert(id);
        OrderCard* card = m_cards.value(id);
        if (!card) {
            if (newCards == 0) {
                cardsMissing = true;
                continue;
            }
            --newCards;
            card = makeCard(two && index % 2 == 1 ? m_rightColumnWidget : m_leftColumnWidget);
            m_cards.insert(id, card);
        }
        card->setStatuses(c.statuses());
        if (m_cardOrders.value(id) != order) {
            card->setOrder(*order);
            m_cardOrders.insert(id, order);
        }
        card->setExpanded(m_expandedByOrder.value(id, !order->printed()));
        card->setPrinting(c.printingIds().contains(id));
    }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->hide();
        it.value()->deleteLater();
        m_cardOrders.remove(it.key());
        it = m_cards.erase(it);
    }
    m_total->setCount(c.orders().size());
    m_total->setVisible(!c.orders().isEmpty());
    placeCards();
    if (cardsMissing)
        m_moreCards.start();
    else
        m_moreCards.stop();
}

OrderCard* OrderCardColumns::makeCard(QWidget* column) {
    return new OrderCard(m_actions, column);
}

// As many cards as the visible part of the list can hold, each counted as small as a card can be.
int OrderCardColumns::cardsFillingTheView() const {
    const int height =
        m_body->isVisible() ? m_body->height() : m_body->screen()->availableGeometry().height();
    const int columns = twoColumnsFit() ? 2 : 1;
    return columns * (height / (kSmallestCardHeight + theme::kBodyGap) + 1);
}

void OrderCardColumns::placeCards() {
    const bool two = twoColumnsFit();
    QList<OrderCard*> left;
    QList<OrderCard*> right;
    int index = -1;
    for (const SharedOrder& order : m_controller.orders()) {
        ++index;
        if (OrderCard* card = m_cards.value(order->id()))
            (two && index % 2 == 1 ? right : left).append(card);
    }
    m_twoColumns = two;
    m_rightColumnWidget->setVisible(two);
    const QList<OrderCard*> placedLeft = cardsOf(m_leftColumn);
    const QList<OrderCard*> placedRight = cardsOf(m_rightColumn);
    if (left == placedLeft && right == placedRight)
        return;
    // Showing a widget lays out every visible parent again first: shown one by one, the cards of a
    // busy day would lay the columns out hundreds of times. The columns' layouts are switched off
    // while the cards are put in place, and lay them out once afterwards.
    // A card moved to the other column is hidden on the way; if it held the focus, it gets it back.
    QPointer<QWidget> focused = QApplication::focusWidget();
    // Cards made after the first screenful only go below those in place, which stay as they are.
    const bool appended = startsWith(left, placedLeft) && startsWith(right, placedRight);
    for (auto [column, cards, placed] : {std::tuple{m_leftColumn, &left, placedLeft.size()},
                                         std::tuple{m_rightColumn, &right, placedRight.size()}}) {
        column->setEnabled(false);
        if (!appended) {
            while (column->count() > 0)
                delete column->takeAt(0);
            column->addStretch();
            placed = 0;
        }
        for (OrderCard* card : cards->sliced(placed)) {
            column->insertWidget(column->count() - 1, card);
            if (card->isHidden())
                card->show();
        }
        column->setEnabled(true);
    }
    layOutCards();
    if (focused && focused != QApplication::focusWidget() && focused->isVisible())
        focused->setFocus(Qt::OtherFocusReason);
}

// Lays the cards out now, from the outside in, so that the next frame shows them in place and each
// card is given its geometry once: the list's content first takes the height of its columns, then
// the columns theirs, then the cards theirs.
void OrderCardColumns::layOutCards() {
    if (!isVisible())
        return;
    m_leftColumnWidget->updateGeometry();
    m_rightColumnWidget->updateGeometry();
    // Layouts inside another learn of changes when the outer one is laid out; the list's content is
    // measured before that.
    m_columns->invalidate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &request);
    m_content->layout()->activate();
    m_leftColumn->activate();
    m_rightColumn->activate();
}

QList<OrderCard*> OrderCardColumns::leftColumn() const {
    return cardsOf(m_leftColumn);
}

QList<OrderCard*> OrderCardColumns::rightColumn() const {
    return m_twoColumns ? cardsOf(m_rightColumn) : QList<OrderCard*>();
}

} // namespace brevalo
