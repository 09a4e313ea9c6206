#include "models/brevalo_order.h"

#include <QHashFunctions>
#include <QJsonObject>

namespace brevalo {

namespace {

// Characters 11 to 15 of a YYYY-MM-DD HH:MM:SS text, when it reaches that far.
QString hoursAndMinutes(const QString& dateTime) {
    return dateTime.size() >= 16 ? dateTime.mid(11, 5) : emptyText();
}

// `display` when the shop gave one, else YYYY-MM-DD HH:MM of a date-time text (or all of a shorter one).
QString displayOr(const QString& display, const QString& dateTime) {
    return display.isEmpty() ? dateTime.left(16) : display;
}

} // namespace

BrevaloOrder BrevaloOrder::fromJson(const QJsonValue& value) {
    const QJsonObject json = _map(value);
    const auto field = [&json](const char* key) { return json.value(QLatin1StringView(key)); };
    BrevaloOrder order;
    order._id = _int(field("id"));
    order._idOrder = _int(field("id_order"));
    order._orderDate = _str(field("order_date"));
    order._orderDateDisplay = _str(field("order_date_display"));
    order._pickupTime = _str(field("pickup_time"));
    // Whatever `_int` reads as 1 (1, 1.0, "1", true); the text "true" reads as not printed.
    order._printed = _int(field("printed")) == 1;
    order._printRequestedAt = _str(field("print_requested_at"));
    order._ticket = OrderTicket::fromJson(field("ticket"));
    order._stateId = _int(field("state_id"));
    order._stateName = _str(field("state_name"), order._stateName);
    order._stateColor = _str(field("state_color"), order._stateColor);
    order._customerPhone = _str(field("customer_phone"));
    order._readySms = _str(field("ready_sms"));
    order._deliveryAddress = _strings(field("delivery_address"));
    order._readySent = _str(field("ready_sent"));
    order._readySentDisplay = _str(field("ready_sent_display"));
    order._paymentStatus = _str(field("payment_status"));
    order._amountPaid = _double(field("amount_paid"));
    order._amountPaidDisplay = _str(field("amount_paid_display"));
    order._balance = _double(field("balance"));
    order._balanceDisplay = _str(field("balance_display"));
    return order;
}

BrevaloOrder BrevaloOrder::copyWith(const Changes& changes) const {
    BrevaloOrder changed = *this;
    changed._printed = changes.printed.value_or(_printed);
    changed._readySent = changes.readySent.value_or(_readySent);
    changed._readySentDisplay = changes.readySentDisplay.value_or(_readySentDisplay);
    changed._stateId = changes.stateId.value_or(_stateId);
    changed._stateName = changes.stateName.value_or(_stateName);
    changed._stateColor = changes.stateColor.value_or(_stateColor);
    return changed;
}

QString BrevaloOrder::sortTime() const {
    return hasPickupTime() ? _pickupTime : hoursAndMinutes(_orderDate);
}

QString BrevaloOrder::orderDateShort() const {
    return displayOr(_orderDateDisplay, _orderDate);
}

QString BrevaloOrder::readySentLabel() const {
    return displayOr(_readySentDisplay, _readySent);
}

QString BrevaloOrder::readySentTime() const {
    return hoursAndMinutes(_readySent);
}

QString BrevaloOrder::phoneDigits() const {
    QString digits = emptyText();
    for (const QChar c : _customerPhone) {
        if ((c >= u'0' && c <= u'9') || c == u'+') {
            digits.append(c);
        }
    }
    return digits;
}

bool operator==(const BrevaloOrder& a, const BrevaloOrder& b) {
    return a._id == b._id && a._idOrder == b._idOrder && a._orderDate == b._orderDate &&
           a._orderDateDisplay == b._orderDateDisplay && a._pickupTime == b._pickupTime &&
           a._printed == b._printed && a._printRequestedAt == b._printRequestedAt &&
           a._stateId == b._stateId && a._stateName == b._stateName && a._stateColor == b._stateColor &&
           a._customerPhone == b._customerPhone && a._readySms == b._readySms &&
           a._readySent == b._readySent && a._readySentDisplay == b._readySentDisplay &&
           a._paymentStatus == b._paymentStatus && a._amountPaid == b._amountPaid &&
           a._amountPaidDisplay == b._amountPaidDisplay && a._balance == b._balance &&
           a._balanceDisplay == b._balanceDisplay && a._deliveryAddress == b._deliveryAddress &&
           a._ticket == b._ticket;
}

size_t qHash(const BrevaloOrder& order, size_t seed) {
    // 0.0 and -0.0 compare equal, so they must hash alike.
    const double balance = order.balance() == 0.0 ? 0.0 : order.balance();
    return qHashMulti(seed, order.id(), order.idOrder(), order.orderDate(), order.pickupTime(),
                      order.printed(), order.stateId(), order.stateName(), order.readySent(),
                      order.paymentStatus(), balance, order.ticket());
}

} // namespace brevalo
