/*
 * Builds sample shop orders for the screen tests. orderJson returns one full order as JSON.
 * order() copies it, lays the caller's changes over it and parses the result with
 * BrevaloOrder::fromJson, so each test states only the fields it varies. status() and statuses()
 * build the matching list of order states the same way, from JSON.
 */
#pragma once

// Orders as the shop module sends them, for the screen tests: one complete order to print, and the
// changes that make the other cases.

#include "models/brevalo_order.h"

#include <QJsonArray>
#include <QJsonObject>

namespace brevalo::samples {

// A linked pickup order, not yet printed, paid, with a telephone number and three products.
inline QJsonObject orderJson() {
    // Amounts come twice, as numbers (amount_paid, balance) and as display strings, and the
    // ticket's prices are display strings only; a change to one form leaves the other as it was.
    return QJsonObject{
        {QStringLiteral("id"), 41},
        {QStringLiteral("id_order"), 1207},
        {QStringLiteral("order_date"), QStringLiteral("2026-03-07 11:42:10")},
        {QStringLiteral("order_date_display"), QStringLiteral("07/03/2026 11:42")},
        {QStringLiteral("pickup_time"), QStringLiteral("12:30")},
        {QStringLiteral("printed"), 0},
        {QStringLiteral("state_id"), 2},
        {QStringLiteral("state_name"), QStringLiteral("Paiement accepté")},
        {QStringLiteral("state_color"), QStringLiteral("#32CD32")},
        {QStringLiteral("customer_phone"), QStringLiteral("+33 6 12 34 56 78")},
        {QStringLiteral("ready_sms"), QStringLiteral("Votre commande est prête")},
        {QStringLiteral("payment_status"), QStringLiteral("paid")},
        {QStringLiteral("amount_paid"), 27.4},
        {QStringLiteral("amount_paid_display"), QStringLiteral("27,40 €")},
        {QStringLiteral("balance"), 0},
        {QStringLiteral("balance_display"), QStringLiteral("0,00 €")},
        {QStringLiteral("ticket"),
         QJsonObject{
             {QStringLiteral("order_reference"), QStringLiteral("XKBKNABJK")},
             {QStringLiteral("customer_name"), QStringLiteral("Camille Dupont")},
             {QStringLiteral("customer_email"), QStringLiteral("camille.dupont@example.org")},
             {QStringLiteral("products"),
              QJsonArray{
                  QJsonObject{{QStringLiteral("name"), QStringLiteral("Pain de campagne")},
                              {QStringLiteral("quantity"), 2},
                              {QStringLiteral("price"), QStringLiteral("4,20 €")}},
                  QJsonObject{{QStringLiteral("name"), QStringLiteral("Tarte aux pommes (6 parts)")},
                              {QStringLiteral("quantity"), 1},
                              {QStringLiteral("price"), QStringLiteral("15,00 €")}},
                  QJsonObject{{QStringLiteral("name"), QStringLiteral("Croissant")},
                              {QStringLiteral("quantity"), 4},
                              {QStringLiteral("price"), QStringLiteral("1,00 €")}},
              }},
             {QStringLiteral("total"), QStringLiteral("27,40 €")},
             {QStringLiteral("payment"), QStringLiteral("Carte bancaire")},
         }},
    };
}

// The sample order with some fields replaced; a "ticket" object replaces only the ticket fields it names.
inline BrevaloOrder order(const QJsonObject& changes = {}) {
    QJsonObject json = orderJson();
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        // Only the key "ticket" is merged. Any other key, even one holding an object, replaces the
        // sample's value whole. For example, {"ticket": {"total": "5,00 €"}} keeps the three
        // products and the payment and changes only the total.
        if (it.key() == u"ticket") {
            // toObject gives a copy, so the edited ticket must be inserted back into json below or
            // the changes are lost.
            QJsonObject ticket = json.value(QStringLiteral("ticket")).toObject();
            const QJsonObject ticketChanges = it.value().toObject();
            for (auto t = ticketChanges.begin(); t != ticketChanges.end(); ++t)
                ticket.insert(t.key(), t.value());
            json.insert(QStringLiteral("ticket"), ticket);
        } else {
            // insert replaces a key the sample has and adds one it lacks, so a change may also
            // bring in a new field.
            json.insert(it.key(), it.value());
        }
    }
    return BrevaloOrder::fromJson(json);
}

inline OrderStatus status(qint64 id, const QString& name, const QString& color) {
    // The state takes the keys id_order_state, name and color, not the order's state_id,
    // state_name and state_color.
    return OrderStatus::fromJson(QJsonObject{
        {QStringLiteral("id_order_state"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("color"), color},
    });
}

// The shop's states, in the shop's order.
inline QList<OrderStatus> statuses() {
    // The ids skip 4, so a state's id is not its place in the list. The entry with id 2 has the
    // same name and color as the sample order's state.
    return {
        status(1, QStringLiteral("En attente de paiement"), QStringLiteral("#4169E1")),
        status(2, QStringLiteral("Paiement accepté"), QStringLiteral("#32CD32")),
        status(3, QStringLiteral("Préparation en cours d'une commande au nom très long"),
               QStringLiteral("#FF8C00")),
        status(5, QStringLiteral("Livré"), QStringLiteral("#108510")),
        status(6, QStringLiteral("Annulé"), QStringLiteral("#12345G")),
    };
}

} // namespace brevalo::samples
