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

struct DemoShopServer::HeldReply {
    QHttpServerResponder responder;
    QPointer<QTcpSocket> socket;
    HttpReply reply;
};

namespace {

const QByteArray kJsonType = QByteArrayLiteral("application/json; charset=utf-8");
const QByteArray kHtmlType = QByteArrayLiteral("text/html; charset=utf-8");

QString methodName(QHttpServerRequest::Method method) {
    const char* key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
    return key ? QString::fromLatin1(key).toUpper() : QStringLiteral("UNKNOWN");
}

QJsonObject headersOf(const QHttpServerRequest& request) {
    QJsonObject headers;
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
    , _shop(shop)
    , _key(std::move(key)) {}

DemoShopServer::~DemoShopServer() = default;

quint16 DemoShopServer::start(const QHostAddress& address, quint16 port) {
    auto* tcp = new RawTargetServer(this);
    if (!tcp->listen(address, port)) {
        delete tcp;
        return 0;
    }
    _tcp = tcp;
    bind(tcp);
    return tcp->serverPort();
}

bool DemoShopServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    QHttpServerResponder responder = makeResponder(request, socket);
    // Taken for every request, so that the targets stay in step with the requests.
    const std::optional<QByteArray> target = _tcp ? _tcp->takeTarget(socket) : std::nullopt;
    const QString path = request.url().path();
    if (path.startsWith(QLatin1String("/_demo/"))) {
        _send(responder, _answerControl(request));
        return true;
    }

    QByteArray rawQuery;
    if (target) {
        const qsizetype questionMark = target->indexOf('?');
        if (questionMark >= 0)
            rawQuery = target->sliced(questionMark + 1).split('#').constFirst();
    } else {
        rawQuery = request.url().query(QUrl::FullyEncoded).toUtf8();
    }
    const QMap<QString, QString> parameters = decodePhpQuery(rawQuery);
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
            _send(responder, _html(QStringLiteral("Boulangerie du Marché"),
                                   QStringLiteral("Bienvenue dans notre boutique en ligne."), 200));
        else
            _send(responder, _html(QStringLiteral("Page introuvable"),
                                   QStringLiteral("La page demandée n'existe pas."), 404));
        return true;
    }

    _requests.append(QJsonObject{
        {QStringLiteral("path"), path},
        {QStringLiteral("params"), toJson(parameters)},
        {QStringLiteral("raw_query"), QString::fromUtf8(rawQuery)},
        {QStringLiteral("method"), methodName(request.method())},
        {QStringLiteral("headers"), headersOf(request)},
    });

    std::chrono::milliseconds delay{0};
    HttpReply reply;
    if (!parameters.contains(QStringLiteral("key")) || parameters.value(QStringLiteral("key")) != _key) {
        reply = _json(QJsonObject{{QStringLiteral("success"), false},
                                  {QStringLiteral("error"), QStringLiteral("Clé de sécurité invalide")}},
                      403);
    } else {
        reply = _answerModule(parameters, delay);
    }
    if (reply.drop) {
        // Closed once the HTTP server is done with this request: it still reads the socket after
        // the handler returns. The responder goes unused, so nothing is written before the reset.
        QTimer::singleShot(0, socket, [socket] { socket->abort(); });
    } else if (delay > std::chrono::milliseconds::zero()) {
        _hold(std::move(responder), std::move(reply), delay);
    } else {
        _send(responder, reply);
    }
    return true;
}

void DemoShopServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Not reached while handleRequest answers every request; a client must never wait for nothing.
    QHttpServerResponder responder = makeResponder(request, socket);
    _send(responder,
          _html(QStringLiteral("Page introuvable"), QStringLiteral("La page demandée n'existe pas."), 404));
}

DemoShopServer::HttpReply DemoShopServer::_answerModule(const QMap<QString, QString>& parameters,
                                                        std::chrono::milliseconds& delay) {
    const QString action = parameters.value(QStringLiteral("action"));

    const std::optional<Fault> fault = _faults.take(action);
    if (fault) {
        switch (fault->mode) {
        case Fault::Mode::Delay:
            // The module does its work at once; only the answer is late, as with a slow network.
            delay = fault->delay;
            break;
        case Fault::Mode::Status500:
            return _html(QStringLiteral("Erreur interne du serveur"),
                         QStringLiteral("Le serveur a rencontré une erreur."), 500);
        case Fault::Mode::Html:
            return _html(QStringLiteral("Boulangerie du Marché"),
                         QStringLiteral("Bienvenue dans notre boutique en ligne."), 200);
        case Fault::Mode::WrongShape:
            if (DemoShop::answersArray(action))
                return _json(QJsonObject{{QStringLiteral("success"), true}});
            return _json(QJsonArray{QJsonObject{{QStringLiteral("success"), true}}});
        case Fault::Mode::Refuse: {
            QJsonObject refusal{{QStringLiteral("success"), false}};
            if (fault->error)
                refusal.insert(QStringLiteral("error"), *fault->error);
            return _json(refusal);
        }
        case Fault::Mode::Drop: {
            HttpReply dropped;
            dropped.drop = true;
            return dropped;
        }
        }
    }

    const ModuleReply reply = _shop.answer(action, parameters);
    return _json(reply.body, reply.status);
}

DemoShopServer::HttpReply DemoShopServer::_answerControl(const QHttpServerRequest& request) {
    const QString path = request.url().path();
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    const bool get = request.method() == QHttpServerRequest::Method::Get;
    const bool remove = request.method() == QHttpServerRequest::Method::Delete;
    const auto error = [](const QString& text, int status) {
        return _json(QJsonObject{{QStringLiteral("success"), false}, {QStringLiteral("error"), text}},
                     status);
    };
    const auto methodRefused = [&] { return error(QStringLiteral("method not allowed"), 405); };

    QJsonParseError parseError{};
    // A control without arguments (reset) may come with no body at all.
    const bool hasBody = post && !request.body().trimmed().isEmpty();
    const QJsonDocument body =
        hasBody ? QJsonDocument::fromJson(request.body(), &parseError) : QJsonDocument();
    if (hasBody && parseError.error != QJsonParseError::NoError)
        return error(QStringLiteral("body is not JSON: %1").arg(parseError.errorString()), 400);

    if (path == QLatin1String("/_demo/orders")) {
        if (get)
            return _json(_shop.orders());
        if (!post)
            return methodRefused();
        if (!body.isArray())
            return error(QStringLiteral("body must be an array of orders"), 400);
        return _json(_shop.addOrders(body.array()));
    }
    if (path == QLatin1String("/_demo/shop")) {
        if (get)
            return _json(_shop.info());
        if (!post)
            return methodRefused();
        if (!body.isObject())
            return error(QStringLiteral("body must be an object of information fields"), 400);
        return _json(_shop.overrideInfo(body.object()));
    }
    if (path == QLatin1String("/_demo/statuses")) {
        if (!post)
            return methodRefused();
        if (!body.isArray())
            return error(QStringLiteral("body must be an array of order states"), 400);
        _shop.setStatuses(body.array());
        return _json(body.array());
    }
    if (path == QLatin1String("/_demo/fault")) {
        if (!post)
            return methodRefused();
        if (!body.isObject())
            return error(QStringLiteral("body must be a fault object"), 400);
        if (const std::optional<QString> refused = _faults.set(body.object()))
            return error(*refused, 400);
        return _json(QJsonObject{{QStringLiteral("success"), true}});
    }
    if (path == QLatin1String("/_demo/chaos")) {
        if (get)
            return _json(_faults.chaosReport());
        if (!post)
            return methodRefused();
        if (!body.isObject())
            return error(QStringLiteral("body must be a chaos object"), 400);
        if (const std::optional<QString> refused = _faults.setChaos(body.object()))
            return error(*refused, 400);
        return _json(_faults.chaosReport());
    }
    if (path == QLatin1String("/_demo/requests")) {
        // A long run forgets them now and then, so that the record does not grow without end.
        if (remove) {
            _requests = QJsonArray();
            return _json(QJsonObject{{QStringLiteral("success"), true}});
        }
        if (!get)
            return methodRefused();
        return _json(_requests);
    }
    if (path == QLatin1String("/_demo/reset")) {
        if (!post)
            return methodRefused();
        _requests = QJsonArray();
        _faults.clear();
        return _json(QJsonObject{{QStringLiteral("success"), true}});
    }
    return error(QStringLiteral("no such control: %1").arg(path), 404);
}

void DemoShopServer::_hold(QHttpServerResponder&& responder, HttpReply reply,
                           std::chrono::milliseconds delay) {
    const quint64 ticket = ++_nextTicket;
    QPointer<QTcpSocket> socket = responder.socket();
    _held.emplace(ticket,
                  std::make_unique<HeldReply>(HeldReply{std::move(responder), socket, std::move(reply)}));
    QTimer::singleShot(delay, this, [this, ticket] { _releaseHeld(ticket); });
}

void DemoShopServer::_releaseHeld(quint64 ticket) {
    const auto held = _held.find(ticket);
    if (held == _held.end())
        return;
    // A client that gave up has closed the connection, and the server has deleted the socket
    // with it: writing then would touch freed memory.
    if (held->second->socket && held->second->socket->state() == QAbstractSocket::ConnectedState)
        _send(held->second->responder, held->second->reply);
    _held.erase(held);
}

DemoShopServer::HttpReply DemoShopServer::_json(const QJsonValue& body, int status) {
    const QJsonDocument document =
        body.isArray() ? QJsonDocument(body.toArray()) : QJsonDocument(body.toObject());
    return {status, kJsonType, document.toJson(QJsonDocument::Compact)};
}

DemoShopServer::HttpReply DemoShopServer::_html(const QString& title, const QString& text, int status) {
    const QString page =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"fr\"><head><meta charset=\"utf-8\">"
                       "<title>%1</title></head>\n<body><h1>%1</h1><p>%2</p></body></html>\n")
            .arg(title.toHtmlEscaped(), text.toHtmlEscaped());
    return {status, kHtmlType, page.toUtf8()};
}

void DemoShopServer::_send(QHttpServerResponder& responder, const HttpReply& reply) {
    responder.write(reply.body, reply.contentType, QHttpServerResponder::StatusCode(reply.status));
}

} // namespace brevalo
