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
        {QStringLiteral("id"), [](Order& o, Value v) { o.m_id = readInt(v); }},
        {QStringLiteral("id_order"), [](Order& o, Value v) { o.m_idOrder = readInt(v); }},
        {QStringLiteral("order_date"), [](Order& o, Value v) { o.m_orderDate = readString(v); }},
        {QStringLiteral("order_date_display"), [](Order& o, Value v) { o.m_orderDateDisplay = readString(v); }},
        {QStringLiteral("pickup_time"), [](Order& o, Value v) { o.m_pickupTime = readString(v); }},
        // Whatever `readInt` reads as 1 (1, 1.0, "1", true); the text "true" reads as not printed.
        {QStringLiteral("printed"), [](Order& o, Value v) { o.m_printed = readInt(v) == 1; }},
        {QStringLiteral("print_requested_at"), [](Order& o, Value v) { o.m_printRequestedAt = readString(v); }},
        {QStringLiteral("ticket"), [](Order& o, Value v) { o.m_ticket = OrderTicket::fromJson(v); }},
        {QStringLiteral("state_id"), [](Order& o, Value v) { o.m_stateId = readInt(v); }},
        {QStringLiteral("state_name"), [](Order& o, Value v) { o.m_stateName = readString(v, noStateName()); }},
        {QStringLiteral("state_color"), [](Order& o, Value v) { o.m_stateColor = readString(v, noStateColor()); }},
        {QStringLiteral("customer_phone"), [](Order& o, Value v) { o.m_customerPhone = readString(v); }},
        {QStringLiteral("ready_sms"), [](Order& o, Value v) { o.m_readySms = readString(v); }},
        {QStringLiteral("delivery_address"), [](Order& o, Value v) { o.m_deliveryAddress = readStrings(v); }},
        {QStringLiteral("ready_sent"), [](Order& o, Value v) { o.m_readySent = readString(v); }},
        {QStringLiteral("ready_sent_display"), [](Order& o, Value v) { o.m_readySentDisplay = readString(v); }},
        {QStringLiteral("payment_status"), [](Order& o, Value v) { o.m_paymentStatus = readString(v); }},
        {QStringLiteral("amount_paid"), [](Order& o, Value v) { o.m_amountPaid = readDouble(v); }},
        {QStringLiteral("amount_paid_display"), [](Order& o, Value v) { o.m_amountPaidDisplay = readString(v); }},
        {QStringLiteral("balance"), [](Order& o, Value v) { o.m_balance = readDouble(v); }},
        {QStringLiteral("balance_display"), [](Order& o, Value v) { o.m_balanceDisplay = readString(v); }},
    };
    BrevaloOrder order;
    readFields(order, readObject(value), fields);
    return order;
}

BrevaloOrder BrevaloOrder::copyWith(const Changes& changes) const {
    BrevaloOrder changed = *this;
    changed.m_printed = changes.printed.value_or(m_printed);
    changed.m_readySent = changes.readySent.value_or(m_readySent);
    changed.m_readySentDisplay = changes.readySentDisplay.value_or(m_readySentDisplay);
    changed.m_stateId = changes.stateId.value_or(m_stateId);
    changed.m_stateName = changes.stateName.value_or(m_stateName);
    changed.m_stateColor = changes.stateColor.value_or(m_stateColor);
    return changed;
}

QString BrevaloOrder::sortTime() const {
    return hasPickupTime() ? m_pickupTime : hoursAndMinutes(m_orderDate);
}

QString BrevaloOrder::orderDateShort() const {
    return displayOr(m_orderDateDisplay, m_orderDate);
}

QString BrevaloOrder::readySentLabel() const {
    return displayOr(m_readySentDisplay, m_readySent);
}

QString BrevaloOrder::readySentTime() const {
    return hoursAndMinutes(m_readySent);
}

QString BrevaloOrder::phoneDigits() const {
    QString digits = emptyText();
    for (const QChar c : m_customerPhone) {
        if ((c >= u'0' && c <= u'9') || c == u'+') {
            digits.append(c);
        }
    }
    return digits;
}

bool operator==(const BrevaloOrder& a, const BrevaloOrder& b) {
    return a.m_id == b.m_id && a.m_idOrder == b.m_idOrder && a.m_orderDate == b.m_orderDate &&
           a.m_orderDateDisplay == b.m_orderDateDisplay && a.m_pickupTime == b.m_pickupTime &&
           a.m_printed == b.m_printed && a.m_printRequestedAt == b.m_printRequestedAt &&
           a.m_stateId == b.m_stateId && a.m_stateName == b.m_stateName && a.m_stateColor == b.m_stateColor &&
           a.m_customerPhone == b.m_customerPhone && a.m_readySms == b.m_readySms &&
           a.m_readySent == b.m_readySent && a.m_readySentDisplay == b.m_readySentDisplay &&
           a.m_paymentStatus == b.m_paymentStatus && a.m_amountPaid == b.m_amountPaid &&
           a.m_amountPaidDisplay == b.m_amountPaidDisplay && a.m_balance == b.m_balance &&
           a.m_balanceDisplay == b.m_balanceDisplay && a.m_deliveryAddress == b.m_deliveryAddress &&
           a.m_ticket == b.m_ticket;
}

size_t qHash(const BrevaloOrder& order, size_t seed) {
    // 0.0 and -0.0 compare equal, so they must hash alike.
    const double balance = order.balance() == 0.0 ? 0.0 : order.balance();
    return qHashMulti(seed, order.id(), order.idOrder(), order.orderDate(), order.pickupTime(),
                      order.printed(), order.stateId(), order.stateName(), order.readySent(),
                      order.paymentStatus(), balance, order.ticket());
}

} // namespace brevalo
