// A ticket that a print queue of this computer holds, because its printer is out of paper or its
// queue stopped: the desk follows the job instead of printing the order again, says why it waits,
// and marks the order once the ticket comes out, across a restart too.

#include "support/desk_fixture.h"
#include "support_printer/cups_server_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

const QString kMarkPrinted = QStringLiteral("mark_printed");

PrinterConfig installedPrinter(const QString& queue) {
    return PrinterConfig(PrinterConnection::installed, queue, queue, 9100, PrinterLanguage::escPos, 80,
                         InstalledPrintMode::raw);
}

} // namespace

class HeldPrintJobsTest : public DeskTest {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void paperOutTicketWaitsInTheQueueAndIsMarkedOnceItComesOut();
    void deskStartedAgainFollowsTheHeldTicket_data();
    void deskStartedAgainFollowsTheHeldTicket();
    void heldTicketEndedInTheQueueIsPrintedAgain_data();
    void heldTicketEndedInTheQueueIsPrintedAgain();
    void stoppedQueueIsNamedAndItsTicketMarkedOnceResumed();

private:
    // Plays one of the test printer's troubles (see tests/support_printer/test_printer_backend).
    void setTrouble(const QString& trouble, bool on);
    // Starts a desk printing on the test printer with `trouble` on, the order `id` in the shop, and
    // lets its first run end.
    void startDeskWithTrouble(qint64 id, const QString& trouble);
    // The queue's jobs, whatever their state; those completed.
    int jobsOfQueue(const QString& which = QStringLiteral("all"));
    // The tickets that came out of the printer.
    int ticketsOut() const;
    QString reference(qint64 id) const { return m_shop->order(id).ticket().orderReference(); }
    QString paperOutNotice(qint64 id) const {
        return QStringLiteral(
                   "Ticket #%1 waiting, printer: out of paper. It will come out once the printer is "
                   "ready, without being sent again.")
            .arg(reference(id));
    }
    // One refresh cycle, the way the desk's own timer brings it.
    void nextRefresh() {
        m_clock->advance(30s);
        settle();
    }

    CupsServerProcess m_cups;
    std::unique_ptr<QTemporaryDir> m_printer;
    QString m_queue;
    int m_queues = 0;
};

void HeldPrintJobsTest::initTestCase() {
    DeskTest::initTestCase();
    QVERIFY2(m_cups.start(), qPrintable(m_cups.errorString()));
}

void HeldPrintJobsTest::init() {
    DeskTest::init();
    // A queue and a printer of its own for each test, so that no job of one is counted in another.
    m_printer = std::make_unique<QTemporaryDir>();
    QVERIFY(m_printer->isValid());
    m_queue = QStringLiteral("Counter-%1").arg(++m_queues);
    QVERIFY2(m_cups.addTestPrinterQueue(m_queue, m_printer->path()), qPrintable(m_cups.errorString()));
}

void HeldPrintJobsTest::cleanup() {
    DeskTest::cleanup();
    // A job left waiting would keep its backend running.
    m_cups.admin(QStringLiteral("cancel"), {QStringLiteral("-a"), QStringLiteral("-x")});
    m_printer.reset();
}

void HeldPrintJobsTest::setTrouble(const QString& trouble, bool on) {
    QFile flag(QDir(m_printer->path()).filePath(trouble));
    QVERIFY(on ? flag.open(QIODevice::WriteOnly) : flag.remove());
}

void HeldPrintJobsTest::startDeskWithTrouble(qint64 id, const QString& trouble) {
    m_shop->addOrders({todayOrder(id)});
    writePreferences(shopPreferences(*m_shop), installedPrinter(m_queue));
    setTrouble(trouble, true);
    startDesk();
    settle();
}

int HeldPrintJobsTest::jobsOfQueue(const QString& which) {
    QString listed;
    if (!m_cups.admin(QStringLiteral("lpstat"), {QStringLiteral("-W"), which, QStringLiteral("-o"), m_queue},
                      &listed))
        return -1;
    return static_cast<int>(listed.split(u'\n', Qt::SkipEmptyParts).size());
}

int HeldPrintJobsTest::ticketsOut() const {
    return static_cast<int>(QDir(m_printer->path()).entryList({QStringLiteral("job-*")}, QDir::Files).size());
}

void HeldPrintJobsTest::paperOutTicketWaitsInTheQueueAndIsMarkedOnceItComesOut() {
    startDeskWithTrouble(51, QStringLiteral("no-paper"));
    QCOMPARE(m_desk->printError().value_or(QString()), paperOutNotice(51));

    // An order that arrives meanwhile waits behind the held ticket instead of piling up in the queue.
    m_shop->addOrders({todayOrder(52, QStringLiteral("10:10:00"))});
    for (int refresh = 0; refresh < 3; ++refresh) {
        nextRefresh();
        QCOMPARE(jobsOfQueue(), 1);
        QCOMPARE(m_desk->printError().value_or(QString()), paperOutNotice(51));
    }
    QCOMPARE(m_watch->printStarts, QList<qint64>{51});
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), QStringList());
    QVERIFY(!shownOrder(*m_desk, 51)->printed());

    setTrouble(QStringLiteral("no-paper"), false);
    QTRY_COMPARE_WITH_TIMEOUT(jobsOfQueue(QStringLiteral("completed")), 1, kWaitMs);
    nextRefresh();
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), (QStringList{"51", "52"}));
    QVERIFY(shownOrder(*m_desk, 51)->printed());
    QVERIFY(!m_desk->printError());
    QCOMPARE(m_watch->printStarts, (QList<qint64>{51, 52}));
    QCOMPARE(ticketsOut(), 2);
    QCOMPARE(jobsOfQueue(), 2);
}

void HeldPrintJobsTest::deskStartedAgainFollowsTheHeldTicket_data() {
    QTest::addColumn<bool>("paperBackWhileClosed");
    QTest::newRow("paper back after the restart") << false;
    QTest::newRow("paper back while the desk is closed") << true;
}
void HeldPrintJobsTest::deskStartedAgainFollowsTheHeldTicket() {
    QFETCH(bool, paperBackWhileClosed);
    startDeskWithTrouble(61, QStringLiteral("no-paper"));
    QCOMPARE(jobsOfQueue(), 1);

    m_watch.reset();
    m_desk.reset();
    if (paperBackWhileClosed) {
        setTrouble(QStringLiteral("no-paper"), false);
        QTRY_COMPARE_WITH_TIMEOUT(jobsOfQueue(QStringLiteral("completed")), 1, kWaitMs);
    }
    // Long past any guard window: only the ledger's record of the held job keeps the order back.
    m_clock->advance(1h);
    startDesk();
    settle();
    QCOMPARE(jobsOfQueue(), 1);
    QCOMPARE(m_watch->printStarts, QList<qint64>());
    if (!paperBackWhileClosed) {
        QCOMPARE(m_desk->printError().value_or(QString()), paperOutNotice(61));
        QCOMPARE(requestedIds(*m_shop, kMarkPrinted), QStringList());
        setTrouble(QStringLiteral("no-paper"), false);
        QTRY_COMPARE_WITH_TIMEOUT(jobsOfQueue(QStringLiteral("completed")), 1, kWaitMs);
        nextRefresh();
    }
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), QStringList{"61"});
    QVERIFY(!m_desk->printError());
    QCOMPARE(jobsOfQueue(), 1);
    QCOMPARE(ticketsOut(), 1);
}

void HeldPrintJobsTest::heldTicketEndedInTheQueueIsPrintedAgain_data() {
    QTest::addColumn<bool>("queueDeleted");
    QTest::newRow("job cancelled by someone") << false;
    QTest::newRow("queue deleted") << true;
}
void HeldPrintJobsTest::heldTicketEndedInTheQueueIsPrintedAgain() {
    QFETCH(bool, queueDeleted);
    startDeskWithTrouble(81, QStringLiteral("no-paper"));
    QCOMPARE(m_desk->printError().value_or(QString()), paperOutNotice(81));

    if (queueDeleted) {
        QVERIFY2(m_cups.admin(QStringLiteral("lpadmin"), {QStringLiteral("-x"), m_queue}),
                 qPrintable(m_cups.errorString()));
    } else {
        QVERIFY2(m_cups.admin(QStringLiteral("cancel"), {QStringLiteral("-a"), m_queue}),
                 qPrintable(m_cups.errorString()));
        setTrouble(QStringLiteral("no-paper"), false);
    }
    nextRefresh();
    QCOMPARE(m_watch->printStarts, (QList<qint64>{81, 81}));
    if (queueDeleted) {
        QCOMPARE(m_desk->printError().value_or(QString()),
                 QStringLiteral(
                     "Order #%1 could not be printed: Installed printer \"%2\" not found or not reachable. "
                     "Will try again at the next refresh.")
                     .arg(reference(81), m_queue));
        QCOMPARE(requestedIds(*m_shop, kMarkPrinted), QStringList());
        return;
    }
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), QStringList{"81"});
    QVERIFY(!m_desk->printError());
    QCOMPARE(ticketsOut(), 1);
    QCOMPARE(jobsOfQueue(), 2);
}

void HeldPrintJobsTest::stoppedQueueIsNamedAndItsTicketMarkedOnceResumed() {
    startDeskWithTrouble(71, QStringLiteral("stop"));
    const QString stopped =
        QStringLiteral(
            "Ticket #%1 waiting: the print queue \"%2\" is stopped. Check the printer (power, cable, "
            "paper), then resume the queue in the computer's printer settings (this needs printer "
            "administrator rights); the ticket will then come out, without being sent again.")
            .arg(reference(71), m_queue);
    QCOMPARE(m_desk->printError().value_or(QString()), stopped);
    nextRefresh();
    QCOMPARE(m_desk->printError().value_or(QString()), stopped);
    QCOMPARE(jobsOfQueue(), 1);

    setTrouble(QStringLiteral("stop"), false);
    QVERIFY2(m_cups.admin(QStringLiteral("cupsenable"), {m_queue}), qPrintable(m_cups.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(jobsOfQueue(QStringLiteral("completed")), 1, kWaitMs);
    nextRefresh();
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), QStringList{"71"});
    QVERIFY(!m_desk->printError());
    QCOMPARE(m_watch->printStarts, QList<qint64>{71});
    QCOMPARE(ticketsOut(), 1);
}

QTEST_MAIN(HeldPrintJobsTest)
#include "tst_held_print_jobs.moc"
