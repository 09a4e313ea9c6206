// How long one refresh spends turning the shop's "orders" reply into records: a busy day's 1,000
// orders, decoded from the reply text and read one by one as the shop client does.

#include "models/brevalo_order.h"

#include <benchmark/benchmark.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

using namespace brevalo;

namespace {

// Builds one compact JSON text of 1,000 orders and times how it becomes a list of BrevaloOrder
// records. ordersReply makes the text before each benchmark's loop, so building it is never timed.
// decodeAndReadOrders times parsing with QJsonDocument and then readOrders together, and stops if
// any order goes missing. decodeOrdersReply and readDecodedOrders time each of those halves alone.
constexpr int kOrders = 1000;

// A reply text shaped like the module's: every field present, a few product lines per order, amounts
// sometimes written as text with a comma, addresses on half the orders.
QByteArray ordersReply() {
    QJsonArray orders;
    for (int i = 1; i <= kOrders; ++i) {
        QJsonArray products;
        // Each order gets 2 + i % 5 product lines, so between 2 and 6; order 3 has 5.
        for (int line = 0; line < 2 + i % 5; ++line) {
            products.append(QJsonObject{
                {QStringLiteral("name"), QStringLiteral("Produit n° %1 – format familial").arg(line + 1)},
                {QStringLiteral("quantity"), 1 + (i + line) % 4},
                {QStringLiteral("price"),
                 QStringLiteral("%1,%2\u00a0€").arg(3 + line).arg(i % 100, 2, 10, QChar(u'0'))},
            });
        }
        // The hour 8 + i % 12 runs from 08 to 19, and the minute is i % 60, both zero-padded:
        // order 25 gives "09:25".
        const QString time =
            QStringLiteral("%1:%2").arg(8 + i % 12, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0'));
        // Odd orders keep an empty array. Even orders get three address lines, the last of them an
        // empty string.
        QJsonArray address;
        if (i % 2 == 0) {
            address = QJsonArray{QStringLiteral("%1 rue des Lilas").arg(i), QStringLiteral("75011 Paris"),
                                 QString()};
        }
        // Several fields change type from order to order, so the reader meets both forms.
        // "printed" is the number 1 on every fourth order and the text "0" otherwise.
        // "print_requested_at" is null unless i % 7 == 0. "amount_paid" is the text "5,30" on even
        // orders and the number 5.3 on odd ones.
        orders.append(QJsonObject{
            {QStringLiteral("id"), i},
            {QStringLiteral("id_order"), 20000 + i},
            {QStringLiteral("order_date"), QStringLiteral("2024-05-03 %1:10").arg(time)},
            {QStringLiteral("order_date_display"), QStringLiteral("03/05/2024 %1").arg(time)},
            {QStringLiteral("pickup_time"), i % 3 == 0 ? QString() : time},
            {QStringLiteral("printed"), i % 4 == 0 ? QJsonValue(1) : QJsonValue(QStringLiteral("0"))},
            {QStringLiteral("print_requested_at"),
             i % 7 == 0 ? QJsonValue(QStringLiteral("2024-05-03 12:00:00")) : QJsonValue()},
            {QStringLiteral("ticket"),
             QJsonObject{
                 {QStringLiteral("order_reference"), QStringLiteral("XKBK%1").arg(i, 5, 10, QChar(u'0'))},
                 {QStringLiteral("customer_name"), QStringLiteral("Client numéro %1").arg(i)},
                 {QStringLiteral("customer_email"), QStringLiteral("client%1@example.org").arg(i)},
                 {QStringLiteral("products"), products},
                 {QStringLiteral("total"), QStringLiteral("%1,50\u00a0€").arg(10 + i % 90)},
                 {QStringLiteral("payment"), QStringLiteral("Carte bancaire")},
             }},
            {QStringLiteral("state_id"), 2 + i % 4},
            {QStringLiteral("state_name"), QStringLiteral("En préparation")},
            {QStringLiteral("state_color"), QStringLiteral("#ff8800")},
            {QStringLiteral("customer_phone"), QStringLiteral("+33 6 12 34 %1 %2")
                                                   .arg(i % 100, 2, 10, QChar(u'0'))
                                                   .arg(i % 89, 2, 10, QChar(u'0'))},
            {QStringLiteral("ready_sms"), QStringLiteral("Bonjour, votre commande XKBK%1 est prête.").arg(i)},
            {QStringLiteral("delivery_address"), address},
            {QStringLiteral("ready_sent"),
             i % 5 == 0 ? QStringLiteral("2024-05-03 %1:45").arg(time) : QString()},
            {QStringLiteral("ready_sent_display"), QString()},
            {QStringLiteral("payment_status"), i % 6 == 0 ? QStringLiteral("due") : QStringLiteral("paid")},
            {QStringLiteral("amount_paid"),
             i % 2 == 0 ? QJsonValue(QStringLiteral("5,30")) : QJsonValue(5.3)},
            {QStringLiteral("amount_paid_display"), QStringLiteral("5,30\u00a0€")},
            {QStringLiteral("balance"), i % 6 == 0 ? 10.2 : 0.0},
            {QStringLiteral("balance_display"), QStringLiteral("10,20\u00a0€")},
        });
    }
    // The compact form has no indentation, so reply_bytes counts only the text itself.
    return QJsonDocument(orders).toJson(QJsonDocument::Compact);
}

// The shop client's reading of an order list: every element read, ids that are not positive dropped.
QList<BrevaloOrder> readOrders(const QJsonArray& reply) {
    QList<BrevaloOrder> orders;
    // Room is reserved for every element; elements that are dropped just leave spare capacity.
    orders.reserve(reply.size());
    for (const QJsonValue& element : reply) {
        BrevaloOrder order = BrevaloOrder::fromJson(element);
        // ordersReply gives ids 1 to 1,000, all positive, so none are dropped here. A smaller
        // count therefore means the reading itself changed.
        if (order.id() > 0) {
            orders.append(std::move(order));
        }
    }
    return orders;
}

void decodeAndReadOrders(benchmark::State& state) {
    const QByteArray reply = ordersReply();
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(reply);
        QList<BrevaloOrder> orders = readOrders(document.array());
        // The first iteration that loses an order marks the run as failed and ends the loop.
        if (orders.size() != kOrders) {
            state.SkipWithError("orders lost in reading");
            break;
        }
        // This keeps the list from being optimised away as unused.
        benchmark::DoNotOptimize(orders.data());
    }
    state.counters["reply_bytes"] = double(reply.size());
    // Items per second are then reported as orders per second.
    state.SetItemsProcessed(state.iterations() * kOrders);
}
BENCHMARK(decodeAndReadOrders)->Unit(benchmark::kMillisecond);

// The two halves apart, to tell which one to look at when the total grows.
void decodeOrdersReply(benchmark::State& state) {
    const QByteArray reply = ordersReply();
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(reply);
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(decodeOrdersReply)->Unit(benchmark::kMillisecond);

void readDecodedOrders(benchmark::State& state) {
    // The text is parsed once, outside the loop, so only readOrders is timed; every iteration
    // reads the same array.
    const QJsonArray reply = QJsonDocument::fromJson(ordersReply()).array();
    for (auto _ : state) {
        QList<BrevaloOrder> orders = readOrders(reply);
        benchmark::DoNotOptimize(orders.data());
    }
}
BENCHMARK(readDecodedOrders)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
