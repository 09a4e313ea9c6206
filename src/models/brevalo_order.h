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
    qint64 id() const { return _id; }
    // The shop's own order id: used for state changes and printed on the ticket.
    qint64 idOrder() const { return _idOrder; }
    // YYYY-MM-DD HH:MM:SS.
    QString orderDate() const { return _orderDate; }
    QString orderDateDisplay() const { return _orderDateDisplay; }
    // Such as 12:30; empty when the customer chose none.
    QString pickupTime() const { return _pickupTime; }
    bool printed() const { return _printed; }
    QString printRequestedAt() const { return _printRequestedAt; }
    OrderTicket ticket() const { return _ticket; }
    qint64 stateId() const { return _stateId; }
    QString stateName() const { return _stateName; }
    QString stateColor() const { return _stateColor; }
    QString customerPhone() const { return _customerPhone; }
    QString readySms() const { return _readySms; }
    // Address lines; empty for pickup orders.
    QStringList deliveryAddress() const { return _deliveryAddress; }
    // YYYY-MM-DD HH:MM:SS of the "order ready" e-mail; empty when none was sent.
    QString readySent() const { return _readySent; }
    QString readySentDisplay() const { return _readySentDisplay; }
    // "paid", "due", or anything else for no payment information.
    QString paymentStatus() const { return _paymentStatus; }
    double amountPaid() const { return _amountPaid; }
    QString amountPaidDisplay() const { return _amountPaidDisplay; }
    double balance() const { return _balance; }
    QString balanceDisplay() const { return _balanceDisplay; }

    bool hasPickupTime() const { return !_pickupTime.isEmpty(); }
    // HH:MM the dashboard sorts by: the pickup time, else the time of the order, else empty.
    QString sortTime() const;
    // The shop's display date, else YYYY-MM-DD HH:MM of the order date.
    QString orderDateShort() const;
    bool isPaid() const { return _paymentStatus == QLatin1StringView("paid"); }
    bool hasBalanceDue() const { return _paymentStatus == QLatin1StringView("due"); }
    bool isReadySent() const { return !_readySent.isEmpty(); }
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
    qint64 _id = 0;
    qint64 _idOrder = 0;
    QString _orderDate = emptyText();
    QString _orderDateDisplay = emptyText();
    QString _pickupTime = emptyText();
    bool _printed = false;
    QString _printRequestedAt = emptyText();
    OrderTicket _ticket;
    qint64 _stateId = 0;
    QString _stateName = noStateName();
    QString _stateColor = noStateColor();
    QString _customerPhone = emptyText();
    QString _readySms = emptyText();
    QStringList _deliveryAddress;
    QString _readySent = emptyText();
    QString _readySentDisplay = emptyText();
    QString _paymentStatus = emptyText();
    double _amountPaid = 0.0;
    QString _amountPaidDisplay = emptyText();
    double _balance = 0.0;
    QString _balanceDisplay = emptyText();
};

// Hashes a subset of the equality fields, so equal orders hash alike.
size_t qHash(const BrevaloOrder& order, size_t seed = 0);

} // namespace brevalo
