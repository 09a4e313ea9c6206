#include "screens/dashboard_screen.h"

#include "components/no_overscroll_scroll_area.h"
#include "components/screensaver.h"
#include "components/elided_label.h"
#include "components/filled_panel.h"
#include "components/icons.h"
#include "components/progress_ring.h"
#include "components/pull_to_refresh.h"
#include "components/screen_stack.h"
#include "l10n/text_catalog.h"
#include "screens/dashboard_panels.h"
#include "screens/side_menu.h"
#include "screens/order_card.h"
#include "components/theme.h"
#include "services/display_date.h"
#include "services/error_message.h"
#include "l10n/language.h"

#include <algorithm>
#include <QApplication>
#include <QCalendarWidget>
#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brevalo {
namespace {

constexpr auto kMessageDuration = std::chrono::milliseconds(4000);
// A busy day's cards are made a few at a time after the first screenful, so that the window is drawn
// and answers between the batches instead of being held until every card exists.
constexpr int kCardsPerPass = 8;
// The smallest card: its padding around the two buttons of the action column.
constexpr int kSmallestCardHeight =
    2 * theme::kCardPadding + 2 * theme::kCompactButtonMinHeight + theme::kActionSpacing;

QToolButton* titleButton(QWidget* parent, icons::Icon icon) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(QIcon(icons::pixmap(icon, 24, QColor(theme::kWhite), parent->devicePixelRatioF())));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// QCoro resumes a signal's waiter through a queued call to the object that sent the signal, and that
// call is dropped when the object is deleted first: a dialog deleted on close is gone before its
// finished() reaches the waiter, a popped screen before its destroyed() does. These waits go through
// a relay that the waiting task owns instead.
class Relay : public QObject {
    Q_OBJECT

public:
    // Sends `passed` on the next turn of the event loop, once whatever is being deleted is gone.
    void passLater() { QMetaObject::invokeMethod(this, &Relay::passed, Qt::QueuedConnection); }

signals:
    void passed();
};

QCoro::Task<int> answerOf(QDialog* dialog) {
    int answer = QDialog::Rejected;
    Relay relay;
    QObject::connect(dialog, &QDialog::finished, &relay, [&answer, &relay](int result) {
        answer = result;
        relay.passLater();
    });
    // A dialog destroyed without an answer (its dashboard went) answers no.
    QObject::connect(dialog, &QObject::destroyed, &relay, &Relay::passLater);
    co_await qCoro(&relay, &Relay::passed);
    co_return answer;
}

QCoro::Task<> closingOf(QObject* screen) {
    Relay relay;
    QObject::connect(screen, &QObject::destroyed, &relay, &Relay::passLater);
    co_await qCoro(&relay, &Relay::passed);
}

QList<OrderCard*> cardsOf(const QVBoxLayout* column) {
    QList<OrderCard*> cards;
    for (int i = 0; i < column->count(); ++i)
        if (auto* card = qobject_cast<OrderCard*>(column->itemAt(i)->widget()))
            cards.append(card);
    return cards;
}

bool startsWith(const QList<OrderCard*>& cards, const QList<OrderCard*>& start) {
    return cards.size() >= start.size() && std::equal(start.cbegin(), start.cend(), cards.cbegin());
}

} // namespace

DashboardScreen::DashboardScreen(OrdersControllerDependencies dependencies, Screens screens,
                                 ContactService contact, QWidget* parent)
    : QWidget(parent)
    , m_controller(std::make_unique<OrdersController>(std::move(dependencies)))
    , m_screens(std::move(screens))
    , m_contact(std::move(contact)) {
    setObjectName(QStringLiteral("dashboard"));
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
    connect(m_calendar, &QToolButton::clicked, this, [this] { pickDate(); });
    connect(m_refresh, &QToolButton::clicked, this, [this] { m_controller->refresh(); });

    // Status bar and banners
    m_statusBar = new StatusBar(
        *m_controller, [this](bool open) { setOpenToday(open); }, this);
    layout->addWidget(m_statusBar);
    m_dayChangeBanner = new Banner(
        theme::kBannerDayChange, icons::Icon::Today, [this] { m_controller->dismissDayChange(); }, this);
    m_closedBanner = new Banner(
        theme::kBannerClosedToday, icons::Icon::Block, [this] { setOpenToday(true); }, this);
    m_shopErrorBanner = new Banner(
        theme::kBannerShopError, icons::Icon::CloudOff, [this] { m_controller->refresh(); }, this);
    m_noPrinterBanner = new Banner(
        theme::kBannerNoPrinter, icons::Icon::PrinterOff, [this] { openScreen(m_screens.printerWizard); }, this);
    m_printErrorBanner = new Banner(
        theme::kBannerPrintError, icons::Icon::PrinterOff, [this] { m_controller->dismissPrintError(); },
        this);
    m_dayChangeBanner->setObjectName(QStringLiteral("dayChangeBanner"));
    m_closedBanner->setObjectName(QStringLiteral("closedTodayBanner"));
    m_shopErrorBanner->setObjectName(QStringLiteral("shopErrorBanner"));
    m_noPrinterBanner->setObjectName(QStringLiteral("noPrinterBanner"));
    m_printErrorBanner->setObjectName(QStringLiteral("printErrorBanner"));
    for (Banner* banner :
         {m_dayChangeBanner, m_closedBanner, m_shopErrorBanner, m_noPrinterBanner, m_printErrorBanner}) {
        banner->setVisible(false);
        layout->addWidget(banner);
    }

    // Body
    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("body"));
    m_notConfigured = new CenteredMessage(
        icons::Icon::Store, [this] { openScreen(m_screens.settings); }, m_body);
    m_body->addWidget(m_notConfigured);

    m_loadingPage = new QWidget(m_body);
    auto* loading = new QVBoxLayout(m_loadingPage);
    loading->addWidget(
        new ProgressRing(theme::kLoadingRingSize, theme::kLoadingRingStroke, theme::kPrimary, m_loadingPage),
        0, Qt::AlignCenter);
    m_body->addWidget(m_loadingPage);

    auto* emptyContent = new QWidget;
    auto* empty = new QVBoxLayout(emptyContent);
    empty->setContentsMargins(theme::kBodyGap, 0, theme::kBodyGap, theme::kBodyBottomSpace);
    empty->addSpacing(80);
    m_emptyMessage = new CenteredMessage(icons::Icon::Inbox, {}, emptyContent);
    empty->addWidget(m_emptyMessage);
    empty->addStretch();
    m_emptyPage = new NoOverscrollScrollArea(emptyContent, m_body);
    m_body->addWidget(m_emptyPage);

    m_cardsContent = new QWidget;
    m_cardsContent->setObjectName(QStringLiteral("cardsContent"));
    auto* content = new QVBoxLayout(m_cardsContent);
    content->setContentsMargins(theme::kBodyGap, theme::kBodyGap, theme::kBodyGap, theme::kBodyBottomSpace);
    content->setSpacing(6);
    m_columns = new QHBoxLayout;
    m_columns->setSpacing(theme::kBodyGap);
    m_leftColumnWidget = new QWidget(m_cardsContent);
    m_rightColumnWidget = new QWidget(m_cardsContent);
    m_leftColumn = new QVBoxLayout(m_leftColumnWidget);
    m_rightColumn = new QVBoxLayout(m_rightColumnWidget);
    for (QVBoxLayout* column : {m_leftColumn, m_rightColumn}) {
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(theme::kBodyGap);
        column->addStretch();
    }
    m_columns->addWidget(m_leftColumnWidget, 1, Qt::AlignTop);
    m_columns->addWidget(m_rightColumnWidget, 1, Qt::AlignTop);
    content->addLayout(m_columns);
    m_total = new TotalFooter(m_cardsContent);
    content->addWidget(m_total);
    content->addStretch();
    m_cardsPage = new NoOverscrollScrollArea(m_cardsContent, m_body);
    m_body->addWidget(m_cardsPage);
    // A list, even an empty one, is refreshed by pulling it down; the settings prompt and the
    // loading indicator have nothing to refresh.
    for (NoOverscrollScrollArea* page : {m_emptyPage, m_cardsPage})
        new PullToRefresh(page, [this] { return m_controller->refresh(); });
    layout->addWidget(m_body, 1);

    // Side menu, laid over the whole screen when open. The screens it leads to are opened like any
    // other screen above the dashboard; one this build does not have leaves the choice with no effect
    // beyond closing the menu.
    m_sideMenu = new SideMenu({.onSettings = [this] { openScreen(m_screens.settings); },
                                    .onPrintTest = [this] { openScreen(m_screens.printTest); },
                                    .onAbout = [this] { openScreen(m_screens.about); }},
                                   this);
    connect(m_menu, &QToolButton::clicked, m_sideMenu, &SideMenu::open);

    // Transient message bar, laid over the bottom of the screen.
    m_messageBar = new QLabel(this);
    m_messageBar->setObjectName(QStringLiteral("messageBar"));
    m_messageBar->setWordWrap(true);
    m_messageBar->setMargin(14);
    m_messageBar->setAutoFillBackground(true);
    m_messageBar->hide();
    m_messageTimer.setSingleShot(true);
    connect(&m_messageTimer, &QTimer::timeout, m_messageBar, &QWidget::hide);

    // Set-up
    setWakelock(true);
    connect(m_controller.get(), &OrdersController::changed, this, [this] {
        onNewOrders();
        rebuild();
    });
    connect(m_controller.get(), &OrdersController::secondsToRefreshChanged, m_statusBar,
            &StatusBar::showCountdown);
    m_moreCards.setSingleShot(true);
    m_moreCards.setInterval(0);
    connect(&m_moreCards, &QTimer::timeout, this, [this] { updateCards(kCardsPerPass); });
    m_inactivityTimer.setInterval(kIdleStep);
    connect(&m_inactivityTimer, &QTimer::timeout, this, &DashboardScreen::countIdleStep);
    m_inactivityTimer.start();
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            return;
        setWakelock(true);
        m_controller->tick();
    });
    rebuild();
    m_controller->init();
}

DashboardScreen::~DashboardScreen() {
    qApp->removeEventFilter(this);
    m_inactivityTimer.stop();
    disconnect(m_controller.get(), nullptr, this, nullptr);
    disconnect(m_controller.get(), nullptr, m_statusBar, nullptr);
    setWakelock(false);
    m_controller->dispose();
}

DashboardScreen::BodyState DashboardScreen::bodyState() const {
    QWidget* shown = m_body->currentWidget();
    if (shown == m_notConfigured)
        return BodyState::NotConfigured;
    if (shown == m_cardsPage)
        return BodyState::Cards;
    if (shown == m_loadingPage)
        return BodyState::Loading;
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
    updateBanners();
    buildBody();
    updateScreensaver();
}

void DashboardScreen::updateTitle() {
    const auto& t = Language::texts();
    const auto& info = m_controller->shopInfo();
    m_shopName->setFullText(info ? info->shopName() : t.nomApplication());
    m_sideMenu->setShopName(m_shopName->fullText());
    m_dateLine->setText(m_controller->isToday() ? t.commandesDuJour(displayDate(m_controller->displayedDate()))
                                              : t.commandesDu(displayDate(m_controller->displayedDate())));
    const bool configured = m_controller->api() != nullptr;
    m_calendar->setEnabled(configured);
    m_refresh->setEnabled(configured && !m_controller->loading());
    m_calendar->setToolTip(t.choisirDate());
    m_refresh->setToolTip(t.actualiser());
    m_menu->setToolTip(t.menu());
}

void DashboardScreen::updateBanners() {
    const auto& t = Language::texts();
    const OrdersController& c = *m_controller;
    const bool configured = c.api() != nullptr;

    m_dayChangeBanner->setVisible(c.dayChangeMessage().has_value());
    if (c.dayChangeMessage())
        m_dayChangeBanner->setTexts(*c.dayChangeMessage(), t.ok());
    m_closedBanner->setVisible(configured && c.shopInfo() && c.shopInfo()->closedToday());
    m_closedBanner->setTexts(t.bandeauFermeAujourdhui(), t.rouvrir());
    m_shopErrorBanner->setVisible(c.shopError().has_value());
    if (c.shopError())
        m_shopErrorBanner->setTexts(t.erreurBoutique(*c.shopError()), t.reessayer());
    m_noPrinterBanner->setVisible(configured && !c.printerConfig());
    m_noPrinterBanner->setTexts(t.bandeauAucuneImprimante(), t.configurer());
    m_printErrorBanner->setVisible(c.printError().has_value());
    if (c.printError())
        m_printErrorBanner->setTexts(*c.printError(), t.ok());
}

void DashboardScreen::buildBody() {
    const auto& t = Language::texts();
    const OrdersController& c = *m_controller;
    if (!c.api()) {
        m_notConfigured->setTexts(t.renseignezBoutique(), t.configuration());
        m_body->setCurrentWidget(m_notConfigured);
    } else if (!c.orders().isEmpty()) {
        m_body->setCurrentWidget(m_cardsPage);
    } else if (c.loading()) {
        m_body->setCurrentWidget(m_loadingPage);
    } else {
        m_emptyMessage->setTexts(t.aucuneCommandeJournee());
        m_body->setCurrentWidget(m_emptyPage);
    }
    // Cards follow the orders even while another state shows, so they keep their identity.
    updateCards(cardsFillingTheView());
}

void DashboardScreen::updateCards(int newCards) {
    const OrdersController& c = *m_controller;
    QSet<qint64> present;
    bool cardsMissing = false;
    // A new card is made in the column it will stand in: moved into a layout of another widget, a
    // card already styled would be styled again from scratch, all its widgets with it.
    const bool two = m_body->width() >= kTwoColumnsWidth;
    int index = -1;
    for (const SharedOrder& order : c.orders()) {
        ++index;
        const qint64 id = order->id();
        present.insert(id);
        OrderCard* card = m_cards.value(id);
        if (!card) {
            if (newCards == 0) {
                cardsMissing = true;
                continue;
            }
            --newCards;
            card = makeCard(two && index % 2 == 1 ? m_rightColumnWidget : m_leftColumnWidget);
            m_cards.insert(id, card);
        }
        card->setStatuses(c.statuses());
        if (m_cardOrders.value(id) != order) {
            card->setOrder(*order);
            m_cardOrders.insert(id, order);
        }
        card->setExpanded(m_expandedByOrder.value(id, !order->printed()));
        card->setPrinting(c.printingIds().contains(id));
    }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->hide();
        it.value()->deleteLater();
        m_cardOrders.remove(it.key());
        it = m_cards.erase(it);
    }
    m_total->setCount(c.orders().size());
    m_total->setVisible(!c.orders().isEmpty());
    placeCards();
    if (cardsMissing)
        m_moreCards.start();
    else
        m_moreCards.stop();
}

OrderCard* DashboardScreen::makeCard(QWidget* column) {
    OrderCard::Actions actions;
    actions.onToggle = [this](const BrevaloOrder& o) {
        OrderCard* toggled = m_cards.value(o.id());
        if (!toggled)
            return;
        m_expandedByOrder.insert(o.id(), !toggled->isExpanded());
        updateCards(cardsFillingTheView());
    };
    actions.onReprint = [this](const BrevaloOrder& o) { reprint(o); };
    actions.onSendReady = [this](const BrevaloOrder& o) { sendReady(o); };
    actions.onCall = [this](const BrevaloOrder& o) { callCustomer(o); };
    actions.onSendReadySms = [this](const BrevaloOrder& o) { sendReadySms(o); };
    actions.onChangeStatus = [this](const BrevaloOrder& o, const OrderStatus& s) { changeStatus(o, s); };
    return new OrderCard(std::move(actions), column);
}

// As many cards as the visible part of the list can hold, each counted as small as a card can be.
int DashboardScreen::cardsFillingTheView() const {
    const int height = isVisible() ? m_body->height() : screen()->availableGeometry().height();
    const int columns = m_body->width() >= kTwoColumnsWidth ? 2 : 1;
    return columns * (height / (kSmallestCardHeight + theme::kBodyGap) + 1);
}

void DashboardScreen::placeCards() {
    const bool two = m_body->width() >= kTwoColumnsWidth;
    QList<OrderCard*> left;
    QList<OrderCard*> right;
    int index = -1;
    for (const SharedOrder& order : m_controller->orders()) {
        ++index;
        if (OrderCard* card = m_cards.value(order->id()))
            (two && index % 2 == 1 ? right : left).append(card);
    }
    m_twoColumns = two;
    m_rightColumnWidget->setVisible(two);
    const QList<OrderCard*> placedLeft = cardsOf(m_leftColumn);
    const QList<OrderCard*> placedRight = cardsOf(m_rightColumn);
    if (left == placedLeft && right == placedRight)
        return;
    // Showing a widget lays out every visible parent again first: shown one by one, the cards of a
    // busy day would lay the columns out hundreds of times. The columns' layouts are switched off
    // while the cards are put in place, and lay them out once afterwards.
    // A card moved to the other column is hidden on the way; if it held the focus, it gets it back.
    QPointer<QWidget> focused = QApplication::focusWidget();
    // Cards made after the first screenful only go below those in place, which stay as they are.
    const bool appended = startsWith(left, placedLeft) && startsWith(right, placedRight);
    for (auto [column, cards, placed] : {std::tuple{m_leftColumn, &left, placedLeft.size()},
                                         std::tuple{m_rightColumn, &right, placedRight.size()}}) {
        column->setEnabled(false);
        if (!appended) {
            while (column->count() > 0)
                delete column->takeAt(0);
            column->addStretch();
            placed = 0;
        }
        for (OrderCard* card : cards->sliced(placed)) {
            column->insertWidget(column->count() - 1, card);
            if (card->isHidden())
                card->show();
        }
        column->setEnabled(true);
    }
    layOutCards();
    if (focused && focused != QApplication::focusWidget() && focused->isVisible())
        focused->setFocus(Qt::OtherFocusReason);
}

// Lays the cards out now, from the outside in, so that the next frame shows them in place and each
// card is given its geometry once: the list's content first takes the height of its columns, then
// the columns theirs, then the cards theirs.
void DashboardScreen::layOutCards() {
    if (!m_cardsPage->isVisible())
        return;
    m_leftColumnWidget->updateGeometry();
    m_rightColumnWidget->updateGeometry();
    // Layouts inside another learn of changes when the outer one is laid out; the list's content is
    // measured before that.
    m_columns->invalidate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_cardsPage, &request);
    m_cardsContent->layout()->activate();
    m_leftColumn->activate();
    m_rightColumn->activate();
}

QList<OrderCard*> DashboardScreen::leftColumn() const {
    return cardsOf(m_leftColumn);
}

QList<OrderCard*> DashboardScreen::rightColumn() const {
    return m_twoColumns ? cardsOf(m_rightColumn) : QList<OrderCard*>();
}

void DashboardScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The body's width is known once the layout has run.
    QTimer::singleShot(0, this, [this] { placeCards(); });
    if (m_messageBar->isVisible()) {
        const int h = m_messageBar->heightForWidth(width());
        m_messageBar->setGeometry(0, height() - h, width(), h);
    }
}

void DashboardScreen::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        rebuild();
    QWidget::changeEvent(event);
}

// ---- Idle counting and screensaver

bool DashboardScreen::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::TouchBegin || type == QEvent::TabletPress) &&
        watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == this || isAncestorOf(widget))
            wakeUp();
    }
    return QWidget::eventFilter(watched, event);
}

void DashboardScreen::countIdleStep() {
    if (!isShown())
        return;
    if (m_controller->screensaverEnabled()) {
        m_inactivity += kIdleStep;
        m_screensaverShown = m_inactivity >= std::chrono::minutes(m_controller->screensaverMinutes());
        updateScreensaver();
    } else if (m_screensaverShown) {
        m_screensaverShown = false;
        updateScreensaver();
    }
}

void DashboardScreen::wakeUp() {
    if (m_inactivity == std::chrono::seconds(0) && !m_screensaverShown)
        return;
    m_inactivity = std::chrono::seconds(0);
    m_screensaverShown = false;
    updateScreensaver();
}

void DashboardScreen::onNewOrders() {
    const int signal = m_controller->newOrderSignal();
    if (signal == m_lastNewOrderSignal)
        return;
    m_lastNewOrderSignal = signal;
    if (m_screensaverShown || m_inactivity != std::chrono::seconds(0)) {
        m_inactivity = std::chrono::seconds(0);
        m_screensaverShown = false;
        updateScreensaver();
    }
}

void DashboardScreen::updateScreensaver() {
    if (m_screensaverShown && !m_screensaver) {
        m_screensaver = new Screensaver([this] { wakeUp(); }, this);
        m_screensaver->show();
        m_screensaver->raise();
    } else if (!m_screensaverShown && m_screensaver) {
        m_screensaver->hide();
        m_screensaver->deleteLater();
        m_screensaver = nullptr;
    }
}

void DashboardScreen::setWakelock(bool on) {
    // The desktop session's screen saver keeps the display awake while an inhibition is held.
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qDebug().noquote() << QStringLiteral("Wakelock indisponible : %1").arg(bus.lastError().message());
        return;
    }
    QDBusMessage call;
    if (on) {
        if (m_wakelockCookie != 0)
            return;
        call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Inhibit"));
        call << QStringLiteral("Brevalo") << QStringLiteral("Order desk open");
    } else {
        if (m_wakelockCookie == 0)
            return;
        call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("UnInhibit"));
        call << m_wakelockCookie;
        m_wakelockCookie = 0;
    }
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), on ? this : nullptr);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [self = QPointer<DashboardScreen>(this), on](QDBusPendingCallWatcher* w) {
                         if (w->isError())
                             qDebug().noquote()
                                 << QStringLiteral("Wakelock indisponible : %1").arg(w->error().message());
                         else if (on && self) {
                             QDBusPendingReply<uint> reply = *w;
                             self->m_wakelockCookie = reply.value();
                         }
                         w->deleteLater();
                     });
}

// ---- Messages and dialogs

void DashboardScreen::showMessage(const QString& text, bool error) {
    if (!isShown())
        return;
    QPalette palette = m_messageBar->palette();
    palette.setColor(QPalette::Window, QColor(error ? theme::kMessageBarError : theme::kMessageBar));
    palette.setColor(QPalette::WindowText, QColor(theme::kWhite));
    m_messageBar->setPalette(palette);
    m_messageBar->setText(text);
    const int h = m_messageBar->heightForWidth(width());
    m_messageBar->setGeometry(0, height() - h, width(), h);
    m_messageBar->show();
    m_messageBar->raise();
    if (m_screensaver)
        m_screensaver->raise();
    m_messageTimer.start(kMessageDuration);
}

QCoro::Task<bool> DashboardScreen::confirm(QString title, QString text, QString yes, QRgb iconColor,
                                            int icon, bool destructive) {
    QPointer<QMessageBox> box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(title);
    box->setText(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()));
    box->setInformativeText(text);
    box->setIconPixmap(
        icons::pixmap(static_cast<icons::Icon>(icon), 40, QColor(iconColor), devicePixelRatioF()));
    box->addButton(Language::texts().annuler(), QMessageBox::RejectRole);
    QPushButton* yesButton = box->addButton(yes, QMessageBox::AcceptRole);
    box->setDefaultButton(yesButton);
    if (destructive) {
        QPalette red = yesButton->palette();
        red.setColor(QPalette::ButtonText, QColor(theme::kCloseToday));
        yesButton->setPalette(red);
    }
    // Read when the button is clicked: the box is deleted once it closes.
    bool confirmed = false;
    connect(box, &QMessageBox::buttonClicked, box,
            [&confirmed, yesButton](QAbstractButton* button) { confirmed = button == yesButton; });
    box->open();
    co_await answerOf(box.data());
    co_return confirmed;
}

// ---- Action handlers

QCoro::Task<> DashboardScreen::changeStatus(BrevaloOrder order, OrderStatus status) {
    const auto& t = Language::texts();
    QPointer<DashboardScreen> self(this);
    QString message;
    bool error = false;
    try {
        co_await m_controller->changeStatus(order, status);
        message = t.etatMisAJour(status.name());
    } catch (...) {
        message = t.changementEtatImpossible(errorMessage(std::current_exception()));
        error = true;
    }
    if (self)
        self->showMessage(message, error);
}

QCoro::Task<> DashboardScreen::sendReady(BrevaloOrder order) {
    const auto& t = Language::texts();
    QPointer<DashboardScreen> self(this);
    if (!order.readySent().isEmpty()) {
        const bool again = co_await confirm(
            t.emailDejaEnvoyeTitre(),
            t.emailDejaEnvoyeTexte(order.ticket().orderReference(), order.readySentLabel()), t.renvoyer(),
            theme::kAlreadySentIcon, static_cast<int>(icons::Icon::MailRead), false);
        if (!again || !self)
            co_return;
    }
    QString message;
    bool error = false;
    try {
        const SendReadyResult result = co_await self->m_controller->sendReady(order);
        message = t.envoyeA(result.email, result.lang);
    } catch (...) {
        message = t.envoiImpossible(errorMessage(std::current_exception()));
        error = true;
    }
    if (self)
        self->showMessage(message, error);
}

QCoro::Task<> DashboardScreen::sendReadySms(BrevaloOrder order) {
    const auto& t = Language::texts();
    QPointer<DashboardScreen> self(this);
    try {
        co_await m_contact.sendReadySms(order);
    } catch (...) {
        const QString message = t.smsImpossible(errorMessage(std::current_exception()));
        if (self)
            self->showMessage(message, true);
    }
}

QCoro::Task<> DashboardScreen::callCustomer(BrevaloOrder order) {
    const auto& t = Language::texts();
    QPointer<DashboardScreen> self(this);
    try {
        co_await m_contact.call(order);
    } catch (...) {
        const QString message = t.appelImpossible(errorMessage(std::current_exception()));
        if (self)
            self->showMessage(message, true);
    }
}

QCoro::Task<> DashboardScreen::reprint(BrevaloOrder order) {
    const auto& t = Language::texts();
    QPointer<DashboardScreen> self(this);
    const QString reference = order.ticket().orderReference();
    QString message;
    bool error = false;
    try {
        const std::optional<PrinterStatus> status = co_await m_controller->reprint(order);
        if (!status || !(status->offline || status->coverOpen || status->paperOut)) {
            message = t.ticketImprime(reference);
        } else {
            message = t.ticketEnvoyeMaisErreur(reference, status->description());
            error = true;
        }
    } catch (...) {
        message = t.impressionImpossible(errorMessage(std::current_exception()));
        error = true;
    }
    if (self)
        self->showMessage(message, error);
}

QCoro::Task<> DashboardScreen::setOpenToday(bool open) {
    const auto& t = Language::texts();
    QPointer<DashboardScreen> self(this);
    if (!open) {
        const bool close =
            co_await confirm(t.fermerAujourdhuiTitre(), t.fermerAujourdhuiTexte(), t.fermerPourAujourdhui(),
                              theme::kCloseToday, static_cast<int>(icons::Icon::Store), true);
        if (!close || !self)
            co_return;
    }
    QString message;
    bool error = false;
    try {
        co_await self->m_controller->setOrdersOpenToday(open);
        message = open ? t.commandesRouvertes() : t.commandesFermeesAujourdhui();
    } catch (...) {
        message = t.ouvertureModifImpossible(errorMessage(std::current_exception()));
        error = true;
    }
    if (self)
        self->showMessage(message, error);
}

QCoro::Task<> DashboardScreen::pickDate() {
    QPointer<DashboardScreen> self(this);
    QDate initial =
        QDate::fromString(m_controller->selectedDate().value_or(m_controller->today()), Qt::ISODate);
    if (!initial.isValid())
        initial = QDate::currentDate();
    QDate latest = QDate::fromString(m_controller->today(), Qt::ISODate);
    if (!latest.isValid())
        latest = QDate::currentDate();
    latest = latest.addDays(7);

    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(Language::texts().choisirDate());
    auto* layout = new QVBoxLayout(dialog);
    auto* calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("datePicker"));
    calendar->setDateRange(QDate(2020, 1, 1), latest);
    calendar->setSelectedDate(initial);
    layout->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QDate picked;
    connect(dialog, &QDialog::accepted, dialog, [&picked, calendar] { picked = calendar->selectedDate(); });
    dialog->open();
    const int result = co_await answerOf(dialog.data());
    if (result != QDialog::Accepted || !picked.isValid() || !self)
        co_return;
    self->m_expandedByOrder.clear();
    co_await self->m_controller->setDate(picked);
}

QCoro::Task<> DashboardScreen::openScreen(std::function<QWidget*()> screen) {
    if (!screen)
        co_return;
    ScreenStack* stack = ScreenStack::of(this);
    if (!stack)
        co_return;
    QPointer<DashboardScreen> self(this);
    QWidget* opened = screen();
    stack->push(opened);
    co_await closingOf(opened);
    if (self)
        co_await self->m_controller->reloadSettings();
}

} // namespace brevalo

#include "dashboard_screen.moc"
