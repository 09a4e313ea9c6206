/*
 * Lays out one order's ticket from top to bottom as printer-independent lines: an optional
 * late-print notice, the shop's name, the pickup time, the order and customer details, the
 * delivery address, the products, the totals and payment, a thank-you and the shop's order id.
 * Rule lines separate the sections. Optional sections are left out when the order has no value for
 * them. Required labels get a dash instead of an empty value.
 */
#include "services/order_ticket_builder.h"

#include "l10n/language.h"

namespace brevalo {
namespace {

// Stands in for a value the shop left empty, so that a label is never followed by nothing.
QString orDash(const QString& value) {
    return value.isEmpty() ? QStringLiteral("—") : value;
}

} // namespace

QList<TicketLine> OrderTicketBuilder::build(const BrevaloOrder& order, const QString& shopName,
                                            const std::optional<QDateTime>& receivedLate) {
    const TextCatalog& t = Language::texts();
    const OrderTicket ticket = order.ticket();
    const TicketLine& rule = TicketLine::ruleLine();
    constexpr bool bold = true;

    QList<TicketLine> lines;
    // Above the shop's name, where the kitchen looks first: the customer has waited since then.
    if (receivedLate)
        lines << TicketLine::single(t.ticketImprimeEnRetard(receivedLate->toString(QStringLiteral("HH:mm"))),
                                    TicketAlign::center, bold);
    lines << TicketLine::single(orDash(shopName), TicketAlign::center, bold, 1.6) << rule;

    if (!order.pickupTime().isEmpty())
        lines << TicketLine::pair(t.ticketRetrait(), order.pickupTime(), bold, 2.0) << rule;

    lines << TicketLine::pair(t.ticketCommande(), QLatin1Char('#') + orDash(ticket.orderReference()), bold)
          << TicketLine::pair(t.ticketDate(), orDash(order.orderDateShort()))
          << TicketLine::pair(t.ticketClient(), orDash(ticket.customerName()));
    if (!ticket.customerEmail().isEmpty())
        lines << TicketLine::single(ticket.customerEmail());
    // A phone number that is only spaces counts as absent, and its line is left out.
    if (const QString phone = order.customerPhone().trimmed(); !phone.isEmpty())
        lines << TicketLine::pair(t.ticketTelephone(), phone, bold);

    if (const QStringList address = order.deliveryAddress(); !address.isEmpty()) {
        lines << rule << TicketLine::single(t.ticketLivraison(), TicketAlign::left, bold);
        for (const QString& addressLine : address)
            lines << TicketLine::single(addressLine);
    }

    lines << rule;
    const QList<TicketProduct> products = ticket.products();
    for (const TicketProduct& product : products) {
        // Each product takes two lines: its name, then an indented quantity such as "   3 x" with
        // the price set against it.
        lines << TicketLine::single(product.name(), TicketAlign::left, bold)
              << TicketLine::pair(QStringLiteral("   %1 x").arg(product.quantity()), product.price(), bold);
    }
    // An order with no products still prints a line in that section, so the space between the
    // rules is never blank.
    if (products.isEmpty())
        lines << TicketLine::single(t.ticketAucunProduit());

    lines << rule << TicketLine::pair(t.ticketTotal(), orDash(ticket.total()), bold, 1.4)
          << TicketLine::pair(t.ticketReglement(), orDash(ticket.payment()));

    // The paid banner and the balance section are tested separately, so both appear if the order
    // reports both.
    if (order.isPaid())
        lines << rule << TicketLine::single(t.ticketPaye(), TicketAlign::center, bold, 2.0);
    if (order.hasBalanceDue()) {
        lines << rule;
        // With nothing paid yet, only the amount left to pay is printed.
        if (order.amountPaid() > 0)
            lines << TicketLine::pair(t.ticketDejaPaye(), order.amountPaidDisplay());
        lines << TicketLine::pair(t.ticketResteAPayer(), order.balanceDisplay(), bold, 1.6);
    }

    lines << rule << TicketLine::single(t.ticketMerci(), TicketAlign::center);
    // The order id is printed only when it is positive.
    if (order.idOrder() > 0)
        lines << rule << TicketLine::pair(t.ticketIdCommande(), QString::number(order.idOrder()));
    return lines;
}

} // namespace brevalo
