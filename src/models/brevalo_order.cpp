#include "models/brevalo_order.h"

#include <QHash>
#include <QHashFunctions>
#include <QJsonObject>

namespace brevalo {

namespace {

// How an order reads each of its fields, by JSON key.
using FieldReader = void (*)(BrevaloOrder&, const QJsonValue&);

// Reads every key of `json` that `fields` knows into `order`; a field whose key is absent keeps its
// default, which is what a null value reads as. One pass over the keys rather than a search per
// field: QJsonObject finds a key by comparing stored texts, which for an order's twenty-odd fields
// cost more than reading their values.
void readFields(BrevaloOrder& order, const QJsonObject& json, const QHash<QString, FieldReader>& fields) {
    for (auto entry = json.constBegin(); entry != json.constEnd(); ++entry) {
        if (const FieldReader read = fields.value(entry.key())) {
            read(order, entry.value());
        }
    }
}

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
    using Order = BrevaloOrder;
    using Value = const QJsonValue&;
    static const QHash<QString, FieldReader> fields = {
        {QStringLiteral("id"), [](Order& o, Value v) { o._id = _int(v); }},
        {QStringLiteral("id_order"), [](Order& o, Value v) { o._idOrder = _int(v); }},
        {QStringLiteral("order_date"), [](Order& o, Value v) { o._orderDate = _str(v); }},
        {QStringLiteral("order_date_display"), [](Order& o, Value v) { o._orderDateDisplay = _str(v); }},
        {QStringLiteral("pickup_time"), [](Order& o, Value v) { o._pickupTime = _str(v); }},
        // Whatever `_int` reads as 1 (1, 1.0, "1", true); the text "true" reads as not printed.
        {QStringLiteral("printed"), [](Order& o, Value v) { o._printed = _int(v) == 1; }},
        {QStringLiteral("print_requested_at"), [](Order& o, Value v) { o._printRequestedAt = _str(v); }},
        {QStringLiteral("ticket"), [](Order& o, Value v) { o._ticket = OrderTicket::fromJson(v); }},
        {QStringLiteral("state_id"), [](Order& o, Value v) { o._stateId = _int(v); }},
        {QStringLiteral("state_name"), [](Order& o, Value v) { o._stateName = _str(v, noStateName()); }},
        {QStringLiteral("state_color"), [](Order& o, Value v) { o._stateColor = _str(v, noStateColor()); }},
        {QStringLiteral("customer_phone"), [](Order& o, Value v) { o._customerPhone = _str(v); }},
        {QStringLiteral("ready_sms"), [](Order& o, Value v) { o._readySms = _str(v); }},
        {QStringLiteral("delivery_address"), [](Order& o, Value v) { o._deliveryAddress = _strings(v); }},
        {QStringLiteral("ready_sent"), [](Order& o, Value v) { o._readySent = _str(v); }},
        {QStringLiteral("ready_sent_display"), [](Order& o, Value v) { o._readySentDisplay = _str(v); }},
        {QStringLiteral("payment_status"), [](Order& o, Value v) { o._paymentStatus = _str(v); }},
        {QStringLiteral("amount_paid"), [](Order& o, Value v) { o._amountPaid = _double(v); }},
        {QStringLiteral("amount_paid_display"), [](Order& o, Value v) { o._amountPaidDisplay = _str(v); }},
        {QStringLiteral("balance"), [](Order& o, Value v) { o._balance = _double(v); }},
        {QStringLiteral("balance_display"), [](Order& o, Value v) { o._balanceDisplay = _str(v); }},
    };
    BrevaloOrder order;
    readFields(order, _map(value), fields);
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
