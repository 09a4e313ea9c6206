#include "services/orders_controller.h"

#include "l10n/language.h"
#include "l10n/text_catalog.h"
#include "services/alert_sound_service.h"
#include "services/detached_task.h"
#include "services/display_date.h"
#include "services/error_message.h"
#include "services/orders_log.h"

#include <algorithm>
#include <exception>
#include <QDir>
#include <QPointer>
#include <utility>

namespace brevalo {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kTickPeriod = 1s;

OrdersControllerDependencies withClock(OrdersControllerDependencies dependencies) {
    if (!dependencies.clock)
        dependencies.clock = Clock::system();
    return dependencies;
}

} // namespace

QCoro::Task<> playNewOrderChime() {
    AlertSoundService sound;
    co_await sound.play();
}

QCoro::Task<> playAlarmSound() {
    AlertSoundService sound(AlertSoundService::Sound::alarm);
    co_await sound.play();
}

OrdersController::OrdersController(OrdersControllerDependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(withClock(std::move(dependencies)))
    , m_peers(m_dependencies.deskPresence ? m_dependencies.deskPresence() : nullptr, m_dependencies.clock,
              m_dependencies.deskName)
    , m_printer({.settings = [this]() -> const DeskSettings& { return m_settings; },
                 .shopInfo = [this]() -> const std::optional<ShopInfo>& { return m_shopInfo; },
                 .shop = [this] { return m_api.get(); },
                 .printerMoved =
                     [this](const PrinterConfig& lost, const PrinterConfig& found) {
                         if (m_settings.printer == lost)
                             m_settings.printer = found;
                     },
                 .mayPrint = [this] { return m_peers.mayPrint(); }},
                m_dependencies.clock, m_dependencies.printerService)
    , m_alarm(m_dependencies.clock) {
    connect(&m_printer, &AutoPrinter::changed, this, &OrdersController::notify);
    connect(&m_peers, &DeskPeers::changed, this, &OrdersController::notify);
    connect(&m_printer, &AutoPrinter::lateTicketsPrinted, this, [this](int count, const QDateTime& since) {
        if (!m_disposed)
            emit lateTicketsPrinted(count, since);
    });
    followAlarm();
    connect(&m_printer, &AutoPrinter::printed, this, [this](qint64 id) {
        replaceOrder(id, [](const BrevaloOrder& held) { return held.copyWith({.printed = true}); });
    });
}

OrdersController::~OrdersController() {
    dispose();
}

// ---- Derived values

QString OrdersController::today() const {
    if (m_shopInfo && !m_shopInfo->serverDate().isEmpty())
        return m_shopInfo->serverDate();
    return formatDate(m_dependencies.clock->now().date());
}

QString OrdersController::displayedDate() const {
    return m_selectedDate.value_or(today());
}

qsizetype OrdersController::printedCount() const {
    return std::count_if(m_orders.cbegin(), m_orders.cend(),
                         [](const SharedOrder& order) { return order->printed(); });
}

qsizetype OrdersController::toPrintCount() const {
    return m_orders.size() - printedCount();
}

QString OrdersController::formatDate(const QDate& date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

// ---- Life cycle

std::optional<QString> OrdersController::ledgerProblem() const {
    const std::optional<PrintLedger::Problem>& problem = m_printer.ledgerProblem();
    if (!problem)
        return std::nullopt;
    const QString file = QDir::toNativeSeparators(problem->file);
    if (problem->kind == PrintLedger::Problem::Kind::MovedAside)
        return Language::texts().registreImpressionsEndommage(file,
                                                              QDir::toNativeSeparators(problem->detail));
    return Language::texts().registreImpressionsInutilisable(file, problem->detail);
}

QCoro::Task<> OrdersController::init() {
    const QPointer<OrdersController> self(this);
    // Before the first refresh, so that what was printed before a restart is not printed again.
    if (m_dependencies.ledgerFile && !m_disposed)
        m_printer.openLedger(*m_dependencies.ledgerFile);
    co_await reloadSettings();
    if (!self || m_disposed)
        co_return;
    // The first refresh has already run: the tick only counts down to the next one.
    m_timer = m_dependencies.clock->every(kTickPeriod, [this] { tick(); });
}

void OrdersController::dispose() {
    if (m_disposed)
        return;
    m_disposed = true;
    m_printer.dispose();
    m_timer.reset();
    if (m_api)
        m_api->close();
}

void OrdersController::notify() {
    if (!m_disposed)
        emit changed();
}

void OrdersController::setSecondsToRefresh(int seconds) {
    if (m_disposed || seconds == m_secondsToRefresh)
        return;
    m_secondsToRefresh = seconds;
    emit secondsToRefreshChanged(seconds);
}

QCoro::Task<> OrdersController::reloadSettings() {
    const QPointer<OrdersController> self(this);
    // Reading waits only for the credential store, before it reads anything else: the new settings
    // then apply all at once, with no moment where some are new and the client is missing. The
    // reading gets its own copy of the key reader, since it may outlive this controller.
    const std::chrono::milliseconds askedAt = m_dependencies.clock->steady();
    DeskSettings settings = co_await DeskSettings::read(m_dependencies.readSecurityKey);
    if (!self || m_disposed)
        co_return;
    m_keyReadAt = askedAt;

    m_settings = std::move(settings);
    if (!m_settings.autoPrintEnabled)
        m_printer.clearError();
    m_alarm.setSettings({.enabled = m_settings.alarmEnabled,
                         .autoPrint = m_settings.autoPrintEnabled,
                         .sound = m_settings.soundEnabled,
                         .repeatChime = m_settings.repeatSound});

    m_shopError.reset();
    connectShop();
    m_peers.setShop(m_api ? m_api->shopAddress() : QString(), m_settings.autoPrintEnabled);
    m_statuses.clear();
    followKeyWait();

    notify();
    co_await refresh();
}

void OrdersController::connectShop() {
    if (m_api)
        m_api->close();
    m_api.reset();
    try {
        m_api = std::make_unique<BrevaloApi>(m_settings.shopUrl, m_settings.securityKey,
                                             m_dependencies.shopTimeout);
    } catch (const BrevaloApiException&) {
        // Not an error of the desk: the dashboard shows its own screen for a shop not configured.
        m_orders.clear();
        m_shopInfo.reset();
    }
}

// A keyring locked at start (an automatic log-in after a power cut) opens later, when someone types
// its password; a key stored meanwhile by another session comes the same way. Nobody opens a screen
// for that, so the desk asks the store again at each refresh while it has an address and no key,
// never sooner than an interval after it last asked.
// True when the key came and the shop's client is ready.
QCoro::Task<bool> OrdersController::readKeyAgain() {
    const std::chrono::milliseconds now = m_dependencies.clock->steady();
    if (!m_keyMissing || now - m_keyReadAt < m_settings.refreshInterval)
        co_return false;
    m_keyReadAt = now;
    const QPointer<OrdersController> self(this);
    const QString shopUrl = m_settings.shopUrl;
    SecurityKeyStore::Reading reading = co_await m_dependencies.readSecurityKey();
    // Settings saved meanwhile read the store themselves.
    if (!self || m_disposed || m_api || m_settings.shopUrl != shopUrl || !m_settings.securityKey.isEmpty())
        co_return false;
    const bool wasUnreadable = m_settings.securityKeyUnreadable;
    m_settings.takeKey(std::move(reading));
    if (m_settings.securityKey.isEmpty()) {
        if (m_settings.securityKeyUnreadable != wasUnreadable)
            notify();
        co_return false;
    }
    connectShop();
    followKeyWait();
    notify();
    co_return m_api != nullptr;
}

void OrdersController::followKeyWait() {
    const bool missing =
        !m_api && !m_settings.shopUrl.trimmed().isEmpty() && m_settings.securityKey.isEmpty();
    if (missing == m_keyMissing)
        return;
    m_keyMissing = missing;
    if (missing)
        qCWarning(lcOrders).noquote()
            << QStringLiteral("The shop's address is set but no security key could be "
                              "read (%1); reading it again at every refresh")
                   .arg(m_settings.securityKeyProblem);
    else if (m_api)
        qCInfo(lcOrders) << "Security key read from the credential store; polling the shop";
}

// ---- Polling

QCoro::Task<> OrdersController::refresh() {
    if (m_disposed || m_refreshing)
        co_return;
    const QPointer<OrdersController> self(this);
    if (!m_api) {
        m_refreshing = true;
        const bool connected = co_await readKeyAgain();
        if (!self)
            co_return;
        m_refreshing = false;
        if (!connected || m_disposed) {
            // The countdown goes on, so that the check repeats every interval.
            scheduleNextRefresh();
            co_return;
        }
    }

    m_refreshing = true;
    m_loading = true;
    notify();

    // Each request uses the client of the moment: new settings may have replaced it meanwhile.
    const auto client = [this]() -> BrevaloApi& {
        if (!m_api)
            throw BrevaloApiException(Language::texts().boutiqueNonConfiguree());
        return *m_api;
    };

    try {
        ShopInfo info = co_await client().fetchInfo();
        if (!self)
            co_return;
        m_shopInfo = std::move(info);

        if (m_statuses.isEmpty()) {
            // Without the states the desk still works; they are asked for again next time.
            std::optional<QList<OrderStatus>> statuses;
            try {
                statuses = co_await client().fetchStatuses();
            } catch (...) {
                qCInfo(lcOrders).noquote()
                    << "Order states not fetched:" << errorMessage(std::current_exception());
            }
            if (!self)
                co_return;
            if (statuses)
                m_statuses = std::move(*statuses);
        }

        handleDayChange();
        m_alarm.setToday(today());

        const QString day = today();
        const QList<BrevaloOrder> todays = co_await client().fetchOrders(day);
        if (!self)
            co_return;

        // The day shown may change while its orders are on their way (the calendar is used during
        // a refresh): the list must belong to the day the screen names.
        QString shownDay;
        QList<BrevaloOrder> shown;
        do {
            shownDay = displayedDate();
            if (shownDay == day) {
                shown = todays;
            } else {
                shown = co_await client().fetchOrders(shownDay);
                if (!self)
                    co_return;
            }
        } while (shownDay != displayedDate());

        QList<BrevaloOrder> withLocalState;
        withLocalState.reserve(shown.size());
        for (const BrevaloOrder& order : std::as_const(shown))
            withLocalState.append(withDeskState(order));
        m_orders = merge(withLocalState);
        m_shopError.reset();
        logShopError();
        m_alarm.shopReached();

        detectNewOrders(todays);
        if (m_settings.autoPrintEnabled) {
            m_printDay = day;
            m_printer.start(todays);
        }
    } catch (...) {
        if (!self)
            co_return;
        m_shopError = errorMessage(std::current_exception());
        logShopError();
        m_alarm.shopFailed(*m_shopError);
    }

    m_loading = false;
    m_refreshing = false;
    scheduleNextRefresh();
    notify();
}

// Once when the shop starts failing or says something else, once when it answers again; the
// refreshes in between say nothing new. Only the host is named: the address typed may hold the key.
void OrdersController::logShopError() {
    if (m_shopError == m_loggedShopError)
        return;
    const QString shop = m_api ? m_api->endpoint().host() : QStringLiteral("(not configured)");
    if (m_shopError)
        qCWarning(lcOrders).noquote() << QStringLiteral("Shop %1 failing: %2").arg(shop, *m_shopError);
    else
        qCInfo(lcOrders).noquote() << QStringLiteral("Shop %1 answers again").arg(shop);
    m_loggedShopError = m_shopError;
}

void OrdersController::scheduleNextRefresh() {
    m_nextRefreshAt = m_dependencies.clock->steady() + m_settings.refreshInterval;
    setSecondsToRefresh(refreshIntervalSeconds());
}

void OrdersController::tick() {
    if (m_disposed)
        return;
    // The desk's one tick moves the alarm too: a shop silent for long enough raises it between
    // refreshes, and a silence ends on time.
    m_alarm.step();
    if (!m_nextRefreshAt)
        return;
    const qint64 remaining = (*m_nextRefreshAt - m_dependencies.clock->steady()).count();
    if (remaining > 0) {
        setSecondsToRefresh(static_cast<int>((remaining + 999) / 1000));
        return;
    }
    // While a refresh runs the time stays past due, and each tick's refresh returns at once; the
    // running one schedules the next when it ends.
    startDetached(refresh(), lcOrders(), QStringLiteral("Refresh stopped"));
}

void OrdersController::handleDayChange() {
    const QString newDay = today();
    const std::optional<QString> previous = std::exchange(m_lastDay, newDay);
    // The first day the desk learns is its start-up.
    if (!previous || *previous != newDay)
        pruneLedger();
    if (!previous || *previous == newDay)
        return;
    if (!m_selectedDate) {
        m_orders.clear();
        m_dayChangeMessage = Language::texts().changementJour(displayDate(newDay));
    } else {
        m_dayChangeMessage = Language::texts().changementJourAutreDate(displayDate(*m_selectedDate));
    }
}

void OrdersController::pruneLedger() {
    QStringList keptDays{today()};
    if (m_selectedDate)
        keptDays.append(*m_selectedDate);
    m_printer.prune(keptDays);
}

QCoro::Task<> OrdersController::setDate(QDate date) {
    const QString day = formatDate(date);
    if (day == today())
        m_selectedDate.reset();
    else
        m_selectedDate = day;
    m_dayChangeMessage.reset();
    m_orders.clear();
    // The refresh below may return at once (one is running, or no shop is configured): the screen
    // must learn of the new day all the same.
    notify();
    co_await refresh();
}

void OrdersController::dismissPrintError() {
    m_printer.clearError();
    notify();
}

void OrdersController::dismissDayChange() {
    m_dayChangeMessage.reset();
    notify();
}

// ---- Local state, merging and display order

BrevaloOrder OrdersController::withDeskState(const BrevaloOrder& order) const {
    BrevaloOrder result = order;
    if (!result.printed() && m_printer.hasPendingMark(result.id()))
        result = result.copyWith({.printed = true});
    if (const auto mark = m_readyMarks.constFind(PrintLedger::printKey(order));
        mark != m_readyMarks.cend() && !result.isReadySent())
        result = result.copyWith({.readySent = mark->at, .readySentDisplay = mark->display});
    return result;
}

QList<SharedOrder> OrdersController::merge(const QList<BrevaloOrder>& incoming) const {
    QHash<qint64, SharedOrder> held;
    for (const SharedOrder& order : m_orders)
        held.insert(order->id(), order);
    QList<SharedOrder> merged;
    merged.reserve(incoming.size());
    for (const BrevaloOrder& order : incoming) {
        const SharedOrder same = held.value(order.id());
        merged.append(same && *same == order ? same : std::make_shared<const BrevaloOrder>(order));
    }
    return sortForDisplay(std::move(merged));
}

QList<SharedOrder> OrdersController::sortForDisplay(QList<SharedOrder> orders) {
    // Latest time first; an empty time compares lowest and so comes last.
    std::stable_sort(orders.begin(), orders.end(), [](const SharedOrder& a, const SharedOrder& b) {
        const int byTime = QString::compare(a->sortTime(), b->sortTime());
        if (byTime != 0)
            return byTime > 0;
        return a->id() > b->id();
    });
    return orders;
}

void OrdersController::replaceOrder(qint64 id,
                                    const std::function<BrevaloOrder(const BrevaloOrder&)>& change) {
    QList<SharedOrder> replaced = m_orders;
    for (SharedOrder& order : replaced) {
        if (order->id() == id)
            order = std::make_shared<const BrevaloOrder>(change(*order));
    }
    m_orders = sortForDisplay(std::move(replaced));
}

// ---- New orders

void OrdersController::detectNewOrders(const QList<BrevaloOrder>& todays) {
    if (!m_printer.recordSeen(todays))
        return;
    ++m_newOrderSignal;
    m_alarm.newOrders();
    if (m_settings.soundEnabled)
        startDetached(m_dependencies.playNewOrder(), lcOrders(),
                      QStringLiteral("New-order sound not played"));
}

// ---- Alarm

void OrdersController::followAlarm() {
    connect(&m_printer, &AutoPrinter::changed, this, &OrdersController::showUnprintedToAlarm);
    connect(&m_alarm, &Alarm::changed, this, &OrdersController::notify);
    connect(&m_alarm, &Alarm::soundDue, this, &OrdersController::playDueSound);
    connect(&m_alarm, &Alarm::backToNormal, this, [this] {
        if (!m_disposed)
            emit backToNormal();
    });
}

void OrdersController::showUnprintedToAlarm() {
    const std::optional<AutoPrinter::Unprinted>& unprinted = m_printer.unprinted();
    if (!unprinted) {
        m_alarm.setPrintFailure(std::nullopt);
        return;
    }
    m_alarm.setPrintFailure(Alarm::PrintFailure{
        .day = m_printDay, .reason = unprinted->reason, .orders = unprinted->orders.values()});
}

void OrdersController::playDueSound(Alarm::Sound sound) {
    if (m_disposed)
        return;
    if (sound == Alarm::Sound::alarm)
        startDetached(m_dependencies.playAlarm(), lcOrders(), QStringLiteral("Alarm sound not played"));
    else if (m_settings.soundEnabled)
        startDetached(m_dependencies.playNewOrder(), lcOrders(),
                      QStringLiteral("New-order sound not played"));
}

// ---- Staff actions

QCoro::Task<> OrdersController::changeStatus(BrevaloOrder order, OrderStatus state) {
    if (!m_api)
        throw BrevaloApiException(Language::texts().boutiqueNonConfiguree());
    const QPointer<OrdersController> self(this);
    co_await m_api->changeStatus(order.idOrder(), state.id());
    if (!self)
        co_return;
    replaceOrder(order.id(), [&state](const BrevaloOrder& held) {
        return held.copyWith({.stateId = state.id(), .stateName = state.name(), .stateColor = state.color()});
    });
    notify();
}

QCoro::Task<SendReadyResult> OrdersController::sendReady(BrevaloOrder order) {
    if (!m_api)
        throw BrevaloApiException(Language::texts().boutiqueNonConfiguree());
    const QPointer<OrdersController> self(this);
    SendReadyResult reply = co_await m_api->sendReady(order.id());
    if (!self)
        co_return reply;
    const QString at = !reply.readySent.isEmpty()
                           ? reply.readySent
                           : m_dependencies.clock->now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_readyMarks.insert(PrintLedger::printKey(order), ReadyMark{at, reply.readySentDisplay});
    replaceOrder(order.id(), [&](const BrevaloOrder& held) {
        return held.copyWith({.readySent = at, .readySentDisplay = reply.readySentDisplay});
    });
    notify();
    co_return reply;
}

QCoro::Task<> OrdersController::setOrdersOpenToday(bool open) {
    if (!m_api)
        throw BrevaloApiException(Language::texts().boutiqueNonConfiguree());
    const QPointer<OrdersController> self(this);
    m_openTodayBusy = true;
    notify();
    bool closed = false;
    try {
        closed = co_await m_api->setClosedToday(!open);
    } catch (...) {
        if (self) {
            m_openTodayBusy = false;
            notify();
        }
        throw;
    }
    if (!self)
        co_return;
    if (m_shopInfo)
        m_shopInfo = m_shopInfo->copyWith(closed);
    m_openTodayBusy = false;
    notify();
}

QCoro::Task<std::optional<PrinterStatus>> OrdersController::reprint(BrevaloOrder order) {
    co_return co_await m_printer.reprint(std::move(order));
}

} // namespace brevalo
