/*
 * Tests how order, ticket, product, shop and status records are read from JSON replies, using Qt
 * Test. A single fixture builds a complete sample order, and small helpers change, drop or nest
 * one key before decoding it through fromJson. The tests then check each accessor, the fallbacks
 * for missing, null or malformed values, the derived texts (sort time, short date, ready label,
 * phone digits), copyWith, and whether equality and qHash agree. Data-driven slots follow the
 * QTest pairing, where a slot named with a _data suffix supplies the rows for the slot of the same
 * name. No test shares state with another, because the fixture returns a fresh object on each
 * call.
 */
#include "json_text.h"
#include "models/brevalo_order.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

using namespace brevalo;

namespace {

// An order as the module sends it, every field set and distinct from its default.
QJsonObject fullOrder() {
    // The object is built anew from text on each call, so callers may insert or remove keys
    // without affecting other tests. amount_paid is text with a decimal comma while balance is a
    // plain number, so both number forms are read on the happy path.
    return json(R"({
        "id": 41,
        "id_order": 1207,
        "order_date": "2024-05-03 18:42:10",
        "order_date_display": "03/05/2024 18:42",
        "pickup_time": "19:30",
        "printed": 0,
        "print_requested_at": "2024-05-03 18:45:00",
        "ticket": {
            "order_reference": "XKBKNABJK",
            "customer_name": "Léa Martin",
            "customer_email": "lea@example.org",
            "products": [
                {"name": "Tarte aux pommes", "quantity": 2, "price": "12,00 €"},
                {"name": "Baguette", "quantity": 3, "price": "3,30 €"}
            ],
            "total": "15,30 €",
            "payment": "Carte bancaire"
        },
        "state_id": 3,
        "state_name": "En préparation",
        "state_color": "#ff8800",
        "customer_phone": "06 12 34 56 78",
        "ready_sms": "Votre commande est prête",
        "delivery_address": ["12 rue des Lilas", "75001 Paris"],
        "ready_sent": "2024-05-03 19:01:22",
        "ready_sent_display": "03/05 19:01",
        "payment_status": "due",
        "amount_paid": "5,30",
        "amount_paid_display": "5,30 €",
        "balance": 10,
        "balance_display": "10,00 €"
    })")
        .toObject();
}

// QJsonObject::insert overwrites an existing key, so this replaces exactly one top-level field of
// the full order and leaves the rest at its distinct values.
BrevaloOrder orderWith(const char* key, const QJsonValue& value) {
    QJsonObject order = fullOrder();
    order.insert(QLatin1StringView(key), value);
    return BrevaloOrder::fromJson(order);
}

// Removing the key lets the reader see the field as absent. Several tests expect absent and null
// to read differently, so this is not the same as inserting null.
BrevaloOrder orderWithout(const char* key) {
    QJsonObject order = fullOrder();
    order.remove(QLatin1StringView(key));
    return BrevaloOrder::fromJson(order);
}

// value() returns a copy of the nested ticket, so the edited ticket must be inserted back into the
// order; without that step the change would be lost and the order would decode unchanged.
BrevaloOrder orderWithTicketField(const char* key, const QJsonValue& value) {
    QJsonObject order = fullOrder();
    QJsonObject ticket = order.value(QLatin1StringView("ticket")).toObject();
    ticket.insert(QLatin1StringView(key), value);
    order.insert(QLatin1StringView("ticket"), ticket);
    return BrevaloOrder::fromJson(order);
}

// QSet iterates in no fixed order, so its contents are sorted before being compared with a literal
// list. For example, {8, 6} becomes [6, 8].
QList<qint64> sorted(const QSet<qint64>& values) {
    QList<qint64> list(values.cbegin(), values.cend());
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

// QTest runs the private slots in the order they are declared. Each slot ending in _data fills the
// table that its partner reads with QFETCH.
class OrderRecordsTest : public QObject {
    Q_OBJECT

private slots:
    void orderReadsEveryFieldFromItsKey();
    void unusableValuesReadAsRecordsOfDefaults_data();
    void unusableValuesReadAsRecordsOfDefaults();
    void printedOnlyWhenReadAsOne_data();
    void printedOnlyWhenReadAsOne();
    void amountsAndQuantitiesGivenAsText();
    void stateTextsFallBackOnlyWhenMissingOrNull_data();
    void stateTextsFallBackOnlyWhenMissingOrNull();
    void ticketTextsAreTrimmed();
    void ticketKeepsEveryProductLine();
    void deliveryAddressKeepsNonEmptyLines();
    void orderTimesAndDates_data();
    void orderTimesAndDates();
    void readySentLabelAndTime_data();
    void readySentLabelAndTime();
    void paymentStatus_data();
    void paymentStatus();
    void phoneDigitsAndHasPhone_data();
    void phoneDigitsAndHasPhone();
    void copyWithChangesOnlyWhatIsGiven();

    // The slots from here to the shop tests check that two orders compare equal exactly when their
    // decoded fields match, and that qHash agrees with that equality.
    void orderFromNewRefreshEqualsHeldOrder();
    void anyChangedFieldBreaksEquality_data();
    void anyChangedFieldBreaksEquality();
    void orderHoldingNaNEqualsNothing();
    void signedZeroBalancesEqualAndHashAlike();
    void equalOrdersCollapseInSet();

    // The slots from here to the end cover ShopInfo and OrderStatus, which have their own
    // fallbacks.
    void shopInfoReadsEveryFieldFromItsKey();
    void shopInfoDefaults_data();
    void shopInfoDefaults();
    void openingHoursTrueOnlyWhenAbsentOrSet_data();
    void openingHoursTrueOnlyWhenAbsentOrSet();
    void excludedStatesKeepPositiveIds_data();
    void excludedStatesKeepPositiveIds();
    void shopInfoCopyWithChangesOnlyClosedToday();
    void orderStatusReadsWithFallbacks();
};

// Worked reads: the number 0 for printed gives false, the text "5,30" gives 5.3, and the integer
// 10 gives the double 10.0. Only the name of the second product is checked here; its quantity and
// price are covered by the equality rows.
void OrderRecordsTest::orderReadsEveryFieldFromItsKey() {
    const BrevaloOrder order = BrevaloOrder::fromJson(fullOrder());
    QCOMPARE(order.id(), 41);
    QCOMPARE(order.idOrder(), 1207);
    QCOMPARE(order.orderDate(), "2024-05-03 18:42:10");
    QCOMPARE(order.orderDateDisplay(), "03/05/2024 18:42");
    QCOMPARE(order.pickupTime(), "19:30");
    QCOMPARE(order.printed(), false);
    QCOMPARE(order.printRequestedAt(), "2024-05-03 18:45:00");
    QCOMPARE(order.stateId(), 3);
    QCOMPARE(order.stateName(), "En préparation");
    QCOMPARE(order.stateColor(), "#ff8800");
    QCOMPARE(order.customerPhone(), "06 12 34 56 78");
    QCOMPARE(order.readySms(), "Votre commande est prête");
    QCOMPARE(order.deliveryAddress(), (QStringList{"12 rue des Lilas", "75001 Paris"}));
    QCOMPARE(order.readySent(), "2024-05-03 19:01:22");
    QCOMPARE(order.readySentDisplay(), "03/05 19:01");
    QCOMPARE(order.paymentStatus(), "due");
    QCOMPARE(order.amountPaid(), 5.3);
    QCOMPARE(order.amountPaidDisplay(), "5,30 €");
    QCOMPARE(order.balance(), 10.0);
    QCOMPARE(order.balanceDisplay(), "10,00 €");

    const OrderTicket ticket = order.ticket();
    QCOMPARE(ticket.orderReference(), "XKBKNABJK");
    QCOMPARE(ticket.customerName(), "Léa Martin");
    QCOMPARE(ticket.customerEmail(), "lea@example.org");
    QCOMPARE(ticket.total(), "15,30 €");
    QCOMPARE(ticket.payment(), "Carte bancaire");
    QCOMPARE(ticket.products().size(), 2);
    QCOMPARE(ticket.products().at(0).name(), "Tarte aux pommes");
    QCOMPARE(ticket.products().at(0).quantity(), 2);
    QCOMPARE(ticket.products().at(0).price(), "12,00 €");
    QCOMPARE(ticket.products().at(1).name(), "Baguette");
}

// Each row is a value that is not a usable order object. The last row keeps every top-level key of
// the full order but sets each to null, which checks that null fields fall back one by one.
void OrderRecordsTest::unusableValuesReadAsRecordsOfDefaults_data() {
    QTest::addColumn<QJsonValue>("value");

    QTest::newRow("null") << json("null");
    // An Undefined value stands for a reply with nothing at all under the key.
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("list") << json(R"([{"id": 4}])");
    QTest::newRow("text") << json(R"("{\"id\": 4}")");
    QTest::newRow("number") << json("4");
    QTest::newRow("empty object") << json("{}");
    QJsonObject allNull;
    // The key names are taken from the fixture, so this row follows the fixture if fields are
    // added to it.
    for (const QString& key : fullOrder().keys()) {
        allNull.insert(key, QJsonValue::Null);
    }
    QTest::newRow("every key null") << QJsonValue(allNull);
}

// The same unusable value is also given to TicketProduct and OrderStatus, so all three readers are
// held to the same rule of falling back to a default record.
void OrderRecordsTest::unusableValuesReadAsRecordsOfDefaults() {
    QFETCH(QJsonValue, value);

    const BrevaloOrder order = BrevaloOrder::fromJson(value);
    // Comparing with a default-built order requires the defaults used by fromJson to match the
    // constructor's defaults field for field.
    QCOMPARE(order, BrevaloOrder());
    QCOMPARE(order.id(), 0);
    QCOMPARE(order.printed(), false);
    // The state fallbacks are a dash for the name and a grey colour. OrderStatus is checked below
    // for the same pair.
    QCOMPARE(order.stateName(), "—");
    QCOMPARE(order.stateColor(), "#777777");
    QCOMPARE(order.amountPaid(), 0.0);
    QVERIFY(order.deliveryAddress().isEmpty());
    QVERIFY(order.ticket().products().isEmpty());
    // Texts are empty, never null, whether read or default-built.
    for (const BrevaloOrder& record : {order, BrevaloOrder()}) {
        QVERIFY(!record.orderDate().isNull());
        QVERIFY(!record.pickupTime().isNull());
        QVERIFY(!record.readySent().isNull());
        QVERIFY(!record.ticket().customerName().isNull());
        // The derived texts sortTime, orderDateShort and phoneDigits are included too, so an empty
        // source must give an empty string rather than a null one.
        QVERIFY(!record.sortTime().isNull());
        QVERIFY(!record.orderDateShort().isNull());
        QVERIFY(!record.phoneDigits().isNull());
    }

    // The value here is fed straight to the product reader and not through a ticket, so a bare
    // null, list or number is tested as a product line.
    const TicketProduct product = TicketProduct::fromJson(value);
    QCOMPARE(product, TicketProduct());
    QCOMPARE(product.name(), "");
    QVERIFY(!product.name().isNull());
    QCOMPARE(product.quantity(), 0);

    // The status reader gives the same dash name and grey colour as the order's state fallback.
    const OrderStatus status = OrderStatus::fromJson(value);
    QCOMPARE(status.id(), 0);
    QCOMPARE(status.name(), "—");
    QCOMPARE(status.color(), "#777777");
}

// Rows show that printed is true only for the number one (integer or 1.0), the text "1" or JSON
// true. The text "true", the number 2, null and an absent key all read as false.
void OrderRecordsTest::printedOnlyWhenReadAsOne_data() {
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("printed");

    QTest::newRow("1") << json("1") << true;
    QTest::newRow("1.0") << json("1.0") << true;
    QTest::newRow("text 1") << json(R"("1")") << true;
    QTest::newRow("true") << json("true") << true;
    QTest::newRow("0") << json("0") << false;
    QTest::newRow("text true") << json(R"("true")") << false;
    QTest::newRow("2") << json("2") << false;
    QTest::newRow("null") << json("null") << false;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
}

void OrderRecordsTest::printedOnlyWhenReadAsOne() {
    QFETCH(QJsonValue, value);
    QFETCH(bool, printed);

    // The missing row drops the key from the fixture; every other row overwrites the fixture's
    // printed value of 0.
    const BrevaloOrder order = value.isUndefined() ? orderWithout("printed") : orderWith("printed", value);
    QCOMPARE(order.printed(), printed);
}

// Amounts accept a decimal comma ("12,50" gives 12.5) and a dot with surrounding spaces (" 7.25 "
// gives 7.25), and unparsable text gives 0. Product quantities read the text "2" as 2, but the
// text "2.0" reads as 0. The number 2.9 reads as 2, so a numeric quantity loses its fraction.
void OrderRecordsTest::amountsAndQuantitiesGivenAsText() {
    QCOMPARE(orderWith("amount_paid", QStringLiteral("12,50")).amountPaid(), 12.5);
    QCOMPARE(orderWith("amount_paid", QStringLiteral("abc")).amountPaid(), 0.0);
    QCOMPARE(orderWith("balance", QStringLiteral(" 7.25 ")).balance(), 7.25);

    const OrderTicket ticket = OrderTicket::fromJson(json(R"({"products": [
        {"name": "a", "quantity": "2"}, {"name": "b", "quantity": "2.0"}, {"name": "c", "quantity": 2.9}]})"));
    QCOMPARE(ticket.products().at(0).quantity(), 2);
    QCOMPARE(ticket.products().at(1).quantity(), 0);
    QCOMPARE(ticket.products().at(2).quantity(), 2);
}

// The dash and grey fallbacks apply only when the key is missing or null. An empty text stays
// empty, a blank text is trimmed to empty, and a number is kept as its text, so 5 gives "5".
void OrderRecordsTest::stateTextsFallBackOnlyWhenMissingOrNull_data() {
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("stateName");
    QTest::addColumn<QString>("stateColor");

    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "—"
                             << "#777777";
    QTest::newRow("null") << json("null") << "—"
                          << "#777777";
    QTest::newRow("empty text stays empty") << json(R"("")") << ""
                                            << "";
    QTest::newRow("blank text becomes empty") << json(R"("  ")") << ""
                                              << "";
    QTest::newRow("number") << json("5") << "5"
                            << "5";
}

void OrderRecordsTest::stateTextsFallBackOnlyWhenMissingOrNull() {
    QFETCH(QJsonValue, value);
    QFETCH(QString, stateName);
    QFETCH(QString, stateColor);

    // Both state keys are removed first so the missing row really sees them absent; the other rows
    // then insert the same value under both keys.
    QJsonObject json = fullOrder();
    json.remove(QLatin1StringView("state_name"));
    json.remove(QLatin1StringView("state_color"));
    if (!value.isUndefined()) {
        json.insert(QLatin1StringView("state_name"), value);
        json.insert(QLatin1StringView("state_color"), value);
    }
    const BrevaloOrder order = BrevaloOrder::fromJson(json);
    QCOMPARE(order.stateName(), stateName);
    QCOMPARE(order.stateColor(), stateColor);
}

// Trimming removes the leading spaces and the escaped no-break space at the end of the reference,
// leaving "A12". The total is trimmed too, and its inner escaped space must read as the expected
// "15,30 €".
void OrderRecordsTest::ticketTextsAreTrimmed() {
    const OrderTicket ticket = OrderTicket::fromJson(json("{\"order_reference\": \"   A12\u00a0\", "
                                                          "\"total\": \"15,30\u202f\u20ac \"}"));
    QCOMPARE(ticket.orderReference(), "A12");
    QCOMPARE(ticket.total(), "15,30 €");
}

void OrderRecordsTest::ticketKeepsEveryProductLine() {
    // Lines that are not objects are kept as empty lines: the ticket shows that something was ordered.
    const OrderTicket ticket = OrderTicket::fromJson(json(R"({"products": [
        {"name": "Pain", "quantity": 1, "price": "1,10 €"}, null, "Croissant", {}]})"));
    // One entry per input line, including the null, the bare string and the empty object, each of
    // which becomes a default product.
    QCOMPARE(ticket.products().size(), 4);
    QCOMPARE(ticket.products().at(0).name(), "Pain");
    QCOMPARE(ticket.products().at(1), TicketProduct());
    QCOMPARE(ticket.products().at(2), TicketProduct());
    QCOMPARE(ticket.products().at(3), TicketProduct());

    // Products given as an object keyed by index, or as a single string, are not a list, so the
    // ticket has no lines at all.
    QVERIFY(OrderTicket::fromJson(json(R"({"products": {"0": {"name": "Pain"}}})")).products().isEmpty());
    QVERIFY(OrderTicket::fromJson(json(R"({"products": "Pain"})")).products().isEmpty());
    // A missing ticket, or one given as a list, reads as a default ticket, just as an unusable
    // order reads as a default order.
    QCOMPARE(orderWithout("ticket").ticket(), OrderTicket());
    QCOMPARE(orderWith("ticket", json("[]")).ticket(), OrderTicket());
}

// Address lines that are empty text or null are dropped, and a number is kept as its text, so 12
// gives "12". A single string instead of a list gives no lines rather than one line.
void OrderRecordsTest::deliveryAddressKeepsNonEmptyLines() {
    QCOMPARE(orderWith("delivery_address", json(R"(["12 rue des Lilas", "", null, 12])")).deliveryAddress(),
             (QStringList{"12 rue des Lilas", "12"}));
    QVERIFY(orderWith("delivery_address", json(R"("12 rue des Lilas")")).deliveryAddress().isEmpty());
    QVERIFY(orderWithout("delivery_address").deliveryAddress().isEmpty());
}

// The rows trace how the derived times work. sortTime is the pickup time when one is set;
// otherwise it is characters 11 to 15 of orderDate, taken only when the date is at least 16
// characters long. For example, "2024-05-03 18:42:10" gives "18:42", while the 15-character
// "2024-05-03 18:4" gives nothing. orderDateShort prefers the shop's display date, and otherwise
// keeps at most the first 16 characters of orderDate.
void OrderRecordsTest::orderTimesAndDates_data() {
    QTest::addColumn<QString>("pickupTime");
    QTest::addColumn<QString>("orderDate");
    QTest::addColumn<QString>("orderDateDisplay");
    QTest::addColumn<bool>("hasPickupTime");
    QTest::addColumn<QString>("sortTime");
    QTest::addColumn<QString>("orderDateShort");

    QTest::newRow("pickup time sorts") << "12:30"
                                       << "2024-05-03 18:42:10"
                                       << "" << true << "12:30"
                                       << "2024-05-03 18:42";
    QTest::newRow("no pickup: time of order") << ""
                                              << "2024-05-03 18:42:10"
                                              << "" << false << "18:42"
                                              << "2024-05-03 18:42";
    QTest::newRow("shop's display date wins") << ""
                                              << "2024-05-03 18:42:10"
                                              << "3 mai 18 h 42" << false << "18:42"
                                              << "3 mai 18 h 42";
    QTest::newRow("date alone: no sort time") << ""
                                              << "2024-05-03"
                                              << "" << false << ""
                                              << "2024-05-03";
    QTest::newRow("exactly 16 characters") << ""
                                           << "2024-05-03 18:42"
                                           << "" << false << "18:42"
                                           << "2024-05-03 18:42";
    QTest::newRow("15 characters") << ""
                                   << "2024-05-03 18:4"
                                   << "" << false << ""
                                   << "2024-05-03 18:4";
    QTest::newRow("no date at all") << ""
                                    << ""
                                    << "" << false << ""
                                    << "";
}

// Each row writes all three keys, using empty texts for the cases with no value, so the fixture's
// own pickup time and display date never leak into a row.
void OrderRecordsTest::orderTimesAndDates() {
    QFETCH(QString, pickupTime);
    QFETCH(QString, orderDate);
    QFETCH(QString, orderDateDisplay);
    QFETCH(bool, hasPickupTime);
    QFETCH(QString, sortTime);
    QFETCH(QString, orderDateShort);

    QJsonObject json = fullOrder();
    json.insert(QLatin1StringView("pickup_time"), pickupTime);
    json.insert(QLatin1StringView("order_date"), orderDate);
    json.insert(QLatin1StringView("order_date_display"), orderDateDisplay);
    const BrevaloOrder order = BrevaloOrder::fromJson(json);
    QCOMPARE(order.hasPickupTime(), hasPickupTime);
    QCOMPARE(order.sortTime(), sortTime);
    QCOMPARE(order.orderDateShort(), orderDateShort);
}

// A ready message counts as sent when readySent is not empty. The label prefers the shop's display
// text and otherwise cuts readySent to 16 characters, for example "2024-05-03 19:01:22" becomes
// "2024-05-03 19:01". The time is "19:01" for the full timestamp, but the short text "19:01" on
// its own gives no time, even though it is kept whole as the label.
void OrderRecordsTest::readySentLabelAndTime_data() {
    QTest::addColumn<QString>("readySent");
    QTest::addColumn<QString>("readySentDisplay");
    QTest::addColumn<bool>("isReadySent");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("time");

    QTest::newRow("not sent") << ""
                              << "" << false << ""
                              << "";
    QTest::newRow("sent, no display") << "2024-05-03 19:01:22"
                                      << "" << true << "2024-05-03 19:01"
                                      << "19:01";
    QTest::newRow("sent, shop's display") << "2024-05-03 19:01:22"
                                          << "03/05 19:01" << true << "03/05 19:01"
                                          << "19:01";
    QTest::newRow("short text kept whole") << "19:01"
                                           << "" << true << "19:01"
                                           << "";
}

void OrderRecordsTest::readySentLabelAndTime() {
    QFETCH(QString, readySent);
    QFETCH(QString, readySentDisplay);
    QFETCH(bool, isReadySent);
    QFETCH(QString, label);
    QFETCH(QString, time);

    // Both ready keys are overwritten in each row, so the fixture's sent timestamp and display
    // text never leak into a row.
    QJsonObject json = fullOrder();
    json.insert(QLatin1StringView("ready_sent"), readySent);
    json.insert(QLatin1StringView("ready_sent_display"), readySentDisplay);
    const BrevaloOrder order = BrevaloOrder::fromJson(json);
    QCOMPARE(order.isReadySent(), isReadySent);
    QCOMPARE(order.readySentLabel(), label);
    QCOMPARE(order.readySentTime(), time);
}

// The status is trimmed before comparing, but the comparison is case-sensitive, so "PAID" reads as
// neither paid nor due. Empty text and null also read as neither.
void OrderRecordsTest::paymentStatus_data() {
    QTest::addColumn<QJsonValue>("status");
    QTest::addColumn<bool>("isPaid");
    QTest::addColumn<bool>("hasBalanceDue");

    QTest::newRow("paid") << json(R"("paid")") << true << false;
    QTest::newRow("paid with spaces") << json(R"(" paid ")") << true << false;
    QTest::newRow("due") << json(R"("due")") << false << true;
    QTest::newRow("capitals are another status") << json(R"("PAID")") << false << false;
    QTest::newRow("empty") << json(R"("")") << false << false;
    QTest::newRow("null") << json("null") << false << false;
}

void OrderRecordsTest::paymentStatus() {
    QFETCH(QJsonValue, status);
    QFETCH(bool, isPaid);
    QFETCH(bool, hasBalanceDue);

    const BrevaloOrder order = orderWith("payment_status", status);
    QCOMPARE(order.isPaid(), isPaid);
    QCOMPARE(order.hasBalanceDue(), hasBalanceDue);
}

// The digits keep the ASCII digits and the leading plus sign and drop separators, spaces and
// letters. hasPhone needs at least six digits: "12.34.56" passes, while "12 34" and "tel 12345" do
// not. A phone given as a JSON number reads as its digits, and non-ASCII digits are dropped
// entirely.
void OrderRecordsTest::phoneDigitsAndHasPhone_data() {
    QTest::addColumn<QJsonValue>("phone");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("hasPhone");

    QTest::newRow("international with separators")
        << json(R"("+33 6 12-34-56-78")") << "+33612345678" << true;
    QTest::newRow("too short") << json(R"("12 34")") << "1234" << false;
    QTest::newRow("six digits is enough") << json(R"("12.34.56")") << "123456" << true;
    QTest::newRow("five digits and letters") << json(R"("tel 12345")") << "12345" << false;
    QTest::newRow("number given as number") << json("612345678") << "612345678" << true;
    QTest::newRow("non-ASCII digits dropped")
        << json("\"\u0661\u0662\u0663\u0664\u0665\u0666\"") << "" << false;
    QTest::newRow("missing") << json("null") << "" << false;
}

void OrderRecordsTest::phoneDigitsAndHasPhone() {
    QFETCH(QJsonValue, phone);
    QFETCH(QString, digits);
    QFETCH(bool, hasPhone);

    const BrevaloOrder order = orderWith("customer_phone", phone);
    QCOMPARE(order.phoneDigits(), digits);
    QCOMPARE(order.hasPhone(), hasPhone);
}

// copyWith takes designated initializers, and fields left out of the initializer keep the source
// order's values. An empty change therefore returns an equal order, and setting printed and then
// clearing it returns to the original.
void OrderRecordsTest::copyWithChangesOnlyWhatIsGiven() {
    const BrevaloOrder original = BrevaloOrder::fromJson(fullOrder());
    QCOMPARE(original.copyWith({}), original);

    const BrevaloOrder printed = original.copyWith({.printed = true});
    QCOMPARE(printed.printed(), true);
    QCOMPARE(printed.copyWith({.printed = false}), original);
    // The source order is unchanged after copyWith, so copies do not share mutable state with it.
    QCOMPARE(original.printed(), false);

    const BrevaloOrder changed = original.copyWith({.readySent = QStringLiteral("2024-05-04 08:00:00"),
                                                    .readySentDisplay = QStringLiteral(""),
                                                    .stateId = 5,
                                                    .stateName = QStringLiteral("Prête"),
                                                    .stateColor = QStringLiteral("#00aa00")});
    QCOMPARE(changed.readySent(), "2024-05-04 08:00:00");
    QCOMPARE(changed.readySentDisplay(), "");
    // Clearing readySentDisplay makes the label fall back to the first 16 characters of the new
    // readySent timestamp.
    QCOMPARE(changed.readySentLabel(), "2024-05-04 08:00");
    QCOMPARE(changed.stateId(), 5);
    QCOMPARE(changed.stateName(), "Prête");
    QCOMPARE(changed.stateColor(), "#00aa00");
    QCOMPARE(changed.printed(), original.printed());

    // Putting the changed fields back gives an order equal to the original: nothing else moved.
    const BrevaloOrder restored = changed.copyWith({.readySent = original.readySent(),
                                                    .readySentDisplay = original.readySentDisplay(),
                                                    .stateId = original.stateId(),
                                                    .stateName = original.stateName(),
                                                    .stateColor = original.stateColor()});
    QCOMPARE(restored, original);
    // The ticket, address and amount are checked on their own as well, so a fault in one field
    // cannot hide behind an equality check that ignores it.
    QCOMPARE(restored.ticket(), original.ticket());
    QCOMPARE(restored.deliveryAddress(), original.deliveryAddress());
    QCOMPARE(restored.amountPaid(), original.amountPaid());
}

// An order decoded again from re-serialised JSON must compare equal to the held one and hash
// alike. This is checked both with the default seed and with seed 7.
void OrderRecordsTest::orderFromNewRefreshEqualsHeldOrder() {
    const BrevaloOrder held = BrevaloOrder::fromJson(fullOrder());

    // A later reply of the same order, serialised again and decoded afresh.
    const QByteArray reply = QJsonDocument(fullOrder()).toJson(QJsonDocument::Indented);
    const BrevaloOrder refreshed = BrevaloOrder::fromJson(QJsonDocument::fromJson(reply).object());
    QCOMPARE(refreshed, held);
    QCOMPARE(qHash(refreshed), qHash(held));
    QCOMPARE(qHash(refreshed, 7), qHash(held, 7));

    // Values written differently but read alike make an equal order.
    QJsonObject rewritten = fullOrder();
    // Each write below differs in form from the fixture but reads to the same value. The number
    // 5.3 matches the text "5,30", and the text "10,0" matches the number 10. The text "41" gives
    // the id 41, and the state name loses its surrounding spaces. The empty address line is
    // dropped, and the unknown key is ignored.
    rewritten.insert(QLatin1StringView("amount_paid"), 5.3);
    rewritten.insert(QLatin1StringView("balance"), QStringLiteral("10,0"));
    rewritten.insert(QLatin1StringView("id"), QStringLiteral("41"));
    rewritten.insert(QLatin1StringView("state_name"), QStringLiteral(" En préparation\u00a0"));
    rewritten.insert(QLatin1StringView("delivery_address"),
                     json(R"(["12 rue des Lilas", "", "75001 Paris"])"));
    rewritten.insert(QLatin1StringView("unknown_key"), 1);
    const BrevaloOrder same = BrevaloOrder::fromJson(rewritten);
    QCOMPARE(same, held);
    QCOMPARE(qHash(same), qHash(held));
}

// Each row changes one field of the full order and nothing else. For all of them to fail equality,
// comparison must cover every scalar field, the order and count of address lines, each ticket
// text, and each product's name, quantity, price and position.
void OrderRecordsTest::anyChangedFieldBreaksEquality_data() {
    QTest::addColumn<BrevaloOrder>("changed");

    QTest::newRow("id") << orderWith("id", 42);
    QTest::newRow("idOrder") << orderWith("id_order", 1208);
    QTest::newRow("orderDate") << orderWith("order_date", QStringLiteral("2024-05-03 18:42:11"));
    QTest::newRow("orderDateDisplay") << orderWith("order_date_display", QStringLiteral("03/05/2024"));
    QTest::newRow("pickupTime") << orderWith("pickup_time", QStringLiteral("19:45"));
    QTest::newRow("printed") << orderWith("printed", 1);
    QTest::newRow("printRequestedAt")
        << orderWith("print_requested_at", QStringLiteral("2024-05-03 18:50:00"));
    QTest::newRow("stateId") << orderWith("state_id", 4);
    QTest::newRow("stateName") << orderWith("state_name", QStringLiteral("Prête"));
    QTest::newRow("stateColor") << orderWith("state_color", QStringLiteral("#00aa00"));
    QTest::newRow("customerPhone") << orderWith("customer_phone", QStringLiteral("06 12 34 56 79"));
    QTest::newRow("readySms") << orderWith("ready_sms", QStringLiteral("Prête !"));
    QTest::newRow("deliveryAddress line")
        << orderWith("delivery_address", json(R"(["12 rue des Lilas", "75002 Paris"])"));
    QTest::newRow("deliveryAddress order")
        << orderWith("delivery_address", json(R"(["75001 Paris", "12 rue des Lilas"])"));
    QTest::newRow("deliveryAddress shorter")
        << orderWith("delivery_address", json(R"(["12 rue des Lilas"])"));
    // Changing readySent to empty also changes isReadySent, but the row is only about equality.
    QTest::newRow("readySent") << orderWith("ready_sent", QStringLiteral(""));
    QTest::newRow("readySentDisplay") << orderWith("ready_sent_display", QStringLiteral("19:01"));
    QTest::newRow("paymentStatus") << orderWith("payment_status", QStringLiteral("paid"));
    QTest::newRow("amountPaid") << orderWith("amount_paid", 5.31);
    QTest::newRow("amountPaidDisplay") << orderWith("amount_paid_display", QStringLiteral("5,31 €"));
    QTest::newRow("balance") << orderWith("balance", 9.99);
    QTest::newRow("balanceDisplay") << orderWith("balance_display", QStringLiteral("9,99 €"));
    QTest::newRow("ticket orderReference")
        << orderWithTicketField("order_reference", QStringLiteral("XKBKNABJL"));
    QTest::newRow("ticket customerName")
        << orderWithTicketField("customer_name", QStringLiteral("Léo Martin"));
    QTest::newRow("ticket customerEmail")
        << orderWithTicketField("customer_email", QStringLiteral("leo@example.org"));
    QTest::newRow("ticket total") << orderWithTicketField("total", QStringLiteral("15,40 €"));
    QTest::newRow("ticket payment") << orderWithTicketField("payment", QStringLiteral("Espèces"));
    QTest::newRow("product name") << orderWithTicketField("products", json(R"([
        {"name": "Tarte aux poires", "quantity": 2, "price": "12,00 €"},
        {"name": "Baguette", "quantity": 3, "price": "3,30 €"}])"));
    QTest::newRow("product quantity") << orderWithTicketField("products", json(R"([
        {"name": "Tarte aux pommes", "quantity": 1, "price": "12,00 €"},
        {"name": "Baguette", "quantity": 3, "price": "3,30 €"}])"));
    QTest::newRow("product price") << orderWithTicketField("products", json(R"([
        {"name": "Tarte aux pommes", "quantity": 2, "price": "12,00 €"},
        {"name": "Baguette", "quantity": 3, "price": "3,40 €"}])"));
    QTest::newRow("products in another order") << orderWithTicketField("products", json(R"([
        {"name": "Baguette", "quantity": 3, "price": "3,30 €"},
        {"name": "Tarte aux pommes", "quantity": 2, "price": "12,00 €"}])"));
    QTest::newRow("product added") << orderWithTicketField("products", json(R"([
        {"name": "Tarte aux pommes", "quantity": 2, "price": "12,00 €"},
        {"name": "Baguette", "quantity": 3, "price": "3,30 €"}, {}])"));
    // These rows make the change through copyWith rather than through JSON, so the copy path must
    // also produce an unequal order.
    QTest::newRow("copyWith printed") << BrevaloOrder::fromJson(fullOrder()).copyWith({.printed = true});
    QTest::newRow("copyWith readySent")
        << BrevaloOrder::fromJson(fullOrder()).copyWith({.readySent = QStringLiteral("2024-05-03 19:05:00")});
    QTest::newRow("copyWith stateId") << BrevaloOrder::fromJson(fullOrder()).copyWith({.stateId = 9});
}

void OrderRecordsTest::anyChangedFieldBreaksEquality() {
    QFETCH(BrevaloOrder, changed);

    const BrevaloOrder held = BrevaloOrder::fromJson(fullOrder());
    // The test checks == in both directions and != as well, so the operators must be symmetric and
    // consistent with each other.
    QVERIFY(!(changed == held));
    QVERIFY(changed != held);
    QVERIFY(!(held == changed));
}

// A NaN balance compares unequal to itself as a double, so an order holding one is expected to be
// unequal even to its own plain copy and to its copyWith copy.
void OrderRecordsTest::orderHoldingNaNEqualsNothing() {
    QJsonObject json = fullOrder();
    json.insert(QLatin1StringView("balance"), std::numeric_limits<double>::quiet_NaN());
    const BrevaloOrder order = BrevaloOrder::fromJson(json);
    const BrevaloOrder copy = order;
    QVERIFY(!(order == copy));
    QVERIFY(!(order == order.copyWith({})));
}

// Zero balances and amounts given with different signs must compare equal, and they must also hash
// alike, or equal orders would land in different QSet buckets.
void OrderRecordsTest::signedZeroBalancesEqualAndHashAlike() {
    QJsonObject json = fullOrder();
    json.insert(QLatin1StringView("balance"), 0);
    json.insert(QLatin1StringView("amount_paid"), 0);
    const BrevaloOrder positive = BrevaloOrder::fromJson(json);
    // A number -0.0 decodes as the integer 0; a text still reads as a negative zero.
    json.insert(QLatin1StringView("balance"), QStringLiteral("-0,00"));
    json.insert(QLatin1StringView("amount_paid"), QStringLiteral("-0"));
    const BrevaloOrder negative = BrevaloOrder::fromJson(json);
    // This checks that the text really produced a negative zero, so the comparisons below do test
    // two differently signed zeros.
    QVERIFY(std::signbit(negative.balance()));
    QCOMPARE(negative, positive);
    QCOMPARE(qHash(negative), qHash(positive));
}

// Two decodes of the fixture are equal and merge into one entry, while the printed copy stays
// separate, giving a size of 2. Toggling printed back gives an order that the set finds.
void OrderRecordsTest::equalOrdersCollapseInSet() {
    const BrevaloOrder first = BrevaloOrder::fromJson(fullOrder());
    QSet<BrevaloOrder> orders{first, BrevaloOrder::fromJson(fullOrder()), first.copyWith({.printed = true})};
    QCOMPARE(orders.size(), 2);
    QVERIFY(orders.contains(first.copyWith({.printed = true}).copyWith({.printed = false})));

    const OrderTicket ticket = first.ticket();
    // A ticket decoded on its own hashes like the one held inside the order. A product written
    // with a leading space in its name and the text "2" as its quantity hashes like the decoded
    // one, because the reader trims and parses these before hashing.
    QCOMPARE(qHash(OrderTicket::fromJson(fullOrder().value(QLatin1StringView("ticket")))), qHash(ticket));
    QCOMPARE(qHash(ticket.products().at(0)),
             qHash(TicketProduct::fromJson(
                 json(R"({"name": " Tarte aux pommes", "quantity": "2", "price": "12,00 €"})"))));
}

// Flags are read from several forms: module_active as the number 1 and closed_today as the text
// "1" both give true. Excluded states are returned as a set, so the result is sorted before
// comparing.
void OrderRecordsTest::shopInfoReadsEveryFieldFromItsKey() {
    const ShopInfo info = ShopInfo::fromJson(json(R"({
        "shop_name": "Boulangerie Dupont",
        "server_date": "2024-05-03",
        "server_time": "18:42:10",
        "module_active": 1,
        "opening_hours": true,
        "closed_today": "1",
        "excluded_states": [6, 8],
        "module_name": "brevalo",
        "module_version": "1.4.2"
    })"));
    QCOMPARE(info.shopName(), "Boulangerie Dupont");
    QCOMPARE(info.serverDate(), "2024-05-03");
    QCOMPARE(info.serverTime(), "18:42:10");
    QCOMPARE(info.moduleActive(), true);
    QCOMPARE(info.openingHours(), true);
    QCOMPARE(info.closedToday(), true);
    QCOMPARE(sorted(info.excludedStates()), (QList<qint64>{6, 8}));
    QCOMPARE(info.moduleName(), "brevalo");
    QCOMPARE(info.moduleVersion(), "1.4.2");
}

// Any value that is not an object, and any object with these keys missing or null, reads the same
// as a default-built ShopInfo.
void OrderRecordsTest::shopInfoDefaults_data() {
    QTest::addColumn<QJsonValue>("value");

    QTest::newRow("list") << json(R"([{"shop_name": "Dupont"}])");
    QTest::newRow("null") << json("null");
    QTest::newRow("empty object") << json("{}");
    QTest::newRow("nulls everywhere")
        << json(R"({"shop_name": null, "server_date": null, "module_active": null,
        "closed_today": null, "excluded_states": null, "module_name": null})");
}

void OrderRecordsTest::shopInfoDefaults() {
    QFETCH(QJsonValue, value);

    // Both the decoded record and a default-built one must show the same defaults: the shop name
    // "Boutique", empty but non-null texts, an inactive module, opening hours on, and open today.
    for (const ShopInfo& info : {ShopInfo::fromJson(value), ShopInfo()}) {
        QCOMPARE(info.shopName(), "Boutique");
        QCOMPARE(info.serverDate(), "");
        QVERIFY(!info.serverDate().isNull());
        QCOMPARE(info.serverTime(), "");
        QCOMPARE(info.moduleActive(), false);
        QCOMPARE(info.openingHours(), true);
        QCOMPARE(info.closedToday(), false);
        QVERIFY(info.excludedStates().isEmpty());
        QCOMPARE(info.moduleName(), "");
        QCOMPARE(info.moduleVersion(), "");
    }
    // An empty shop name is kept as it is; "Boutique" is used only when the name is missing or
    // null, or the reply is not an object.
    QCOMPARE(ShopInfo::fromJson(json(R"({"shop_name": ""})")).shopName(), "");
}

void OrderRecordsTest::openingHoursTrueOnlyWhenAbsentOrSet_data() {
    QTest::addColumn<QJsonValue>("reply");
    QTest::addColumn<bool>("openingHours");

    // The absent row still passes an object, one with no opening_hours key, so it tests the key
    // being missing rather than an unusable reply.
    QTest::newRow("absent") << json(R"({"shop_name": "Dupont"})") << true;
    QTest::newRow("0") << json(R"({"opening_hours": 0})") << false;
    QTest::newRow("false") << json(R"({"opening_hours": false})") << false;
    QTest::newRow("1") << json(R"({"opening_hours": 1})") << true;
    QTest::newRow("text 1") << json(R"({"opening_hours": "1"})") << true;
    QTest::newRow("true") << json(R"({"opening_hours": true})") << true;
    // Only an absent key means "managed"; present but null reads as a flag.
    QTest::newRow("null") << json(R"({"opening_hours": null})") << false;
}

// Only the opening-hours flag is checked; the other rows' keys are left at their defaults.
void OrderRecordsTest::openingHoursTrueOnlyWhenAbsentOrSet() {
    QFETCH(QJsonValue, reply);
    QFETCH(bool, openingHours);
    QCOMPARE(ShopInfo::fromJson(reply).openingHours(), openingHours);
}

// Ids are kept when they read as positive integers, whether from text or numbers. Zero, negatives
// and unparsable text are dropped. The same id in different forms (6, "6" and 6.0) is kept once. A
// value that is not a list gives an empty set.
void OrderRecordsTest::excludedStatesKeepPositiveIds_data() {
    QTest::addColumn<QJsonValue>("states");
    QTest::addColumn<QList<qint64>>("expected");

    QTest::newRow("texts, numbers, zero, negative") << json(R"(["6", 0, -1, "x", 8])") << QList<qint64>{6, 8};
    QTest::newRow("duplicates once") << json(R"([6, "6", 6.0])") << QList<qint64>{6};
    QTest::newRow("empty list") << json("[]") << QList<qint64>{};
    QTest::newRow("text of a list") << json(R"("6,8")") << QList<qint64>{};
    QTest::newRow("object") << json(R"({"a": 6})") << QList<qint64>{};
}

void OrderRecordsTest::excludedStatesKeepPositiveIds() {
    QFETCH(QJsonValue, states);
    QFETCH(QList<qint64>, expected);

    // The reply holds only excluded_states, so the other shop fields fall back to their defaults
    // and do not affect this check.
    const ShopInfo info = ShopInfo::fromJson(QJsonObject{{QStringLiteral("excluded_states"), states}});
    QCOMPARE(sorted(info.excludedStates()), expected);
}

// opening_hours is 0 in the source so the test can see that copyWith keeps it false and does not
// reset it to its default of true. copyWith(bool) changes closedToday and nothing else.
void OrderRecordsTest::shopInfoCopyWithChangesOnlyClosedToday() {
    const ShopInfo open = ShopInfo::fromJson(json(R"({"shop_name": "Dupont", "server_date": "2024-05-03",
        "server_time": "18:42:10", "module_active": 1, "opening_hours": 0, "closed_today": 0,
        "excluded_states": [6], "module_name": "brevalo", "module_version": "1.4.2"})"));
    const ShopInfo closed = open.copyWith(true);
    QCOMPARE(closed.closedToday(), true);
    QCOMPARE(open.closedToday(), false);
    QCOMPARE(closed.shopName(), "Dupont");
    QCOMPARE(closed.serverDate(), "2024-05-03");
    QCOMPARE(closed.serverTime(), "18:42:10");
    QCOMPARE(closed.moduleActive(), true);
    QCOMPARE(closed.openingHours(), false);
    QCOMPARE(sorted(closed.excludedStates()), QList<qint64>{6});
    QCOMPARE(closed.moduleName(), "brevalo");
    QCOMPARE(closed.moduleVersion(), "1.4.2");
    QCOMPARE(closed.copyWith(false).closedToday(), false);
}

// The status id is read from id_order_state, so the text "3" gives 3, and the name is trimmed.
void OrderRecordsTest::orderStatusReadsWithFallbacks() {
    const OrderStatus status = OrderStatus::fromJson(json(R"({"id_order_state": "3", "name": " Prête ",
        "color": "#00aa00"})"));
    QCOMPARE(status.id(), 3);
    QCOMPARE(status.name(), "Prête");
    QCOMPARE(status.color(), "#00aa00");

    // A plain "id" key is not read, so the id falls back to 0. A null name gets the dash fallback,
    // but an empty colour stays empty, in line with the order's state texts.
    const OrderStatus bare = OrderStatus::fromJson(json(R"({"id": 3, "name": null, "color": ""})"));
    QCOMPARE(bare.id(), 0);
    QCOMPARE(bare.name(), "—");
    QCOMPARE(bare.color(), "");
}

// The test main runs without a GUI application. The moc include after it is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(OrderRecordsTest)
#include "tst_order_records.moc"
