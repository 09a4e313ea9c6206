/*
 * Qt Test cases for OrderCard, the widget that shows one order: header contents, payment badge,
 * printed dimming and colours, the expandable body, the state drop-down, the handlers each control
 * calls, in-place updates and retranslation, and the parseHex colour parser. Parts of the card are
 * found by objectName through part(), which stops the whole run if a name is missing. Orders come
 * from samples::order(), where the fields passed in take the place of the sample's; the sample has
 * id 41, three products and the state at drop-down index 1. Calls records which Actions handler
 * the card invoked and with which ids, in the order of the calls.
 */
#include "brevalo_app.h"
#include "components/clickable_label.h"
#include "components/compact_button.h"
#include "components/fit_label.h"
#include "components/wrap_label.h"
#include "order_samples.h"
#include "screens/order_card.h"
#include "screens/order_card_parts.h"
#include "components/theme.h"
#include "l10n/language.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

// Needed so that BrevaloOrder can be a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(brevalo::BrevaloOrder)

using namespace brevalo;
using samples::order;

namespace {

// Records which handler the card called, with which order.
struct Calls {
    // Handler names in the order the card called them.
    QStringList names;
    // One order id per call, of any kind.
    QList<qint64> orderIds;
    // Filled only by onChangeStatus.
    QList<qint64> statusIds;

    OrderCard::Actions actions() {
        // Builds a handler that records a fixed name; the name is a string literal, so the
        // captured pointer stays valid.
        const auto record = [this](const char* name) {
            return [this, name](const BrevaloOrder& o) {
                names << QString::fromLatin1(name);
                orderIds << o.id();
            };
        };
        // The handlers capture this, so Calls must outlive the card; every test declares it before
        // the card.
        return {
            .onToggle = record("toggle"),
            .onReprint = record("reprint"),
            .onSendReady = record("sendReady"),
            .onCall = record("call"),
            .onSendReadySms = record("sendReadySms"),
            .onChangeStatus =
                [this](const BrevaloOrder& o, const OrderStatus& status) {
                    names << QStringLiteral("changeStatus");
                    orderIds << o.id();
                    statusIds << status.id();
                },
        };
    }
};

// findChild searches all descendants by objectName; qFatal ends the run with the missing name
// instead of letting the test dereference null.
template <typename T> T* part(const QWidget& card, const char* name) {
    T* found = card.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("The card has no part named %s", name);
    return found;
}

QLabel* label(const QWidget& card, const char* name) {
    return part<QLabel>(card, name);
}

// isVisibleTo answers whether the widget would be visible once the card is, so it also works on
// cards that were never shown.
bool shown(const QWidget& card, const QWidget* widget) {
    return widget->isVisibleTo(&card);
}

// grab() renders the widget into a pixmap, so the pixel is read from what the card paints now.
QColor pixel(QWidget& widget, QPoint at) {
    return widget.grab().toImage().pixelColor(at);
}

// The card is expected to turn each plain space in a display amount into U+00A0, so "1 027,40 €"
// is expected back as 1, U+00A0, 027,40, U+00A0, €.
const QString kNoBreakSpace = QString(QChar(0x00A0));

} // namespace

class TestOrderCard : public QObject {
    Q_OBJECT

private slots:
    // The theme is applied once for the whole run, since the colour tests compare against theme
    // constants.
    void initTestCase() { theme::apply(*qobject_cast<QApplication*>(QCoreApplication::instance())); }
    // Resets the language after each test, as later tests expect English texts.
    void cleanup() { Language::apply(QStringLiteral("en")); }

    void headerFollowsTheOrder_data();
    void headerFollowsTheOrder();
    void paymentBadgeShowsPaidOrDue_data();
    void paymentBadgeShowsPaidOrDue();
    void printedCollapsedCardIsDimmed();
    void stripeAndBandAreGreenToPrintAndGreyPrinted();
    void bodyShowsProductsTotalAndPayment();
    void bodyShowsDashesForMissingTotalAndPayment();
    void stateDropDownListsStatesAndSelectsTheOrdersState();
    void stateDropDownShowsUnknownStateByName();
    void stateDropDownAbsentForUnlinkedOrderOrNoStates();
    void choosingAnotherStateAsksForTheChangeOnly();
    void controlsCallTheirHandlersWithTheOrder();
    void headerClickTogglesButBodyClickDoesNot();
    void printButtonCannotBePressedWhilePrinting();
    void setOrderUpdatesTheSameWidgets();
    void timeColourFollowsPrintedBeforeAndAfterTheCardIsShown();
    void languageChangeRetranslatesCardInPlace();
    void parseHex_data();
    void parseHex();
};

void TestOrderCard::headerFollowsTheOrder_data() {
    QTest::addColumn<BrevaloOrder>("order");
    QTest::addColumn<bool>("printing");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("printLabel");
    QTest::addColumn<bool>("printEnabled");
    QTest::addColumn<QString>("readyLabel");
    QTest::addColumn<QRgb>("readyColor");
    QTest::addColumn<QString>("readyTooltip");
    QTest::addColumn<bool>("readyEnabled");
    QTest::addColumn<bool>("phoneShown");
    QTest::addColumn<QString>("stateShown"); // the badge's label, or the unlinked note

    // Tooltip of the ready button while the ready e-mail has not been sent.
    const QString notSentTip = QStringLiteral("Send the \"order ready\" email to the customer");
    // A sent ready e-mail: a raw timestamp plus its display form.
    const QJsonObject sent{{QStringLiteral("ready_sent"), QStringLiteral("2026-03-07 12:05:00")},
                           {QStringLiteral("ready_sent_display"), QStringLiteral("07/03/2026 12:05")}};

    QTest::newRow("to print, pickup") << order() << false << "12:30"
                                      << "Print" << true << "Ready" << theme::kReadyNotSent << notSentTip
                                      << true << true << "Paiement accepté";
    QTest::newRow("printed") << order({{QStringLiteral("printed"), 1}}) << false << "12:30"
                             << "Reprint" << true << "Ready" << theme::kReadyNotSent << notSentTip << true
                             << true << "Paiement accepté";
    QTest::newRow("printing") << order() << true << "12:30"
                              << "Print" << false << "Ready" << theme::kReadyNotSent << notSentTip << true
                              << true << "Paiement accepté";
    // The label takes the hh:mm of ready_sent ("12:05"), while the tooltip uses
    // ready_sent_display.
    QTest::newRow("ready e-mail sent")
        << order(sent) << false << "12:30"
        << "Print" << true << "Sent 12:05" << theme::kReadySent
        << "\"Order ready\" email sent on 07/03/2026 12:05" << true << true << "Paiement accepté";
    // A ten-character ready_sent has no time part, so the label is "Sent " with its trailing
    // space, and with no display value the tooltip falls back to the raw text.
    QTest::newRow("ready sent, too short for a time")
        << order({{QStringLiteral("ready_sent"), QStringLiteral("2026-03-07")}}) << false << "12:30"
        << "Print" << true << "Sent " << theme::kReadySent << "\"Order ready\" email sent on 2026-03-07"
        << true << true << "Paiement accepté";
    // An empty pickup time shows a dash in place of the time.
    QTest::newRow("delivery, no pickup time")
        << order({{QStringLiteral("pickup_time"), QString()},
                  {QStringLiteral("delivery_address"), QJsonArray{QStringLiteral("3 rue des Lilas")}}})
        << false << "—"
        << "Print" << true << "Ready" << theme::kReadyNotSent << notSentTip << true << true
        << "Paiement accepté";
    // "12-34-5" holds only five digits, too few to count as a phone, so the number and its call
    // and SMS buttons are hidden.
    QTest::newRow("five dialable characters: no phone")
        << order({{QStringLiteral("customer_phone"), QStringLiteral("12-34-5")}}) << false << "12:30"
        << "Print" << true << "Ready" << theme::kReadyNotSent << notSentTip << true << false
        << "Paiement accepté";
    QTest::newRow("no phone") << order({{QStringLiteral("customer_phone"), QString()}}) << false << "12:30"
                              << "Print" << true << "Ready" << theme::kReadyNotSent << notSentTip << true
                              << false << "Paiement accepté";
    // id_order 0 makes the order unlinked: the ready button is disabled and the state badge gives
    // way to the unlinked note.
    QTest::newRow("unlinked") << order({{QStringLiteral("id_order"), 0}}) << false << "12:30"
                              << "Print" << true << "Ready" << theme::kReadyNotSent << notSentTip << false
                              << true << "Unlinked order";
}

void TestOrderCard::headerFollowsTheOrder() {
    QFETCH(BrevaloOrder, order);
    QFETCH(bool, printing);
    // Empty Actions: the card is built without handlers, since these rows only read widgets.
    OrderCard card({});
    card.setOrder(order);
    card.setPrinting(printing);

    QTEST(part<FitLabel>(card, "cardTime")->text(), "time");
    // The time label's printed property mirrors the order's printed flag.
    QCOMPARE(part<FitLabel>(card, "cardTime")->property("printed").toBool(), order.printed());
    QCOMPARE(part<FitLabel>(card, "cardReference")->text(), QStringLiteral("#XKBKNABJK"));

    auto* print = part<CompactButton>(card, "printButton");
    QTEST(print->text(), "printLabel");
    QTEST(print->isEnabled(), "printEnabled");
    // While printing, the print button is busy as well as disabled.
    QCOMPARE(print->isBusy(), printing);

    auto* ready = part<CompactButton>(card, "readyButton");
    QTEST(ready->text(), "readyLabel");
    QTEST(ready->color(), "readyColor");
    QTEST(ready->toolTip(), "readyTooltip");
    QTEST(ready->isEnabled(), "readyEnabled");

    const QList<SubText*> details = card.findChildren<SubText*>();
    // Exactly two details, the order date then the customer e-mail, in the order findChildren
    // returns them.
    QCOMPARE(details.size(), 2);
    QCOMPARE(details[0]->mark(), QStringLiteral("📅 "));
    QCOMPARE(details[0]->text(), order.orderDateShort());
    QCOMPARE(details[1]->mark(), QStringLiteral("✉ "));
    QCOMPARE(details[1]->text(), order.ticket().customerEmail());

    QFETCH(bool, phoneShown);
    QCOMPARE(shown(card, part<ClickableLabel>(card, "cardPhone")), phoneShown);
    QCOMPARE(shown(card, part<CompactButton>(card, "callButton")), phoneShown);
    QCOMPARE(shown(card, part<CompactButton>(card, "smsButton")), phoneShown);
    if (phoneShown) {
        // The number exactly as received, not the dialable digits.
        QCOMPARE(part<ClickableLabel>(card, "cardPhone")->text(), order.customerPhone());
        QCOMPARE(part<ClickableLabel>(card, "cardPhone")->mark(), QStringLiteral("📞 "));
        QCOMPARE(part<CompactButton>(card, "callButton")->toolTip(), QStringLiteral("Call the customer"));
        QCOMPARE(part<CompactButton>(card, "smsButton")->toolTip(), QStringLiteral("\"Order ready\" SMS"));
    }

    QFETCH(QString, stateShown);
    // An order counts as linked when its idOrder is at least 1.
    const bool linked = order.idOrder() >= 1;
    auto* badge = card.findChild<Badge*>();
    QCOMPARE(shown(card, badge), linked);
    QCOMPARE(shown(card, label(card, "unlinkedNote")), !linked);
    QCOMPARE(linked ? badge->label() : label(card, "unlinkedNote")->text(), stateShown);
    if (linked)
        QCOMPARE(badge->color(), QColor(0x32, 0xCD, 0x32));
}

void TestOrderCard::paymentBadgeShowsPaidOrDue_data() {
    QTest::addColumn<BrevaloOrder>("order");
    QTest::addColumn<bool>("badgeShown");
    QTest::addColumn<QString>("paidLabel"); // empty: the paid line is hidden
    QTest::addColumn<QString>("dueAmount"); // empty: the due lines are hidden
    QTest::addColumn<QString>("alreadyPaid");

    QTest::newRow("paid") << order() << true << "PAID"
                          << ""
                          << "";
    // A due order shows the balance, plus an "already paid" line because amount_paid is above
    // zero.
    QTest::newRow("due, part paid") << order({{QStringLiteral("payment_status"), QStringLiteral("due")},
                                              {QStringLiteral("balance_display"), QStringLiteral("12,50 €")},
                                              {QStringLiteral("amount_paid"), 14.9},
                                              {QStringLiteral("amount_paid_display"),
                                               QStringLiteral("14,90 €")}})
                                    << true << ""
                                    << "12,50" + kNoBreakSpace + "€"
                                    << "already paid 14,90" + kNoBreakSpace + "€";
    // With nothing paid the "already paid" line stays hidden, and the space inside the amount also
    // becomes a no-break space.
    QTest::newRow("due, nothing paid")
        << order({{QStringLiteral("payment_status"), QStringLiteral("due")},
                  {QStringLiteral("balance_display"), QStringLiteral("1 027,40 €")},
                  {QStringLiteral("amount_paid"), 0}})
        << true << ""
        << "1" + kNoBreakSpace + "027,40" + kNoBreakSpace + "€"
        << "";
    // An empty payment status hides the whole badge; among these rows only "paid" and "due" show
    // it.
    QTest::newRow("no payment information")
        << order({{QStringLiteral("payment_status"), QString()}}) << false << ""
        << ""
        << "";
    QTest::newRow("another payment state")
        << order({{QStringLiteral("payment_status"), QStringLiteral("refunded")}}) << false << ""
        << ""
        << "";
}

void TestOrderCard::paymentBadgeShowsPaidOrDue() {
    QFETCH(BrevaloOrder, order);
    QFETCH(QString, paidLabel);
    QFETCH(QString, dueAmount);
    QFETCH(QString, alreadyPaid);
    OrderCard card({});
    card.setOrder(order);

    auto* badge = card.findChild<PaymentBadge*>();
    QTEST(shown(card, badge), "badgeShown");
    // The inner labels of a hidden badge are not checked.
    if (!shown(card, badge))
        return;
    // The badge's status property carries the order's payment status unchanged.
    QCOMPARE(badge->property("status").toString(), order.paymentStatus());
    auto* paid = part<FitLabel>(card, "paymentPaidLabel");
    QCOMPARE(shown(card, paid), !paidLabel.isEmpty());
    if (!paidLabel.isEmpty())
        QCOMPARE(paid->text(), paidLabel);
    QCOMPARE(shown(card, label(card, "paymentDueTitle")), !dueAmount.isEmpty());
    QCOMPARE(shown(card, label(card, "paymentDueAmount")), !dueAmount.isEmpty());
    if (!dueAmount.isEmpty()) {
        QCOMPARE(label(card, "paymentDueTitle")->text(), QStringLiteral("Balance due"));
        QCOMPARE(label(card, "paymentDueAmount")->text(), dueAmount);
    }
    QCOMPARE(shown(card, label(card, "paymentDuePaid")), !alreadyPaid.isEmpty());
    if (!alreadyPaid.isEmpty())
        QCOMPARE(label(card, "paymentDuePaid")->text(), alreadyPaid);
}

void TestOrderCard::printedCollapsedCardIsDimmed() {
    OrderCard card({});
    card.setOrder(order({{QStringLiteral("printed"), 1}}));
    // 0.8 only while printed and collapsed; expanding, or an order not printed, gives full
    // opacity.
    QCOMPARE(card.opacity(), 0.8);
    card.setExpanded(true);
    QCOMPARE(card.opacity(), 1.0);
    card.setOrder(order());
    card.setExpanded(false);
    QCOMPARE(card.opacity(), 1.0);
}

void TestOrderCard::stripeAndBandAreGreenToPrintAndGreyPrinted() {
    OrderCard card({});
    card.setOrder(order());
    card.setExpanded(true);
    // Sized to its height for 480 px so the whole expanded card is laid out before it is grabbed.
    card.resize(480, card.heightForWidth(480));
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    // Sample points: x = 2 at mid-height falls in the left stripe, y = 3 at mid-width in the
    // header band.
    const QPoint stripe(2, card.height() / 2);
    const QPoint band(card.width() / 2, 3);
    QCOMPARE(pixel(card, stripe), QColor(theme::kStripeToPrint));
    QCOMPARE(pixel(card, band), QColor(theme::kHeaderToPrint));

    // No event-loop turn here, so the next grab must already paint the printed colours.
    card.setOrder(order({{QStringLiteral("printed"), 1}}));
    QCOMPARE(pixel(card, stripe), QColor(theme::kStripePrinted));
    QCOMPARE(pixel(card, band), QColor(theme::kHeaderPrinted));
}

void TestOrderCard::bodyShowsProductsTotalAndPayment() {
    OrderCard card({});
    card.setOrder(order());
    // The body is built lazily: no cardBody exists until the card is first expanded.
    QVERIFY(!card.findChild<QWidget*>(QStringLiteral("cardBody")));
    card.setExpanded(true);
    auto* body = card.findChild<QWidget*>(QStringLiteral("cardBody"));
    QVERIFY(body && shown(card, body));

    const QList<QLabel*> headers = card.findChildren<QLabel*>(QStringLiteral("productsHeaderCell"));
    QStringList headerTexts;
    for (const QLabel* header : headers)
        headerTexts << header->text();
    QCOMPARE(headerTexts, (QStringList{"PRODUCT", "QTY", "UNIT PRICE"}));

    const QList<QWidget*> rows = card.findChildren<QWidget*>(QStringLiteral("productRow"));
    QCOMPARE(rows.size(), 3);
    // The sample's three products, in order.
    const QStringList expected[3] = {{"Pain de campagne", "2", "4,20 €"},
                                     {"Tarte aux pommes (6 parts)", "1", "15,00 €"},
                                     {"Croissant", "4", "1,00 €"}};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(label(*rows[i], "productName")->text(), expected[i][0]);
        QCOMPARE(label(*rows[i], "productQuantity")->text(), expected[i][1]);
        QCOMPARE(label(*rows[i], "productPrice")->text(), expected[i][2]);
    }
    // English puts no space before the colon; French gives "Total : ".
    QCOMPARE(label(card, "cardTotal")->text(), QStringLiteral("Total: 27,40 €"));
    QCOMPARE(part<WrapLabel>(card, "cardPayment")->text(), QStringLiteral("Carte bancaire"));
    QCOMPARE(part<WrapLabel>(card, "cardPayment")->mark(), QStringLiteral("💳 "));

    card.setExpanded(false);
    // Collapsing hides the same body widget rather than destroying it, since the pointer is still
    // used here.
    QVERIFY(!shown(card, body));
}

void TestOrderCard::bodyShowsDashesForMissingTotalAndPayment() {
    // French, so the dash fallbacks are checked in the French total format.
    Language::apply(QStringLiteral("fr"));
    OrderCard card({});
    card.setOrder(
        order({{QStringLiteral("ticket"), QJsonObject{{QStringLiteral("total"), QString()},
                                                      {QStringLiteral("payment"), QString()},
                                                      {QStringLiteral("customer_name"), QString()},
                                                      {QStringLiteral("products"), QJsonArray{}}}}}));
    card.setExpanded(true);
    QCOMPARE(label(card, "cardTotal")->text(), QStringLiteral("Total : —"));
    QCOMPARE(part<WrapLabel>(card, "cardPayment")->text(), QStringLiteral("—"));
    QCOMPARE(part<WrapLabel>(card, "cardPayment")->mark(), QStringLiteral("💳 "));
    QCOMPARE(label(card, "cardCustomer")->text(), QStringLiteral("—"));
    // An empty products array gives no rows.
    QVERIFY(card.findChildren<QWidget*>(QStringLiteral("productRow")).isEmpty());
}

void TestOrderCard::stateDropDownListsStatesAndSelectsTheOrdersState() {
    OrderCard card({});
    card.setStatuses(samples::statuses());
    card.setOrder(order({{QStringLiteral("state_id"), 3}}));
    card.setExpanded(true);
    auto* selector = card.findChild<StateComboBox*>();
    QVERIFY(shown(card, selector));
    QCOMPARE(label(card, "stateLabel")->text(), QStringLiteral("Status:"));
    // One entry per sample state, in the same order.
    QCOMPARE(selector->count(), 5);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(selector->itemText(i), samples::statuses().at(i).name());
    // state_id 3 selects index 2, the position of state 3 in the sample list.
    QCOMPARE(selector->currentIndex(), 2);
    // Each entry's dot carries its state's colour; an unreadable colour gives grey.
    const auto dotColour = [&](int index) {
        const QImage dot = selector->itemIcon(index).pixmap(theme::kStatusDotSize).toImage();
        return dot.pixelColor(dot.width() / 2, dot.height() / 2);
    };
    // The first sample state's colour; the fifth state's colour text does not parse, so its dot is
    // grey.
    QCOMPARE(dotColour(0), QColor(0x41, 0x69, 0xE1));
    QCOMPARE(dotColour(4), QColor(theme::kGrey));
}

void TestOrderCard::stateDropDownShowsUnknownStateByName() {
    OrderCard card({});
    card.setStatuses(samples::statuses());
    card.setOrder(
        order({{QStringLiteral("state_id"), 99}, {QStringLiteral("state_name"), QStringLiteral("Retour")}}));
    card.setExpanded(true);
    auto* selector = card.findChild<StateComboBox*>();
    // State 99 is not in the list: nothing is selected and the placeholder shows the order's
    // state_name.
    QCOMPARE(selector->currentIndex(), -1);
    QCOMPARE(selector->placeholderText(), QStringLiteral("Retour"));
}

void TestOrderCard::stateDropDownAbsentForUnlinkedOrderOrNoStates() {
    OrderCard unlinked({});
    unlinked.setStatuses(samples::statuses());
    unlinked.setOrder(order({{QStringLiteral("id_order"), 0}}));
    unlinked.setExpanded(true);
    // Hidden for an unlinked order even though states are set.
    QVERIFY(!shown(unlinked, unlinked.findChild<StateComboBox*>()));

    OrderCard noStates({});
    noStates.setOrder(order());
    noStates.setExpanded(true);
    QVERIFY(!shown(noStates, noStates.findChild<StateComboBox*>()));
    // Setting the states after the order also makes the drop-down appear, so either order of calls
    // works.
    noStates.setStatuses(samples::statuses());
    QVERIFY(shown(noStates, noStates.findChild<StateComboBox*>()));
}

void TestOrderCard::choosingAnotherStateAsksForTheChangeOnly() {
    Calls calls;
    OrderCard card(calls.actions());
    card.setStatuses(samples::statuses());
    card.setOrder(order());
    card.setExpanded(true);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    auto* selector = card.findChild<StateComboBox*>();
    // The sample order's state sits at index 1.
    QCOMPARE(selector->currentIndex(), 1);

    // The keyboard picks the next entry as a user would.
    selector->setFocus();
    // Down moves from index 1 to index 2, whose state has id 3, and the card is expected to call
    // onChangeStatus with that id and order 41.
    QTest::keyClick(selector, Qt::Key_Down);
    QCOMPARE(calls.names, QStringList{QStringLiteral("changeStatus")});
    QCOMPARE(calls.statusIds, QList<qint64>{3});
    QCOMPARE(calls.orderIds, QList<qint64>{41});
    // Until the shop accepts, the drop-down goes on showing the order's state.
    QCOMPARE(selector->currentIndex(), 1);

    // Choosing the state the order already has asks nothing.
    emit selector->activated(1);
    // Re-activating the current index added no call.
    QCOMPARE(calls.names.size(), 1);
}

void TestOrderCard::controlsCallTheirHandlersWithTheOrder() {
    Calls calls;
    OrderCard card(calls.actions());
    card.setOrder(order());
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    // The print button calls onReprint even on an order not yet printed, as the recorded names
    // show.
    QTest::mouseClick(part<CompactButton>(card, "printButton"), Qt::LeftButton);
    QTest::mouseClick(part<CompactButton>(card, "readyButton"), Qt::LeftButton);
    QTest::mouseClick(part<CompactButton>(card, "callButton"), Qt::LeftButton);
    QTest::mouseClick(part<CompactButton>(card, "smsButton"), Qt::LeftButton);
    // A click on the phone number calls onCall as well, hence "call" twice.
    QTest::mouseClick(part<ClickableLabel>(card, "cardPhone"), Qt::LeftButton);
    QCOMPARE(calls.names, (QStringList{"reprint", "sendReady", "call", "sendReadySms", "call"}));
    QCOMPARE(calls.orderIds, (QList<qint64>{41, 41, 41, 41, 41}));

    // An unlinked order cannot send the ready e-mail.
    calls.names.clear();
    card.setOrder(order({{QStringLiteral("id_order"), 0}}));
    // The ready button is disabled for an unlinked order, so the click reaches no handler.
    QTest::mouseClick(part<CompactButton>(card, "readyButton"), Qt::LeftButton);
    QVERIFY(calls.names.isEmpty());
}

void TestOrderCard::headerClickTogglesButBodyClickDoesNot() {
    Calls calls;
    OrderCard card(calls.actions());
    card.setOrder(order());
    card.setExpanded(true);
    card.resize(480, card.heightForWidth(480));
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    // Through the window, so that the press lands on whatever widget is at that point.
    const auto clickAt = [&](const QWidget* widget, QPoint at) {
        // mapTo turns the widget-local point into card coordinates; the card has no parent, so it
        // is its own window.
        QTest::mouseClick(card.windowHandle(), Qt::LeftButton, {}, widget->mapTo(&card, at));
    };
    // The customer name and the expand indicator lie in the header, so each click toggles.
    clickAt(label(card, "cardCustomer"), QPoint(5, 5));
    clickAt(part<QWidget>(card, "expandIndicator"), QPoint(13, 13));
    QCOMPARE(calls.names, (QStringList{"toggle", "toggle"}));

    calls.names.clear();
    // A click on the body total must not toggle.
    clickAt(label(card, "cardTotal"), QPoint(5, 5));
    // The ready button calls its own handler without also toggling the card.
    clickAt(part<CompactButton>(card, "readyButton"), QPoint(20, 10));
    QCOMPARE(calls.names, QStringList{QStringLiteral("sendReady")});
}

void TestOrderCard::printButtonCannotBePressedWhilePrinting() {
    Calls calls;
    OrderCard card(calls.actions());
    card.setOrder(order());
    // Printing disables only the print button; the call button below still works.
    card.setPrinting(true);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QTest::mouseClick(part<CompactButton>(card, "printButton"), Qt::LeftButton);
    QTest::mouseClick(part<CompactButton>(card, "callButton"), Qt::LeftButton);
    QCOMPARE(calls.names, QStringList{QStringLiteral("call")});
    card.setPrinting(false);
    QTest::mouseClick(part<CompactButton>(card, "printButton"), Qt::LeftButton);
    QCOMPARE(calls.names, (QStringList{"call", "reprint"}));
}

void TestOrderCard::setOrderUpdatesTheSameWidgets() {
    OrderCard card({});
    card.setStatuses(samples::statuses());
    card.setOrder(order());
    card.setExpanded(true);
    auto* print = part<CompactButton>(card, "printButton");
    auto* selector = card.findChild<StateComboBox*>();
    const QList<QWidget*> rows = card.findChildren<QWidget*>(QStringLiteral("productRow"));

    // printed, state 5 and a new name arrive on the same widgets; state 5 becomes index 3.
    card.setOrder(
        order({{QStringLiteral("printed"), 1},
               {QStringLiteral("state_id"), 5},
               {QStringLiteral("ticket"), QJsonObject{{QStringLiteral("customer_name"), "Léa Martin"}}}}));
    QCOMPARE(part<CompactButton>(card, "printButton"), print);
    QCOMPARE(print->text(), QStringLiteral("Reprint"));
    QCOMPARE(label(card, "cardCustomer")->text(), QStringLiteral("Léa Martin"));
    QCOMPARE(card.findChild<StateComboBox*>(), selector);
    QCOMPARE(selector->currentIndex(), 3);
    // Unchanged products keep their rows.
    QCOMPARE(card.findChildren<QWidget*>(QStringLiteral("productRow")), rows);

    card.setOrder(order(
        {{QStringLiteral("ticket"),
          QJsonObject{{QStringLiteral("products"),
                       QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Baguette")},
                                              {QStringLiteral("quantity"), 3},
                                              {QStringLiteral("price"), QStringLiteral("1,10 €")}}}}}}}));
    // Rows for removed products are expected to be deleted later, so pending DeferredDelete events
    // are delivered now, before the rows are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QWidget*> newRows = card.findChildren<QWidget*>(QStringLiteral("productRow"));
    QCOMPARE(newRows.size(), 1);
    QCOMPARE(label(*newRows[0], "productName")->text(), QStringLiteral("Baguette"));
}

// The printed flag reaches the style sheet both on a card still being built and on one on screen.
void TestOrderCard::timeColourFollowsPrintedBeforeAndAfterTheCardIsShown() {
    const auto timeColour = [](const OrderCard& card) {
        // The colour is read from the palette, which the style sheet sets once the widget is
        // polished.
        return part<FitLabel>(card, "cardTime")->palette().color(QPalette::WindowText).rgb();
    };
    const BrevaloOrder printed = order({{QStringLiteral("printed"), 1}});
    const BrevaloOrder toPrint = order({{QStringLiteral("printed"), 0}});

    OrderCard builtPrinted({});
    builtPrinted.setOrder(printed);
    builtPrinted.show();
    // The flag was set before the card was first shown.
    QCOMPARE(timeColour(builtPrinted), theme::kTimePrinted);

    OrderCard shown({});
    shown.setOrder(toPrint);
    shown.show();
    QCOMPARE(timeColour(shown), theme::kTimeToPrint);
    // Changing the flag on a card already on screen must change the colour straight away, both
    // ways.
    shown.setOrder(printed);
    QCOMPARE(timeColour(shown), theme::kTimePrinted);
    shown.setOrder(toPrint);
    QCOMPARE(timeColour(shown), theme::kTimeToPrint);
}

void TestOrderCard::languageChangeRetranslatesCardInPlace() {
    // A BrevaloApp exists during this test, with a bare QWidget as its next screen.
    BrevaloApp app([](ScreenStack&) { return new QWidget; });
    OrderCard card({});
    card.setStatuses(samples::statuses());
    card.setOrder(order({{QStringLiteral("payment_status"), QStringLiteral("due")},
                         {QStringLiteral("amount_paid"), 2.0},
                         {QStringLiteral("amount_paid_display"), QStringLiteral("2,00 €")}}));
    card.setExpanded(true);
    auto* print = part<CompactButton>(card, "printButton");

    Language::apply(QStringLiteral("fr"));
    // At once: nothing waits for the event loop.
    QCOMPARE(print->text(), QStringLiteral("Imprimer"));
    QCOMPARE(part<CompactButton>(card, "readyButton")->text(), QStringLiteral("Prête"));
    QCOMPARE(part<CompactButton>(card, "readyButton")->toolTip(),
             QStringLiteral("Envoyer l'email « commande prête » au client"));
    QCOMPARE(label(card, "paymentDueTitle")->text(), QStringLiteral("Reste à payer"));
    // The French "already paid" line keeps the no-break space before €.
    QCOMPARE(label(card, "paymentDuePaid")->text(), "déjà payé 2,00" + kNoBreakSpace + "€");
    QCOMPARE(label(card, "cardTotal")->text(), QStringLiteral("Total : 27,40 €"));
    QCOMPARE(label(card, "stateLabel")->text(), QStringLiteral("État :"));
    QCOMPARE(card.findChildren<QLabel*>(QStringLiteral("productsHeaderCell")).at(2)->text(),
             QStringLiteral("PRIX UNIT."));

    Language::apply(QStringLiteral("es"));
    QCOMPARE(print->text(), QStringLiteral("Imprimir"));
    QCOMPARE(part<CompactButton>(card, "callButton")->toolTip(), QStringLiteral("Llamar al cliente"));
    // Spanish goes back to no space before the colon.
    QCOMPARE(label(card, "cardTotal")->text(), QStringLiteral("Total: 27,40 €"));
    // Retranslation keeps the same widgets, the same order and the expanded state.
    QCOMPARE(part<CompactButton>(card, "printButton"), print);
    QCOMPARE(card.order().id(), 41);
    QVERIFY(card.isExpanded());
}

void TestOrderCard::parseHex_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    // Grey is the result for anything but exactly six hex digits after removing one '#': "32#CD32"
    // loses its '#' and gives 32CD32, while "##32CD32" keeps a '#' among its seven characters.
    const QColor grey(theme::kGrey);
    QTest::newRow("with #") << "#1E90FF" << QColor(0x1E, 0x90, 0xFF);
    QTest::newRow("without #") << "1E90FF" << QColor(0x1E, 0x90, 0xFF);
    QTest::newRow("lower case") << "#ff8c00" << QColor(0xFF, 0x8C, 0x00);
    QTest::newRow("the first # anywhere") << "32#CD32" << QColor(0x32, 0xCD, 0x32);
    QTest::newRow("only the first # goes") << "##32CD32" << grey;
    QTest::newRow("short form") << "#FFF" << grey;
    QTest::newRow("with alpha") << "#1E90FF80" << grey;
    QTest::newRow("empty") << "" << grey;
    QTest::newRow("three letters") << "abc" << grey;
    QTest::newRow("not hexadecimal") << "#12345G" << grey;
    // Each of these three has six characters, but '-', 'x' and the space are not hex digits.
    QTest::newRow("a sign is not a digit") << "-00001" << grey;
    QTest::newRow("no 0x prefix") << "0x1234" << grey;
    QTest::newRow("no spaces") << " 12345" << grey;
}

void TestOrderCard::parseHex() {
    QFETCH(QString, text);
    const QColor colour = brevalo::parseHex(text);
    QTEST(colour, "colour");
    // Every result is opaque, the grey fallback included.
    QCOMPARE(colour.alpha(), 255);
}

QTEST_MAIN(TestOrderCard)
#include "tst_order_card.moc"
