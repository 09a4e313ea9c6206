#include "desk_run.h"

#include "../desk/desk_process.h"
#include "../orders/desk_fixture.h"
#include "models/printer_config_store.h"
#include "services/security_key_store.h"
#include "support/task_outcome.h"

#include <csignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTcpServer>
#include <QTest>

namespace brevalo {

namespace {

const QString kMarkPrinted = QStringLiteral("mark_printed");

// The files named in a process's memory map, whose last field is a path when the mapping is a file:
// 7f2c1a000000-7f2c1a021000 r--p 00000000 08:01 1234    /usr/lib/x86_64-linux-gnu/libc.so.6
QSet<QString> mappedBy(qint64 pid) {
    QSet<QString> files;
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype path = line.indexOf(" /");
        if (path >= 0)
            files.insert(QString::fromUtf8(line.mid(path + 1)));
    }
    return files;
}

} // namespace

DeskRun::DeskRun(QStringList command) : m_command(std::move(command)) {}

DeskRun::~DeskRun() {
    for (QProcess* process : {&m_desk, &m_display}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->kill();
        process->waitForFinished();
    }
}

void DeskRun::prepare() {
    QVERIFY(m_home.isValid());
    m_display.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                             QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                             QStringLiteral("1280x800x24")});
    QVERIFY2(m_display.waitForStarted(), "Xvfb did not start (scripts/setup installs it)");
    // Xvfb names its display once it takes clients.
    while (!m_display.canReadLine())
        QVERIFY2(m_display.waitForReadyRead(kWaitMs), m_display.readAllStandardError().constData());
    m_environment = deskEnvironment(m_home);
    // What a desktop session adds to what Qt loads (its platform theme, its input method) comes with
    // that desktop: the desk runs as on a bare X display, whoever runs the test.
    for (const char* desktop : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "QT_QPA_PLATFORMTHEME",
                                "QT_STYLE_OVERRIDE", "QT_IM_MODULE", "GTK_MODULES"})
        m_environment.remove(QString::fromLatin1(desktop));
    m_environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(m_display.readLine().trimmed()));
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    m_shop = std::make_unique<DemoShopProcess>(shopArguments());
    QVERIFY(m_shop->start());
    m_printer = std::make_unique<VirtualPrinterProcess>();
    QVERIFY2(m_printer->start(), qPrintable(m_printer->errorString()));
    QCOMPARE(failureOf(SecurityKeyStore::write(m_shop->key())), QStringLiteral("<no error>"));
}

void DeskRun::printTwoOrdersAcrossARestart() {
    QVERIFY(m_shop->setFault({{"action", kMarkPrinted}, {"mode", "refuse"}}));
    m_shop->addOrders({todayOrder(2, QStringLiteral("09:00:00")), todayOrder(5, QStringLiteral("10:00:00"))});
    writeSettings(m_shop->shopUrl());
    startDesk();
    QTRY_VERIFY2_WITH_TIMEOUT(requestedIds(*m_shop, kMarkPrinted).contains(QStringLiteral("5")), deskLog(), kWaitMs);
    QCOMPARE(tickets(), 2);
    QVERIFY2(QFileInfo::exists(ledgerFile()), deskLog());
    stopDesk();
    if (QTest::currentTestFailed())
        return;

    // The marks the shop refused stay due: the first run after the start sends them again, or, when
    // the desk kept no record of its tickets, prints both orders again and then marks them.
    const qsizetype marksBefore = requestedIds(*m_shop, kMarkPrinted).size();
    startDesk();
    QTRY_VERIFY2_WITH_TIMEOUT(requestedIds(*m_shop, kMarkPrinted).mid(marksBefore).contains(QStringLiteral("2")) &&
                                  requestedIds(*m_shop, kMarkPrinted).mid(marksBefore).contains(QStringLiteral("5")),
                              deskLog(), kWaitMs);
    QVERIFY2(tickets() == 2, deskLog());
    stopDesk();
}

void DeskRun::pollShopOverHttps() {
    QTcpServer shop;
    QVERIFY(shop.listen(QHostAddress::LocalHost));
    writeSettings(QStringLiteral("https://127.0.0.1:%1/").arg(shop.serverPort()));
    startDesk();
    QTRY_VERIFY2_WITH_TIMEOUT(shop.hasPendingConnections(), deskLog(), kWaitMs);
    stopDesk();
}

void DeskRun::writeSettings(const QString& shopUrl) {
    QSettings settings(deskSettingsFile(m_home), QSettings::NativeFormat);
    settings.setValue(QStringLiteral("baseUrl"), shopUrl);
    settings.setValue(QStringLiteral("language"), QStringLiteral("en"));
    // The shortest interval, so that the shop hears from a desk soon after it starts.
    settings.setValue(QStringLiteral("refresh_interval_seconds"), 10);
    PrinterConfigStore::save(settings, networkPrinter(m_printer->port()));
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
}

void DeskRun::startDesk() {
    m_desk.setProcessEnvironment(m_environment);
    m_desk.start(m_command.constFirst(), m_command.mid(1));
    QVERIFY2(m_desk.waitForStarted(), qPrintable(m_command.join(QLatin1Char(' ')) + QStringLiteral(": ") + m_desk.errorString()));
}

void DeskRun::stopDesk() {
    m_mapped.unite(mappedBy(m_desk.processId()));
    QCOMPARE(::kill(pid_t(m_desk.processId()), SIGTERM), 0);
    QVERIFY(m_desk.waitForFinished(kWaitMs));
    QVERIFY2(m_desk.exitStatus() == QProcess::NormalExit && m_desk.exitCode() == 0, deskLog());
}

const char* DeskRun::deskLog() {
    m_log += m_desk.readAllStandardError();
    return m_log.constData();
}

int DeskRun::tickets() const {
    QStringList files = QDir(m_printer->outputPath()).entryList({QStringLiteral("*.png")}, QDir::Files);
    files.removeIf([](const QString& file) { return file.endsWith(QLatin1String("-incomplete.png")); });
    return int(files.size());
}

QString DeskRun::ledgerFile() const {
    return m_home.filePath(QStringLiteral("data/Talvenor/Brevalo/print-ledger.sqlite"));
}

} // namespace brevalo
