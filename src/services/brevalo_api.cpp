#include "services/brevalo_api.h"

#include "l10n/language.h"
#include "services/wakeup.h"

#include <optional>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringList>

namespace brevalo {
namespace {

// Reply objects and the manager are deleted from the event loop: a request resumes inside the
// reply's own queued signal, where deleting the reply (or the manager, its parent) is unsafe.
struct DeleteLater {
    void operator()(QObject* object) const {
        if (object)
            object->deleteLater();
    }
};

QString valueOf(const QueryParameters& parameters, const QString& name) {
    for (const auto& [existing, value] : parameters) {
        if (existing == name)
            return value;
    }
    return {};
}

// Sets a parameter the way a map does: an existing name keeps its place and takes the value.
void setParameter(QueryParameters& parameters, const QString& name, const QString& value) {
    for (auto& [existing, current] : parameters) {
        if (existing == name) {
            current = value;
            return;
        }
    }
    parameters.append({name, value});
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes one query name or value as PHP's urldecode does: "+" is a space, then %XX sequences;
// a "%" that does not start a valid sequence stays as it is.
QString phpDecode(const QByteArray& bytes) {
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%' && i + 2 < bytes.size() && hexValue(bytes.at(i + 1)) >= 0 &&
                   hexValue(bytes.at(i + 2)) >= 0) {
            decoded += static_cast<char>(hexValue(bytes.at(i + 1)) * 16 + hexValue(bytes.at(i + 2)));
            i += 2;
        } else {
            decoded += c;
        }
    }
    return QString::fromUtf8(decoded);
}

// The query of a URL as the module will read it. Taken from the typed text rather than from QUrl,
// whose tolerant parsing re-encodes every "%" as soon as one of them is malformed.
QueryParameters phpQueryOf(const QString& typedUrl) {
    const QString beforeFragment = typedUrl.section(QLatin1Char('#'), 0, 0);
    const qsizetype question = beforeFragment.indexOf(QLatin1Char('?'));
    QueryParameters parameters;
    if (question < 0)
        return parameters;
    const QByteArray query = beforeFragment.mid(question + 1).toUtf8();
    for (const QByteArray& pair : query.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        const QString name = phpDecode(equals < 0 ? pair : pair.left(equals));
        // PHP drops parameters without a name.
        if (name.isEmpty())
            continue;
        setParameter(parameters, name, equals < 0 ? QString() : phpDecode(pair.mid(equals + 1)));
    }
    return parameters;
}

// Every byte outside the unreserved set is percent-encoded, "+" included: the module reads a bare
// "+" as a space.
QString encodeQuery(const QueryParameters& parameters) {
    QStringList pairs;
    pairs.reserve(parameters.size());
    for (const auto& [name, value] : parameters) {
        pairs.append(
            QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value)));
    }
    return pairs.join(QLatin1Char('&'));
}

struct Endpoint {
    QUrl url;
    QueryParameters parameters;
};

Endpoint makeEndpoint(const QString& shopUrl, const QString& securityKey) {
    const TextCatalog& texts = Language::texts();
    QString typed = shopUrl.trimmed();
    if (typed.isEmpty())
        throw BrevaloApiException(texts.urlBoutiqueNonConfiguree());

    static const QRegularExpression withScheme(QStringLiteral("^https?://"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (!withScheme.match(typed).hasMatch())
        typed.prepend(QStringLiteral("https://"));

    QUrl url(typed, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        throw BrevaloApiException(texts.urlBoutiqueInvalide());

    QueryParameters parameters = phpQueryOf(typed);
    // A shop with friendly URLs names the controller in its path instead of the query.
    const bool pointsAtDashboard = valueOf(parameters, QStringLiteral("controller")) == u"dashboard" ||
                                   url.path().contains(QStringLiteral("/module/brevalo/dashboard"));
    if (!pointsAtDashboard) {
        QString path = url.path(QUrl::FullyEncoded);
        if (path.endsWith(QStringLiteral("index.php")))
            path.chop(9);
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        path += QStringLiteral("index.php");
        url.setPath(path, QUrl::TolerantMode);
        parameters = {{QStringLiteral("fc"), QStringLiteral("module")},
                      {QStringLiteral("module"), QStringLiteral("brevalo")},
                      {QStringLiteral("controller"), QStringLiteral("dashboard")}};
    }

    const QString key = securityKey.trimmed();
    if (!key.isEmpty())
        setParameter(parameters, QStringLiteral("key"), key);
    if (valueOf(parameters, QStringLiteral("key")).isEmpty())
        throw BrevaloApiException(texts.cleNonConfiguree());

    url.setQuery(encodeQuery(parameters), QUrl::StrictMode);
    url.setFragment(QString());
    return {url, parameters};
}

// A regular expression for a hex digit in either case.
QString hexDigitPattern(int digit) {
    const QChar upper = QLatin1Char("0123456789ABCDEF"[digit]);
    return upper.isLetter() ? QStringLiteral("[%1%2]").arg(upper, upper.toLower()) : QString(upper);
}

// Qt reports some HTTP statuses as reply errors too; those errors say nothing the status does not.
bool restatesHttpStatus(QNetworkReply::NetworkError error) {
    const int code = error;
    return (code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownContentError) ||
           (code >= QNetworkReply::InternalServerError && code <= QNetworkReply::UnknownServerError) ||
           error == QNetworkReply::ProtocolInvalidOperationError ||
           error == QNetworkReply::ProxyAuthenticationRequiredError;
}

// Parses a whole body as one JSON value. QJsonDocument takes only an object or an array at the
// top, so the body is read as the single element of an array: a bare number or text is still JSON.
std::optional<QJsonValue> parseJsonValue(const QString& body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + body.toUtf8() + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

// Turns a finished reply into its JSON value, or raises the error it stands for.
QJsonValue readReply(QNetworkReply& reply, const QString& key) {
    const TextCatalog& texts = Language::texts();
    const QNetworkReply::NetworkError error = reply.error();
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);

    // TLS errors are never ignored: an untrusted certificate ends the request here.
    if (error == QNetworkReply::SslHandshakeFailedError)
        throw BrevaloApiException(texts.erreurCertificat());
    if (!status.isValid() || (error != QNetworkReply::NoError && !restatesHttpStatus(error)))
        throw BrevaloApiException(texts.apiInjoignable(redactKey(reply.errorString(), key)));

    const int code = status.toInt();
    if (code == 403)
        throw BrevaloApiException(texts.cleInvalide());
    if (code != 200)
        throw BrevaloApiException(texts.apiErreurHttp(code));

    // Malformed UTF-8 becomes U+FFFD rather than a failure.
    const std::optional<QJsonValue> value = parseJsonValue(QString::fromUtf8(reply.readAll()));
    if (!value)
        throw BrevaloApiException(texts.reponseNonJson());
    // The module's own error text is shown as it is: a module that echoes the request (its URL, its
    // parameters) must not bring the key onto the screen with it.
    if (value->isObject()) {
        QJsonObject object = value->toObject();
        const QJsonValue moduleError = object.value(QStringLiteral("error"));
        if (moduleError.isString()) {
            object.insert(QStringLiteral("error"), redactKey(moduleError.toString(), key));
            return object;
        }
    }
    return *value;
}

} // namespace

SendReadyResult SendReadyResult::fromJson(const QJsonObject& reply) {
    return {readString(reply.value(QStringLiteral("email"))), readString(reply.value(QStringLiteral("lang"))),
            readString(reply.value(QStringLiteral("ready_sent"))),
            readString(reply.value(QStringLiteral("ready_sent_display")))};
}

QString redactKey(const QString& text, const QString& key) {
    if (key.isEmpty())
        return text;
    QString pattern;
    for (const char32_t codePoint : key.toUcs4()) {
        const QString character = QString::fromUcs4(&codePoint, 1);
        QString encoded;
        for (const char byte : character.toUtf8()) {
            const auto value = static_cast<unsigned char>(byte);
            // "%25" before the digits is the same byte encoded twice.
            encoded +=
                QStringLiteral("%(?:25)?") + hexDigitPattern(value >> 4U) + hexDigitPattern(value & 15U);
        }
        QStringList forms{QRegularExpression::escape(character), encoded};
        if (codePoint == U' ')
            forms.append(QStringLiteral("\\+"));
        pattern += QStringLiteral("(?:%1)").arg(forms.join(QLatin1Char('|')));
    }
    const QRegularExpression anyForm(pattern);
    // The expression engine refuses a pattern beyond its size limit, which a key of a few thousand
    // characters reaches; the text cannot be searched then, so none of it is shown.
    if (!anyForm.isValid())
        return QStringLiteral("***");
    return QString(text).replace(anyForm, QStringLiteral("***"));
}

BrevaloApi::BrevaloApi(const QString& shopUrl, const QString& securityKey, std::chrono::milliseconds timeout)
    : m_timeout(timeout) {
    Endpoint endpoint = makeEndpoint(shopUrl, securityKey);
    m_endpoint = std::move(endpoint.url);
    m_parameters = std::move(endpoint.parameters);
    m_key = valueOf(m_parameters, QStringLiteral("key"));
    m_http = std::shared_ptr<QNetworkAccessManager>(new QNetworkAccessManager, DeleteLater{});
}

BrevaloApi::~BrevaloApi() = default;

QUrl BrevaloApi::buildEndpoint(const QString& shopUrl, const QString& securityKey) {
    return makeEndpoint(shopUrl, securityKey).url;
}

QString BrevaloApi::shopAddress() const {
    QueryParameters parameters = m_parameters;
    parameters.removeIf([](const auto& parameter) { return parameter.first == u"key"; });
    QUrl url = m_endpoint;
    url.setQuery(encodeQuery(parameters), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

QUrl BrevaloApi::uriFor(const QueryParameters& parameters) const {
    QueryParameters merged = m_parameters;
    for (const auto& [name, value] : parameters)
        setParameter(merged, name, value);
    QUrl url = m_endpoint;
    url.setQuery(encodeQuery(merged), QUrl::StrictMode);
    return url;
}

void BrevaloApi::close() {
    m_http.reset();
}

QCoro::Task<QJsonValue> BrevaloApi::get(QueryParameters parameters) {
    // Everything the request needs after its wait is copied here: the client may be closed or
    // destroyed meanwhile, and the manager stays alive through this share.
    const std::shared_ptr<QNetworkAccessManager> http = m_http;
    const QString key = m_key;
    const std::chrono::milliseconds timeout = m_timeout;
    if (!http)
        throw BrevaloApiException(Language::texts().apiInjoignable(Language::texts().connexionNonOuverte()));

    QNetworkRequest request(uriFor(parameters));
    request.setRawHeader("Accept", "application/json");
    // The module answers statelessly; cookies would add a header of their own to every request.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(http->get(request));

    // Not QCoro's timed wait: an answer that ends just as the time runs out would reach that wait
    // after it ended, through an awaiter gone with this frame.
    Wakeup finished(timeout);
    finished.wakeOn(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished() && !co_await finished.wait()) {
        reply->abort();
        throw BrevaloApiException(Language::texts().boutiqueDelaiDepasse());
    }
    co_return readReply(*reply, key);
}

QJsonObject BrevaloApi::asMap(const QJsonValue& value) {
    if (!value.isObject())
        throw BrevaloApiException(Language::texts().reponseInattendue());
    return value.toObject();
}

void BrevaloApi::ensureSuccess(const QJsonObject& reply, const QString& fallbackMessage) {
    // Only the boolean true is success: the number 1 is not.
    if (reply.value(QStringLiteral("success")) == QJsonValue(true))
        return;
    const QJsonValue error = reply.value(QStringLiteral("error"));
    if (error.isString() && !error.toString().isEmpty())
        throw BrevaloApiException(error.toString());
    throw BrevaloApiException(fallbackMessage);
}

// Each action builds its request before its first wait and, after it, uses only the reply and
// static helpers, so that a client destroyed meanwhile is never touched.

QCoro::Task<ShopInfo> BrevaloApi::fetchInfo() {
    const QueryParameters parameters{{QStringLiteral("action"), QStringLiteral("info")}};
    const QJsonValue reply = co_await get(parameters);
    co_return ShopInfo::fromJson(asMap(reply));
}

QCoro::Task<QList<BrevaloOrder>> BrevaloApi::fetchOrders(const QString& date) {
    const QueryParameters parameters{{QStringLiteral("action"), QStringLiteral("orders")},
                                     {QStringLiteral("date"), date}};
    const QJsonValue reply = co_await get(parameters);
    if (!reply.isArray())
        throw BrevaloApiException(Language::texts().reponseInattendue());
    QList<BrevaloOrder> orders;
    for (const QJsonValue& element : reply.toArray()) {
        BrevaloOrder order = BrevaloOrder::fromJson(element);
        if (order.id() > 0)
            orders.append(std::move(order));
    }
    co_return orders;
}

QCoro::Task<QList<OrderStatus>> BrevaloApi::fetchStatuses() {
    const QueryParameters parameters{{QStringLiteral("action"), QStringLiteral("get_statuses")}};
    const QJsonValue reply = co_await get(parameters);
    if (!reply.isArray())
        throw BrevaloApiException(Language::texts().reponseInattendue());
    QList<OrderStatus> statuses;
    for (const QJsonValue& element : reply.toArray())
        statuses.append(OrderStatus::fromJson(element));
    co_return statuses;
}

QCoro::Task<> BrevaloApi::markPrinted(qint64 id) {
    const QueryParameters parameters{{QStringLiteral("action"), QStringLiteral("mark_printed")},
                                     {QStringLiteral("id"), QString::number(id)}};
    const QJsonValue reply = co_await get(parameters);
    ensureSuccess(asMap(reply), Language::texts().marquageImpossible());
}

QCoro::Task<> BrevaloApi::changeStatus(qint64 orderId, qint64 stateId) {
    const QueryParameters parameters{{QStringLiteral("action"), QStringLiteral("change_status")},
                                     {QStringLiteral("id_order"), QString::number(orderId)},
                                     {QStringLiteral("id_status"), QString::number(stateId)}};
    const QJsonValue reply = co_await get(parameters);
    ensureSuccess(asMap(reply), Language::texts().changementEtatRefuse());
}

QCoro::Task<SendReadyResult> BrevaloApi::sendReady(qint64 id) {
    const QueryParameters parameters{{QStringLiteral("action"), QStringLiteral("send_ready")},
                                     {QStringLiteral("id"), QString::number(id)}};
    const QJsonValue reply = co_await get(parameters);
    const QJsonObject map = asMap(reply);
    ensureSuccess(map, Language::texts().envoiEmailEchoue());
    co_return SendReadyResult::fromJson(map);
}

QCoro::Task<bool> BrevaloApi::setClosedToday(bool closed) {
    const QueryParameters parameters{
        {QStringLiteral("action"), QStringLiteral("set_closed_today")},
        {QStringLiteral("closed"), closed ? QStringLiteral("1") : QStringLiteral("0")}};
    const QJsonValue reply = co_await get(parameters);
    const QJsonObject map = asMap(reply);
    ensureSuccess(map, Language::texts().ouvertureRefusee());
    // Only the boolean true says closed.
    co_return map.value(QStringLiteral("closed_today")) == QJsonValue(true);
}

} // namespace brevalo
