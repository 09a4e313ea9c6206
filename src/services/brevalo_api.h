#pragma once

#include "l10n/desk_error.h"
#include "models/brevalo_order.h"

#include <chrono>
#include <exception>
#include <memory>
#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>
#include <utility>

class QNetworkAccessManager;

namespace brevalo {

// The error of the shop link. Its message is already in the current language and is its whole
// text form; what() gives the same text in UTF-8.
class BrevaloApiException : public DeskError {
public:
    using DeskError::DeskError;
};

// The module's reply to the "order ready" e-mail.
struct SendReadyResult {
    QString email;
    QString lang;
    // YYYY-MM-DD HH:MM:SS
    QString readySent;
    QString readySentDisplay;

    static SendReadyResult fromJson(const QJsonObject& reply);
};

// Query parameters in the order they are sent; names and values as the module reads them.
using QueryParameters = QList<std::pair<QString, QString>>;

// The text with every form of the key in it (plain, percent-encoded in either case, "+" for a
// space, encoded twice) replaced by "***": network error texts can carry the request URL, and the
// security key must never reach a message or a log.
QString redactKey(const QString& text, const QString& key);

// The program's only link to the shop: every operation is one GET on the module's dashboard
// controller, with the key and an "action" in the query, answered in JSON.
//
// Requests under way when the client is closed or destroyed run to their end (bounded by the
// time-out): each one shares ownership of the network manager, and nothing of the client is
// touched once a request has started waiting.
class BrevaloApi {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{std::chrono::seconds(15)};

    // Throws BrevaloApiException when the URL or the key is missing or unusable. Sends nothing.
    BrevaloApi(const QString& shopUrl, const QString& securityKey,
               std::chrono::milliseconds timeout = kDefaultTimeout);
    ~BrevaloApi();
    BrevaloApi(const BrevaloApi&) = delete;
    BrevaloApi& operator=(const BrevaloApi&) = delete;

    // The module URL for what the user typed, carrying the key. Throws BrevaloApiException.
    static QUrl buildEndpoint(const QString& shopUrl, const QString& securityKey);

    QUrl endpoint() const { return m_endpoint; }
    // The module's address as this client asks it, without the key: the same for every desk of
    // the shop whatever way its address was typed.
    QString shopAddress() const;
    std::chrono::milliseconds timeout() const { return m_timeout; }

    // The endpoint with the given parameters after its own; a name it already has keeps its
    // place and takes the given value.
    QUrl uriFor(const QueryParameters& parameters) const;

    QCoro::Task<ShopInfo> fetchInfo();
    // The orders of a day (YYYY-MM-DD), in reply order, without those whose id is not positive.
    QCoro::Task<QList<BrevaloOrder>> fetchOrders(const QString& date);
    QCoro::Task<QList<OrderStatus>> fetchStatuses();
    QCoro::Task<> markPrinted(qint64 id);
    QCoro::Task<> changeStatus(qint64 orderId, qint64 stateId);
    QCoro::Task<SendReadyResult> sendReady(qint64 id);
    // Whether the shop now says ordering is closed for the day.
    QCoro::Task<bool> setClosedToday(bool closed);

    // Releases the network manager once the requests under way have ended; later requests fail.
    void close();

private:
    QCoro::Task<QJsonValue> get(QueryParameters parameters);
    static QJsonObject asMap(const QJsonValue& value);
    static void ensureSuccess(const QJsonObject& reply, const QString& fallbackMessage);

    QUrl m_endpoint;
    QueryParameters m_parameters;
    QString m_key;
    std::chrono::milliseconds m_timeout;
    std::shared_ptr<QNetworkAccessManager> m_http;
};

} // namespace brevalo
