#pragma once

#include "models/brevalo_order.h"

#include <functional>
#include <QList>
#include <QWidget>

class QGraphicsOpacityEffect;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace brevalo {

class Badge;
class ClickableLabel;
class CompactButton;
class FitLabel;
class PaymentBadge;
class StateComboBox;
class SubText;
class WrapLabel;

// One order of the dashboard: a header always shown (pickup time, customer, payment, state, action
// buttons) and, when expanded, the ticket's products, total, payment method and a state drop-down.
// The card keeps no state of its own: the dashboard gives the order, the shop's states, whether the
// card is expanded and whether the ticket is printing, and every control calls back into the
// dashboard. The setters update the card in place, so the dashboard can keep one card per order id.
class OrderCard : public QWidget {
    Q_OBJECT

public:
    // The dashboard's handlers; each receives the order the card shows at that moment.
    struct Actions {
        std::function<void(const BrevaloOrder&)> onToggle;
        std::function<void(const BrevaloOrder&)> onReprint;
        std::function<void(const BrevaloOrder&)> onSendReady;
        std::function<void(const BrevaloOrder&)> onCall;
        std::function<void(const BrevaloOrder&)> onSendReadySms;
        std::function<void(const BrevaloOrder&, const OrderStatus&)> onChangeStatus;
    };

    explicit OrderCard(Actions actions, QWidget* parent = nullptr);

    void setOrder(const BrevaloOrder& order);
    const BrevaloOrder& order() const { return m_order; }
    // The states the shop offers, in the shop's order.
    void setStatuses(const QList<OrderStatus>& statuses);
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    // The order's ticket is being printed right now.
    void setPrinting(bool printing);
    bool isPrinting() const { return m_printing; }

    // The whole card's opacity: lowered for a printed order while collapsed.
    qreal opacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildHeader();
    void buildBody();
    void updateHeader();
    void updateBody();
    void updateProducts();
    void updateStatuses();
    void selectCurrentState();
    void onStateChosen(int index);
    // Runs a handler with a copy of the order: the handler may replace the order or delete the card.
    void run(const std::function<void(const BrevaloOrder&)>& handler);

    Actions m_actions;
    BrevaloOrder m_order;
    QList<OrderStatus> m_statuses;
    bool m_expanded = false;
    bool m_printing = false;
    bool m_headerPressed = false;

    QVBoxLayout* m_layout;
    QGraphicsOpacityEffect* m_opacity;

    QWidget* m_header;
    FitLabel* m_time;
    FitLabel* m_reference;
    QLabel* m_customer;
    SubText* m_date;
    SubText* m_email;
    ClickableLabel* m_phone;
    PaymentBadge* m_payment;
    CompactButton* m_print;
    CompactButton* m_ready;
    QWidget* m_contactRow;
    CompactButton* m_call;
    CompactButton* m_sms;
    QLabel* m_unlinked;
    Badge* m_stateBadge;
    QLabel* m_chevron;

    // Built on first expansion.
    QWidget* m_body = nullptr;
    QLabel* m_productHeaders[3] = {};
    QVBoxLayout* m_productRows = nullptr;
    QList<TicketProduct> m_shownProducts;
    bool m_productsShown = false;
    QLabel* m_total = nullptr;
    WrapLabel* m_paymentMethod = nullptr;
    QWidget* m_stateRow = nullptr;
    QLabel* m_stateLabel = nullptr;
    StateComboBox* m_stateSelector = nullptr;
    bool m_statusesShown = false;
};

} // namespace brevalo
