// The order desk over a long run against an unreliable shop and printer: the controller, wired to the
// demo shop and the virtual printer in chaos mode, goes through cycle after cycle on a clock driven
// fast, while orders arrive and print requests are renewed, and now and then the desk is closed and
// a new one started on the same print ledger file, as after a restart of the computer. Tickets are
// counted from the printer's own job images, never from the desk's bookkeeping.
//
// BREVALO_SOAK_CYCLES sets the number of chaos cycles (for a longer local run, raise
// QTEST_FUNCTION_TIMEOUT past its 5 minutes), BREVALO_SOAK_SEED the seed of the run's draws.

#include "support/desk_fixture.h"
#include "l10n/language.h"
#include "services/brevalo_api.h"
#include "services/order_ticket_builder.h"
#include "services/printing/transports/printer_transport.h"
#include "services/ticket_renderer.h"
#include "support/demo_shop_process.h"
#include "support/task_outcome.h"
#include "support_printer/virtual_printer_process.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <random>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

constexpr int kDefaultCycles = 1500;
// Chaos cycles of one shop day; each day ends with the faults switched off and a check.
constexpr int kCyclesPerDay = 150;
constexpr int kRefreshSeconds = 10;
// Twice the interval, but at least a minute.
constexpr std::chrono::milliseconds kGuardWindow = 60s;
// Clean cycles at the end of a day: past the guard window, so that every pending mark and every
// ticket held back has had its chance.
constexpr int kCleanCycles = kGuardWindow / std::chrono::seconds(kRefreshSeconds) + 3;
constexpr std::chrono::milliseconds kShopTimeout = 250ms;
// Past the shop time-out: a delayed answer is a time-out.
constexpr int kShopDelayMs = 600;
constexpr std::chrono::milliseconds kStatusTimeout = 250ms;
constexpr double kShopChaos = 0.15;
constexpr double kPrinterChaos = 0.15;
// Anything that crosses to the tools; generous for a loaded machine.
constexpr std::chrono::milliseconds kCycleLimit = 60s;
// One cycle in this many, on average, starts with the desk closed and started again.
constexpr int kRestartOdds = 60;
// Resident memory of this process (the desk, and this test's record of the current day) may grow
// this much between warm-up and end before the run counts as leaking: the desk forgets the days
// gone, and this test its record of them. The shop and the printer keep every order and job.
constexpr qint64 kDeskGrowthLimitKiB = 2 * 1024;
constexpr qint64 kToolGrowthLimitKiB = 64 * 1024;

const QString kShopName = QStringLiteral("Boulangerie du Marché");

int environmentNumber(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// A network printer whose status query gives up after kStatusTimeout rather than 2 s, so that a
// printer left silent by chaos costs the run little real time.
class QuickStatusTransport final : public PrinterTransport {
public:
    explicit QuickStatusTransport(std::unique_ptr<PrinterTransport> inner)
        : m_inner(std::move(inner)) {}

    QCoro::Task<> open() override { return m_inner->open(); }
    QCoro::Task<> write(QByteArray bytes) override { return m_inner->write(std::move(bytes)); }
    QCoro::Task<std::optional<QByteArray>> query(QByteArray bytes, qsizetype expectedLength,
                                                 std::chrono::milliseconds timeout) override {
        return m_inner->query(std::move(bytes), expectedLength, timeout);
    }
    QCoro::Task<> close() override { return m_inner->close(); }
    bool readsStatus() const override { return m_inner->readsStatus(); }
    std::chrono::milliseconds deliveryTimeout(qsizetype) const override { return kStatusTimeout; }

private:
    std::unique_ptr<PrinterTransport> m_inner;
};

QCoro::Task<> noPause(std::chrono::milliseconds) {
    co_return;
}

PrinterService quickPrinterService() {
    return PrinterService(
        [](const PrinterConfig& config) -> std::unique_ptr<PrinterTransport> {
            return std::make_unique<QuickStatusTransport>(PrinterService::defaultTransport(config));
        },
        DriverPrinter::platformDefault(), &noPause);
}

// The dots of a ticket, as a short fingerprint: a printed job and a rendered ticket with the same
// fingerprint carry the same dots.
QByteArray fingerprint(int width, int height, const std::function<bool(int, int)>& black) {
    QByteArray bits;
    bits.reserve(qsizetype(width) * height / 8 + 16);
    bits.append(QByteArray::number(width)).append('x').append(QByteArray::number(height)).append(':');
    for (int y = 0; y < height; ++y) {
        unsigned byte = 0;
        for (int x = 0; x < width; ++x) {
            byte = (byte << 1U) | (black(x, y) ? 1U : 0U);
            if (x % 8 == 7) {
                bits.append(char(byte));
                byte = 0;
            }
        }
        bits.append(char(byte));
    }
    return QCryptographicHash::hash(bits, QCryptographicHash::Sha1);
}

QByteArray fingerprintOf(const RenderedTicket& ticket) {
    return fingerprint(ticket.width, ticket.height, [&ticket](int x, int y) {
        const std::size_t at = (std::size_t(y) * std::size_t(ticket.width) + std::size_t(x)) * 4;
        // The encoders print a dot where the luminance is below 160.
        const unsigned luminance =
            (ticket.rgba[at] * 299u + ticket.rgba[at + 1] * 587u + ticket.rgba[at + 2] * 114u) / 1000u;
        return luminance < 160u;
    });
}

std::optional<QByteArray> fingerprintOfJob(const QString& path) {
    QImage image;
    if (!image.load(path))
        return std::nullopt;
    image = image.convertToFormat(QImage::Format_Grayscale8);
    return fingerprint(image.width(), image.height(),
                       [&image](int x, int y) { return image.constScanLine(y)[x] < 128; });
}

// Resident memory of a process in KiB, from /proc; 0 when it cannot be read.
qint64 residentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return 0;
}

struct Memory {
    qint64 desk = 0;
    qint64 shop = 0;
    qint64 printer = 0;
};

// Runs the event loop until `done` holds or the limit passes; true when it holds.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const QDeadlineTimer deadline(limit);
    // Wakes the loop now and then so that the deadline is seen even when nothing else happens.
    QTimer wake;
    wake.start(100ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace

class DeskSoakTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void deskRidesOutChaosWithoutDuplicateOrLostTickets();

private:
    struct Order {
        qint64 id = 0;
        QString day;
        QString key;
        bool excluded = false;
        // The print key the desk has seen in a list from the shop, once it has.
        QString seenKey;
    };

    // One refresh at the next due time, then the printing it started; false when it did not end.
    bool runCycle();
    // Closes the desk, if one runs, and starts a new one on the same ledger file.
    void startDesk();
    // Forgets this test's record of the days before the current one.
    void forgetPastDays();
    // The ledger file and its journal, in KiB.
    qint64 ledgerKiB() const;
    void addOrders(int count);
    void renewPrintRequest();
    // Notes the print keys the desk saw for the first time in its last refresh: a ticket printed
    // long after says since when, and is known by that too.
    void noteSightings();
    void countNewTickets();
    // Faults off, clean cycles, then every order of the day checked against the shop and the printer.
    void endDay();
    void setChaos(bool on);
    Memory memory() const;

    QTemporaryDir m_preferences;
    QTemporaryDir m_ledgerFolder;
    std::unique_ptr<DemoShopProcess> m_shop;
    std::unique_ptr<VirtualPrinterProcess> m_printer;
    std::shared_ptr<ManualClock> m_clock;
    std::unique_ptr<OrdersController> m_desk;
    std::mt19937 m_random;
    quint32 m_seed = 0;
    int m_day = 0;
    int m_cycles = 0;
    int m_refreshes = 0;
    bool m_wasLoading = false;

    QHash<qint64, Order> m_orders;
    QHash<QByteArray, qint64> m_ticketOwners;
    QHash<QString, QList<std::chrono::milliseconds>> m_ticketsOfKey;
    int m_jobsSeen = 0;
    int m_orderCount = 0;
    int m_tickets = 0;
    int m_incompleteJobs = 0;
    int m_unknownTickets = 0;
    int m_duplicates = 0;
    int m_reprintsAfterGuard = 0;
    int m_excludedPrinted = 0;
    int m_renewals = 0;
    int m_restarts = 0;
    int m_lost = 0;
    QStringList m_problems;
};

void DeskSoakTest::initTestCase() {
    QVERIFY(m_preferences.isValid());
    QVERIFY(m_ledgerFolder.isValid());
    useTemporaryPreferences(m_preferences);
    Language::apply(QStringLiteral("en"));
}

Memory DeskSoakTest::memory() const {
    // Freed memory the allocator still holds would hide whether anything is retained.
    malloc_trim(0);
    return {residentKiB(QCoreApplication::applicationPid()), residentKiB(m_shop->processId()),
            residentKiB(m_printer->processId())};
}

void DeskSoakTest::setChaos(bool on) {
    const quint32 seed = m_seed + quint32(m_day);
    const QJsonObject shopChaos{
        {"share", on ? kShopChaos : 0.0}, {"seed", qint64(seed)}, {"delay_ms", kShopDelayMs}};
    QVERIFY(m_shop->control("POST", QStringLiteral("/_demo/chaos"), shopChaos).isObject());
    QCOMPARE(m_printer->command(on ? QStringLiteral("chaos %1 %2").arg(kPrinterChaos).arg(seed)
                                   : QStringLiteral("chaos off")),
             QStringLiteral("ok"));
}

void DeskSoakTest::startDesk() {
    if (m_desk) {
        m_desk.reset();
        ++m_restarts;
    }
    OrdersControllerDependencies dependencies =
        testDependencies(m_clock, std::make_shared<int>(0), quickPrinterService());
    dependencies.shopTimeout = kShopTimeout;
    dependencies.ledgerFile = m_ledgerFolder.filePath(QStringLiteral("print-ledger.sqlite"));
    m_desk = std::make_unique<OrdersController>(std::move(dependencies));
    m_wasLoading = false;
    connect(m_desk.get(), &OrdersController::changed, this, [this] {
        if (m_desk->loading() && !m_wasLoading)
            ++m_refreshes;
        m_wasLoading = m_desk->loading();
    });
    const auto started = follow(m_desk->init());
    QVERIFY(waitUntil([&started] { return started->done; }, kCycleLimit));
    QVERIFY(!started->error);
    QVERIFY(waitUntil([this] { return !m_desk->autoPrinting(); }, kCycleLimit));
    QCOMPARE(m_desk->ledgerProblem(), std::nullopt);
    noteSightings();
}

void DeskSoakTest::noteSightings() {
    // The manual clock stood still through the refresh, so that now is when the desk saw them.
    const QDateTime now = m_clock->now();
    for (const SharedOrder& shown : m_desk->orders()) {
        const auto order = m_orders.find(shown->id());
        if (order == m_orders.end() || order->seenKey == order->key ||
            QStringLiteral("%1|%2|%3").arg(shown->id()).arg(shown->orderDate(), shown->printRequestedAt()) !=
                order->key)
            continue;
        order->seenKey = order->key;
        const RenderedTicket late =
            TicketRenderer::forPaper(80).render(OrderTicketBuilder::build(*shown, kShopName, now));
        m_ticketOwners.insert(fingerprintOf(late), order->id);
    }
}

void DeskSoakTest::forgetPastDays() {
    const QString day = m_desk->today();
    for (auto order = m_orders.begin(); order != m_orders.end();) {
        if (order->day == day) {
            ++order;
            continue;
        }
        m_ticketsOfKey.remove(order->key);
        order = m_orders.erase(order);
    }
    m_ticketOwners.removeIf([this](const QHash<QByteArray, qint64>::iterator owner) {
        return !m_orders.contains(owner.value());
    });
    m_orders.squeeze();
    m_ticketsOfKey.squeeze();
    m_ticketOwners.squeeze();
    m_printer->forget(m_jobsSeen);
    m_jobsSeen = 0;
}

qint64 DeskSoakTest::ledgerKiB() const {
    const QString file = m_ledgerFolder.filePath(QStringLiteral("print-ledger.sqlite"));
    return (QFileInfo(file).size() + QFileInfo(file + QStringLiteral("-wal")).size()) / 1024;
}

bool DeskSoakTest::runCycle() {
    ++m_cycles;
    m_clock->advance(std::chrono::seconds(kRefreshSeconds));
    return waitUntil([this] { return !m_desk->loading() && !m_desk->autoPrinting(); }, kCycleLimit);
}

void DeskSoakTest::addOrders(int count) {
    const QString day = m_desk->today();
    QJsonArray partial;
    for (int i = 0; i < count; ++i) {
        QJsonObject order{{"order_date", day + u' ' + m_clock->now().toString(QStringLiteral("HH:mm:ss"))},
                          {"printed", 0}};
        // Now and then an order in a state the shop excludes from printing.
        if (std::uniform_int_distribution<int>(0, 19)(m_random) == 0)
            order.insert("state_id", 6);
        partial.append(order);
    }
    const QJsonArray stored = m_shop->addOrders(partial);
    QCOMPARE(stored.size(), partial.size());
    m_orderCount += int(stored.size());
    for (const QJsonValue& value : stored) {
        const BrevaloOrder order = BrevaloOrder::fromJson(value);
        const RenderedTicket ticket =
            TicketRenderer::forPaper(80).render(OrderTicketBuilder::build(order, kShopName));
        m_ticketOwners.insert(fingerprintOf(ticket), order.id());
        m_orders.insert(
            order.id(),
            Order{order.id(), day,
                  QStringLiteral("%1|%2|%3").arg(order.id()).arg(order.orderDate(), order.printRequestedAt()),
                  order.stateId() == 6, QString()});
    }
}

void DeskSoakTest::renewPrintRequest() {
    const QString day = m_desk->today();
    QList<qint64> candidates;
    for (const Order& order : std::as_const(m_orders)) {
        if (order.day == day && !order.excluded)
            candidates.append(order.id);
    }
    if (candidates.isEmpty())
        return;
    const qint64 id =
        candidates.at(std::uniform_int_distribution<qsizetype>(0, candidates.size() - 1)(m_random));
    ++m_renewals;
    // Unique within the run, as the module's own request times would be.
    const QString requestedAt = day + u' ' + m_clock->now().toString(QStringLiteral("HH:mm:ss")) +
                                QStringLiteral(".%1").arg(m_renewals);
    const QJsonArray stored = m_shop->addOrders(
        QJsonArray{QJsonObject{{"id", id}, {"printed", 0}, {"print_requested_at", requestedAt}}});
    QCOMPARE(stored.size(), 1);
    const BrevaloOrder order = BrevaloOrder::fromJson(stored.first());
    m_orders[id].key =
        QStringLiteral("%1|%2|%3").arg(order.id()).arg(order.orderDate(), order.printRequestedAt());
}

void DeskSoakTest::countNewTickets() {
    noteSightings();
    const int written = m_printer->command(QStringLiteral("jobs")).toInt();
    QVERIFY2(m_printer->waitForJobs(written), "the printer's job lines did not arrive");
    const QStringList jobs = m_printer->jobFiles();
    const std::chrono::milliseconds now = m_clock->steady();
    for (; m_jobsSeen < jobs.size(); ++m_jobsSeen) {
        const QString path = jobs.at(m_jobsSeen);
        if (path.endsWith(QLatin1String("-incomplete.png"))) {
            // Cut off by the printer: not a ticket, and the desk knows it failed.
            ++m_incompleteJobs;
            QFile::remove(path);
            continue;
        }
        const std::optional<QByteArray> print = fingerprintOfJob(path);
        QFile::remove(path);
        const qint64 id = print ? m_ticketOwners.value(*print) : 0;
        if (id == 0) {
            ++m_unknownTickets;
            m_problems << QStringLiteral("cycle %1: ticket %2 matches no order").arg(m_cycles).arg(path);
            continue;
        }
        ++m_tickets;
        const Order& order = m_orders[id];
        if (order.excluded) {
            ++m_excludedPrinted;
            m_problems
                << QStringLiteral("cycle %1: order %2 printed in an excluded state").arg(m_cycles).arg(id);
        }
        QList<std::chrono::milliseconds>& times = m_ticketsOfKey[order.key];
        if (!times.isEmpty()) {
            if (now - times.last() < kGuardWindow) {
                ++m_duplicates;
                m_problems << QStringLiteral("cycle %1: print key %2 printed again after %3 ms")
                                  .arg(m_cycles)
                                  .arg(order.key)
                                  .arg((now - times.last()).count());
            } else {
                ++m_reprintsAfterGuard;
            }
        }
        times.append(now);
    }
}

void DeskSoakTest::endDay() {
    setChaos(false);
    for (int cycle = 0; cycle < kCleanCycles; ++cycle) {
        QVERIFY2(runCycle(), "a clean cycle did not end");
        countNewTickets();
    }
    QCOMPARE(m_desk->shopError(), std::nullopt);
    QCOMPARE(m_desk->printError(), std::nullopt);

    const QString day = m_desk->today();
    // The day's orders as the module lists them: the shop keeps every order of the run, and reading
    // all of them each day would make this process's memory grow with the run.
    BrevaloApi module(m_shop->shopUrl(), m_shop->key(), kCycleLimit);
    const auto listed = follow(module.fetchOrders(day));
    QVERIFY(waitUntil([&listed] { return listed->done; }, kCycleLimit));
    QVERIFY2(listed->value, qPrintable(listed->error.value_or(QString())));
    QHash<qint64, bool> markedAtShop;
    for (const BrevaloOrder& order : std::as_const(*listed->value))
        markedAtShop.insert(order.id(), order.printed());
    for (const Order& order : std::as_const(m_orders)) {
        if (order.day != day || order.excluded)
            continue;
        const bool printed = !m_ticketsOfKey.value(order.key).isEmpty();
        const bool marked = markedAtShop.value(order.id);
        if (!printed || !marked) {
            ++m_lost;
            m_problems << QStringLiteral("day %1: order %2 (%3) %4")
                              .arg(day)
                              .arg(order.id)
                              .arg(order.key, !printed ? QStringLiteral("never printed")
                                                       : QStringLiteral("printed but not marked"));
        }
    }
}

void DeskSoakTest::deskRidesOutChaosWithoutDuplicateOrLostTickets() {
    const int chaosCycles = environmentNumber("BREVALO_SOAK_CYCLES", kDefaultCycles);
    m_seed = quint32(environmentNumber("BREVALO_SOAK_SEED", 20260307));
    m_random.seed(m_seed);

    m_shop = std::make_unique<DemoShopProcess>(shopArguments());
    QVERIFY(m_shop->start());
    m_printer = std::make_unique<VirtualPrinterProcess>();
    QVERIFY2(m_printer->start(), qPrintable(m_printer->errorString()));
    writePreferences(shopPreferences(*m_shop, {{"refresh_interval_seconds", kRefreshSeconds},
                                               {"new_order_sound_enabled", false}}),
                     networkPrinter(m_printer->port()));

    m_clock = std::make_shared<ManualClock>(testStart());
    startDesk();
    if (QTest::currentTestFailed())
        return;
    const int cyclesAtStart = m_cycles;

    std::optional<Memory> warmedUp;
    qint64 ledgerAtWarmUp = 0;
    qint64 largestLedger = 0;
    setChaos(true);
    for (int cycle = 0; cycle < chaosCycles; ++cycle) {
        const int arrivals = std::discrete_distribution<int>({45, 45, 10})(m_random);
        if (arrivals > 0)
            addOrders(arrivals);
        if (std::uniform_int_distribution<int>(0, 24)(m_random) == 0)
            renewPrintRequest();
        if (std::uniform_int_distribution<int>(0, kRestartOdds - 1)(m_random) == 0)
            startDesk();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(runCycle(), qPrintable(QStringLiteral("cycle %1 did not end").arg(m_cycles)));
        countNewTickets();
        QVERIFY2(m_duplicates == 0, qPrintable(m_problems.join(u'\n')));

        if ((cycle + 1) % kCyclesPerDay == 0 || cycle + 1 == chaosCycles) {
            endDay();
            if (QTest::currentTestFailed())
                return;
            forgetPastDays();
            const qint64 ledger = ledgerKiB();
            largestLedger = std::max(largestLedger, ledger);
            if (!warmedUp) {
                warmedUp = memory();
                ledgerAtWarmUp = ledger;
            }
            // The next day: the shop's date moves on, and the record of its requests starts afresh.
            ++m_day;
            m_shop->setShop({{"server_date", OrdersController::formatDate(testDay().addDays(m_day))}});
            QVERIFY(m_shop->control("DELETE", QStringLiteral("/_demo/requests")).isObject());
            if (cycle + 1 < chaosCycles)
                setChaos(true);
        }
    }
    const Memory atEnd = memory();
    const QJsonObject shopChaos = m_shop->control("GET", QStringLiteral("/_demo/chaos")).toObject();
    // The report begins with the share in force, 0 by now.
    const QString printerChaos = m_printer->command(QStringLiteral("chaos")).section(u' ', 2);
    const bool toolsAlive = m_shop->running() && m_printer->running();

    QStringList shopFaults;
    const QJsonObject played = shopChaos.value("played").toObject();
    for (auto fault = played.begin(); fault != played.end(); ++fault)
        shopFaults << QStringLiteral("%1 %2").arg(fault.key()).arg(fault.value().toInt());
    std::printf("soak: %d cycles (%d refreshes), %d days, %d restarts, seed %u\n"
                "soak: %d orders, %d print requests renewed, %d tickets, %d jobs cut short\n"
                "soak: shop faults played: %s\n"
                "soak: printer faults played: %s\n"
                "soak: duplicates %d, reprints after the guard window %d, orders lost %d, "
                "excluded orders printed %d, unknown tickets %d\n"
                "soak: resident KiB after warm-up / at end: desk %lld / %lld, shop %lld / %lld, "
                "printer %lld / %lld\n"
                "soak: ledger file and journal KiB after warm-up / largest at a day's end / at end: "
                "%lld / %lld / %lld\n",
                m_cycles, m_refreshes, m_day, m_restarts, m_seed, m_orderCount, m_renewals, m_tickets,
                m_incompleteJobs, qPrintable(shopFaults.join(QStringLiteral(", "))), qPrintable(printerChaos),
                m_duplicates, m_reprintsAfterGuard, m_lost, m_excludedPrinted, m_unknownTickets,
                warmedUp->desk, atEnd.desk, warmedUp->shop, atEnd.shop, warmedUp->printer, atEnd.printer,
                ledgerAtWarmUp, largestLedger, ledgerKiB());
    std::fflush(stdout);

    QVERIFY2(m_problems.isEmpty(), qPrintable(m_problems.mid(0, 20).join(u'\n')));
    QVERIFY(toolsAlive);
    // Every cycle refreshed: the clock moved past each countdown; each desk started refreshed once
    // more.
    QCOMPARE(m_refreshes, m_cycles - cyclesAtStart + m_restarts + 1);
    QVERIFY(m_tickets > 0);
    QVERIFY(!played.isEmpty());
#ifndef __SANITIZE_ADDRESS__
    // AddressSanitizer holds freed memory in quarantine, so resident memory grows there by design;
    // that build checks for leaks instead.
    QVERIFY2(atEnd.desk - warmedUp->desk < kDeskGrowthLimitKiB, "the desk's memory kept growing");
    QVERIFY2(atEnd.shop - warmedUp->shop < kToolGrowthLimitKiB, "the shop's memory kept growing");
    QVERIFY2(atEnd.printer - warmedUp->printer < kToolGrowthLimitKiB, "the printer's memory kept growing");
#endif

    m_desk.reset();
    QVERIFY(m_shop->stop());
}

QTEST_MAIN(DeskSoakTest)

#include "tst_desk_soak.moc"
