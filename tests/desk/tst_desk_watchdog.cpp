// The desk program under its own watchdog, as a counter computer runs it: crashed, it comes back
// by itself within seconds and prints on, never a ticket twice; crashing five times in a row, it
// is left stopped and the log says why; closed cleanly, it stays closed.

#include "printing_desk_home.h"
#include "support/demo_shop_process.h"
#include "support/desk_fixture.h"
#include "support/desk_home.h"
#include "support/desk_process.h"
#include "support/secret_service.h"
#include "support_printer/virtual_printer_process.h"

#include <cerrno>
#include <csignal>
#include <memory>
#include <QRegularExpression>
#include <QTest>
#include <sys/resource.h>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

const QString kMarkPrinted = QStringLiteral("mark_printed");
const QStringList kUnderWatchdog{QStringLiteral("--watchdog")};

bool processExists(qint64 pid) {
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

} // namespace

class DeskWatchdogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void crashedDeskComesBackAndPrintsEachOrderOnce_data();
    void crashedDeskComesBackAndPrintsEachOrderOnce();
    void deskCrashingFiveTimesInARowIsLeftStopped();
    void cleanEndStaysTheEnd_data();
    void cleanEndStaysTheEnd();
    void deskStartedBySystemdRunsWithoutTheWatchdog();

private:
    // Starts the watchdog and waits until its desk printed order 2; check
    // QTest::currentTestFailed() after it.
    void startAndPrintFirstOrder(const QStringList& arguments = kUnderWatchdog);
    // The processes of the desks the watchdog started so far, in order, read from its log.
    QList<qint64> deskProcesses();
    // Waits until the watchdog started `count` desks; the last one's process, or 0.
    qint64 waitForDeskStarts(int count, std::chrono::milliseconds limit = std::chrono::milliseconds(kWaitMs));
    QByteArray log() { return m_desk->log(); }

    std::unique_ptr<DemoShopProcess> m_shop;
    std::unique_ptr<VirtualPrinterProcess> m_printer;
    std::unique_ptr<DeskHome> m_home;
    std::unique_ptr<DeskProcess> m_desk;
    QString m_shopName;
};

void DeskWatchdogTest::initTestCase() {
    BREVALO_SKIP_WITHOUT_SECRET_SERVICE();
    // The desks it crashes leave no core file in the test's folder.
    const rlimit noCore{.rlim_cur = 0, .rlim_max = 0};
    QCOMPARE(::setrlimit(RLIMIT_CORE, &noCore), 0);
}

void DeskWatchdogTest::init() {
    m_shop = std::make_unique<DemoShopProcess>(shopArguments());
    QVERIFY(m_shop->start());
    m_printer = std::make_unique<VirtualPrinterProcess>();
    QVERIFY2(m_printer->start(), qPrintable(m_printer->errorString()));
    m_home = std::make_unique<DeskHome>();
    QVERIFY(m_home->isValid());
    QCOMPARE(preparePrintingDesk(*m_home, *m_shop, m_printer->port()), QString());
    m_shopName = m_shop->setShop({}).value(QLatin1String("shop_name")).toString();
    m_desk = std::make_unique<DeskProcess>(*m_home);
}

void DeskWatchdogTest::cleanup() {
    // The watchdog killed by the test's end takes its desk with it.
    m_desk.reset();
    m_home.reset();
    m_printer.reset();
    m_shop.reset();
}

void DeskWatchdogTest::startAndPrintFirstOrder(const QStringList& arguments) {
    m_shop->addOrders({todayOrder(2, QStringLiteral("09:00:00"))});
    QVERIFY2(m_desk->start(arguments), qPrintable(m_desk->errorString()));
    QVERIFY2(m_printer->waitForJobs(1, std::chrono::milliseconds(kWaitMs)), log().constData());
    QTRY_COMPARE_WITH_TIMEOUT(requestedIds(*m_shop, kMarkPrinted), QStringList{"2"}, kWaitMs);
}

QList<qint64> DeskWatchdogTest::deskProcesses() {
    static const QRegularExpression started(QStringLiteral(R"(Desk started: process (\d+))"));
    QList<qint64> processes;
    for (auto match = started.globalMatch(QString::fromUtf8(log())); match.hasNext();)
        processes << match.next().captured(1).toLongLong();
    return processes;
}

qint64 DeskWatchdogTest::waitForDeskStarts(int count, std::chrono::milliseconds limit) {
    [[maybe_unused]] const bool started =
        QTest::qWaitFor([&] { return deskProcesses().size() >= count; }, int(limit.count()));
    const QList<qint64> processes = deskProcesses();
    return processes.size() == count ? processes.constLast() : 0;
}

void DeskWatchdogTest::crashedDeskComesBackAndPrintsEachOrderOnce_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("logged");
    QTest::newRow("segmentation fault") << int(SIGSEGV) << QStringLiteral("Desk crashed (signal SIGSEGV)");
    QTest::newRow("killed") << int(SIGKILL) << QStringLiteral("Desk crashed (signal SIGKILL)");
    QTest::newRow("aborted") << int(SIGABRT) << QStringLiteral("Desk crashed (signal SIGABRT)");
}

void DeskWatchdogTest::crashedDeskComesBackAndPrintsEachOrderOnce() {
    QFETCH(int, signalNumber);
    QFETCH(QString, logged);
    startAndPrintFirstOrder();
    if (QTest::currentTestFailed())
        return;
    const qint64 first = waitForDeskStarts(1);
    QVERIFY2(first != 0, log().constData());
    QCOMPARE(::kill(pid_t(first), signalNumber), 0);
    // While it is down the shop gets order 3, and still has 2 printed.
    m_shop->addOrders({todayOrder(3, QStringLiteral("11:00:00"))});
    const BrevaloOrder third = m_shop->order(3);

    const qint64 second = waitForDeskStarts(2);
    QVERIFY2(second != 0 && second != first, log().constData());
    QVERIFY2(log().contains(logged.toUtf8()), log().constData());
    QVERIFY2(m_printer->waitForJobs(2, std::chrono::milliseconds(kWaitMs)), log().constData());
    QTRY_VERIFY_WITH_TIMEOUT(m_shop->order(3).printed(), kWaitMs);
    const QStringList jobs = m_printer->jobFiles();
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(differenceFromTicket(jobs.at(1), third, m_shopName), QString());
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted).count(QStringLiteral("3")), 1);

    QVERIFY2(m_desk->stop(SIGTERM), log().constData());
    QVERIFY(!processExists(second));
    QCOMPARE(deskProcesses().size(), 2);
    QCOMPARE(m_printer->jobFiles().size(), 2);
}

void DeskWatchdogTest::deskCrashingFiveTimesInARowIsLeftStopped() {
    startAndPrintFirstOrder();
    if (QTest::currentTestFailed())
        return;
    // Waits of 1, 2, 4 and 8 s come between the crashes.
    for (int crash = 1; crash <= 5; ++crash) {
        const qint64 desk = waitForDeskStarts(crash);
        QVERIFY2(desk != 0, log().constData());
        QCOMPARE(::kill(pid_t(desk), SIGKILL), 0);
    }
    QCOMPARE(m_desk->waitForExit(std::chrono::milliseconds(kWaitMs)), std::optional<int>(1));
    QVERIFY2(log().contains("it crashed 5 times in a row"), log().constData());
    QVERIFY2(log().contains("not starting it again"), log().constData());
    QCOMPARE(deskProcesses().size(), 5);
    // Not one ticket of the restarts printed order 2 again.
    QCOMPARE(m_printer->jobFiles().size(), 1);
}

void DeskWatchdogTest::cleanEndStaysTheEnd_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("logged");
    QTest::newRow("watchdog stopped by SIGTERM")
        << QStringLiteral("watchdog SIGTERM")
        << QStringLiteral("SIGTERM received: SIGTERM passed on to the desk");
    QTest::newRow("watchdog stopped by Ctrl-C")
        << QStringLiteral("watchdog SIGINT")
        << QStringLiteral("SIGINT received: SIGINT passed on to the desk");
    QTest::newRow("session hung up") << QStringLiteral("watchdog SIGHUP")
                                     << QStringLiteral("SIGHUP received: SIGTERM passed on to the desk");
    // The desk closes on SIGTERM as on its window's close button, with exit code 0.
    QTest::newRow("desk closed") << QStringLiteral("desk SIGTERM")
                                 << QStringLiteral("Desk closed (exit code 0): the watchdog ends with it");
}

void DeskWatchdogTest::cleanEndStaysTheEnd() {
    QFETCH(QString, how);
    QFETCH(QString, logged);
    startAndPrintFirstOrder();
    if (QTest::currentTestFailed())
        return;
    const qint64 desk = waitForDeskStarts(1);
    QVERIFY2(desk != 0, log().constData());
    if (how == u"desk SIGTERM") {
        QCOMPARE(::kill(pid_t(desk), SIGTERM), 0);
        QCOMPARE(m_desk->waitForExit(std::chrono::milliseconds(kWaitMs)), std::optional<int>(0));
    } else if (how == u"watchdog SIGHUP") {
        QVERIFY2(m_desk->stop(SIGHUP), log().constData());
    } else {
        QVERIFY2(m_desk->stop(how == u"watchdog SIGINT" ? SIGINT : SIGTERM), log().constData());
    }
    QVERIFY2(log().contains(logged.toUtf8()), log().constData());
    QVERIFY(!processExists(desk));
    QCOMPARE(deskProcesses().size(), 1);
    QVERIFY2(!log().contains("Desk crashed"), log().constData());
}

void DeskWatchdogTest::deskStartedBySystemdRunsWithoutTheWatchdog() {
    // The unit restarts the desk itself: a watchdog beneath it would answer each crash twice.
    m_desk->environment().insert(QStringLiteral("INVOCATION_ID"),
                                 QStringLiteral("0123456789abcdef0123456789abcdef"));
    startAndPrintFirstOrder({QStringLiteral("--fullscreen")});
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(log().contains("Started by systemd"), log().constData());
    QVERIFY2(!log().contains("Watchdog started"), log().constData());
    // The program started is the desk itself.
    QVERIFY(m_desk->kill());
    QCOMPARE(deskProcesses().size(), 0);
}

QTEST_MAIN(DeskWatchdogTest)
#include "tst_desk_watchdog.moc"
