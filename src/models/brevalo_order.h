#pragma once

// The records read from the shop module. Including this header gives all of them.
#include "models/json_readers.h"
#include "models/order_status.h"
#include "models/order_ticket.h"
#include "models/shop_info.h"
#include "models/ticket_product.h"

#include <optional>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace brevalo {

// One order of the day as the module sends it. Immutable: a change makes a new record (copyWith).
class BrevaloOrder {
public:
    // The fields copyWith may change; an empty one keeps the current value.
    // Callers name only what changes (Changes{.printed = true}); without the explicit initialisers
    // GCC 12 warns about every field left out (-Wmissing-field-initializers), an error here.
    struct Changes {
        std::optional<bool> printed = std::nullopt;
        std::optional<QString> readySent = std::nullopt;
        std::optional<QString> readySentDisplay = std::nullopt;
        std::optional<qint64> stateId = std::nullopt;
        std::optional<QString> stateName = std::nullopt;
        std::optional<QString> stateColor = std::nullopt;
    };

    BrevaloOrder() = default;

    // Reads any decoded JSON value; a non-object gives an order of defaults (id 0).
    static BrevaloOrder fromJson(const QJsonValue& value);

    BrevaloOrder copyWith(const Changes& changes) const;

    // The module's id of this order entry: keys the printed mark, the ready e-mail and local state.
    qint64 id() const { return m_id; }
    // The shop's own order id: used for state changes and printed on the ticket.
    qint64 idOrder() const { return m_idOrder; }
    // YYYY-MM-DD HH:MM:SS.
    QString orderDate() const { return m_orderDate; }
    QString orderDateDisplay() const { return m_orderDateDisplay; }
    // Such as 12:30; empty when the customer chose none.
    QString pickupTime() const { return m_pickupTime; }
    bool printed() const { return m_printed; }
    QString printRequestedAt() const { return m_printRequestedAt; }
    OrderTicket ticket() const { return m_ticket; }
    qint64 stateId() const { return m_stateId; }
    QString stateName() const { return m_stateName; }
    QString stateColor() const { return m_stateColor; }
    QString customerPhone() const { return m_customerPhone; }
    QString readySms() const { return m_readySms; }
    // Address lines; empty for pickup orders.
    QStringList deliveryAddress() const { return m_deliveryAddress; }
    // YYYY-MM-DD HH:MM:SS of the "order ready" e-mail; empty when none was sent.
    QString readySent() const { return m_readySent; }
    QString readySentDisplay() const { return m_readySentDisplay; }
    // "paid", "due", or anything else for no payment information.
    QString paymentStatus() const { return m_paymentStatus; }
    double amountPaid() const { return m_amountPaid; }
    QString amountPaidDisplay() const { return m_amountPaidDisplay; }
    double balance() const { return m_balance; }
    QString balanceDisplay() const { return m_balanceDisplay; }

    bool hasPickupTime() const { return !m_pickupTime.isEmpty(); }
    // HH:MM the dashboard sorts by: the pickup time, else the time of the order, else empty.
    QString sortTime() const;
    // The shop's display date, else YYYY-MM-DD HH:MM of the order date.
    QString orderDateShort() const;
    bool isPaid() const { return m_paymentStatus == QLatin1StringView("paid"); }
    bool hasBalanceDue() const { return m_paymentStatus == QLatin1StringView("due"); }
    bool isReadySent() const { return !m_readySent.isEmpty(); }
    // The shop's display of the ready e-mail time, else YYYY-MM-DD HH:MM of it.
    QString readySentLabel() const;
    // HH:MM of the ready e-mail, or empty.
    QString readySentTime() const;
    // What can be dialled: the phone number with everything but ASCII digits and "+" removed.
    QString phoneDigits() const;
    bool hasPhone() const { return phoneDigits().size() >= 6; }

    // Every field takes part; reals compare numerically, so an order holding a NaN equals nothing.
    friend bool operator==(const BrevaloOrder& a, const BrevaloOrder& b);

private:
    qint64 m_id = 0;
    qint64 m_idOrder = 0;
    QString m_orderDate = emptyText();
    QString m_orderDateDisplay = emptyText();
    QString m_pickupTime = emptyText();
    bool m_printed = false;
    QString m_printRequestedAt = emptyText();
    OrderTicket m_ticket;
    qint64 m_stateId = 0;
    QString m_stateName = noStateName();
    QString m_stateColor = noStateColor();
    QString m_customerPhone = emptyText();
    QString m_readySms = emptyText();
    QStringList m_deliveryAddress;
    QString m_readySent = emptyText();
    QString m_readySentDisplay = emptyText();
    QString m_paymentStatus = emptyText();
    double m_amountPaid = 0.0;
    QString m_amountPaidDisplay = emptyText();
    double m_balance = 0.0;
    QString m_balanceDisplay = emptyText();
};

// Hashes a subset of the equality fields, so equal orders hash alike.
size_t qHash(const BrevaloOrder& order, size_t seed = 0);

} // namespace brevalo
