#pragma once

#include "models/brevalo_order.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace brevalo {

// A brevalo-demo-shop process for one test: started on a port the system chooses, stopped when
// this object goes. control() and its shortcuts drive the shop's /_demo/ interface.
class DemoShopProcess {
public:
    static QString defaultKey() { return QStringLiteral("s3cr3t-TEST-key"); }

    explicit DemoShopProcess(QStringList extraArguments = {}, QString key = defaultKey());
    ~DemoShopProcess();

    DemoShopProcess(const DemoShopProcess&) = delete;
    DemoShopProcess& operator=(const DemoShopProcess&) = delete;

    // The tool's executable.
    static QString program();

    // Launches the tool and waits for it to listen (a few seconds at most).
    bool start();
    // Asks the tool to quit (SIGTERM) and waits; true when it ended by itself with exit code 0.
    bool stop();

    // "http://127.0.0.1:PORT/", once started.
    QString shopUrl() const { return m_shopUrl; }
    QString key() const { return m_key; }
    // The tool's process id while it runs, else 0 (to watch its memory over a long run).
    qint64 processId() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }

    // One request to the control interface (path such as "/_demo/orders"); blocks in a local event
    // loop. Returns the JSON reply, or an undefined value (with a warning) when the request failed.
    QJsonValue control(const QByteArray& method, const QString& path, const QJsonValue& body = {});

    // Stores (partial) orders; returns them as stored, defaults filled in.
    QJsonArray addOrders(const QJsonArray& orders);
    // Overrides "info" fields; returns the information as "info" now answers it.
    QJsonObject setShop(const QJsonObject& fields);
    // Sets a fault: {"action", "mode", "delay_ms", "error", "times"}.
    bool setFault(const QJsonObject& fault);
    // Forgets the recorded requests and the faults.
    bool reset();
    // Every module request so far: {"path", "params", "raw_query", "method", "headers", "received_ms"}.
    QJsonArray requests();
    // Every stored order, whatever its day.
    QJsonArray orders();
    // The stored order of that entry id as the desk reads it; an empty order when there is none.
    BrevaloOrder order(qint64 id);

private:
    QStringList m_extraArguments;
    QString m_key;
    QString m_shopUrl;
    QProcess m_process;
    QNetworkAccessManager m_network;
};

} // namespace brevalo
