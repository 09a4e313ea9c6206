/*
 * Shared setup for desk tests: preferences go into a temporary folder, each test gets its own demo
 * shop, and the OrdersController is built with test dependencies (a manual clock, counted sounds
 * and alarms, no stored security key). init() and cleanup() bracket each test, and startDesk()
 * must follow init() because it uses the clock, counters and ledger folder that init() creates.
 * PrintGate can hold printing pauses until released, and DeskWatch records what the controller
 * signals. Free helpers read back what the shop received and compare printed jobs with rendered
 * tickets.
 */
#include "support/desk_fixture.h"

#include "l10n/language.h"
#include "models/printer_config_store.h"
#include "services/desk_settings.h"
#include "services/order_ticket_builder.h"
#include "services/security_key_store.h"
#include "services/ticket_renderer.h"
#include "support/demo_shop_process.h"
#include "support/preferences_folder.h"
#include "support/task_outcome.h"
#include "support_printer/ticket_comparison.h"

#include <algorithm>
#include <QCoroSignal>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace brevalo {
namespace {

QCoro::Task<> played() {
    co_return;
}

QCoro::Task<SecurityKeyStore::Reading> noStoredKey() {
    co_return SecurityKeyStore::Reading{.outcome = SecurityKeyStore::Reading::Outcome::notStored, .key = {}, .problem = {}};
}

} // namespace

void useTemporaryPreferences(const QTemporaryDir& folder) {
    usePreferencesFolder(folder.path());
}

void writePreferences(const QVariantMap& values, const std::optional<PrinterConfig>& printer) {
    QSettings preferences;
    // Clearing first makes each call replace all preferences, so no value carries over from an
    // earlier test.
    preferences.clear();
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        preferences.setValue(value.key(), value.value());
    if (printer)
        PrinterConfigStore::save(preferences, *printer);
    preferences.sync();
}

QVariantMap shopPreferences(const DemoShopProcess& shop, const QVariantMap& more) {
    // Points the desk at this shop and gives it the shop's key under the older preference name;
    // entries in more replace these when they share a key.
    QVariantMap values{{DeskSettings::kShopUrlKey, shop.shopUrl()}, {SecurityKeyStore::olderPreference(), shop.key()}};
    values.insert(more);
    return values;
}

PrinterConfig networkPrinter(quint16 port) {
    return PrinterConfig(PrinterConnection::network, QStringLiteral("Comptoir"), QStringLiteral("127.0.0.1"),
                         port);
}

QJsonObject todayOrder(qint64 id, const QString& time, const QJsonObject& more) {
    QJsonObject order{{"id", id}, {"order_date", QStringLiteral("2026-03-07 ") + time}, {"printed", 0}};
    for (auto field = more.begin(); field != more.end(); ++field)
        order.insert(field.key(), field.value());
    return order;
}

QStringList requestedIds(DemoShopProcess& shop, const QString& action) {
    // Collects the id parameter of each recorded request with this action, in recorded order and
    // with duplicates kept; a request without an id adds an empty string.
    QStringList ids;
    for (const QJsonValue& request : shop.requests()) {
        const QJsonObject parameters = request.toObject().value(QLatin1String("params")).toObject();
        if (parameters.value(QLatin1String("action")).toString() == action)
            ids.append(parameters.value(QLatin1String("id")).toString());
    }
    return ids;
}

qsizetype requestCount(DemoShopProcess& shop, const QString& action) {
    qsizetype count = 0;
    for (const QJsonValue& request : shop.requests()) {
        const QJsonObject parameters = request.toObject().value(QLatin1String("params")).toObject();
        if (parameters.value(QLatin1String("action")).toString() == action)
            ++count;
    }
    return count;
}

QString differenceFromTicket(const QString& jobPath, const BrevaloOrder& order, const QString& shopName,
                             const std::optional<QDateTime>& receivedLate) {
    // Renders the ticket expected for this order and compares it with the job file through the
    // other overload; only a nonempty difference gets the order id appended, so an empty result
    // still means a match.
    const RenderedTicket ticket =
        TicketRenderer::forPaper(80).render(OrderTicketBuilder::build(order, shopName, receivedLate));
    const QString difference = differenceFromTicket(jobPath, ticket);
    return difference.isEmpty() ? difference
                                : QStringLiteral("%1 (ticket of order %2)").arg(difference).arg(order.id());
}

std::optional<BrevaloOrder> shownOrder(const OrdersController& controller, qint64 id) {
    for (const SharedOrder& order : controller.orders()) {
        if (order->id() == id)
            return *order;
    }
    return std::nullopt;
}

void PrintGate::release() {
    // Clearing m_holding before emitting lets pauses that begin after release run straight
    // through, while those already waiting resume on the signal.
    m_holding = false;
    emit released();
}

PrinterService PrintGate::service() {
    // The gate is captured through QPointer, so a service that outlives the gate sleeps normally
    // instead of reaching a deleted object.
    return PrinterService(&PrinterService::defaultTransport, DriverPrinter::platformDefault(),
                          [gate = QPointer<PrintGate>(this)](std::chrono::milliseconds duration) {
                              return pauseAt(gate, duration);
                          });
}

QCoro::Task<> PrintGate::pauseAt(QPointer<PrintGate> gate, std::chrono::milliseconds duration) {
    // While the gate holds, each pause is counted in m_held and waits for released before its
    // normal sleep, so a test can freeze printing mid-job and count the waiting pauses.
    if (gate && gate->m_holding) {
        ++gate->m_held;
        co_await qCoro(gate.data(), &PrintGate::released);
    }
    co_await PrinterService::sleep(duration);
}

DeskWatch::DeskWatch(OrdersController& controller) {
    // On each change, records the ids that began printing since the previous change, sorted so
    // several starting together land in a fixed order; an id that stops and starts again is
    // recorded again.
    connect(&controller, &OrdersController::changed, this, [this, &controller] {
        ++changes;
        const QSet<qint64> printing = controller.printingIds();
        QList<qint64> started(printing.cbegin(), printing.cend());
        std::sort(started.begin(), started.end());
        for (const qint64 id : std::as_const(started)) {
            if (!m_printing.contains(id))
                printStarts.append(id);
        }
        m_printing = printing;
    });
    connect(&controller, &OrdersController::secondsToRefreshChanged, this, [this] { ++countdownChanges; });
    connect(&controller, &OrdersController::lateTicketsPrinted, this,
            [this](int count, const QDateTime& since) {
                catchUps.append({count, since});
            });
}

OrdersControllerDependencies testDependencies(std::shared_ptr<ManualClock> clock, std::shared_ptr<int> sounds,
                                              PrinterService printerService, std::shared_ptr<int> alarms) {
    OrdersControllerDependencies dependencies;
    dependencies.clock = std::move(clock);
    dependencies.printerService = std::move(printerService);
    dependencies.playNewOrder = [sounds] {
        ++*sounds;
        return played();
    };
    dependencies.playAlarm = [alarms] {
        ++*alarms;
        return played();
    };
    dependencies.readSecurityKey = &noStoredKey;
    dependencies.shopTimeout = std::chrono::seconds(10);
    dependencies.ledgerFile.reset();
    // Each desk prints as if it were alone, whatever mDNS service the test's network offers.
    dependencies.deskPresence = {};
    return dependencies;
}

void DeskTest::initTestCase() {
    // Static, so the folder outlives every test in the case and is removed only at program exit.
    static QTemporaryDir folder;
    QVERIFY(folder.isValid());
    useTemporaryPreferences(folder);
    Language::apply(QStringLiteral("en"));
}

void DeskTest::init() {
    m_shop = std::make_unique<DemoShopProcess>(shopArguments(), m_shopKey);
    QVERIFY(m_shop->start());
    m_clock = std::make_shared<ManualClock>(testStart());
    m_sounds = std::make_shared<int>(0);
    m_alarms = std::make_shared<int>(0);
    m_gate = std::make_unique<PrintGate>();
    m_ledgerFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_ledgerFolder->isValid());
    writePreferences({});
}

void DeskTest::cleanup() {
    // Releasing first lets any print held at the gate finish; then the watch goes before the
    // controller it listens to, and the desk before the gate and the shop it uses.
    if (m_gate)
        m_gate->release();
    m_watch.reset();
    m_desk.reset();
    m_gate.reset();
    m_shop.reset();
    m_ledgerFolder.reset();
}

QString DeskTest::ledgerFile() const {
    return m_ledgerFolder->filePath(QStringLiteral("print-ledger.sqlite"));
}

void DeskTest::startDesk(PrinterService service) {
    OrdersControllerDependencies dependencies = testDependencies(m_clock, m_sounds, std::move(service), m_alarms);
    dependencies.ledgerFile = ledgerFile();
    m_desk = std::make_unique<OrdersController>(std::move(dependencies));
    m_watch = std::make_unique<DeskWatch>(*m_desk);
    // follow() reports when init ends and with what error, so a start that never completes fails
    // after kWaitMs and a failed start fails with its message.
    const auto started = follow(m_desk->init());
    QTRY_VERIFY_WITH_TIMEOUT(started->done, kWaitMs);
    QVERIFY2(!started->error, qPrintable(started->error.value_or(QString())));
}

void DeskTest::refreshNow() {
    QTRY_VERIFY_WITH_TIMEOUT(!m_desk->loading(), kWaitMs);
    const auto refreshed = follow(m_desk->refresh());
    QTRY_VERIFY_WITH_TIMEOUT(refreshed->done, kWaitMs);
    QVERIFY(!refreshed->error);
}

void DeskTest::settle() {
    QTRY_VERIFY_WITH_TIMEOUT(!m_desk->loading() && !m_desk->autoPrinting(), kWaitMs);
}

} // namespace brevalo
