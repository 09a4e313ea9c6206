/*
 * Builds the order desk's main screen and keeps it in step with one OrdersController. The
 * constructor lays out the title bar, alarm band, status bar, five banners, a stacked body, the
 * side menu and a floating message bar, then connects the controller's signals. Each `changed`
 * signal runs `rebuild`, which reads everything again from the controller. An application-wide
 * event filter feeds idle counting, which decides when the screensaver covers the screen stack.
 * Outcome messages go to the bottom bar, or wait in a queue while another screen is on top and
 * come out one by one once the dashboard shows again.
 */
#include "screens/dashboard_screen.h"

#include "components/alarm_band.h"
#include "components/desk_log.h"
#include "components/elided_label.h"
#include "components/filled_panel.h"
#include "components/icons.h"
#include "components/progress_ring.h"
#include "components/pull_to_refresh.h"
#include "components/screen_stack.h"
#include "components/screensaver.h"
#include "components/theme.h"
#include "l10n/language.h"
#include "l10n/text_catalog.h"
#include "screens/dashboard_panels.h"
#include "screens/side_menu.h"
#include "services/detached_task.h"
#include "services/display_date.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brevalo {
namespace {

// How long one message stays on the bar before the timer hides it and the next held message, if
// any, takes its place.
constexpr auto kMessageDuration = std::chrono::milliseconds(4000);

// A flat title-bar button holding a white 24 px icon drawn at the parent's device pixel ratio, so
// it stays sharp on dense screens. The 40 × 40 fixed size keeps the three buttons the same size
// and aligned.
QToolButton* titleButton(QWidget* parent, icons::Icon icon) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(QIcon(icons::pixmap(icon, 24, QColor(theme::kWhite), parent->devicePixelRatioF())));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

DashboardScreen::DashboardScreen(OrdersControllerDependencies dependencies, Screens screens,
                                 ContactService contact, QWidget* parent)
    : QWidget(parent)
    , m_idle(dependencies.clock, {.screensaverDelay = [this]() -> std::optional<std::chrono::minutes> {
                                      // The delay is read from the controller each time it is
                                      // asked for, so a changed setting applies without rebuilding
                                      // the counter. With the screensaver turned off, nullopt
                                      // means it is never due.
                                      if (!m_controller->screensaverEnabled())
                                          return std::nullopt;
                                      return std::chrono::minutes(m_controller->screensaverMinutes());
                                  },
                                  .changed = [this] { updateScreensaver(); }})
    , m_controller(std::make_unique<OrdersController>(std::move(dependencies)))
    , m_screens(std::move(screens))
    , m_contact(std::move(contact)) {
    setObjectName(QStringLiteral("dashboard"));
    // Without this, the palette's window colour would not be painted behind the dashboard's
    // children.
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Title bar
    m_titleBar = new FilledPanel(theme::kTitleBar, this);
    auto* title = new QHBoxLayout(m_titleBar);
    title->setContentsMargins(16, 8, 8, 8);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    m_shopName = new ElidedLabel(m_titleBar);
    m_shopName->setObjectName(QStringLiteral("titleShopName"));
    m_shopName->setFont(theme::pixelFont(this, 18, true));
    theme::setTextColor(m_shopName, QColor(theme::kWhite));
    m_dateLine = new QLabel(m_titleBar);
    m_dateLine->setObjectName(QStringLiteral("titleDate"));
    m_dateLine->setFont(theme::pixelFont(this, 13));
    theme::setTextColor(m_dateLine, theme::withOpacity(theme::kWhite, theme::kTitleDateOpacity));
    names->addWidget(m_shopName);
    names->addWidget(m_dateLine);
    // Stretch factor 1 gives the names all the width the three buttons leave. The elided label
    // then shortens a long shop name instead of pushing the buttons off the bar.
    title->addLayout(names, 1);
    m_calendar = titleButton(m_titleBar, icons::Icon::Calendar);
    m_refresh = titleButton(m_titleBar, icons::Icon::Refresh);
    m_menu = titleButton(m_titleBar, icons::Icon::Menu);
    m_calendar->setObjectName(QStringLiteral("calendarButton"));
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_menu->setObjectName(QStringLiteral("menuButton"));
    title->addWidget(m_calendar);
    title->addWidget(m_refresh);
    title->addWidget(m_menu);
    layout->addWidget(m_titleBar);
    // Above everything the desk shows, as the first thing anyone looking at it reads.
    m_alarmBand = new AlarmBand([this] { m_controller->silenceAlarm(); }, this);
    m_alarmBand->setVisible(false);
    layout->addWidget(m_alarmBand);
    connect(m_calendar, &QToolButton::clicked, this,
            [this] { startDetached(pickDate(), lcDesk(), QStringLiteral("Day not changed")); });
    connect(m_refresh, &QToolButton::clicked, this, [this] { refresh(); });

    // Status bar and banners
    m_statusBar = new StatusBar(
        *m_controller, [this](bool open) { startOpenToday(open); }, this);
    layout->addWidget(m_statusBar);
    // Each banner's button maps to one action. Day change is dismissed with OK, closed reopens the
    // shop, shop error retries the refresh, missing printer opens printer set-up, and print error
    // is dismissed with OK.
    m_dayChangeBanner = new Banner(
        theme::kBannerDayChange, icons::Icon::Today, [this] { m_controller->dismissDayChange(); }, this);
    m_closedBanner = new Banner(
        theme::kBannerClosedToday, icons::Icon::Block, [this] { startOpenToday(true); }, this);
    m_shopErrorBanner = new Banner(
        theme::kBannerShopError, icons::Icon::CloudOff, [this] { refresh(); }, this);
    m_noPrinterBanner = new Banner(
        theme::kBannerNoPrinter, icons::Icon::PrinterOff,
        [this] { startDetached(setUpPrinter(), lcDesk(), QStringLiteral("Printer set-up ended")); }, this);
    m_printErrorBanner = new Banner(
        theme::kBannerPrintError, icons::Icon::PrinterOff, [this] { m_controller->dismissPrintError(); },
        this);
    m_dayChangeBanner->setObjectName(QStringLiteral("dayChangeBanner"));
    m_closedBanner->setObjectName(QStringLiteral("closedTodayBanner"));
    m_shopErrorBanner->setObjectName(QStringLiteral("shopErrorBanner"));
    m_noPrinterBanner->setObjectName(QStringLiteral("noPrinterBanner"));
    m_printErrorBanner->setObjectName(QStringLiteral("printErrorBanner"));
    // All five start hidden and stack in this order under the status bar; updateBanners shows only
    // those whose condition holds.
    for (Banner* banner :
         {m_dayChangeBanner, m_closedBanner, m_shopErrorBanner, m_noPrinterBanner, m_printErrorBanner}) {
        banner->setVisible(false);
        layout->addWidget(banner);
    }

    // Body
    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("body"));
    m_notConfigured = new CenteredMessage(
        icons::Icon::Store, [this] { openSettings(); }, m_body);
    m_body->addWidget(m_notConfigured);

    m_loadingPage = new QWidget(m_body);
    auto* loading = new QVBoxLayout(m_loadingPage);
    loading->addWidget(
        new ProgressRing(theme::kLoadingRingSize, theme::kLoadingRingStroke, theme::kPrimary, m_loadingPage),
        0, Qt::AlignCenter);
    m_body->addWidget(m_loadingPage);

    // The empty message sits 80 px down, with a stretch beneath it to keep it near the top. It is
    // wrapped in a scroll area so it can be pulled to refresh like the card list.
    auto* emptyContent = new QWidget;
    auto* empty = new QVBoxLayout(emptyContent);
    empty->setContentsMargins(theme::kBodyGap, 0, theme::kBodyGap, theme::kBodyBottomSpace);
    empty->addSpacing(80);
    m_emptyMessage = new CenteredMessage(icons::Icon::Inbox, {}, emptyContent);
    empty->addWidget(m_emptyMessage);
    empty->addStretch();
    m_emptyPage = new NoOverscrollScrollArea(emptyContent, m_body);
    m_body->addWidget(m_emptyPage);

    // Every card action starts its handler detached, so a tap on a card never blocks the
    // interface. Each handler reports its own outcome through showMessage.
    OrderCard::Actions actions;
    actions.onReprint = [this](const BrevaloOrder& o) {
        startDetached(reprint(o), lcDesk(), QStringLiteral("Reprint ended"));
    };
    actions.onSendReady = [this](const BrevaloOrder& o) {
        startDetached(sendReady(o), lcDesk(), QStringLiteral("Ready e-mail ended"));
    };
    actions.onCall = [this](const BrevaloOrder& o) {
        startDetached(callCustomer(o), lcDesk(), QStringLiteral("Call ended"));
    };
    actions.onSendReadySms = [this](const BrevaloOrder& o) {
        startDetached(sendReadySms(o), lcDesk(), QStringLiteral("Ready SMS ended"));
    };
    actions.onChangeStatus = [this](const BrevaloOrder& o, const OrderStatus& s) {
        startDetached(changeStatus(o, s), lcDesk(), QStringLiteral("Change of state ended"));
    };
    m_cards = new OrderCardColumns(*m_controller, std::move(actions), m_body);
    m_body->addWidget(m_cards);
    // A list, even an empty one, is refreshed by pulling it down; the settings prompt and the
    // loading indicator have nothing to refresh.
    new PullToRefresh(m_emptyPage, [this] { return m_controller->refresh(); });
    new PullToRefresh(m_cards, [this] { return m_controller->refresh(); });
    layout->addWidget(m_body, 1);

    // Side menu, laid over the whole screen when open. The screens it leads to are opened like any
    // other screen above the dashboard; one this build does not have leaves the choice with no effect
    // beyond closing the menu.
    m_sideMenu = new SideMenu({.onSettings = [this] { openSettings(); },
                               .onPrintTest = [this] { startScreen(m_screens.printTest); },
                               .onAbout = [this] { startScreen(m_screens.about); }},
                              this);
    // The menu opens straight from the button; its choices close it and call back into the
    // dashboard.
    connect(m_menu, &QToolButton::clicked, m_sideMenu, &SideMenu::open);

    // Transient message bar, laid over the bottom of the screen.
    m_messageBar = new QLabel(this);
    m_messageBar->setObjectName(QStringLiteral("messageBar"));
    m_messageBar->setWordWrap(true);
    m_messageBar->setMargin(14);
    m_messageBar->setAutoFillBackground(true);
    m_messageBar->hide();
    // Single-shot, so each message gets one full duration. On timeout the bar hides and the next
    // held message is shown, so queued messages follow each other at 4 s apart.
    m_messageTimer.setSingleShot(true);
    connect(&m_messageTimer, &QTimer::timeout, this, [this] {
        m_messageBar->hide();
        showHeldMessage();
    });

    // Set-up
    m_wakeLock.hold();
    // onNewOrders runs first so that a new order resets idle counting before rebuild reaches
    // updateScreensaver. The screensaver then goes in that same pass.
    connect(m_controller.get(), &OrdersController::changed, this, [this] {
        onNewOrders();
        rebuild();
        showLedgerProblemOnce();
    });
    // The countdown skips rebuild and goes straight to the status bar, so a tick redraws only that
    // part.
    connect(m_controller.get(), &OrdersController::secondsToRefreshChanged, m_statusBar,
            &StatusBar::showCountdown);
    connect(m_controller.get(), &OrdersController::lateTicketsPrinted, this,
            [this](int count, const QDateTime& since) {
                showMessage(Language::texts().commandesImprimeesEnRetard(
                    count, since.toString(QStringLiteral("HH:mm"))));
            });
    connect(m_controller.get(), &OrdersController::backToNormal, this,
            [this] { showMessage(Language::texts().alarmeRetourNormale()); });
    // The filter is installed on the application, so presses on any widget of any screen count as
    // activity, not only the dashboard's own.
    m_idle.start();
    qApp->installEventFilter(this);
    // Other state changes are ignored. On becoming active again, the display lock is taken again
    // and the controller gets a tick.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            return;
        m_wakeLock.hold();
        m_controller->tick();
    });
    // The first rebuild shows the starting state at once. init then runs detached, and its changes
    // arrive through the `changed` signal.
    rebuild();
    startDetached(m_controller->init(), lcDesk(), QStringLiteral("Order desk start ended"));
}

// The order matters. The filter goes first so no event reaches a half-destroyed dashboard, and
// idle counting stops so its `changed` callback can no longer rebuild the screensaver. The
// screensaver is deleted by hand because its parent can be the screen stack. The controller's
// signals are cut before dispose, so nothing it emits while shutting down reaches this screen or
// the status bar.
DashboardScreen::~DashboardScreen() {
    qApp->removeEventFilter(this);
    m_idle.stop();
    // It covers the whole stack of screens, not only this one.
    delete m_screensaver;
    disconnect(m_controller.get(), nullptr, this, nullptr);
    disconnect(m_controller.get(), nullptr, m_statusBar, nullptr);
    m_wakeLock.release();
    m_controller->dispose();
}

DashboardScreen::BodyState DashboardScreen::bodyState() const {
    QWidget* shown = m_body->currentWidget();
    if (shown == m_notConfigured)
        return BodyState::NotConfigured;
    if (shown == m_cards)
        return BodyState::Cards;
    if (shown == m_loadingPage)
        return BodyState::Loading;
    // Any page other than the first three is the empty list.
    return BodyState::Empty;
}

QString DashboardScreen::dateLine() const {
    return m_dateLine->text();
}

QString DashboardScreen::countdown() const {
    return m_statusBar->countdownText();
}

bool DashboardScreen::isShown() const {
    return isVisible();
}

// ---- Drawing

void DashboardScreen::rebuild() {
    updateTitle();
    m_statusBar->rebuild();
    updateAlarmBand();
    updateBanners();
    buildBody();
    updateScreensaver();
}

// With no shop info yet, the application's name stands in the title. The side menu gets the full
// name, not the elided one. Refresh is disabled while a load is running; both calendar and refresh
// need a configured shop.
void DashboardScreen::updateTitle() {
    const auto& t = Language::texts();
    const auto& info = m_controller->shopInfo();
    m_shopName->setFullText(info ? info->shopName() : t.nomApplication());
    m_sideMenu->setShopName(m_shopName->fullText());
    m_dateLine->setText(m_controller->isToday()
                            ? t.commandesDuJour(displayDate(m_controller->displayedDate()))
                            : t.commandesDu(displayDate(m_controller->displayedDate())));
    const bool configured = m_controller->shopConfigured();
    m_calendar->setEnabled(configured);
    m_refresh->setEnabled(configured && !m_controller->loading());
    // The title bar's buttons show only an icon: their names are for tooltips and screen readers.
    const std::pair<QToolButton*, QString> named[] = {
        {m_calendar, t.choisirDate()}, {m_refresh, t.actualiser()}, {m_menu, t.menu()}};
    for (const auto& [button, name] : named) {
        button->setToolTip(name);
        button->setAccessibleName(name);
    }
}

void DashboardScreen::updateBanners() {
    const auto& t = Language::texts();
    const OrdersController& c = *m_controller;
    const bool configured = c.shopConfigured();

    // Banners with optional content get new text only when it exists. The closed and no-printer
    // banners have fixed texts, set even while hidden so they are current in the active language
    // when they appear.
    m_dayChangeBanner->setVisible(c.dayChangeMessage().has_value());
    if (c.dayChangeMessage())
        m_dayChangeBanner->setTexts(*c.dayChangeMessage(), t.ok());
    // Both the shop being configured and its info being loaded are needed before the closed banner
    // can show.
    m_closedBanner->setVisible(configured && c.shopInfo() && c.shopInfo()->closedToday());
    m_closedBanner->setTexts(t.bandeauFermeAujourdhui(), t.rouvrir());
    m_shopErrorBanner->setVisible(c.shopError().has_value());
    if (c.shopError())
        m_shopErrorBanner->setTexts(t.erreurBoutique(*c.shopError()), t.reessayer());
    // An unconfigured shop shows the settings prompt instead, so a missing printer is reported
    // only once a shop is set up.
    m_noPrinterBanner->setVisible(configured && !c.printerConfig());
    m_noPrinterBanner->setTexts(t.bandeauAucuneImprimante(), t.configurer());
    m_printErrorBanner->setVisible(c.printError().has_value());
    if (c.printError())
        m_printErrorBanner->setTexts(*c.printError(), t.ok());
}

// The band lists one line per cause. For example, unprinted orders "12" and "15" give a count of
// 2, the reason and "#12, #15". A shop error adds the time it started failing as HH:mm. When
// silenced, the end of the silence is shown, also as HH:mm.
void DashboardScreen::updateAlarmBand() {
    const Alarm& alarm = m_controller->alarm();
    m_alarmBand->setVisible(alarm.raised());
    if (!alarm.raised())
        return;
    // Someone must be able to see it: the display stays awake while it stands.
    m_wakeLock.hold();
    const auto& t = Language::texts();
    const QString hhmm = QStringLiteral("HH:mm");
    QStringList causes;
    if (const std::optional<Alarm::PrintFailure>& print = alarm.printFailure()) {
        QStringList references;
        for (const QString& reference : print->orders)
            references.append(u'#' + reference);
        causes.append(t.alarmeCommandesNonImprimees(print->orders.size(), print->reason,
                                                    references.join(QStringLiteral(", "))));
    }
    if (const std::optional<QString>& shop = alarm.shopError())
        causes.append(t.alarmeBoutiqueInjoignable(alarm.shopFailingSince().toString(hhmm), *shop));
    std::optional<QString> silenced;
    if (const std::optional<QDateTime> until = alarm.silencedUntil())
        silenced = t.alarmeSilencieuse(until->toString(hhmm));
    m_alarmBand->setTexts(causes, t.alarmeJeMEnOccupe(), silenced);
}

// The checks come in order of precedence: no shop, then orders, then loading, then empty. So a
// refresh that runs while orders exist keeps the cards in view instead of switching to the loading
// ring; the ring shows only when there is nothing else to show.
void DashboardScreen::buildBody() {
    const auto& t = Language::texts();
    const OrdersController& c = *m_controller;
    if (!c.shopConfigured()) {
        m_notConfigured->setTexts(c.waitingForKey() ? t.attenteTrousseau() : t.renseignezBoutique(),
                                  t.configuration());
        m_body->setCurrentWidget(m_notConfigured);
    } else if (!c.orders().isEmpty()) {
        m_body->setCurrentWidget(m_cards);
    } else if (c.loading()) {
        m_body->setCurrentWidget(m_loadingPage);
    } else {
        m_emptyMessage->setTexts(t.aucuneCommandeJournee());
        m_body->setCurrentWidget(m_emptyPage);
    }
    // Cards follow the orders even while another state shows, so they keep their identity.
    m_cards->followOrders();
}

// The card layout is deferred with a zero-delay single shot. A visible message bar is placed again
// at the new width, with its height taken from its wrapped text.
void DashboardScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The body's width is known once the layout has run.
    QTimer::singleShot(0, this, [this] { m_cards->placeCards(); });
    if (m_messageBar->isVisible()) {
        const int h = m_messageBar->heightForWidth(width());
        m_messageBar->setGeometry(0, height() - h, width(), h);
    }
}

// A message already on the bar is left to finish its time; its timer will bring out the held ones.
void DashboardScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Back from a screen above: what ended meanwhile is told now.
    if (!m_messageBar->isVisible())
        showHeldMessage();
}

// A language change calls rebuild, which sets every text again from Language::texts().
void DashboardScreen::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        rebuild();
    QWidget::changeEvent(event);
}

// ---- Idle counting and screensaver

// Any press or key on any of the desk's screens (settings, wizard, dialogs above the dashboard
// included): the staff are at the counter.
bool DashboardScreen::eventFilter(QObject* watched, QEvent* event) {
    // Only presses and keys delivered to widgets count; moves, releases and other events pass
    // through untouched.
    const auto type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::TouchBegin || type == QEvent::TabletPress ||
         type == QEvent::KeyPress) &&
        watched->isWidgetType()) {
        // Read before wakeUp, since resetting idle counting can end the screensaver.
        const bool asleep = m_screensaver != nullptr;
        wakeUp();
        m_controller->deskTouched();
        // The key that wakes the desk does nothing else, as a press on the screensaver reaches
        // nothing under it.
        if (asleep && type == QEvent::KeyPress)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Forwarded to the idle counter, which decides through its own callbacks whether the screensaver
// is now due.
void DashboardScreen::countIdleStep() {
    m_idle.countStep();
}

void DashboardScreen::wakeUp() {
    m_idle.reset();
}

// The signal is a value the controller changes when new orders come in. For example, last seen 3
// and now 4: idle counting restarts and the screensaver goes. Still 4: other changes leave idle
// counting alone.
void DashboardScreen::onNewOrders() {
    const int signal = m_controller->newOrderSignal();
    if (signal == m_lastNewOrderSignal)
        return;
    m_lastNewOrderSignal = signal;
    m_idle.reset();
}

// Shown at most once per dashboard. While another screen is on top, nothing is recorded, so the
// next controller change tries again.
void DashboardScreen::showLedgerProblemOnce() {
    const std::optional<QString> problem = m_controller->ledgerProblem();
    if (m_ledgerProblemShown || !problem || !isShown())
        return;
    m_ledgerProblemShown = true;
    showMessage(*problem, true);
}

// Runs on every rebuild and whenever idle counting changes, so it both raises and removes the
// screensaver.
void DashboardScreen::updateScreensaver() {
    // The screensaver gives way to the alarm, whose band must be seen from across the shop.
    const bool due = m_idle.screensaverDue() && !m_controller->alarm().raised();
    if (due && !m_screensaver) {
        // Over whatever screen is open: one left open above the dashboard must not stay lit all night.
        ScreenStack* stack = ScreenStack::of(this);
        // Parented to the screen stack when there is one, so it lies over every screen. Otherwise
        // it covers only the dashboard.
        m_screensaver = new Screensaver([this] { wakeUp(); }, stack ? static_cast<QWidget*>(stack) : this);
        m_screensaver->show();
        m_screensaver->raise();
    } else if (!due && m_screensaver) {
        // Hidden at once, deleted later in case this runs from within its own event. The QPointer
        // is cleared so the next check creates a fresh one.
        m_screensaver->hide();
        m_screensaver->deleteLater();
        m_screensaver = nullptr;
    }
}

// ---- Messages and dialogs

void DashboardScreen::showMessage(const QString& text, bool error) {
    // While another screen is on top, the message waits in the queue; showEvent or the timer
    // brings it out later.
    if (!isShown()) {
        m_heldMessages.append({text, error});
        return;
    }
    QPalette palette = m_messageBar->palette();
    palette.setColor(QPalette::Window, QColor(error ? theme::kMessageBarError : theme::kMessageBar));
    palette.setColor(QPalette::WindowText, QColor(theme::kWhite));
    m_messageBar->setPalette(palette);
    m_messageBar->setText(text);
    // The height follows the wrapped text at full width, and the bar sits flush with the bottom
    // edge.
    const int h = m_messageBar->heightForWidth(width());
    m_messageBar->setGeometry(0, height() - h, width(), h);
    m_messageBar->show();
    m_messageBar->raise();
    // The screensaver is raised again so the message bar never shows over it.
    if (m_screensaver)
        m_screensaver->raise();
    // Restarting cuts short any message already shown: its text is replaced and the new one gets
    // the full 4 s.
    m_messageTimer.start(kMessageDuration);
}

void DashboardScreen::showHeldMessage() {
    if (m_heldMessages.isEmpty() || !isShown())
        return;
    // Oldest first; the rest wait for the timer or the next showEvent.
    const HeldMessage next = m_heldMessages.takeFirst();
    showMessage(next.text, next.error);
}

} // namespace brevalo
