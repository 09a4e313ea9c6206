// The desk program stopped and started again while the shop cannot take its printed marks, killed
// with a ticket at the printer, and started on a print ledger it cannot use: each order comes out
// once (or again, when whether paper came out cannot be known), every mark reaches the shop, and a
// ledger file that fails never stops the printing.

#include "printing_desk_home.h"
#include "support/demo_shop_process.h"
#include "support/desk_fixture.h"
#include "support/desk_home.h"
#include "support/desk_process.h"
#include "support/secret_service.h"
#include "support_printer/virtual_printer_process.h"

#include <csignal>
#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace brevalo;

namespace {

const QString kMarkPrinted = QStringLiteral("mark_printed");
const QString kLedgerName = QStringLiteral("print-ledger.sqlite");

// A small file system of its own at `folder`, read-only when asked; false when this computer does
// not let the test mount one (not root, or in a container without the right).
bool mountTmpfs(const QString& folder, bool readOnly) {
    QDir().mkpath(folder);
    const QStringList options{QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                              QStringLiteral("size=1m"), QStringLiteral("tmpfs"), folder};
    if (QProcess::execute(QStringLiteral("mount"), options) != 0)
        return false;
    return !readOnly || QProcess::execute(QStringLiteral("mount"),
                                          {QStringLiteral("-o"), QStringLiteral("remount,ro"), folder}) == 0;
}

// Fills the file system holding `folder` to the last byte.
void fillDisk(const QString& folder) {
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly))
        return;
    const QByteArray block(4096, '\0');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
}

// Rows of the ledger file whose ticket job started and never reached the printer, read as another
// program would, beside the desk that writes it.
int unsentPrints(const QString& file) {
    if (!QFileInfo::exists(file))
        return 0;
    int count = 0;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        database.setDatabaseName(file);
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (database.open()) {
            QSqlQuery query(database);
            if (query.prepare(QStringLiteral("SELECT COUNT(*) FROM prints WHERE sent_at IS NULL")) && query.exec() &&
                query.next())
                count = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return count;
}

} // namespace

class DeskRestartsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void restartedDeskPrintsEachOrderOnceAndDeliversEveryMark_data();
    void restartedDeskPrintsEachOrderOnceAndDeliversEveryMark();
    void ticketAtThePrinterWhenTheDeskIsKilledIsPrintedAgain();
    void unusableLedgerLeavesPrintingAsItWas_data();
    void unusableLedgerLeavesPrintingAsItWas();

private:
    // Starts the desk program on the prepared home, again after a stop; check
    // QTest::currentTestFailed() after it.
    void startDesk();
    void stopDesk(int signalNumber);
    // Everything the desk wrote on stderr so far, over its runs.
    QByteArray deskErrors() { return m_desk->log(); }
    // The lines of the desk's stderr that contain `fragment`.
    QList<QByteArray> errorLines(const QByteArray& fragment);
    QString dataFolder() const { return m_home->dataFolder(); }
    QString ledgerFile() const { return QDir(dataFolder()).filePath(kLedgerName); }
    // The complete tickets printed, in order.
    QStringList tickets() const;

    std::unique_ptr<DemoShopProcess> m_shop;
    std::unique_ptr<VirtualPrinterProcess> m_printer;
    std::unique_ptr<DeskHome> m_home;
    std::unique_ptr<DeskProcess> m_desk;
    QString m_mounted;
};

void DeskRestartsTest::initTestCase() {
    BREVALO_SKIP_WITHOUT_SECRET_SERVICE();
}

void DeskRestartsTest::init() {
    m_shop = std::make_unique<DemoShopProcess>(shopArguments());
    QVERIFY(m_shop->start());
    m_printer = std::make_unique<VirtualPrinterProcess>();
    QVERIFY2(m_printer->start(), qPrintable(m_printer->errorString()));
    m_home = std::make_unique<DeskHome>();
    QVERIFY(m_home->isValid());
    QCOMPARE(preparePrintingDesk(*m_home, *m_shop, m_printer->port()), QString());
    m_desk = std::make_unique<DeskProcess>(*m_home);
}

void DeskRestartsTest::cleanup() {
    m_desk.reset();
    if (!m_mounted.isEmpty())
        QProcess::execute(QStringLiteral("umount"), {m_mounted});
    m_mounted.clear();
    m_home.reset();
    m_printer.reset();
    m_shop.reset();
}

void DeskRestartsTest::startDesk() {
    QVERIFY2(m_desk->start(), qPrintable(m_desk->errorString()));
}

void DeskRestartsTest::stopDesk(int signalNumber) {
    if (signalNumber == SIGKILL)
        QVERIFY(m_desk->kill());
    else
        QVERIFY2(m_desk->stop(signalNumber), m_desk->log().constData());
}

QList<QByteArray> DeskRestartsTest::errorLines(const QByteArray& fragment) {
    QList<QByteArray> lines;
    for (const QByteArray& line : deskErrors().split('\n')) {
        if (line.contains(fragment))
            lines.append(line);
    }
    return lines;
}

QStringList DeskRestartsTest::tickets() const {
    QStringList complete = m_printer->jobFiles();
    complete.removeIf([](const QString& job) { return job.endsWith(QLatin1String("-incomplete.png")); });
    return complete;
}

void DeskRestartsTest::restartedDeskPrintsEachOrderOnceAndDeliversEveryMark_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("stopped (SIGTERM)") << int(SIGTERM);
    QTest::newRow("killed (SIGKILL)") << int(SIGKILL);
}

void DeskRestartsTest::restartedDeskPrintsEachOrderOnceAndDeliversEveryMark() {
    QFETCH(int, signalNumber);
    QVERIFY(m_shop->setFault({{"action", "mark_printed"}, {"mode", "refuse"}}));
    m_shop->addOrders({todayOrder(2, QStringLiteral("09:00:00")), todayOrder(5, QStringLiteral("10:00:00"))});
    startDesk();
    QVERIFY2(m_printer->waitForJobs(2, std::chrono::milliseconds(kWaitMs)), deskErrors().constData());
    QTRY_COMPARE_WITH_TIMEOUT(requestedIds(*m_shop, kMarkPrinted), (QStringList{"2", "5"}), kWaitMs);
    stopDesk(signalNumber);
    QVERIFY(!m_shop->order(2).printed());

    // While the desk is down the shop takes marks again, asks for 5's ticket again, and 7 arrives.
    QVERIFY(m_shop->setFault({{"action", "mark_printed"}, {"mode", "none"}}));
    m_shop->addOrders({QJsonObject{{"id", 5}, {"printed", 0}, {"print_requested_at", "2026-03-07 10:30:00"}},
                       todayOrder(7, QStringLiteral("11:00:00"))});
    const BrevaloOrder renewed = m_shop->order(5);
    const BrevaloOrder seventh = m_shop->order(7);
    const QString shopName = m_shop->setShop({}).value(QLatin1String("shop_name")).toString();
    startDesk();

    // Printing goes in increasing id order: a second ticket of 2 would come before that of 7.
    QVERIFY2(m_printer->waitForJobs(4, std::chrono::milliseconds(kWaitMs)), deskErrors().constData());
    QTRY_VERIFY_WITH_TIMEOUT(m_shop->order(2).printed() && m_shop->order(5).printed() && m_shop->order(7).printed(),
                             kWaitMs);
    const QStringList jobs = m_printer->jobFiles();
    QCOMPARE(jobs.size(), 4);
    QCOMPARE(differenceFromTicket(jobs.at(2), renewed, shopName), QString());
    QCOMPARE(differenceFromTicket(jobs.at(3), seventh, shopName), QString());
    // 2's mark from before the stop; 5's for its new request only, once that ticket was out.
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted).mid(2), (QStringList{"2", "5", "7"}));
    stopDesk(SIGTERM);
    QCOMPARE(m_printer->jobFiles().size(), 4);
}

void DeskRestartsTest::ticketAtThePrinterWhenTheDeskIsKilledIsPrintedAgain() {
    // The printer takes the ticket slowly enough for the desk to be killed in the middle of it.
    QVERIFY(m_printer->setDrainRate(256));
    QVERIFY(m_printer->setFault(QStringLiteral("slow-drain")));
    m_shop->addOrders({todayOrder(3)});
    const BrevaloOrder third = m_shop->order(3);
    const QString shopName = m_shop->setShop({}).value(QLatin1String("shop_name")).toString();
    startDesk();
    QTRY_COMPARE_WITH_TIMEOUT(unsentPrints(ledgerFile()), 1, kWaitMs);
    stopDesk(SIGKILL);
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), QStringList());

    // Whether paper came out cannot be known: the ticket is printed again, whole, and marked.
    QVERIFY(m_printer->setFault(QStringLiteral("none")));
    startDesk();
    QTRY_COMPARE_WITH_TIMEOUT(tickets().size(), 1, kWaitMs);
    QCOMPARE(differenceFromTicket(tickets().constFirst(), third, shopName), QString());
    QTRY_VERIFY_WITH_TIMEOUT(m_shop->order(3).printed(), kWaitMs);
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), QStringList{"3"});
    QTRY_VERIFY_WITH_TIMEOUT(!errorLines("was under way when the desk stopped").isEmpty(), kWaitMs);
    QCOMPARE(unsentPrints(ledgerFile()), 0);
    stopDesk(SIGTERM);
}

void DeskRestartsTest::unusableLedgerLeavesPrintingAsItWas_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QByteArray>("expectedLine");
    QTest::newRow("read-only folder") << QStringLiteral("read-only") << QByteArray(" cannot be used: ");
    QTest::newRow("file of garbage") << QStringLiteral("garbage") << QByteArray(" was damaged: ");
    QTest::newRow("folder in the file's place") << QStringLiteral("folder") << QByteArray(" cannot be used: ");
    QTest::newRow("disk full while running") << QStringLiteral("full") << QByteArray(" cannot be used: ");
}

void DeskRestartsTest::unusableLedgerLeavesPrintingAsItWas() {
    QFETCH(QString, failure);
    QFETCH(QByteArray, expectedLine);
    const QByteArray garbage(20000, 'G');
    if (failure == u"read-only" || failure == u"full") {
        if (!mountTmpfs(dataFolder(), failure == u"read-only"))
            QSKIP("this computer does not let the test mount a small file system");
        m_mounted = dataFolder();
    } else if (failure == u"garbage") {
        QVERIFY(QDir().mkpath(dataFolder()));
        QFile file(ledgerFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    } else {
        QVERIFY(QDir().mkpath(ledgerFile()));
    }

    m_shop->addOrders({todayOrder(2)});
    startDesk();
    QVERIFY2(m_printer->waitForJobs(1, std::chrono::milliseconds(kWaitMs)), deskErrors().constData());
    QTRY_VERIFY_WITH_TIMEOUT(m_shop->order(2).printed(), kWaitMs);
    if (failure == u"full") {
        QVERIFY(errorLines("Print ledger").isEmpty());
        fillDisk(dataFolder());
    }
    m_shop->addOrders({todayOrder(3)});
    QVERIFY2(m_printer->waitForJobs(2, std::chrono::milliseconds(kWaitMs)), deskErrors().constData());
    QTRY_VERIFY_WITH_TIMEOUT(m_shop->order(3).printed(), kWaitMs);
    // A later order still prints, with nothing more said about the file.
    m_shop->addOrders({todayOrder(4)});
    QVERIFY2(m_printer->waitForJobs(3, std::chrono::milliseconds(kWaitMs)), deskErrors().constData());
    QTRY_VERIFY_WITH_TIMEOUT(m_shop->order(4).printed(), kWaitMs);

    const QList<QByteArray> lines = errorLines("Print ledger");
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.constFirst().contains(ledgerFile().toUtf8() + expectedLine), lines.constFirst().constData());
    if (failure == u"garbage") {
        const QString aside = QString::fromUtf8(lines.constFirst().split(' ').constLast());
        QFile kept(aside);
        QVERIFY2(kept.open(QIODevice::ReadOnly), qPrintable(aside));
        QCOMPARE(kept.readAll(), garbage);
    }
    stopDesk(SIGTERM);
    QCOMPARE(m_printer->jobFiles().size(), 3);
}

QTEST_MAIN(DeskRestartsTest)
#include "tst_desk_restarts.moc"
