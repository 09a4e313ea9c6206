#pragma once

#include "demo_shop.h"
#include "fault_table.h"
#include "raw_target_server.h"

#include <chrono>
#include <map>
#include <memory>
#include <QAbstractHttpServer>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QMap>
#include <QPointer>

QT_BEGIN_NAMESPACE
class QHttpServerResponder;
class QTcpSocket;
QT_END_NAMESPACE

namespace brevalo {

// The HTTP side of the demo shop: the module URL, answered from a DemoShop, and the control
// interface under /_demo/ through which tests and the demo feed it and make it misbehave.
class DemoShopServer : public QAbstractHttpServer {
    Q_OBJECT

public:
    DemoShopServer(DemoShop& shop, QString key, QObject* parent = nullptr);
    ~DemoShopServer() override;

    // Starts listening; returns the port, or 0 when the address or port cannot be taken.
    quint16 start(const QHostAddress& address, quint16 port);

    // Sets the chaos mode as POST /_demo/chaos does; an error text when the setting is unusable.
    std::optional<QString> setChaos(const QJsonObject& setting) { return m_faults.setChaos(setting); }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct HttpReply {
        int status = 200;
        QByteArray contentType;
        QByteArray body;
        // No answer at all: the connection is closed instead.
        bool drop = false;
    };

    // A reply held back by a "delay" fault, with the connection it has to go out on.
    struct HeldReply;

    HttpReply answerModule(const QMap<QString, QString>& parameters, std::chrono::milliseconds& delay);
    HttpReply answerControl(const QHttpServerRequest& request);
    void hold(QHttpServerResponder&& responder, HttpReply reply, std::chrono::milliseconds delay);
    void releaseHeld(quint64 ticket);

    static bool isModulePath(const QString& path);
    static HttpReply jsonReply(const QJsonValue& body, int status = 200);
    static HttpReply htmlReply(const QString& title, const QString& text, int status);
    static void send(QHttpServerResponder& responder, const HttpReply& reply);

    QPointer<RawTargetServer> m_tcp;
    DemoShop& m_shop;
    const QString m_key;
    FaultTable m_faults;
    QJsonArray m_requests;
    // Since the server was made: when each request arrived, on a steady clock.
    QElapsedTimer m_age;
    std::map<quint64, std::unique_ptr<HeldReply>> m_held;
    quint64 m_nextTicket = 0;
};

} // namespace brevalo
