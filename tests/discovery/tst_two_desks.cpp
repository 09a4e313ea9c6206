// Two desks of one shop on one link, end to end: each desk polls the demo shop and prints on one
// virtual printer, and sees the other only through what the two avahi-daemons of with-two-desks
// carry over the bridge between their namespaces. Anywhere else every test is skipped, so that no
// desk ever announces itself on the computer's own network.
//
// A process reaches one avahi-daemon (libdbus reads the system bus address once), so the second
// desk is a process of its own, other_desk, driven line by line; both desks run on the manual
// clock, so their refreshes come in the order a test needs rather than by timers, and the staff's
// choice is the controller's own operation. Both reach the shop and the printer on this
// namespace's loopback.

#include "l10n/language.h"
#include "services/avahi_desk_presence.h"
#include "support/desk_fixture.h"
#include "support/task_outcome.h"
#include "support_printer/virtual_printer_process.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

const QString kCounter1 = QStringLiteral("COUNTER-1");
const QString kCounter2 = QStringLiteral("COUNTER-2");

QTemporaryDir& preferencesFolder() {
    static QTemporaryDir folder;
    return folder;
}

// The second desk, in its own process (see other_desk.cpp), reaching the second avahi-daemon.
class OtherDeskProcess {
public:
    struct State {
        QList<qint64> printStarts;
        std::optional<QString> printingDesk;
    };

    ~OtherDeskProcess() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(kWaitMs))
            m_process.kill();
        m_process.waitForFinished();
    }

    // Starts it as the desk `name` on the current preferences; its first run ended.
    std::optional<State> start(const QString& name) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                           qEnvironmentVariable("BREVALO_TEST_DESK_B_BUS"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(BREVALO_OTHER_DESK_PATH), {preferencesFolder().path(), name});
        if (!m_process.waitForStarted(kWaitMs))
            return std::nullopt;
        return answer();
    }

    // Sends `command` and reads the state it answers with.
    std::optional<State> ask(const QByteArray& command) {
        m_process.write(command + '\n');
        return answer();
    }

private:
    std::optional<State> answer() {
        QElapsedTimer waited;
        waited.start();
        while (!m_process.canReadLine()) {
            if (waited.elapsed() > kWaitMs || m_process.state() != QProcess::Running)
                return std::nullopt;
            m_process.waitForReadyRead(100);
        }
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        const QStringList parts = line.split(u';');
        if (parts.size() != 2)
            return std::nullopt;
        State state;
        for (const QString& id : parts[0].mid(qsizetype(strlen("printed="))).split(u',', Qt::SkipEmptyParts))
            state.printStarts.append(id.toLongLong());
        const QString other = parts[1].mid(qsizetype(strlen("other=")));
        if (other != u"-")
            state.printingDesk = other;
        return state;
    }

    QProcess m_process;
};

// Whether the avahi-daemon at the D-Bus address in `busVariable` knows of no desk: those of the
// previous test, under the same names, are gone from its cache.
bool noDeskAnnounced(const char* busVariable) {
    QProcess browse;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), qEnvironmentVariable(busVariable));
    browse.setProcessEnvironment(environment);
    browse.start(QStringLiteral("avahi-browse"), {"--parsable", "--terminate", "_brevalo-desk._tcp"});
    return browse.waitForFinished(kWaitMs) && browse.exitCode() == 0 &&
           !browse.readAllStandardOutput().contains("_brevalo-desk._tcp");
}

QList<qint64> printStartsOf(const std::optional<OtherDeskProcess::State>& state) {
    return state ? state->printStarts : QList<qint64>{-1};
}

std::optional<QString> printingDeskOf(const std::optional<OtherDeskProcess::State>& state) {
    return state ? state->printingDesk : QStringLiteral("(no answer)");
}

} // namespace

class TwoDesksTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void onlyOneDeskPrintsEachOrderOnce();
    void printHereInsteadMovesThePrinting();
    void deskThatLeavesHandsThePrintingOver();
    void desksOfDifferentShopsBothPrint();

private:
    // The desk COUNTER-1 in this process on the current preferences, started and its first run ended.
    void startFirstDesk();
    // The shop's orders `ids`, added now.
    void addOrders(DemoShopProcess& shop, const QList<qint64>& ids);
    // One polling cycle of the first desk, its printing run included.
    void refreshFirst();
    // COUNTER-1 printing the shop's orders 1 and 2, then COUNTER-2 started beside it.
    void startTwoDesksOfOneShop();

    std::unique_ptr<DemoShopProcess> m_shop;
    std::unique_ptr<VirtualPrinterProcess> m_printer;
    std::shared_ptr<ManualClock> m_clock;
    std::unique_ptr<OrdersController> m_first;
    std::unique_ptr<DeskWatch> m_firstWatch;
    std::unique_ptr<OtherDeskProcess> m_second;
};

void TwoDesksTest::initTestCase() {
    if (qEnvironmentVariableIsSet("BREVALO_TEST_NETWORK_UNAVAILABLE"))
        QSKIP(qPrintable(qEnvironmentVariable("BREVALO_TEST_NETWORK_UNAVAILABLE")));
    if (qEnvironmentVariable("BREVALO_TEST_NETWORK") != QLatin1String("ready"))
        QSKIP("runs only inside tests/discovery/with-two-desks");
    if (qEnvironmentVariableIsSet("BREVALO_TEST_MDNS_UNAVAILABLE"))
        QFAIL(qPrintable(qEnvironmentVariable("BREVALO_TEST_MDNS_UNAVAILABLE")));
    // Before anything in this process opens the system bus: the first desk's avahi-daemon.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", qgetenv("BREVALO_TEST_DESK_A_BUS"));
    QVERIFY(preferencesFolder().isValid());
    useTemporaryPreferences(preferencesFolder());
    Language::apply(QStringLiteral("en"));
}

void TwoDesksTest::init() {
    QTRY_VERIFY_WITH_TIMEOUT(noDeskAnnounced("BREVALO_TEST_DESK_A_BUS"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(noDeskAnnounced("BREVALO_TEST_DESK_B_BUS"), kWaitMs);
    m_shop = std::make_unique<DemoShopProcess>(shopArguments());
    QVERIFY(m_shop->start());
    m_printer = std::make_unique<VirtualPrinterProcess>();
    QVERIFY2(m_printer->start(), qPrintable(m_printer->errorString()));
    m_clock = std::make_shared<ManualClock>(testStart());
    writePreferences(shopPreferences(*m_shop), networkPrinter(m_printer->port()));
}

void TwoDesksTest::cleanup() {
    m_second.reset();
    m_firstWatch.reset();
    m_first.reset();
    m_printer.reset();
    m_shop.reset();
}

void TwoDesksTest::startFirstDesk() {
    OrdersControllerDependencies dependencies = testDependencies(m_clock, std::make_shared<int>(0));
    dependencies.deskName = kCounter1;
    dependencies.deskPresence = &avahiDeskPresence;
    m_first = std::make_unique<OrdersController>(std::move(dependencies));
    m_firstWatch = std::make_unique<DeskWatch>(*m_first);
    const auto started = follow(m_first->init());
    QTRY_VERIFY_WITH_TIMEOUT(started->done, kWaitMs);
    QVERIFY2(!started->error, qPrintable(started->error.value_or(QString())));
    QTRY_VERIFY_WITH_TIMEOUT(!m_first->loading() && !m_first->autoPrinting(), kWaitMs);
}

void TwoDesksTest::addOrders(DemoShopProcess& shop, const QList<qint64>& ids) {
    QJsonArray orders;
    for (const qint64 id : ids)
        orders.append(todayOrder(id, QStringLiteral("10:%1:00").arg(id % 60, 2, 10, QLatin1Char('0'))));
    shop.addOrders(orders);
}

void TwoDesksTest::refreshFirst() {
    m_clock->advance(30s);
    const auto refreshed = follow(m_first->refresh());
    QTRY_VERIFY_WITH_TIMEOUT(refreshed->done, kWaitMs);
    QVERIFY(!refreshed->error);
    QTRY_VERIFY_WITH_TIMEOUT(!m_first->loading() && !m_first->autoPrinting(), kWaitMs);
}

void TwoDesksTest::startTwoDesksOfOneShop() {
    addOrders(*m_shop, {1, 2});
    startFirstDesk();
    QCOMPARE(m_firstWatch->printStarts, (QList<qint64>{1, 2}));

    // The second desk starts with the first one already printing: it does not print.
    m_second = std::make_unique<OtherDeskProcess>();
    const std::optional<OtherDeskProcess::State> second = m_second->start(kCounter2);
    QCOMPARE(printingDeskOf(second), std::optional(kCounter1));
    QCOMPARE(printStartsOf(second), QList<qint64>());
    QCOMPARE(m_first->printingDesk(), std::optional<QString>());
}

void TwoDesksTest::onlyOneDeskPrintsEachOrderOnce() {
    startTwoDesksOfOneShop();
    if (QTest::currentTestFailed())
        return;

    addOrders(*m_shop, {3, 4});
    QCOMPARE(printStartsOf(m_second->ask("refresh")), QList<qint64>());
    refreshFirst();
    addOrders(*m_shop, {5});
    refreshFirst();
    QCOMPARE(printStartsOf(m_second->ask("refresh")), QList<qint64>());

    QCOMPARE(m_firstWatch->printStarts, (QList<qint64>{1, 2, 3, 4, 5}));
    QVERIFY(m_printer->waitForJobs(5));
    QCOMPARE(m_printer->jobFiles().size(), 5);
    QCOMPARE(requestedIds(*m_shop, QStringLiteral("mark_printed")), (QStringList{"1", "2", "3", "4", "5"}));
}

void TwoDesksTest::printHereInsteadMovesThePrinting() {
    startTwoDesksOfOneShop();
    if (QTest::currentTestFailed())
        return;

    QVERIFY(m_second->ask("here"));
    addOrders(*m_shop, {3});
    // The desk chosen waits for the one printing to let go, so that no order comes out of both.
    QCOMPARE(printStartsOf(m_second->ask("refresh")), QList<qint64>());
    // The desk printing stops at its next refresh once the choice has reached it (an announcement
    // takes a moment; a refresh interval is at least ten seconds).
    QTRY_COMPARE_WITH_TIMEOUT(m_first->printingDesk(), std::optional(kCounter2), kWaitMs);
    refreshFirst();
    QCOMPARE(m_firstWatch->printStarts, (QList<qint64>{1, 2}));
    QTRY_COMPARE_WITH_TIMEOUT(printingDeskOf(m_second->ask("state")), std::optional<QString>(), kWaitMs);

    QCOMPARE(printStartsOf(m_second->ask("refresh")), QList<qint64>{3});
    addOrders(*m_shop, {4});
    refreshFirst();
    QCOMPARE(printStartsOf(m_second->ask("refresh")), (QList<qint64>{3, 4}));

    QCOMPARE(m_firstWatch->printStarts, (QList<qint64>{1, 2}));
    QCOMPARE(m_first->printingDesk(), std::optional(kCounter2));
    QVERIFY(m_printer->waitForJobs(4));
    QCOMPARE(m_printer->jobFiles().size(), 4);
    QCOMPARE(requestedIds(*m_shop, QStringLiteral("mark_printed")), (QStringList{"1", "2", "3", "4"}));
}

void TwoDesksTest::deskThatLeavesHandsThePrintingOver() {
    startTwoDesksOfOneShop();
    if (QTest::currentTestFailed())
        return;

    // Closed: its announcement goes with it.
    m_firstWatch.reset();
    m_first.reset();
    QTRY_COMPARE_WITH_TIMEOUT(printingDeskOf(m_second->ask("state")), std::optional<QString>(), kWaitMs);
    addOrders(*m_shop, {3});

    QCOMPARE(printStartsOf(m_second->ask("refresh")), QList<qint64>{3});
    QVERIFY(m_printer->waitForJobs(3));
    QCOMPARE(m_printer->jobFiles().size(), 3);
}

void TwoDesksTest::desksOfDifferentShopsBothPrint() {
    DemoShopProcess otherShop(shopArguments());
    QVERIFY(otherShop.start());
    addOrders(*m_shop, {1, 2});
    addOrders(otherShop, {11, 12});

    startFirstDesk();
    writePreferences(shopPreferences(otherShop), networkPrinter(m_printer->port()));
    m_second = std::make_unique<OtherDeskProcess>();
    QCOMPARE(printStartsOf(m_second->start(kCounter2)), (QList<qint64>{11, 12}));
    addOrders(*m_shop, {3});
    addOrders(otherShop, {13});
    refreshFirst();
    const std::optional<OtherDeskProcess::State> second = m_second->ask("refresh");

    QCOMPARE(m_firstWatch->printStarts, (QList<qint64>{1, 2, 3}));
    QCOMPARE(printStartsOf(second), (QList<qint64>{11, 12, 13}));
    QCOMPARE(m_first->printingDesk(), std::optional<QString>());
    QCOMPARE(printingDeskOf(second), std::optional<QString>());
    QVERIFY(m_printer->waitForJobs(6));
    QCOMPARE(m_printer->jobFiles().size(), 6);
}

QTEST_MAIN(TwoDesksTest)
#include "tst_two_desks.moc"
