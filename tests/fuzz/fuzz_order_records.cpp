// The shop module's replies, whatever they hold, through the order, state and shop readers and the
// ready e-mail reply, read the way the shop client reads a reply body.

#include "fuzz_check.h"
#include "models/brevalo_order.h"
#include "services/brevalo_api.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

using namespace brevalo;
using brevalo::fuzz::require;

namespace {

// The records promise texts that are never null, whatever they read.
bool noNullText(const QStringList& texts) {
    return std::none_of(texts.cbegin(), texts.cend(), [](const QString& text) { return text.isNull(); });
}

void readOrder(const QJsonValue& value) {
    const BrevaloOrder order = BrevaloOrder::fromJson(value);
    const OrderTicket ticket = order.ticket();
    require(noNullText({order.orderDate(),        order.orderDateDisplay(), order.pickupTime(),
                        order.printRequestedAt(), order.stateName(),        order.stateColor(),
                        order.customerPhone(),    order.readySms(),         order.readySent(),
                        order.readySentDisplay(), order.paymentStatus(),    order.amountPaidDisplay(),
                        order.balanceDisplay(),   order.sortTime(),         order.orderDateShort(),
                        order.readySentLabel(),   order.readySentTime(),    order.phoneDigits(),
                        ticket.orderReference(),  ticket.customerName(),    ticket.customerEmail(),
                        ticket.total(),           ticket.payment()}),
            "an order's texts are never null");
    require(noNullText(order.deliveryAddress()), "an order's address lines are never null");
    for (const TicketProduct& product : ticket.products())
        require(noNullText({product.name(), product.price()}), "a ticket line's texts are never null");

    const BrevaloOrder printed = order.copyWith({.printed = true, .stateName = QStringLiteral("x")});
    require(printed.printed() && printed.stateName() == u"x" && printed.id() == order.id() &&
                printed.ticket() == order.ticket(),
            "copyWith changes only what it names");
    (void)(printed == order);
    (void)qHash(order);
    (void)order.hasPhone();
    (void)order.hasBalanceDue();
}

void readStatus(const QJsonValue& value) {
    const OrderStatus status = OrderStatus::fromJson(value);
    require(noNullText({status.name(), status.color()}), "a state's texts are never null");
}

void readShop(const QJsonValue& value) {
    const ShopInfo info = ShopInfo::fromJson(value);
    require(noNullText({info.shopName(), info.serverDate(), info.serverTime(), info.moduleName(),
                        info.moduleVersion()}),
            "the shop's texts are never null");
    for (const qint64 state : info.excludedStates())
        require(state > 0, "excluded states are positive ids");
    require(info.copyWith(!info.closedToday()).closedToday() != info.closedToday(),
            "copyWith changes the closing of the day");
}

void readAll(const QJsonValue& value) {
    readOrder(value);
    readStatus(value);
    readShop(value);
    if (value.isObject())
        (void)SendReadyResult::fromJson(value.toObject());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    brevalo::fuzz::quietQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // As the shop client does: the body is the only element of an array, so that a bare number or
    // text is JSON too.
    const QByteArray body =
        QByteArray("[") + QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)) + ']';
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return 0;
    // The orders and states replies are arrays of records; the others are one object.
    for (const QJsonValue& reply : document.array()) {
        readAll(reply);
        if (reply.isArray()) {
            for (const QJsonValue& element : reply.toArray())
                readAll(element);
        }
    }
    return 0;
}
