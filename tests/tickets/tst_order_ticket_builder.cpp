/*
 * Checks the ticket that OrderTicketBuilder::build makes from a BrevaloOrder by turning each
 * TicketLine into a short string and comparing whole lists. Every order starts from one JSON
 * fixture, plainOrder. For each row, orderWith patches it at the top level or inside its nested
 * "ticket" object, then BrevaloOrder::fromJson parses it. Expected lists are joined from the fixed
 * blocks kHead to kFoot plus the lines an optional field adds, so each row shows where a block
 * lands. Labels follow the language set with Language::apply before building, and cleanup restores
 * English after every test function.
 */
#include "l10n/language.h"
#include "models/brevalo_order.h"
#include "services/order_ticket_builder.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using brevalo::BrevaloOrder;
using brevalo::Language;
using brevalo::OrderTicketBuilder;
using brevalo::TicketAlign;
using brevalo::TicketLine;

namespace {

// One ticket line as a short text, so that a whole ticket compares as a list and a failure shows
// the line that differs: "---" is a rule, "label = value" a pair, and the braces hold the style
// (C centre, R right, B bold, x scale) when it is not the default.
QString describe(const TicketLine& line) {
    // A rule is described without style, so any bold or scale it carries does not show.
    if (line.rule())
        return QStringLiteral("---");
    QStringList style;
    // Alignment is reported only for single lines; a pair's label and value take their own places,
    // so its align value is ignored here.
    if (!line.rightText()) {
        if (line.align() == TicketAlign::center)
            style << QStringLiteral("C");
        if (line.align() == TicketAlign::right)
            style << QStringLiteral("R");
    }
    if (line.bold())
        style << QStringLiteral("B");
    // QString::number drops trailing zeros, so a scale of 1.6 reads "x1.6" and 2.0 reads "x2".
    if (line.scale() != 1.0)
        style << QStringLiteral("x") + QString::number(line.scale());
    // A pair becomes "label = value"; with an empty value the line still ends in " = ", as the
    // due-amounts row expects.
    QString text = line.rightText() ? line.text() + QStringLiteral(" = ") + *line.rightText() : line.text();
    // Styles are always listed as alignment, then B, then scale, so a centred, bold, 1.6 line
    // reads only "{C B x1.6}".
    return style.isEmpty() ? text : QStringLiteral("{%1} %2").arg(style.join(QLatin1Char(' ')), text);
}

// Keeps the builder's order of lines, so a line in the wrong place fails the comparison even when
// all lines are present.
QStringList describe(const QList<TicketLine>& lines) {
    QStringList described;
    for (const TicketLine& line : lines)
        described << describe(line);
    return described;
}

// The price is already formatted text; the expected lines show it printed unchanged.
QJsonObject product(const QString& name, int quantity, const QString& price) {
    return {{"name", name}, {"quantity", quantity}, {"price", price}};
}

// An order with none of the optional blocks: no pickup time, e-mail, phone, delivery address
// or payment status.
QJsonObject plainOrder() {
    // Fields printed in the ticket body sit in this nested object; the order's own fields sit at
    // the top level.
    const QJsonObject ticket{{"order_reference", "XKBKNABJK"},
                             {"customer_name", "Léa Martin"},
                             {"customer_email", ""},
                             {"products", QJsonArray{product("Pain au chocolat", 2, "2,40 €")}},
                             {"total", "2,40 €"},
                             {"payment", "Carte bancaire"}};
    // Empty strings, an empty array and zero amounts leave every optional block out; each row
    // below changes only what its block needs.
    return {{"id", 7},
            {"id_order", 1042},
            {"order_date", "2026-12-15 11:05:42"},
            {"order_date_display", ""},
            {"pickup_time", ""},
            {"customer_phone", ""},
            {"delivery_address", QJsonArray{}},
            {"payment_status", ""},
            {"amount_paid", 0},
            {"amount_paid_display", ""},
            {"balance", 0},
            {"balance_display", ""},
            {"ticket", ticket}};
}

BrevaloOrder orderWith(const QJsonObject& orderChanges, const QJsonObject& ticketChanges) {
    QJsonObject order = plainOrder();
    // The nested ticket is a separate QJsonObject value, so it is patched on its own and written
    // back; patching it alone would not reach the order.
    QJsonObject ticket = order.value("ticket").toObject();
    for (auto it = ticketChanges.begin(); it != ticketChanges.end(); ++it)
        ticket.insert(it.key(), it.value());
    order.insert("ticket", ticket);
    // Order changes go in after the ticket is written back, so a "ticket" key in orderChanges
    // would replace the patched ticket entirely.
    for (auto it = orderChanges.begin(); it != orderChanges.end(); ++it)
        order.insert(it.key(), it.value());
    return BrevaloOrder::fromJson(order);
}

// The lines of the plain order, and where the optional blocks go between them.
const QStringList kHead{"{C B x1.6} Boulangerie Léa", "---"};
// The date line drops the seconds of order_date: "2026-12-15 11:05:42" prints as 11:05.
const QStringList kIdentity{"{B} Commande = #XKBKNABJK", "Date = 2026-12-15 11:05", "Client = Léa Martin"};
// A quantity line is a pair: four spaces, the quantity and " x" as label, the price as value, both
// bold.
const QStringList kProducts{"---", "{B} Pain au chocolat", "{B}    2 x = 2,40 €"};
const QStringList kTotals{"---", "{B x1.4} TOTAL = 2,40 €", "Règlement = Carte bancaire"};
// The foot ends with the numeric id_order, not the text reference shown in kIdentity.
const QStringList kFoot{"---", "{C} Merci de votre commande !", "---", "ID commande = 1042"};

} // namespace

class TestOrderTicketBuilder : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Language::apply(QStringLiteral("en")); }

    // Each row patches the plain order and lists the whole ticket expected in French, so a
    // misplaced, missing or extra line shows as a list difference.
    void optionalBlocksAppearOnlyWithTheirData_data() {
        QTest::addColumn<QJsonObject>("orderChanges");
        QTest::addColumn<QJsonObject>("ticketChanges");
        QTest::addColumn<QString>("shopName");
        QTest::addColumn<QStringList>("expected");

        const QString shop = QStringLiteral("Boulangerie Léa");

        QTest::newRow("no optional block")
            << QJsonObject{} << QJsonObject{} << shop << kHead + kIdentity + kProducts + kTotals + kFoot;
        // The pickup block is the only one above the identity lines, right after the head's rule,
        // and it closes with its own rule.
        QTest::newRow("pickup time, framed by rules")
            << QJsonObject{{"pickup_time", "12:30"}} << QJsonObject{} << shop
            << kHead + QStringList{"{B x2} RETRAIT = 12:30", "---"} + kIdentity + kProducts + kTotals + kFoot;
        QTest::newRow("e-mail on its own line")
            << QJsonObject{} << QJsonObject{{"customer_email", "lea.martin@example.fr"}} << shop
            << kHead + kIdentity + QStringList{"lea.martin@example.fr"} + kProducts + kTotals + kFoot;
        // Spaces around the phone are trimmed; the next row shows that a phone trimming to nothing
        // adds no line at all.
        QTest::newRow("phone trimmed")
            << QJsonObject{{"customer_phone", "  06 12 34 56 78 "}} << QJsonObject{} << shop
            << kHead + kIdentity + QStringList{"{B} Téléphone = 06 12 34 56 78"} + kProducts + kTotals +
                   kFoot;
        QTest::newRow("phone of spaces only") << QJsonObject{{"customer_phone", "   "}} << QJsonObject{}
                                              << shop << kHead + kIdentity + kProducts + kTotals + kFoot;
        // Each array element becomes one unstyled line under a bold title, with a rule above the
        // block.
        QTest::newRow("delivery address, one line each")
            << QJsonObject{{"delivery_address", QJsonArray{"12 rue des Lilas", "75011 Paris"}}}
            << QJsonObject{} << shop
            << kHead + kIdentity + QStringList{"---", "{B} LIVRAISON", "12 rue des Lilas", "75011 Paris"} +
                   kProducts + kTotals + kFoot;
        // With no product the placeholder replaces the item lines; kProducts' opening rule stays
        // and kTotals brings the closing one.
        QTest::newRow("no product: the no-product text between the product rules")
            << QJsonObject{} << QJsonObject{{"products", QJsonArray{}}} << shop
            << kHead + kIdentity + QStringList{"---", "(aucun produit)"} + kTotals + kFoot;
        QTest::newRow("products in the order received")
            << QJsonObject{}
            << QJsonObject{{"products", QJsonArray{product("Baguette tradition", 10, "12,00 €"),
                                                   product("Éclair café", 1, "3,10 €")}}}
            << shop
            << kHead + kIdentity +
                   QStringList{"---", "{B} Baguette tradition", "{B}    10 x = 12,00 €", "{B} Éclair café",
                               "{B}    1 x = 3,10 €"} +
                   kTotals + kFoot;
        // Paid and due blocks come after the totals and before the foot, each behind a rule.
        QTest::newRow("paid") << QJsonObject{{"payment_status", "paid"}} << QJsonObject{} << shop
                              << kHead + kIdentity + kProducts + kTotals +
                                     QStringList{"---", "{C B x2} PAYÉ"} + kFoot;
        // With amount_paid 0 the already-paid line is left out and only the bold balance line
        // prints.
        QTest::newRow("due, nothing paid yet")
            << QJsonObject{{"payment_status", "due"}, {"amount_paid", 0}, {"balance_display", "8,40 €"}}
            << QJsonObject{} << shop
            << kHead + kIdentity + kProducts + kTotals +
                   QStringList{"---", "{B x1.6} RESTE À PAYER = 8,40 €"} + kFoot;
        // A nonzero amount_paid adds the already-paid line above the balance, printing
        // amount_paid_display rather than the number 12.5.
        QTest::newRow("due after a part payment")
            << QJsonObject{{"payment_status", "due"},
                           {"amount_paid", 12.5},
                           {"amount_paid_display", "12,50 €"},
                           {"balance_display", "8,40 €"}}
            << QJsonObject{} << shop
            << kHead + kIdentity + kProducts + kTotals +
                   QStringList{"---", "Déjà payé = 12,50 €", "{B x1.6} RESTE À PAYER = 8,40 €"} + kFoot;
        // Display strings print as they are: empty ones stay empty instead of turning into the
        // dash used in the "empty texts" row.
        QTest::newRow("due amounts printed as received, even empty")
            << QJsonObject{{"payment_status", "due"}, {"amount_paid", 3}} << QJsonObject{} << shop
            << kHead + kIdentity + kProducts + kTotals +
                   QStringList{"---", "Déjà payé = ", "{B x1.6} RESTE À PAYER = "} + kFoot;
        // Status matching is exact: "PAID" in capitals matches neither "paid" nor "due".
        QTest::newRow("unknown payment status adds no block")
            << QJsonObject{{"payment_status", "PAID"}} << QJsonObject{} << shop
            << kHead + kIdentity + kProducts + kTotals + kFoot;
        // A zero id_order drops the last rule and the ID line together, so the foot ends on the
        // thanks.
        QTest::newRow("order id 0 ends with the thanks")
            << QJsonObject{{"id_order", 0}} << QJsonObject{} << shop
            << kHead + kIdentity + kProducts + kTotals + QStringList{"---", "{C} Merci de votre commande !"};
        // Empty reference, name, total, payment, date and shop name each print an em dash; the
        // reference keeps its "#" prefix.
        QTest::newRow("empty texts print a dash")
            << QJsonObject{{"order_date", ""}}
            << QJsonObject{{"order_reference", ""}, {"customer_name", ""}, {"total", ""}, {"payment", ""}}
            << QString()
            << QStringList{"{C B x1.6} —", "---", "{B} Commande = #—", "Date = —", "Client = —"} + kProducts +
                   QStringList{"---", "{B x1.4} TOTAL = —", "Règlement = —"} + kFoot;
        // A non-empty order_date_display replaces order_date whole, with nothing cut from it.
        QTest::newRow("shop's display date preferred")
            << QJsonObject{{"order_date_display", "15/12/2026 11:05"}} << QJsonObject{} << shop
            << kHead +
                   QStringList{"{B} Commande = #XKBKNABJK", "Date = 15/12/2026 11:05",
                               "Client = Léa Martin"} +
                   kProducts + kTotals + kFoot;
        // All optional blocks at once, in order: pickup, identity, e-mail, phone, delivery,
        // products, totals, payment status, foot.
        QTest::newRow("every block, in order")
            << QJsonObject{{"pickup_time", "18:00"},
                           {"customer_phone", "+33 6 12 34 56 78"},
                           {"delivery_address", QJsonArray{"3 place du Marché"}},
                           {"payment_status", "paid"}}
            << QJsonObject{{"customer_email", "lea@example.fr"}} << shop
            << kHead + QStringList{"{B x2} RETRAIT = 18:00", "---"} + kIdentity +
                   QStringList{"lea@example.fr", "{B} Téléphone = +33 6 12 34 56 78", "---", "{B} LIVRAISON",
                               "3 place du Marché"} +
                   kProducts + kTotals + QStringList{"---", "{C B x2} PAYÉ"} + kFoot;
    }

    void optionalBlocksAppearOnlyWithTheirData() {
        QFETCH(QJsonObject, orderChanges);
        QFETCH(QJsonObject, ticketChanges);
        QFETCH(QString, shopName);
        QFETCH(QStringList, expected);

        // French is applied here in the test function, so the labels built match the French
        // expected lists; cleanup resets it afterwards.
        Language::apply(QStringLiteral("fr"));
        QCOMPARE(describe(OrderTicketBuilder::build(orderWith(orderChanges, ticketChanges), shopName)),
                 expected);
    }

    // Every label of the ticket in one language: pickup, order, date, customer, phone, delivery,
    // no product, total, payment, paid, already paid, balance, thanks, order id.
    void sameOrderDiffersOnlyInTexts_data() {
        // Each row gives a language code and the fourteen labels in the order of the enum in the
        // test function, which indexes this list.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts");

        QTest::newRow("fr") << "fr"
                            << QStringList{"RETRAIT",
                                           "Commande",
                                           "Date",
                                           "Client",
                                           "Téléphone",
                                           "LIVRAISON",
                                           "(aucun produit)",
                                           "TOTAL",
                                           "Règlement",
                                           "PAYÉ",
                                           "Déjà payé",
                                           "RESTE À PAYER",
                                           "Merci de votre commande !",
                                           "ID commande"};
        QTest::newRow("es") << "es"
                            << QStringList{"RECOGIDA",
                                           "Pedido",
                                           "Fecha",
                                           "Cliente",
                                           "Teléfono",
                                           "ENTREGA",
                                           "(ningún producto)",
                                           "TOTAL",
                                           "Pago",
                                           "PAGADO",
                                           "Ya pagado",
                                           "PENDIENTE DE PAGO",
                                           "¡Gracias por su pedido!",
                                           "ID del pedido"};
        const QStringList english{"PICKUP",
                                  "Order",
                                  "Date",
                                  "Customer",
                                  "Phone",
                                  "DELIVERY",
                                  "(no product)",
                                  "TOTAL",
                                  "Payment",
                                  "PAID",
                                  "Already paid",
                                  "BALANCE DUE",
                                  "Thank you for your order!",
                                  "Order ID"};
        QTest::newRow("en") << "en" << english;
        // A code with no labels of its own, such as "de", falls back to the English ones.
        QTest::newRow("other languages take English") << "de" << english;
    }

    void sameOrderDiffersOnlyInTexts() {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        // Positions in texts; a new label must be added here and at the same position in every
        // row.
        enum {
            pickup,
            order,
            date,
            customer,
            phone,
            delivery,
            noProduct,
            total,
            payment,
            paid,
            alreadyPaid,
            balance,
            thanks,
            orderId
        };

        // Pickup, phone and delivery are set so their labels print; products are emptied so the
        // no-product label prints.
        const QJsonObject common{{"pickup_time", "12:30"},
                                 {"customer_phone", "0612345678"},
                                 {"delivery_address", QJsonArray{"Calle Mayor 1"}}};
        // The due order prints both the already-paid and the balance labels because amount_paid is
        // nonzero.
        QJsonObject due = common;
        due.insert("payment_status", "due");
        due.insert("amount_paid", 5);
        due.insert("amount_paid_display", "5,00 €");
        due.insert("balance_display", "9,00 €");
        QJsonObject paidInFull = common;
        paidInFull.insert("payment_status", "paid");
        const QJsonObject noProducts{{"products", QJsonArray{}}};

        // Lines shared by both tickets, up to the rule that opens the payment-status block; shop,
        // reference and amounts stay the same in every language.
        const QStringList start{"{C B x1.6} Boulangerie Léa",
                                "---",
                                "{B x2} " + texts[pickup] + " = 12:30",
                                "---",
                                "{B} " + texts[order] + " = #XKBKNABJK",
                                texts[date] + " = 2026-12-15 11:05",
                                texts[customer] + " = Léa Martin",
                                "{B} " + texts[phone] + " = 0612345678",
                                "---",
                                "{B} " + texts[delivery],
                                "Calle Mayor 1",
                                "---",
                                texts[noProduct],
                                "---",
                                "{B x1.4} " + texts[total] + " = 2,40 €",
                                texts[payment] + " = Carte bancaire",
                                "---"};
        const QStringList end{"---", "{C} " + texts[thanks], "---", texts[orderId] + " = 1042"};

        // Set before building, since the expected lines carry the labels of this language.
        Language::apply(language);
        const QString shop = QStringLiteral("Boulangerie Léa");
        const QStringList dueBlock{texts[alreadyPaid] + " = 5,00 €",
                                   "{B x1.6} " + texts[balance] + " = 9,00 €"};
        // Two builds cover all fourteen labels: the due ticket has already-paid and balance, the
        // paid ticket has paid.
        QCOMPARE(describe(OrderTicketBuilder::build(orderWith(due, noProducts), shop)),
                 start + dueBlock + end);
        QCOMPARE(describe(OrderTicketBuilder::build(orderWith(paidInFull, noProducts), shop)),
                 start + QStringList{"{C B x2} " + texts[paid]} + end);
    }

    // A ticket printed late gains one line above everything else, in each language; the rest of it,
    // and any ticket that did not wait, is as it always was.
    void lateTicketStartsWithWhenTheOrderWasReceived_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("lateLine");
        QTest::newRow("fr") << "fr"
                            << "{C B} Imprimé en retard — commande reçue à 19:42";
        QTest::newRow("es") << "es"
                            << "{C B} Impreso con retraso — pedido recibido a las 19:42";
        QTest::newRow("en") << "en"
                            << "{C B} Printed late — order received at 19:42";
    }

    void lateTicketStartsWithWhenTheOrderWasReceived() {
        QFETCH(QString, language);
        QFETCH(QString, lateLine);
        Language::apply(language);
        const BrevaloOrder order = orderWith({}, {});
        const QString shop = QStringLiteral("Boulangerie Léa");
        const QStringList onTime = describe(OrderTicketBuilder::build(order, shop));
        // The seconds are dropped: 19:42:59 prints as "19:42".
        const QDateTime received(QDate(2026, 12, 15), QTime(19, 42, 59));
        // The late line is centred and bold and comes before the shop name; every other line
        // equals the on-time ticket.
        QCOMPARE(describe(OrderTicketBuilder::build(order, shop, received)), QStringList{lateLine} + onTime);
        // Passing std::nullopt gives the same ticket as leaving the received time out.
        QCOMPARE(describe(OrderTicketBuilder::build(order, shop, std::nullopt)), onTime);
    }
};

// QTEST_GUILESS_MAIN runs under a QCoreApplication; building ticket lines draws nothing.
QTEST_GUILESS_MAIN(TestOrderTicketBuilder)
#include "tst_order_ticket_builder.moc"
