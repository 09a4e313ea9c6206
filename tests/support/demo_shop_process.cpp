/*
 * Runs the demo shop tool as a child process for one test and talks to its control interface over
 * HTTP on loopback. start() launches it on port 0 and reads its first output line to learn the URL
 * it listens on. control() and its shortcuts then send JSON to that URL, each blocking in a local
 * event loop until answered. stop(), also run by the destructor, asks the tool to end and kills it
 * if it does not.
 */
#include "support/demo_shop_process.h"

#include <chrono>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace brevalo {

namespace {

using namespace std::chrono_literals;

constexpr auto kStartTimeout = 10s;
constexpr auto kStopTimeout = 5s;
constexpr auto kControlTimeout = 10s;

// Prefix of the line the tool prints once it listens; start() takes the rest of that line as the
// shop URL.
const QByteArray kListening = QByteArrayLiteral("listening on ");

} // namespace

DemoShopProcess::DemoShopProcess(QStringList extraArguments, QString key)
    : m_extraArguments(std::move(extraArguments))
    , m_key(std::move(key)) {
    // The tool's complaints belong in the test's output.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Tests talk to loopback only: no proxy from the environment.
    m_network.setProxy(QNetworkProxy::NoProxy);
}

DemoShopProcess::~DemoShopProcess() {
    stop();
}

QString DemoShopProcess::program() {
    return QStringLiteral(BREVALO_DEMO_SHOP_PATH);
}

bool DemoShopProcess::stop() {
    // A tool never started or already ended gives false, the same answer as an unclean end.
    if (m_process.state() == QProcess::NotRunning)
        return false;
    m_process.terminate();
    if (!m_process.waitForFinished(int(std::chrono::milliseconds(kStopTimeout).count()))) {
        qWarning("demo shop ignored SIGTERM; killing it");
        m_process.kill();
        m_process.waitForFinished();
        return false;
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

bool DemoShopProcess::start() {
    // Port 0 lets the system pick a free port, which the tool then reports; the extra arguments
    // come after the key.
    m_process.start(program(),
                   QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--key"), m_key} +
                       m_extraArguments);
    if (!m_process.waitForStarted()) {
        qWarning("demo shop did not start: %s", qPrintable(m_process.errorString()));
        return false;
    }
    const QDeadlineTimer deadline(kStartTimeout);
    // Output may arrive in pieces, so this waits until a whole line is buffered; the shrinking
    // remaining time keeps the total within kStartTimeout.
    while (!m_process.canReadLine()) {
        // waitForReadyRead also gives up when the process ends, on a bad argument for instance.
        if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            qWarning("demo shop did not report listening (exit code %d)", m_process.exitCode());
            return false;
        }
    }
    const QByteArray line = m_process.readLine().trimmed();
    if (!line.startsWith(kListening)) {
        qWarning("demo shop said %s instead of listening", line.constData());
        return false;
    }
    m_shopUrl = QString::fromUtf8(line.sliced(kListening.size()));
    return true;
}

QJsonValue DemoShopProcess::control(const QByteArray& method, const QString& path, const QJsonValue& body) {
    QUrl url(m_shopUrl);
    // Only the path of the shop URL is replaced, so "_demo/orders" without a leading slash still
    // becomes "/_demo/orders".
    url.setPath(path.startsWith(u'/') ? path : u'/' + path);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(int(std::chrono::milliseconds(kControlTimeout).count()));
    QByteArray payload;
    // Only an object or array becomes a body; the default undefined value sends an empty payload,
    // as GET requests and reset() do.
    if (body.isObject())
        payload = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        payload = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);

    QNetworkReply* reply = m_network.sendCustomRequest(request, method, payload);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // deleteLater waits for a later event loop pass, so reading the reply below is still valid.
    reply->deleteLater();

    const QByteArray answer = reply->readAll();
    if (reply->error() != QNetworkReply::NoError) {
        qWarning("demo shop control %s %s failed: %s %s", method.constData(), qPrintable(path),
                 qPrintable(reply->errorString()), answer.constData());
        return QJsonValue(QJsonValue::Undefined);
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(answer, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        qWarning("demo shop control %s %s answered no JSON: %s", method.constData(), qPrintable(path),
                 answer.constData());
        return QJsonValue(QJsonValue::Undefined);
    }
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

QJsonArray DemoShopProcess::addOrders(const QJsonArray& orders) {
    return control(QByteArrayLiteral("POST"), QStringLiteral("/_demo/orders"), orders).toArray();
}

QJsonObject DemoShopProcess::setShop(const QJsonObject& fields) {
    return control(QByteArrayLiteral("POST"), QStringLiteral("/_demo/shop"), fields).toObject();
}

bool DemoShopProcess::setFault(const QJsonObject& fault) {
    // True only when the answer is an object whose success field is true; a failed request gives
    // undefined, which reads as false.
    return control(QByteArrayLiteral("POST"), QStringLiteral("/_demo/fault"), fault)
        .toObject()
        .value(QLatin1String("success"))
        .toBool();
}

bool DemoShopProcess::reset() {
    return control(QByteArrayLiteral("POST"), QStringLiteral("/_demo/reset"))
        .toObject()
        .value(QLatin1String("success"))
        .toBool();
}

QJsonArray DemoShopProcess::requests() {
    return control(QByteArrayLiteral("GET"), QStringLiteral("/_demo/requests")).toArray();
}

QJsonArray DemoShopProcess::orders() {
    return control(QByteArrayLiteral("GET"), QStringLiteral("/_demo/orders")).toArray();
}

BrevaloOrder DemoShopProcess::order(qint64 id) {
    // Reads every stored order and returns the first whose id matches; the id is read with
    // toInteger, so it must be stored as a JSON number.
    for (const QJsonValue& stored : orders()) {
        if (stored.toObject().value(QLatin1String("id")).toInteger() == id)
            return BrevaloOrder::fromJson(stored);
    }
    return {};
}

} // namespace brevalo
