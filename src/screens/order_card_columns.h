#pragma once

#include "components/no_overscroll_scroll_area.h"
#include "screens/order_card.h"
#include "services/orders_controller.h"

#include <QHash>
#include <QList>
#include <QTimer>

class QHBoxLayout;
class QVBoxLayout;

namespace brevalo {

class TotalFooter;

// The scrolling list of the displayed day's orders: one OrderCard per order id, updated in place, in
// one list or, from kTwoColumnsWidth on, dealt into two columns (first order left, second right, and
// so on), with the total under them. Everything on the cards is read from the controller; a card is
// expanded while its order is to print, unless the user pressed its header since the day was picked.
//
// On a busy day the cards that fill the view are made at once and the others kCardsPerPass at a time
// on the next turns of the event loop, so the window is drawn and answers meanwhile. The columns'
// layouts are switched off while cards are put in place and lay them out once afterwards.
class OrderCardColumns : public NoOverscrollScrollArea {
    Q_OBJECT

public:
    // Cards go in two columns from this body width on.
    static constexpr int kTwoColumnsWidth = 900;
    // Cards made per turn of the event loop after the first screenful.
    static constexpr int kCardsPerPass = 8;

    // `body` is the stack of pages this list is one of, and its parent: the list takes its size,
    // read from it even while another page shows. `actions` handle the cards' controls; the press on
    // a card's header is handled here (it expands or collapses the card).
    OrderCardColumns(const OrdersController& controller, OrderCard::Actions actions, QWidget* body);

    // Follows the controller's orders: updates the cards in place, makes the missing ones that fill
    // the view now and the others on the next turns, and drops those of orders gone.
    void followOrders();
    // Deals the cards into the columns the body's width calls for.
    void placeCards();
    // Forgets which cards the user expanded or collapsed: another day is shown.
    void forgetExpandedChoices() { m_expandedByOrder.clear(); }

    // What tests look at.
    bool twoColumns() const { return m_twoColumns; }
    OrderCard* cardFor(qint64 id) const { return m_cards.value(id); }
    // The cards of each column, top to bottom; the right one is empty in the single list.
    QList<OrderCard*> leftColumn() const;
    QList<OrderCard*> rightColumn() const;

private:
    // Updates the cards of the orders that have one and makes at most `newCards` more, in the list's
    // order; the rest follow on the next turns of the event loop.
    void updateCards(int newCards);
    OrderCard* makeCard(QWidget* column);
    int cardsFillingTheView() const;
    bool twoColumnsFit() const;
    void layOutCards();

    const OrdersController& m_controller;
    OrderCard::Actions m_actions;
    QWidget* m_body;
    QWidget* m_content;
    QHBoxLayout* m_columns;
    QWidget* m_leftColumnWidget;
    QWidget* m_rightColumnWidget;
    QVBoxLayout* m_leftColumn;
    QVBoxLayout* m_rightColumn;
    TotalFooter* m_total;

    QHash<qint64, OrderCard*> m_cards;
    QHash<qint64, SharedOrder> m_cardOrders;
    // The user's choice of expanded or collapsed, by order id, until another day is shown.
    QHash<qint64, bool> m_expandedByOrder;
    QTimer m_moreCards;
    bool m_twoColumns = false;
};

} // namespace brevalo
