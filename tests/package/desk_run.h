#pragma once

// The desk program through its first minutes at a counter, as the package's users run it: on an X
// display, it prints two new orders while the shop cannot take the printed marks, is stopped, and is
// started again on the same folders, where its print ledger alone keeps it from printing them a
// second time. Against the demo shop and the virtual printer on the loopback, its key in the Secret
// Service of the session bus around the test. The files the desk has mapped are gathered just
// before each stop: what a package of the desk must bring.

#include "support/demo_shop_process.h"
#include "support_printer/virtual_printer_process.h"

#include <memory>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace brevalo {

class DeskRun {
public:
    // `command` starts the desk program on this computer: its path, or a chroot around an installed
    // one. The desk's folders are made in TMPDIR and its session bus is this process's, so both must
    // have the same path for the desk as here.
    explicit DeskRun(QStringList command);
    ~DeskRun();
    DeskRun(const DeskRun&) = delete;
    DeskRun& operator=(const DeskRun&) = delete;

    // Starts the display, the shop and the printer, and stores the key; check
    // QTest::currentTestFailed() after it, as after each step below.
    void prepare();
    // Two orders come out once each, the ledger file is written, and a restart prints nothing again.
    void printTwoOrdersAcrossARestart();
    // The desk polls a shop at an https address, so that it loads what TLS needs.
    void pollShopOverHttps();

    // Every file the desk had mapped at one of its stops, by the path the desk sees.
    QSet<QString> mappedFiles() const { return m_mapped; }

private:
    void writeSettings(const QString& shopUrl);
    void startDesk();
    // Gathers what the desk has mapped, then ends it as the system does at shutdown.
    void stopDesk();
    // The complete tickets in the printer's folder; a ticket's file is there before the printer
    // answers the desk's status query that ends the job.
    int tickets() const;
    QString ledgerFile() const;
    // What the desk wrote on stderr so far, for a failure's message.
    const char* deskLog();

    QStringList m_command;
    QProcessEnvironment m_environment;
    QProcess m_display;
    std::unique_ptr<DemoShopProcess> m_shop;
    std::unique_ptr<VirtualPrinterProcess> m_printer;
    QTemporaryDir m_home;
    QProcess m_desk;
    QByteArray m_log;
    QSet<QString> m_mapped;
};

} // namespace brevalo
