#pragma once

#include "models/brevalo_order.h"
#include "models/printer_config.h"
#include "services/orders_controller.h"
#include "services/printing/printer_service.h"
#include "support/demo_shop_process.h"
#include "support/manual_clock.h"

#include <chrono>
#include <memory>
#include <optional>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

namespace brevalo {

// Generous bound for anything that crosses a process boundary on a loaded machine; waits end as
// soon as their condition holds.
constexpr int kWaitMs = 20000;

// The shop's day in these tests, and the computer's time at the start of each.
inline QDate testDay() {
    return {2026, 3, 7};
}
inline QDateTime testStart() {
    return {testDay(), QTime(9, 0)};
}
// The shop's day as the demo shop is told it.
inline QStringList shopArguments() {
    return {QStringLiteral("--today"), QStringLiteral("2026-03-07")};
}

// Points the application's default preferences at a temporary folder and names the application as
// the program does. Call before anything reads QSettings.
void useTemporaryPreferences(const QTemporaryDir& folder);

// Replaces every preference by these; a printer given is saved the way the wizard saves it.
void writePreferences(const QVariantMap& values, const std::optional<PrinterConfig>& printer = std::nullopt);
// The preferences of a desk polling the shop with the key in the older preference.
QVariantMap shopPreferences(const DemoShopProcess& shop, const QVariantMap& more = {});

PrinterConfig networkPrinter(quint16 port);

// A partial order of the test day for the demo shop, at the given time, not printed.
QJsonObject todayOrder(qint64 id, const QString& time = QStringLiteral("10:00:00"),
                       const QJsonObject& more = {});

// The "id" parameters of the shop requests of one action, oldest first.
QStringList requestedIds(DemoShopProcess& shop, const QString& action);
// How many requests of one action the shop received.
qsizetype requestCount(DemoShopProcess& shop, const QString& action);

// Empty when the printed job image is exactly the ticket of `order` (as the desk lays it out for
// 80 mm paper, printed late when `receivedLate` is given), otherwise where it differs.
QString differenceFromTicket(const QString& jobPath, const BrevaloOrder& order, const QString& shopName,
                             const std::optional<QDateTime>& receivedLate = std::nullopt);

// The order the controller shows with this id, or none.
std::optional<BrevaloOrder> shownOrder(const OrdersController& controller, qint64 id);

// Holds print jobs in their status pause, after the ticket has reached the printer and before the
// job ends, until released: a test can change the world while a ticket is under way.
class PrintGate : public QObject {
    Q_OBJECT

public:
    void hold() { m_holding = true; }
    // Lets the held jobs go on, and the later ones pass.
    void release();
    int held() const { return m_held; }
    bool isReleased() const { return !m_holding; }

    // A printer service over the real transports whose pause waits at this gate.
    PrinterService service();

signals:
    void released();

private:
    static QCoro::Task<> pauseAt(QPointer<PrintGate> gate, std::chrono::milliseconds duration);

    bool m_holding = false;
    int m_held = 0;
};

// Watches a controller as the dashboard does: counts its notifications and notes each ticket it
// starts printing (an id that appears among the printing ids).
class DeskWatch : public QObject {
    Q_OBJECT

public:
    explicit DeskWatch(OrdersController& controller);

    int changes = 0;
    int countdownChanges = 0;
    QList<qint64> printStarts;
    // Each catch-up announced: how many tickets printed late, and since when.
    QList<std::pair<int, QDateTime>> catchUps;

private:
    QSet<qint64> m_printing;
};

// The dependencies of a desk under test: the manual clock, a counted sound and a counted alarm, no
// credential store (the key comes from the older preference), a shop time-out short enough for
// tests, and the print ledger in memory only unless the test gives it a file.
OrdersControllerDependencies testDependencies(std::shared_ptr<ManualClock> clock, std::shared_ptr<int> sounds,
                                              PrinterService printerService = PrinterService(),
                                              std::shared_ptr<int> alarms = std::make_shared<int>(0));

// What every desk test starts from: preferences in a temporary folder, English texts, a demo shop
// of the test day, a manual clock, a counted sound, and the desk driven as the dashboard drives it.
// Test classes derive from it; one that needs more around each test declares its own init or
// cleanup slot and calls the one here from it.
class DeskTest : public QObject {
    Q_OBJECT

protected:
    // Each test's demo shop answers to this key.
    explicit DeskTest(QString shopKey = DemoShopProcess::defaultKey())
        : m_shopKey(std::move(shopKey)) {}

protected slots:
    // Once per test class: preferences in a temporary folder, English texts.
    void initTestCase();
    // Before each test: a fresh shop, clock, sound count, print gate and ledger folder, and empty
    // preferences.
    void init();
    // After each test, in an order that lets held tickets and requests end first.
    void cleanup();

protected:
    // Creates the desk on the current preferences and starts it (init), its print ledger in this
    // test's own file. Check QTest::currentTestFailed() after it.
    void startDesk(PrinterService service = PrinterService());
    // The print ledger file of this test's desks: a desk started again reads what the last one wrote.
    QString ledgerFile() const;
    // One polling cycle at the clock's present time, after any cycle a tick started has ended.
    void refreshNow();
    // Waits until no refresh and no printing run is under way.
    void settle();

    std::unique_ptr<DemoShopProcess> m_shop;
    std::shared_ptr<ManualClock> m_clock;
    std::shared_ptr<int> m_sounds;
    std::shared_ptr<int> m_alarms;
    std::unique_ptr<PrintGate> m_gate;
    std::unique_ptr<OrdersController> m_desk;
    std::unique_ptr<DeskWatch> m_watch;
    std::unique_ptr<QTemporaryDir> m_ledgerFolder;

private:
    const QString m_shopKey;
};

} // namespace brevalo
