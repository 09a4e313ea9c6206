/*
 * Serves the demo shop over HTTP. Requests under /_demo/ drive the shop, its faults and the
 * request log; requests addressed to the module's dashboard are logged, checked against the
 * security key and answered by DemoShop; anything else gets an HTML page, as a shop would serve.
 * The query string is taken from the raw request target that RawTargetServer keeps per socket, so
 * PHP-style decoding sees the bytes as the client sent them, with the parsed URL as the fallback
 * when no target is available. Faults set through the control interface are taken per action in
 * answerModule, and a delayed reply waits in m_held under a ticket until its timer fires.
 */
#include "demo_shop_server.h"

#include "php_query.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace brevalo {

// A delayed reply and what is needed to write it later; the responder is moved here so that it
// outlives handleRequest until releaseHeld sends the reply, and the guarded socket becomes null if
// the connection is deleted in the meantime.
struct DemoShopServer::HeldReply {
    QHttpServerResponder responder;
    QPointer<QTcpSocket> socket;
    HttpReply reply;
};

namespace {

const QByteArray kJsonType = QByteArrayLiteral("application/json; charset=utf-8");
const QByteArray kHtmlType = QByteArrayLiteral("text/html; charset=utf-8");

// Gives the upper-case name of the method's enum key, e.g. Post becomes POST; a value with no
// single key gives UNKNOWN.
QString methodName(QHttpServerRequest::Method method) {
    const char* key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
    return key ? QString::fromLatin1(key).toUpper() : QStringLiteral("UNKNOWN");
}

QJsonObject headersOf(const QHttpServerRequest& request) {
    QJsonObject headers;
    // Header names are lower-cased for the log; when a name repeats, the last value is the one
    // kept.
    for (const auto& [name, value] : request.headers())
        headers.insert(QString::fromLatin1(name).toLower(), QString::fromLatin1(value));
    return headers;
}

QJsonObject toJson(const QMap<QString, QString>& parameters) {
    QJsonObject object;
    for (auto parameter = parameters.begin(); parameter != parameters.end(); ++parameter)
        object.insert(parameter.key(), parameter.value());
    return object;
}

} // namespace

DemoShopServer::DemoShopServer(DemoShop& shop, QString key, QObject* parent)
    : QAbstractHttpServer(parent)
    , m_shop(shop)
    , m_key(std::move(key)) {
    // received_ms in the request log counts from this moment.
    m_age.start();
}

DemoShopServer::~DemoShopServer() = default;

quint16 DemoShopServer::start(const QHostAddress& address, quint16 port) {
    // The listener is owned by this server. On a failed listen it is deleted and 0 is returned,
    // while a requested port of 0 lets the system pick a free port, whose number is returned.
    auto* tcp = new RawTargetServer(this);
    if (!tcp->listen(address, port)) {
        delete tcp;
        return 0;
    }
    m_tcp = tcp;
    // bind hands the listener to the HTTP server, which from then on passes its connections'
    // requests to handleRequest.
    bind(tcp);
    return tcp->serverPort();
}

bool DemoShopServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    QHttpServerResponder responder = makeResponder(request, socket);
    // Taken for every request, so that the targets stay in step with the requests.
    const std::optional<QByteArray> target = m_tcp ? m_tcp->takeTarget(socket) : std::nullopt;
    const QString path = request.url().path();
    if (path.startsWith(QLatin1String("/_demo/"))) {
        send(responder, answerControl(request));
        return true;
    }

    QByteArray rawQuery;
    if (target) {
        // The query is everything after the first question mark of the raw target, cut at any
        // fragment; a target without a question mark gives an empty query.
        const qsizetype questionMark = target->indexOf('?');
        if (questionMark >= 0)
            rawQuery = target->sliced(questionMark + 1).split('#').constFirst();
    } else {
        rawQuery = request.url().query(QUrl::FullyEncoded).toUtf8();
    }
    const QMap<QString, QString> parameters = decodePhpQuery(rawQuery);
    // A request reaches the module only as index.php with fc=module, module=brevalo and
    // controller=dashboard, or through the friendly path with or without its trailing slash.
    const bool frontController = path.endsWith(QLatin1String("/index.php"));
    const bool moduleController =
        parameters.value(QStringLiteral("fc")) == QLatin1String("module") &&
        parameters.value(QStringLiteral("module")) == QLatin1String("brevalo") &&
        parameters.value(QStringLiteral("controller")) == QLatin1String("dashboard");
    const bool friendlyPath = path.endsWith(QLatin1String("/module/brevalo/dashboard")) ||
                              path.endsWith(QLatin1String("/module/brevalo/dashboard/"));
    if (!(frontController && moduleController) && !friendlyPath) {
        // What a shop serves outside the module: its pages, in HTML.
        if (path == QLatin1String("/") || frontController)
            send(responder, htmlReply(QStringLiteral("Boulangerie du Marché"),
                                   QStringLiteral("Bienvenue dans notre boutique en ligne."), 200));
        else
            send(responder, htmlReply(QStringLiteral("Page introuvable"),
                                   QStringLiteral("La page demandée n'existe pas."), 404));
        return true;
    }

    // Every module request is logged before the key check, so refused requests appear in the log
    // too, with the raw query next to the decoded parameters.
    m_requests.append(QJsonObject{
        {QStringLiteral("path"), path},
        {QStringLiteral("params"), toJson(parameters)},
        {QStringLiteral("raw_query"), QString::fromUtf8(rawQuery)},
        {QStringLiteral("method"), methodName(request.method())},
        {QStringLiteral("headers"), headersOf(request)},
        {QStringLiteral("received_ms"), m_age.elapsed()},
    });

    std::chrono::milliseconds delay{0};
    HttpReply reply;
    // A missing key and a wrong key both get 403 and never reach answerModule, so no fault is
    // taken for such a request.
    if (!parameters.contains(QStringLiteral("key")) || parameters.value(QStringLiteral("key")) != m_key) {
        reply = jsonReply(QJsonObject{{QStringLiteral("success"), false},
                                  {QStringLiteral("error"), QStringLiteral("Clé de sécurité invalide")}},
                      403);
    } else {
        reply = answerModule(parameters, delay);
    }
    if (reply.drop) {
        // Closed once the HTTP server is done with this request: it still reads the socket after
        // the handler returns. The responder goes unused, so nothing is written before the reset.
        QTimer::singleShot(0, socket, [socket] { socket->abort(); });
    } else if (delay > std::chrono::milliseconds::zero()) {
        // The module's work is already done at this point; only the writing of the reply waits for
        // the delay.
        hold(std::move(responder), std::move(reply), delay);
    } else {
        send(responder, reply);
    }
    return true;
}

void DemoShopServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Not reached while handleRequest answers every request; a client must never wait for nothing.
    QHttpServerResponder responder = makeResponder(request, socket);
    send(responder,
          htmlReply(QStringLiteral("Page introuvable"), QStringLiteral("La page demandée n'existe pas."), 404));
}

DemoShopServer::HttpReply DemoShopServer::answerModule(const QMap<QString, QString>& parameters,
                                                        std::chrono::milliseconds& delay) {
    const QString action = parameters.value(QStringLiteral("action"));

    // At most one fault is taken per request, looked up by action name; when there is none, the
    // shop answers normally.
    const std::optional<Fault> fault = m_faults.take(action);
    if (fault) {
        switch (fault->mode) {
        case Fault::Mode::Delay:
            // The module does its work at once; only the answer is late, as with a slow network.
            delay = fault->delay;
            // Falls through to the shop's answer below, which handleRequest then holds for the
            // delay.
            break;
        case Fault::Mode::Status500:
            return htmlReply(QStringLiteral("Erreur interne du serveur"),
                         QStringLiteral("Le serveur a rencontré une erreur."), 500);
        case Fault::Mode::Html:
            return htmlReply(QStringLiteral("Boulangerie du Marché"),
                         QStringLiteral("Bienvenue dans notre boutique en ligne."), 200);
        case Fault::Mode::WrongShape:
            // The reply's shape is swapped: actions that answer an array get an object, and the
            // others get an array holding an object.
            if (DemoShop::answersArray(action))
                return jsonReply(QJsonObject{{QStringLiteral("success"), true}});
            return jsonReply(QJsonArray{QJsonObject{{QStringLiteral("success"), true}}});
        case Fault::Mode::Refuse: {
            QJsonObject refusal{{QStringLiteral("success"), false}};
            // error is only added when the fault carries one.
            if (fault->error)
                refusal.insert(QStringLiteral("error"), *fault->error);
            return jsonReply(refusal);
        }
        case Fault::Mode::Drop: {
            // An empty reply marked to drop, so handleRequest aborts the connection instead of
            // writing anything.
            HttpReply dropped;
            dropped.drop = true;
            return dropped;
        }
        }
    }

    // The shop's own HTTP status is kept, e.g. 400 for an unknown action.
    const ModuleReply reply = m_shop.answer(action, parameters);
    return jsonReply(reply.body, reply.status);
}

DemoShopServer::HttpReply DemoShopServer::answerControl(const QHttpServerRequest& request) {
    const QString path = request.url().path();
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    const bool get = request.method() == QHttpServerRequest::Method::Get;
    const bool remove = request.method() == QHttpServerRequest::Method::Delete;
    const auto error = [](const QString& text, int status) {
        return jsonReply(QJsonObject{{QStringLiteral("success"), false}, {QStringLiteral("error"), text}},
                     status);
    };
    const auto methodRefused = [&] { return error(QStringLiteral("method not allowed"), 405); };

    QJsonParseError parseError{};
    // A control without arguments (reset) may come with no body at all.
    const bool hasBody = post && !request.body().trimmed().isEmpty();
    const QJsonDocument body =
        hasBody ? QJsonDocument::fromJson(request.body(), &parseError) : QJsonDocument();
    // Bodies of GET and DELETE requests are never parsed; only a non-blank POST body that is not
    // JSON is refused.
    if (hasBody && parseError.error != QJsonParseError::NoError)
        return error(QStringLiteral("body is not JSON: %1").arg(parseError.errorString()), 400);

    if (path == QLatin1String("/_demo/orders")) {
        if (get)
            return jsonReply(m_shop.orders());
        if (!post)
            return methodRefused();
        if (!body.isArray())
            return error(QStringLiteral("body must be an array of orders"), 400);
        return jsonReply(m_shop.addOrders(body.array()));
    }
    if (path == QLatin1String("/_demo/shop")) {
        if (get)
            return jsonReply(m_shop.info());
        if (!post)
            return methodRefused();
        if (!body.isObject())
            return error(QStringLiteral("body must be an object of information fields"), 400);
        return jsonReply(m_shop.overrideInfo(body.object()));
    }
    if (path == QLatin1String("/_demo/statuses")) {
        if (!post)
            return methodRefused();
        if (!body.isArray())
            return error(QStringLiteral("body must be an array of order states"), 400);
        // Replaces the whole state list. Orders already stored keep the state names and colours
        // they were given; only later completions and status changes use the new list.
        m_shop.setStatuses(body.array());
        return jsonReply(body.array());
    }
    if (path == QLatin1String("/_demo/fault")) {
        if (!post)
            return methodRefused();
        if (!body.isObject())
            return error(QStringLiteral("body must be a fault object"), 400);
        // set answers with a reason when it refuses the fault, and that reason becomes the 400
        // error text.
        if (const std::optional<QString> refused = m_faults.set(body.object()))
            return error(*refused, 400);
        return jsonReply(QJsonObject{{QStringLiteral("success"), true}});
    }
    if (path == QLatin1String("/_demo/chaos")) {
        if (get)
            return jsonReply(m_faults.chaosReport());
        if (!post)
            return methodRefused();
        if (!body.isObject())
            return error(QStringLiteral("body must be a chaos object"), 400);
        if (const std::optional<QString> refused = m_faults.setChaos(body.object()))
            return error(*refused, 400);
        return jsonReply(m_faults.chaosReport());
    }
    if (path == QLatin1String("/_demo/requests")) {
        // A long run forgets them now and then, so that the record does not grow without end.
        if (remove) {
            m_requests = QJsonArray();
            return jsonReply(QJsonObject{{QStringLiteral("success"), true}});
        }
        if (!get)
            return methodRefused();
        return jsonReply(m_requests);
    }
    if (path == QLatin1String("/_demo/reset")) {
        if (!post)
            return methodRefused();
        // Reset clears the log and the faults but keeps the orders, the information overrides and
        // the state list.
        m_requests = QJsonArray();
        m_faults.clear();
        return jsonReply(QJsonObject{{QStringLiteral("success"), true}});
    }
    return error(QStringLiteral("no such control: %1").arg(path), 404);
}

void DemoShopServer::hold(QHttpServerResponder&& responder, HttpReply reply,
                           std::chrono::milliseconds delay) {
    // Tickets only grow, so each held reply has its own key even when several wait at once.
    const quint64 ticket = ++m_nextTicket;
    // A QPointer turns null when the socket is deleted, which releaseHeld checks before writing.
    QPointer<QTcpSocket> socket = responder.socket();
    m_held.emplace(ticket,
                  std::make_unique<HeldReply>(HeldReply{std::move(responder), socket, std::move(reply)}));
    // The timer is tied to this server, so no release runs once the server is destroyed.
    QTimer::singleShot(delay, this, [this, ticket] { releaseHeld(ticket); });
}

void DemoShopServer::releaseHeld(quint64 ticket) {
    const auto held = m_held.find(ticket);
    // A ticket that was already released is ignored.
    if (held == m_held.end())
        return;
    // A client that gave up has closed the connection, and the server has deleted the socket
    // with it: writing then would touch freed memory.
    if (held->second->socket && held->second->socket->state() == QAbstractSocket::ConnectedState)
        send(held->second->responder, held->second->reply);
    // The held reply is discarded whether or not it could be written.
    m_held.erase(held);
}

DemoShopServer::HttpReply DemoShopServer::jsonReply(const QJsonValue& body, int status) {
    // Anything that is not an array is written as an object, so a scalar body would become {}.
    const QJsonDocument document =
        body.isArray() ? QJsonDocument(body.toArray()) : QJsonDocument(body.toObject());
    return {status, kJsonType, document.toJson(QJsonDocument::Compact)};
}

DemoShopServer::HttpReply DemoShopServer::htmlReply(const QString& title, const QString& text, int status) {
    // Both texts are HTML-escaped, and the title fills both the title tag and the heading.
    const QString page =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"fr\"><head><meta charset=\"utf-8\">"
                       "<title>%1</title></head>\n<body><h1>%1</h1><p>%2</p></body></html>\n")
            .arg(title.toHtmlEscaped(), text.toHtmlEscaped());
    return {status, kHtmlType, page.toUtf8()};
}

void DemoShopServer::send(QHttpServerResponder& responder, const HttpReply& reply) {
    // The integer status is cast to the responder's status code type as it is.
    responder.write(reply.body, reply.contentType, QHttpServerResponder::StatusCode(reply.status));
}

} // namespace brevalo
