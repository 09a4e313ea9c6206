#pragma once

#include "models/brevalo_order.h"
#include "models/printer_config.h"
#include "services/alarm.h"
#include "services/auto_printer.h"
#include "services/brevalo_api.h"
#include "services/clock.h"
#include "services/desk_peers.h"
#include "services/desk_presence.h"
#include "services/desk_settings.h"
#include "services/print_ledger.h"
#include "services/printing/printer_service.h"
#include "services/printing/printer_status.h"
#include "services/security_key_store.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

namespace brevalo {

// An order as the desk holds it. The desk keeps the same object across refreshes as long as the
// shop sends the order unchanged, so a screen may compare pointers to skip redrawing it.
using SharedOrder = std::shared_ptr<const BrevaloOrder>;

// Plays the new-order chime through the program's AlertSoundService.
QCoro::Task<> playNewOrderChime();
// Plays the alarm through the program's AlertSoundService.
QCoro::Task<> playAlarmSound();

// What the order desk works with. The defaults are the program's own; tests put theirs in.
struct OrdersControllerDependencies {
    std::shared_ptr<Clock> clock = Clock::system();
    PrinterService printerService{};
    // Plays the new-order sound; throws when it cannot be played.
    std::function<QCoro::Task<>()> playNewOrder = &playNewOrderChime;
    // Plays the alarm once; throws when it cannot be played.
    std::function<QCoro::Task<>()> playAlarm = &playAlarmSound;
    // The security key from the credential store, or why there is none; never throws.
    DeskSettings::KeyReader readSecurityKey = [] { return SecurityKeyStore::read(); };
    // How long each request to the shop may take.
    std::chrono::milliseconds shopTimeout = BrevaloApi::kDefaultTimeout;
    // Where the record of printed tickets is kept across restarts; none keeps it in memory only.
    std::optional<QString> ledgerFile = PrintLedger::defaultFile();
    // How the desk sees the other desks of its shop on the local network; none sees no other desk.
    std::function<std::unique_ptr<DeskPresence>()> deskPresence = &systemDeskPresence;
    // The name this desk announces to the other desks.
    QString deskName = DeskPeers::hostName();
};

// The state of the order desk: polls the shop for the day's orders, keeps what this desk knows that
// the shop may not have recorded yet, follows the change of day, and carries out the staff's
// actions. Its AutoPrinter prints every new order of today once. The dashboard creates one, calls
// init, and disposes of it.
//
// Every change of state is followed by one changed(); the countdown has its own signal so that it
// does not redraw the whole dashboard every second. Operations that wait may outlive the
// controller: after each wait they touch it only when it still exists.
class OrdersController : public QObject {
    Q_OBJECT

public:
    explicit OrdersController(OrdersControllerDependencies dependencies = {}, QObject* parent = nullptr);
    ~OrdersController() override;

    // Orders of the displayed day, in display order.
    const QList<SharedOrder>& orders() const { return m_orders; }
    // The order states the shop offers, in its order.
    const QList<OrderStatus>& statuses() const { return m_statuses; }
    const std::optional<ShopInfo>& shopInfo() const { return m_shopInfo; }
    // Whether the shop URL and key are there and usable, so that the desk can ask the shop.
    bool shopConfigured() const { return m_api != nullptr; }
    // The shop's address is set but the credential store could not give the key (a keyring still
    // locked after an automatic log-in): the desk reads it again at every refresh interval.
    bool waitingForKey() const { return !m_api && m_settings.securityKeyUnreadable; }
    // The saved printer, or none when no printer is configured.
    const std::optional<PrinterConfig>& printerConfig() const { return m_settings.printer; }
    // YYYY-MM-DD of the day chosen in the calendar; none means today.
    const std::optional<QString>& selectedDate() const { return m_selectedDate; }
    bool loading() const { return m_loading; }
    // Why the last refresh failed; none after a successful one.
    const std::optional<QString>& shopError() const { return m_shopError; }
    // The last automatic-printing failure or printer warning.
    const std::optional<QString>& printError() const { return m_printer.error(); }
    const std::optional<QString>& dayChangeMessage() const { return m_dayChangeMessage; }
    bool autoPrintEnabled() const { return m_settings.autoPrintEnabled; }
    bool soundEnabled() const { return m_settings.soundEnabled; }
    bool screensaverEnabled() const { return m_settings.screensaverEnabled; }
    int screensaverMinutes() const { return static_cast<int>(m_settings.screensaverDelay.count()); }
    int refreshIntervalSeconds() const { return static_cast<int>(m_settings.refreshInterval.count()); }
    // Rises by one for each refresh that found new orders; the dashboard wakes the screen on it.
    int newOrderSignal() const { return m_newOrderSignal; }
    // Whole seconds left until the next refresh (secondsToRefreshChanged).
    int secondsToRefresh() const { return m_secondsToRefresh; }
    // Ids of the orders whose ticket is being printed now.
    QSet<qint64> printingIds() const { return m_printer.printingIds(); }
    // A close or reopen request is under way.
    bool openTodayBusy() const { return m_openTodayBusy; }
    // An automatic-printing run is under way (it may outlast the refresh that started it).
    bool autoPrinting() const { return m_printer.running(); }
    // Why the record of printed tickets is not kept as it should be, for the staff; none when it is.
    std::optional<QString> ledgerProblem() const;
    // Raised while orders of today cannot print or the shop does not answer (changed()).
    const Alarm& alarm() const { return m_alarm; }
    // Another desk of the shop prints its orders automatically, in place of this one: its name.
    const std::optional<QString>& printingDesk() const { return m_peers.printingDesk(); }

    // The shop's date when it gave one, else the computer's.
    QString today() const;
    // The selected day, else today.
    QString displayedDate() const;
    bool isToday() const { return displayedDate() == today(); }
    qsizetype printedCount() const;
    qsizetype toPrintCount() const;

    // Reads the record of printed tickets and the settings, refreshes, then starts the one-second
    // tick.
    QCoro::Task<> init();
    // Stops the tick, closes the client and silences every notification for good. Work under way
    // runs to its end without reaching the screens. Also done when the controller is destroyed.
    void dispose();
    // Re-reads every setting, rebuilds the shop client, then refreshes.
    QCoro::Task<> reloadSettings();
    // One polling cycle; returns at once when one is already running.
    QCoro::Task<> refresh();
    // Counts down to the next refresh and starts it when due.
    void tick();
    // Shows another day, or today again.
    QCoro::Task<> setDate(QDate date);
    void dismissPrintError();
    void dismissDayChange();
    // The staff's "I'm on it": the alarm's sound stops for a while, the alarm stays.
    void silenceAlarm() { m_alarm.silence(); }
    // Someone pressed or typed on the desk: new orders no longer call for them.
    void deskTouched() { m_alarm.touched(); }
    // The staff choose this desk to print the shop's orders automatically rather than the desk
    // printing them now, which stops at its next refresh.
    void printHereInstead() { m_peers.printHereInstead(); }
    // YYYY-MM-DD, the year without leading zeros.
    static QString formatDate(const QDate& date);

    // Moves the order to another state at the shop, and shows it at once. Throws
    // BrevaloApiException ("Shop not configured" when there is no client, or the shop's error).
    QCoro::Task<> changeStatus(BrevaloOrder order, OrderStatus state);
    // Sends the customer the "order ready" e-mail and shows it as sent at once, also after later
    // refreshes until the shop reports its own.
    QCoro::Task<SendReadyResult> sendReady(BrevaloOrder order);
    // Closes (false) or reopens (true) online ordering for the rest of the day.
    QCoro::Task<> setOrdersOpenToday(bool open);
    // Prints the order's ticket again, whatever its printed flag, and tells the shop; see
    // AutoPrinter::reprint.
    QCoro::Task<std::optional<PrinterStatus>> reprint(BrevaloOrder order);

signals:
    void changed();
    void secondsToRefreshChanged(int seconds);
    // Automatic printing caught up: `count` tickets printed late, the oldest of their orders received
    // at `since`. Once per run that printed any.
    void lateTicketsPrinted(int count, const QDateTime& since);
    // The alarm ended because its causes cleared.
    void backToNormal();

private:
    // A ready e-mail sent from this desk: when, and how the shop writes that time.
    struct ReadyMark {
        QString at;
        QString display;
    };

    void notify();
    void setSecondsToRefresh(int seconds);
    void scheduleNextRefresh();
    void connectShop();
    QCoro::Task<bool> readKeyAgain();
    void followKeyWait();
    void handleDayChange();
    void pruneLedger();

    void detectNewOrders(const QList<BrevaloOrder>& todays);
    void logShopError();
    void followAlarm();
    void showUnprintedToAlarm();
    void playDueSound(Alarm::Sound sound);

    BrevaloOrder withDeskState(const BrevaloOrder& order) const;
    QList<SharedOrder> merge(const QList<BrevaloOrder>& incoming) const;
    static QList<SharedOrder> sortForDisplay(QList<SharedOrder> orders);
    void replaceOrder(qint64 id, const std::function<BrevaloOrder(const BrevaloOrder&)>& change);

    // Public state
    QList<SharedOrder> m_orders;
    QList<OrderStatus> m_statuses;
    std::optional<ShopInfo> m_shopInfo;
    std::unique_ptr<BrevaloApi> m_api;
    DeskSettings m_settings;
    std::optional<QString> m_selectedDate;
    bool m_loading = false;
    std::optional<QString> m_shopError;
    // The shop's error as the log last told it, so that it tells each one once.
    std::optional<QString> m_loggedShopError;
    std::optional<QString> m_dayChangeMessage;
    int m_newOrderSignal = 0;
    int m_secondsToRefresh = static_cast<int>(DeskSettings::kDefaultRefreshInterval.count());
    bool m_openTodayBusy = false;

    // Private state
    OrdersControllerDependencies m_dependencies;
    std::unique_ptr<ClockTimer> m_timer;
    // On the clock's steady time.
    std::optional<std::chrono::milliseconds> m_nextRefreshAt;
    bool m_refreshing = false;
    bool m_disposed = false;
    // The shop's address is set and the desk has no key for it.
    bool m_keyMissing = false;
    // When the credential store was last asked, on the clock's steady time.
    std::chrono::milliseconds m_keyReadAt{0};
    std::optional<QString> m_lastDay;
    DeskPeers m_peers;
    AutoPrinter m_printer;
    // The day of the orders the last automatic-printing run was given.
    QString m_printDay;
    Alarm m_alarm;
    // By print key.
    QHash<QString, ReadyMark> m_readyMarks;
};

} // namespace brevalo
