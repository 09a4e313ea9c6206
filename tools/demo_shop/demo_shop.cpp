/*
 * Implements the shop the module talks to, held in memory: DemoShop::answer hands each action name
 * to a handler that reads or changes the stored orders, order states and information overrides,
 * while the control side feeds it through addOrders, overrideInfo and setStatuses. Orders are
 * completed on arrival with defaults derived from their id (customer, reference, order number).
 * Their state name and colour are looked up in the state list current at that moment, so a later
 * setStatuses does not rename stored orders. Information overrides are kept apart from the
 * defaults and laid over them each time info() is built, which is also how set_closed_today
 * persists.
 */
#include "demo_shop.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <QDateTime>
#include <QTime>

namespace brevalo {

namespace {

// Prices as a French PrestaShop writes them: decimal comma, no-break space before the euro sign.
const QString kDefaultPrice = QStringLiteral("2,60\u00a0€");

// The strings are UTF-16 literals so accented names need no encoding step; completed turns them
// into QString with fromUtf16.
struct DemoCustomer {
    const char16_t* name;
    const char16_t* email;
    const char16_t* phone;
};

// Customers given in turn to orders that arrive without one.
constexpr std::array kCustomers{
    DemoCustomer{u"Camille Durand", u"camille.durand@example.fr", u"06 12 34 56 78"},
    DemoCustomer{u"Lucas Martin", u"lucas.martin@example.fr", u"07 81 22 45 90"},
    DemoCustomer{u"Chloé Lefèvre", u"chloe.lefevre@example.fr", u"+33 6 45 67 89 01"},
    DemoCustomer{u"Hugo Moreau", u"hugo.moreau@example.fr", u"06 98 76 54 32"},
};

// One entry of the get_statuses reply, with the same keys that statusWithId and withStateOf read
// back.
QJsonObject status(int id, const QString& name, const QString& color) {
    return {{QStringLiteral("id_order_state"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("color"), color}};
}

// The order states of a French PrestaShop, with the shop's own "ready for pickup" state.
QJsonArray defaultStatuses() {
    // The ids are not contiguous; an order's state_id must match one of these ids, or those of a
    // later setStatuses, for its state name and colour to be filled. State 2 is the one
    // withStateOf gives an order that has none.
    return {
        status(1, QStringLiteral("En attente du paiement par chèque"), QStringLiteral("#4169E1")),
        status(2, QStringLiteral("Paiement accepté"), QStringLiteral("#32CD32")),
        status(3, QStringLiteral("En cours de préparation"), QStringLiteral("#FF8C00")),
        status(5, QStringLiteral("Livré"), QStringLiteral("#108510")),
        status(6, QStringLiteral("Annulé"), QStringLiteral("#DC143C")),
        status(8, QStringLiteral("Erreur de paiement"), QStringLiteral("#8F0621")),
        status(10, QStringLiteral("En attente de paiement par virement bancaire"), QStringLiteral("#4169E1")),
        status(14, QStringLiteral("Prête à retirer"), QStringLiteral("#00A3E0")),
    };
}

// Base of every info reply; info() adds server_date and server_time and then lays any override
// over the result. excluded_states holds the ids of the "Annulé" and "Erreur de paiement" states
// above.
QJsonObject defaultInfo() {
    return {
        {QStringLiteral("shop_name"), QStringLiteral("Boulangerie du Marché")},
        {QStringLiteral("module_active"), true},
        {QStringLiteral("opening_hours"), true},
        {QStringLiteral("closed_today"), false},
        {QStringLiteral("excluded_states"), QJsonArray{6, 8}},
        {QStringLiteral("module_name"), QStringLiteral("brevalo")},
        {QStringLiteral("module_version"), QStringLiteral("1.0.0")},
    };
}

// An integer however a test stored it: a JSON number or a decimal text; anything else is 0.
qint64 integerOf(const QJsonValue& value) {
    // Doubles are truncated toward zero, so 3.9 gives 3; booleans, null, arrays and objects give
    // 0, and so does text that is not a whole number, such as "12abc", because toLongLong then
    // returns 0.
    if (value.isDouble())
        return qint64(value.toDouble());
    if (value.isString())
        return value.toString().trimmed().toLongLong();
    return 0;
}

// A query parameter read as the module's integer ids are: decimal digits, else absent.
std::optional<qint64> integerParameter(const QMap<QString, QString>& parameters, const QString& name) {
    bool ok = false;
    // A missing parameter reads as an empty string, which fails to convert, so missing and
    // non-numeric values both give nullopt. A leading sign is accepted, so "-3" gives -3, which
    // indexOfOrder then rejects.
    const qint64 value = parameters.value(name).trimmed().toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// PrestaShop order references are nine capital letters.
QString referenceFor(qint64 id) {
    // Nine base-26 digits are taken in turn from a value seeded by the id, and each becomes a
    // letter A to Z. The same id always gives the same reference, and unsigned arithmetic wraps,
    // so negative or very large ids still give nine letters.
    std::uint64_t seed = std::uint64_t(id) * 2654435761u + 12345u;
    QString reference;
    for (int i = 0; i < 9; ++i) {
        reference.append(QChar(u'A' + char16_t(seed % 26u)));
        seed = seed / 26u + std::uint64_t(i) * 7919u;
    }
    return reference;
}

// "2024-05-03 18:42:10" as the shop shows it: "03/05/2024 18:42"; empty when it does not parse.
QString displayDateTime(const QString& dateTime) {
    const QDateTime parsed = QDateTime::fromString(dateTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return parsed.isValid() ? parsed.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

QJsonObject success(bool succeeded, const QString& error = {}) {
    // The error key is only added for a non-empty text, so success(true) answers just
    // {"success":true}.
    QJsonObject reply{{QStringLiteral("success"), succeeded}};
    if (!error.isEmpty())
        reply.insert(QStringLiteral("error"), error);
    return reply;
}

ModuleReply refusal(const QString& error) {
    // Refusals keep HTTP 200 and report the failure in the body, unlike an unknown action, which
    // answer gives status 400.
    return {200, success(false, error)};
}

void insertMissing(QJsonObject& object, const QString& key, const QJsonValue& value) {
    // A key present with a null value counts as present, so a test can store null in any field and
    // completed keeps it.
    if (!object.contains(key))
        object.insert(key, value);
}

} // namespace

// The state list starts as the French defaults until setStatuses replaces it.
DemoShop::DemoShop(QDate today)
    : m_today(today)
    , m_statuses(defaultStatuses()) {}

QString DemoShop::today() const {
    // A string server_date override changes the day used for new order dates, ready_sent stamps
    // and the default day of the orders action. A null or non-text override leaves m_today in
    // force here, even though info() then drops or shows that override.
    const QJsonValue overridden = m_infoOverrides.value(QLatin1String("server_date"));
    if (overridden.isString())
        return overridden.toString();
    return m_today.toString(Qt::ISODate);
}

QJsonObject DemoShop::info() const {
    QJsonObject info = defaultInfo();
    info.insert(QStringLiteral("server_date"), m_today.toString(Qt::ISODate));
    // server_time is the wall-clock time of each call, so two info replies can differ even without
    // overrides.
    info.insert(QStringLiteral("server_time"), QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    // Overrides are applied last, so they win over both the defaults and the computed date and
    // time; a null override deletes the key, e.g. {"shop_name": null} gives an info reply without
    // shop_name.
    for (auto field = m_infoOverrides.begin(); field != m_infoOverrides.end(); ++field) {
        if (field.value().isNull())
            info.remove(field.key());
        else
            info.insert(field.key(), field.value());
    }
    return info;
}

QJsonObject DemoShop::overrideInfo(const QJsonObject& fields) {
    // Null values are stored too, as markers that info() turns into removals; a later non-null
    // value for the same key replaces the marker.
    for (auto field = fields.begin(); field != fields.end(); ++field)
        m_infoOverrides.insert(field.key(), field.value());
    return info();
}

QJsonArray DemoShop::orders() const {
    QJsonArray all;
    // Returns every stored value, junk included, in the order it was stored; the day filter of the
    // orders action is not applied here.
    for (const QJsonValue& order : m_orders)
        all.append(order);
    return all;
}

QJsonArray DemoShop::addOrders(const QJsonArray& orders) {
    QJsonArray stored;
    for (const QJsonValue& value : orders) {
        // Values that are not objects are kept as they are: they let a test put junk into a reply.
        if (!value.isObject()) {
            m_orders.append(value);
            stored.append(value);
            continue;
        }
        const QJsonObject given = value.toObject();
        const QJsonValue givenId = given.value(QLatin1String("id"));
        // Only a JSON number id can match a stored order; an id given as text, or one of zero or
        // below, never matches, and the object is added as a new order.
        const qsizetype existing = givenId.isDouble() ? indexOfOrder(integerOf(givenId)) : -1;
        if (existing >= 0) {
            QJsonObject order = m_orders[existing].toObject();
            for (auto field = given.begin(); field != given.end(); ++field) {
                // When both the stored and the given ticket are objects, they are merged key by
                // key, so a test can change one ticket field without restating the rest. Any other
                // field, a non-object ticket included, replaces the stored value whole.
                if (field.key() == QLatin1String("ticket") && field.value().isObject() &&
                    order.value(QLatin1String("ticket")).isObject()) {
                    QJsonObject ticket = order.value(QLatin1String("ticket")).toObject();
                    const QJsonObject givenTicket = field.value().toObject();
                    for (auto line = givenTicket.begin(); line != givenTicket.end(); ++line)
                        ticket.insert(line.key(), line.value());
                    order.insert(QStringLiteral("ticket"), ticket);
                } else {
                    order.insert(field.key(), field.value());
                }
            }
            // A changed state_id alone would leave the old state name and colour in place, since
            // withStateOf only fills what is missing; removing them first lets it look up the new
            // state. If the new id is not in the state list, the order is left without name and
            // colour.
            if (given.contains(QLatin1String("state_id")) && !given.contains(QLatin1String("state_name")) &&
                !given.contains(QLatin1String("state_color"))) {
                order.remove(QStringLiteral("state_name"));
                order.remove(QStringLiteral("state_color"));
                order = withStateOf(order);
            }
            m_orders[existing] = order;
            stored.append(order);
            continue;
        }
        const QJsonObject order = completed(given);
        // m_lastId follows the highest id seen, so an order without id gets one above every
        // earlier one: after ids 7 and 3, the next order without id gets 8. It is raised per
        // order, so several id-less orders in one batch get consecutive ids.
        m_lastId = std::max(m_lastId, integerOf(order.value(QLatin1String("id"))));
        m_orders.append(order);
        stored.append(order);
    }
    return stored;
}

QJsonObject DemoShop::completed(QJsonObject order) const {
    if (!order.contains(QLatin1String("id")))
        order.insert(QStringLiteral("id"), m_lastId + 1);
    const qint64 id = integerOf(order.value(QLatin1String("id")));
    // Customers rotate by id: id 1 takes the first entry and id 6 the second, since (6 − 1) mod 4
    // = 1. Ids of zero or below take the first.
    const DemoCustomer& customer = kCustomers[std::size_t(std::max<qint64>(id - 1, 0)) % kCustomers.size()];

    // id_order, the number changeStatus looks orders up by, is the id plus 1000 unless given, e.g.
    // id 3 gets 1003; markPrinted and sendReady look orders up by id instead.
    insertMissing(order, QStringLiteral("id_order"), id + 1000);
    insertMissing(order, QStringLiteral("order_date"),
                  today() + u' ' + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    // Derived from whatever order_date now holds, given or default; an order_date that is not
    // text, or does not parse, gives an empty display.
    insertMissing(order, QStringLiteral("order_date_display"),
                  displayDateTime(order.value(QLatin1String("order_date")).toString()));
    insertMissing(order, QStringLiteral("pickup_time"), QString());
    insertMissing(order, QStringLiteral("printed"), 0);
    insertMissing(order, QStringLiteral("print_requested_at"), QString());

    QJsonObject ticket = order.value(QLatin1String("ticket")).toObject();
    // A ticket that is present but not an object is left untouched, so malformed tickets reach the
    // desk. The local ticket is then empty, which leaves the name and reference in ready_sms below
    // empty.
    if (!order.contains(QLatin1String("ticket")) || order.value(QLatin1String("ticket")).isObject()) {
        insertMissing(ticket, QStringLiteral("order_reference"), referenceFor(id));
        insertMissing(ticket, QStringLiteral("customer_name"), QString::fromUtf16(customer.name));
        insertMissing(ticket, QStringLiteral("customer_email"), QString::fromUtf16(customer.email));
        insertMissing(
            ticket, QStringLiteral("products"),
            QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Baguette de tradition")},
                                   {QStringLiteral("quantity"), 2},
                                   {QStringLiteral("price"), kDefaultPrice}}});
        insertMissing(ticket, QStringLiteral("total"), kDefaultPrice);
        insertMissing(ticket, QStringLiteral("payment"), QStringLiteral("Paiement en boutique"));
        order.insert(QStringLiteral("ticket"), ticket);
    }

    // State fields are filled after the ticket and before the SMS text; an order given no state_id
    // gets state 2.
    order = withStateOf(order);
    insertMissing(order, QStringLiteral("customer_phone"), QString::fromUtf16(customer.phone));
    // The first word of the ticket's customer name, or the whole name when it has no space.
    const QString firstName = ticket.value(QLatin1String("customer_name")).toString().section(u' ', 0, 0);
    // The shop name is read from info(), so a shop_name override in force at completion ends up in
    // the text, and a removed shop_name leaves that part empty.
    insertMissing(order, QStringLiteral("ready_sms"),
                  QStringLiteral("Bonjour %1, votre commande %2 est prête. À tout de suite ! %3")
                      .arg(firstName, ticket.value(QLatin1String("order_reference")).toString(),
                           info().value(QLatin1String("shop_name")).toString()));
    insertMissing(order, QStringLiteral("delivery_address"), QJsonArray());
    insertMissing(order, QStringLiteral("ready_sent"), QString());
    insertMissing(order, QStringLiteral("ready_sent_display"), QString());
    // Without payment details the desk shows no payment line, which is what a shop without the
    // payment option sends.
    insertMissing(order, QStringLiteral("payment_status"), QString());
    insertMissing(order, QStringLiteral("amount_paid"), 0);
    insertMissing(order, QStringLiteral("amount_paid_display"), QString());
    insertMissing(order, QStringLiteral("balance"), 0);
    insertMissing(order, QStringLiteral("balance_display"), QString());
    return order;
}

QJsonObject DemoShop::withStateOf(QJsonObject order) const {
    insertMissing(order, QStringLiteral("state_id"), 2);
    // state_id may be a number or decimal text, since it is read through integerOf. A state_id
    // matching no entry of the current list adds neither name nor colour, and a name or colour
    // already present is never replaced.
    const QJsonObject state = statusWithId(integerOf(order.value(QLatin1String("state_id"))));
    if (!state.isEmpty()) {
        insertMissing(order, QStringLiteral("state_name"), state.value(QLatin1String("name")));
        insertMissing(order, QStringLiteral("state_color"), state.value(QLatin1String("color")));
    }
    return order;
}

QJsonObject DemoShop::statusWithId(qint64 id) const {
    for (const QJsonValue& state : m_statuses) {
        // Entries that are not objects are skipped, because setStatuses accepts any array; when
        // ids repeat, the first entry wins.
        if (state.isObject() && integerOf(state.toObject().value(QLatin1String("id_order_state"))) == id)
            return state.toObject();
    }
    return {};
}

qsizetype DemoShop::indexOfOrder(qint64 id) const {
    // Ids of zero or below never match, so an order whose id reads as 0, such as junk or
    // non-numeric text, can never be found.
    if (id <= 0)
        return -1;
    for (qsizetype i = 0; i < m_orders.size(); ++i) {
        if (m_orders[i].isObject() && integerOf(m_orders[i].toObject().value(QLatin1String("id"))) == id)
            return i;
    }
    return -1;
}

// handleRequest's server uses this to serve the opposite shape when a wrong-shape fault is set.
bool DemoShop::answersArray(const QString& action) {
    return action == QLatin1String("orders") || action == QLatin1String("get_statuses");
}

ModuleReply DemoShop::answer(const QString& action, const QMap<QString, QString>& parameters) {
    if (action == QLatin1String("info"))
        return {200, info()};
    if (action == QLatin1String("orders"))
        return ordersOfDay(parameters);
    if (action == QLatin1String("get_statuses"))
        return {200, m_statuses};
    if (action == QLatin1String("mark_printed"))
        return markPrinted(parameters);
    if (action == QLatin1String("change_status"))
        return changeStatus(parameters);
    if (action == QLatin1String("send_ready"))
        return sendReady(parameters);
    if (action == QLatin1String("set_closed_today"))
        return setClosedToday(parameters);
    // Any other action, an empty one included, gets HTTP 400 with the action name in the error
    // text.
    return {400, success(false, QStringLiteral("Action inconnue : %1").arg(action))};
}

ModuleReply DemoShop::ordersOfDay(const QMap<QString, QString>& parameters) const {
    // Without a date parameter the shop's current day is used. A given date must be exactly ten
    // characters and a valid ISO date such as 2024-05-03, otherwise the action is refused with
    // HTTP 200.
    QString day = parameters.value(QStringLiteral("date"));
    if (day.isEmpty())
        day = today();
    else if (day.size() != 10 || !QDate::fromString(day, Qt::ISODate).isValid())
        return refusal(QStringLiteral("Date invalide : %1").arg(day));

    QJsonArray ofTheDay;
    for (const QJsonValue& order : m_orders) {
        // Values that are not objects are returned for every day, so junk stored by a test always
        // reaches the desk. Objects match on the first ten characters of order_date, which are
        // empty when the field is not text.
        if (!order.isObject() ||
            order.toObject().value(QLatin1String("order_date")).toString().left(10) == day)
            ofTheDay.append(order);
    }
    return {200, ofTheDay};
}

ModuleReply DemoShop::markPrinted(const QMap<QString, QString>& parameters) {
    // Looks the order up by its id, not id_order; a missing, non-numeric or unknown id is refused.
    // Marking an already printed order again is accepted and changes nothing.
    const std::optional<qint64> id = integerParameter(parameters, QStringLiteral("id"));
    const qsizetype index = id ? indexOfOrder(*id) : -1;
    if (index < 0)
        return refusal(QStringLiteral("Commande introuvable"));
    QJsonObject order = m_orders[index].toObject();
    order.insert(QStringLiteral("printed"), 1);
    m_orders[index] = order;
    return {200, success(true)};
}

ModuleReply DemoShop::changeStatus(const QMap<QString, QString>& parameters) {
    const std::optional<qint64> idOrder = integerParameter(parameters, QStringLiteral("id_order"));
    const std::optional<qint64> idStatus = integerParameter(parameters, QStringLiteral("id_status"));
    // The state is checked first, so an unknown state is reported even when the order does not
    // exist either.
    const QJsonObject state = idStatus ? statusWithId(*idStatus) : QJsonObject();
    if (state.isEmpty())
        return refusal(QStringLiteral("État de commande inconnu"));

    bool found = false;
    for (QJsonValue& value : m_orders) {
        QJsonObject order = value.toObject();
        // Orders are matched on id_order and every match is changed, so two stored orders with the
        // same id_order both move to the new state.
        if (!value.isObject() || !idOrder || *idOrder <= 0 ||
            integerOf(order.value(QLatin1String("id_order"))) != *idOrder)
            continue;
        // state_id is stored as the number given, together with the name and colour from the state
        // list, replacing any earlier ones.
        order.insert(QStringLiteral("state_id"), *idStatus);
        order.insert(QStringLiteral("state_name"), state.value(QLatin1String("name")));
        order.insert(QStringLiteral("state_color"), state.value(QLatin1String("color")));
        value = order;
        found = true;
    }
    if (!found)
        return refusal(QStringLiteral("Commande introuvable"));
    return {200, success(true)};
}

ModuleReply DemoShop::sendReady(const QMap<QString, QString>& parameters) {
    const std::optional<qint64> id = integerParameter(parameters, QStringLiteral("id"));
    const qsizetype index = id ? indexOfOrder(*id) : -1;
    if (index < 0)
        return refusal(QStringLiteral("Commande introuvable"));
    QJsonObject order = m_orders[index].toObject();
    const QString email =
        order.value(QLatin1String("ticket")).toObject().value(QLatin1String("customer_email")).toString();
    // Without an e-mail address in the ticket the request is refused, and the order keeps its
    // previous ready_sent values.
    if (email.isEmpty())
        return refusal(QStringLiteral("Aucune adresse e-mail pour cette commande"));

    // Built from today(), so a server_date override also dates the notice.
    const QString sent = today() + u' ' + QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    const QString sentDisplay = displayDateTime(sent);
    order.insert(QStringLiteral("ready_sent"), sent);
    order.insert(QStringLiteral("ready_sent_display"), sentDisplay);
    m_orders[index] = order;

    const QJsonValue lang = order.value(QLatin1String("lang"));
    QJsonObject reply = success(true);
    reply.insert(QStringLiteral("email"), email);
    // lang falls back to fr when the order has none or holds a value that is not text.
    reply.insert(QStringLiteral("lang"), lang.isString() ? lang.toString() : QStringLiteral("fr"));
    reply.insert(QStringLiteral("ready_sent"), sent);
    reply.insert(QStringLiteral("ready_sent_display"), sentDisplay);
    return {200, reply};
}

ModuleReply DemoShop::setClosedToday(const QMap<QString, QString>& parameters) {
    const QString closed = parameters.value(QStringLiteral("closed"));
    // Only the exact texts 1 and 0 are accepted; values such as true or yes, and an absent
    // parameter, are refused.
    if (closed != QLatin1String("1") && closed != QLatin1String("0"))
        return refusal(QStringLiteral("Valeur de « closed » invalide"));
    const bool closedToday = closed == QLatin1String("1");
    // Kept as an information override so later info replies carry it; a later overrideInfo that
    // sets closed_today replaces it, and a null there removes the field from info.
    m_infoOverrides.insert(QStringLiteral("closed_today"), closedToday);
    QJsonObject reply = success(true);
    reply.insert(QStringLiteral("closed_today"), closedToday);
    return {200, reply};
}

} // namespace brevalo
