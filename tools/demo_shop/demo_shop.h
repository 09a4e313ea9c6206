#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

namespace brevalo {

// One answer of the module: an HTTP status and a JSON object or array.
struct ModuleReply {
    int status = 200;
    QJsonValue body;
};

// The shop as the module sees it — its information, order states and orders — held in memory, and
// the module's actions carried out on it. Orders are kept as the JSON the module sends, so that the
// control interface can store any value a test wants the desk to read, well-formed or not.
class DemoShop {
public:
    // today: the shop's date unless "server_date" is overridden.
    explicit DemoShop(QDate today);

    // Carries out one module action with its decoded query parameters.
    ModuleReply answer(const QString& action, const QMap<QString, QString>& parameters);

    // Whether the action normally answers an array (the others answer an object).
    static bool answersArray(const QString& action);

    // Stores orders, filling what is missing; an object whose positive "id" is already stored
    // updates that order instead. Returns the stored orders as they now are, in the order given.
    QJsonArray addOrders(const QJsonArray& orders);

    // Overrides information fields; null removes a field from the "info" reply.
    QJsonObject overrideInfo(const QJsonObject& fields);

    void setStatuses(const QJsonArray& statuses) { m_statuses = statuses; }

    QJsonObject info() const;
    QJsonArray orders() const;

    // The shop's current day, YYYY-MM-DD.
    QString today() const;

private:
    QJsonObject completed(QJsonObject order) const;
    QJsonObject withStateOf(QJsonObject order) const;
    QJsonObject statusWithId(qint64 id) const;
    qsizetype indexOfOrder(qint64 id) const;

    ModuleReply ordersOfDay(const QMap<QString, QString>& parameters) const;
    ModuleReply markPrinted(const QMap<QString, QString>& parameters);
    ModuleReply changeStatus(const QMap<QString, QString>& parameters);
    ModuleReply sendReady(const QMap<QString, QString>& parameters);
    ModuleReply setClosedToday(const QMap<QString, QString>& parameters);

    QDate m_today;
    QJsonObject m_infoOverrides;
    QJsonArray m_statuses;
    QList<QJsonValue> m_orders;
    qint64 m_lastId = 0;
};

} // namespace brevalo
