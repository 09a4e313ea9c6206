#include "screens/dashboard_screen.h"

#include "components/defilement.h"
#include "components/ecran_veille.h"
#include "components/elided_label.h"
#include "components/filled_panel.h"
#include "components/icons.h"
#include "components/progress_ring.h"
#include "components/pull_to_refresh.h"
#include "components/screen_stack.h"
#include "l10n/traductions.h"
#include "screens/dashboard_panels.h"
#include "screens/menu_lateral.h"
#include "screens/order_card.h"
#include "screens/theme.h"
#include "services/display_date.h"
#include "services/error_message.h"
#include "services/langue.h"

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
    , _controller(std::make_unique<OrdersController>(std::move(dependencies)))
    , _screens(std::move(screens))
    , _contact(std::move(contact)) {
    setObjectName(QStringLiteral("dashboard"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Title bar
    _titleBar = new FilledPanel(theme::kTitleBar, this);
    auto* title = new QHBoxLayout(_titleBar);
    title->setContentsMargins(16, 8, 8, 8);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    _shopName = new ElidedLabel(_titleBar);
    _shopName->setObjectName(QStringLiteral("titleShopName"));
    _shopName->setFont(theme::pixelFont(this, 18, true));
    theme::setTextColor(_shopName, QColor(theme::kWhite));
    _dateLine = new QLabel(_titleBar);
    _dateLine->setObjectName(QStringLiteral("titleDate"));
    _dateLine->setFont(theme::pixelFont(this, 13));
    theme::setTextColor(_dateLine, theme::withOpacity(theme::kWhite, theme::kTitleDateOpacity));
    names->addWidget(_shopName);
    names->addWidget(_dateLine);
    title->addLayout(names, 1);
    _calendar = titleButton(_titleBar, icons::Icon::Calendar);
    _refresh = titleButton(_titleBar, icons::Icon::Refresh);
    _menu = titleButton(_titleBar, icons::Icon::Menu);
    _calendar->setObjectName(QStringLiteral("calendarButton"));
    _refresh->setObjectName(QStringLiteral("refreshButton"));
    _menu->setObjectName(QStringLiteral("menuButton"));
    title->addWidget(_calendar);
    title->addWidget(_refresh);
    title->addWidget(_menu);
    layout->addWidget(_titleBar);
    connect(_calendar, &QToolButton::clicked, this, [this] { _pickDate(); });
    connect(_refresh, &QToolButton::clicked, this, [this] { _controller->refresh(); });

    // Status bar and banners
    _statusBar = new StatusBar(
        *_controller, [this](bool open) { _setOpenToday(open); }, this);
    layout->addWidget(_statusBar);
    _dayChangeBanner = new Banner(
        theme::kBannerDayChange, icons::Icon::Today, [this] { _controller->dismissDayChange(); }, this);
    _closedBanner = new Banner(
        theme::kBannerClosedToday, icons::Icon::Block, [this] { _setOpenToday(true); }, this);
    _shopErrorBanner = new Banner(
        theme::kBannerShopError, icons::Icon::CloudOff, [this] { _controller->refresh(); }, this);
    _noPrinterBanner = new Banner(
        theme::kBannerNoPrinter, icons::Icon::PrinterOff, [this] { _open(_screens.printerWizard); }, this);
    _printErrorBanner = new Banner(
        theme::kBannerPrintError, icons::Icon::PrinterOff, [this] { _controller->dismissPrintError(); },
        this);
    _dayChangeBanner->setObjectName(QStringLiteral("dayChangeBanner"));
    _closedBanner->setObjectName(QStringLiteral("closedTodayBanner"));
    _shopErrorBanner->setObjectName(QStringLiteral("shopErrorBanner"));
    _noPrinterBanner->setObjectName(QStringLiteral("noPrinterBanner"));
    _printErrorBanner->setObjectName(QStringLiteral("printErrorBanner"));
    for (Banner* banner :
         {_dayChangeBanner, _closedBanner, _shopErrorBanner, _noPrinterBanner, _printErrorBanner}) {
        banner->setVisible(false);
        layout->addWidget(banner);
    }

    // Body
    _body = new QStackedWidget(this);
    _body->setObjectName(QStringLiteral("body"));
    _notConfigured = new CenteredMessage(
        icons::Icon::Store, [this] { _open(_screens.settings); }, _body);
    _body->addWidget(_notConfigured);

    _loadingPage = new QWidget(_body);
    auto* loading = new QVBoxLayout(_loadingPage);
    loading->addWidget(
        new ProgressRing(theme::kLoadingRingSize, theme::kLoadingRingStroke, theme::kPrimary, _loadingPage),
        0, Qt::AlignCenter);
    _body->addWidget(_loadingPage);

    auto* emptyContent = new QWidget;
    auto* empty = new QVBoxLayout(emptyContent);
    empty->setContentsMargins(theme::kBodyGap, 0, theme::kBodyGap, theme::kBodyBottomSpace);
    empty->addSpacing(80);
    _emptyMessage = new CenteredMessage(icons::Icon::Inbox, {}, emptyContent);
    empty->addWidget(_emptyMessage);
    empty->addStretch();
    _emptyPage = new SansEtirement(emptyContent, _body);
    _body->addWidget(_emptyPage);

    _cardsContent = new QWidget;
    _cardsContent->setObjectName(QStringLiteral("cardsContent"));
    auto* content = new QVBoxLayout(_cardsContent);
    content->setContentsMargins(theme::kBodyGap, theme::kBodyGap, theme::kBodyGap, theme::kBodyBottomSpace);
    content->setSpacing(6);
    _columns = new QHBoxLayout;
    _columns->setSpacing(theme::kBodyGap);
    _leftColumnWidget = new QWidget(_cardsContent);
    _rightColumnWidget = new QWidget(_cardsContent);
    _leftColumn = new QVBoxLayout(_leftColumnWidget);
    _rightColumn = new QVBoxLayout(_rightColumnWidget);
    for (QVBoxLayout* column : {_leftColumn, _rightColumn}) {
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(theme::kBodyGap);
        column->addStretch();
    }
    _columns->addWidget(_leftColumnWidget, 1, Qt::AlignTop);
    _columns->addWidget(_rightColumnWidget, 1, Qt::AlignTop);
    content->addLayout(_columns);
    _total = new TotalFooter(_cardsContent);
    content->addWidget(_total);
    content->addStretch();
    _cardsPage = new SansEtirement(_cardsContent, _body);
    _body->addWidget(_cardsPage);
    // A list, even an empty one, is refreshed by pulling it down; the settings prompt and the
    // loading indicator have nothing to refresh.
    for (SansEtirement* page : {_emptyPage, _cardsPage})
        new PullToRefresh(page, [this] { return _controller->refresh(); });
    layout->addWidget(_body, 1);

    // Side menu, laid over the whole screen when open. The screens it leads to are opened like any
    // other screen above the dashboard; one this build does not have leaves the choice with no effect
    // beyond closing the menu.
    _menuLateral = new MenuLateral({.onSettings = [this] { _open(_screens.settings); },
                                    .onPrintTest = [this] { _open(_screens.printTest); },
                                    .onAbout = [this] { _open(_screens.about); }},
                                   this);
    connect(_menu, &QToolButton::clicked, _menuLateral, &MenuLateral::open);

    // Transient message bar, laid over the bottom of the screen.
    _messageBar = new QLabel(this);
    _messageBar->setObjectName(QStringLiteral("messageBar"));
    _messageBar->setWordWrap(true);
    _messageBar->setMargin(14);
    _messageBar->setAutoFillBackground(true);
    _messageBar->hide();
    _messageTimer.setSingleShot(true);
    connect(&_messageTimer, &QTimer::timeout, _messageBar, &QWidget::hide);

    // Set-up
    _setWakelock(true);
    connect(_controller.get(), &OrdersController::changed, this, [this] {
        _surNouvelleCommande();
        _rebuild();
    });
    connect(_controller.get(), &OrdersController::secondsToRefreshChanged, _statusBar,
            &StatusBar::showCountdown);
    _moreCards.setSingleShot(true);
    _moreCards.setInterval(0);
    connect(&_moreCards, &QTimer::timeout, this, [this] { _updateCards(kCardsPerPass); });
    _inactivityTimer.setInterval(kIdleStep);
    connect(&_inactivityTimer, &QTimer::timeout, this, &DashboardScreen::_compterInactivite);
    _inactivityTimer.start();
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            return;
        _setWakelock(true);
        _controller->tick();
    });
    _rebuild();
    _controller->init();
}

DashboardScreen::~DashboardScreen() {
    qApp->removeEventFilter(this);
    _inactivityTimer.stop();
    disconnect(_controller.get(), nullptr, this, nullptr);
    disconnect(_controller.get(), nullptr, _statusBar, nullptr);
    _setWakelock(false);
    _controller->dispose();
}

DashboardScreen::BodyState DashboardScreen::bodyState() const {
    QWidget* shown = _body->currentWidget();
    if (shown == _notConfigured)
        return BodyState::NotConfigured;
    if (shown == _cardsPage)
        return BodyState::Cards;
    if (shown == _loadingPage)
        return BodyState::Loading;
    return BodyState::Empty;
}

QString DashboardScreen::dateLine() const {
    return _dateLine->text();
}

QString DashboardScreen::countdown() const {
    return _statusBar->countdownText();
}

bool DashboardScreen::_isShown() const {
    return isVisible();
}

// ---- Drawing

void DashboardScreen::_rebuild() {
    _updateTitle();
    _statusBar->rebuild();
    _updateBanners();
    _buildBody();
    _updateScreensaver();
}

void DashboardScreen::_updateTitle() {
    const auto& t = Langue::textes();
    const auto& info = _controller->shopInfo();
    _shopName->setFullText(info ? info->shopName() : t.nomApplication());
    _menuLateral->setShopName(_shopName->fullText());
    _dateLine->setText(_controller->isToday() ? t.commandesDuJour(_displayDate(_controller->displayedDate()))
                                              : t.commandesDu(_displayDate(_controller->displayedDate())));
    const bool configured = _controller->api() != nullptr;
    _calendar->setEnabled(configured);
    _refresh->setEnabled(configured && !_controller->loading());
    _calendar->setToolTip(t.choisirDate());
    _refresh->setToolTip(t.actualiser());
    _menu->setToolTip(t.menu());
}

void DashboardScreen::_updateBanners() {
    const auto& t = Langue::textes();
    const OrdersController& c = *_controller;
    const bool configured = c.api() != nullptr;

    _dayChangeBanner->setVisible(c.dayChangeMessage().has_value());
    if (c.dayChangeMessage())
        _dayChangeBanner->setTexts(*c.dayChangeMessage(), t.ok());
    _closedBanner->setVisible(configured && c.shopInfo() && c.shopInfo()->closedToday());
    _closedBanner->setTexts(t.bandeauFermeAujourdhui(), t.rouvrir());
    _shopErrorBanner->setVisible(c.shopError().has_value());
    if (c.shopError())
        _shopErrorBanner->setTexts(t.erreurBoutique(*c.shopError()), t.reessayer());
    _noPrinterBanner->setVisible(configured && !c.printerConfig());
    _noPrinterBanner->setTexts(t.bandeauAucuneImprimante(), t.configurer());
    _printErrorBanner->setVisible(c.printError().has_value());
    if (c.printError())
        _printErrorBanner->setTexts(*c.printError(), t.ok());
}

void DashboardScreen::_buildBody() {
    const auto& t = Langue::textes();
    const OrdersController& c = *_controller;
    if (!c.api()) {
        _notConfigured->setTexts(t.renseignezBoutique(), t.configuration());
        _body->setCurrentWidget(_notConfigured);
    } else if (!c.orders().isEmpty()) {
        _body->setCurrentWidget(_cardsPage);
    } else if (c.loading()) {
        _body->setCurrentWidget(_loadingPage);
    } else {
        _emptyMessage->setTexts(t.aucuneCommandeJournee());
        _body->setCurrentWidget(_emptyPage);
    }
    // Cards follow the orders even while another state shows, so they keep their identity.
    _updateCards(_cardsFillingTheView());
}

void DashboardScreen::_updateCards(int newCards) {
    const OrdersController& c = *_controller;
    QSet<qint64> present;
    bool cardsMissing = false;
    // A new card is made in the column it will stand in: moved into a layout of another widget, a
    // card already styled would be styled again from scratch, all its widgets with it.
    const bool two = _body->width() >= kTwoColumnsWidth;
    int index = -1;
    for (const SharedOrder& order : c.orders()) {
        ++index;
        const qint64 id = order->id();
        present.insert(id);
        OrderCard* card = _cards.value(id);
        if (!card) {
            if (newCards == 0) {
                cardsMissing = true;
                continue;
            }
            --newCards;
            card = _makeCard(two && index % 2 == 1 ? _rightColumnWidget : _leftColumnWidget);
            _cards.insert(id, card);
        }
        card->setStatuses(c.statuses());
        if (_cardOrders.value(id) != order) {
            card->setOrder(*order);
            _cardOrders.insert(id, order);
        }
        card->setExpanded(_expandedByOrder.value(id, !order->printed()));
        card->setPrinting(c.printingIds().contains(id));
    }
    for (auto it = _cards.begin(); it != _cards.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->hide();
        it.value()->deleteLater();
        _cardOrders.remove(it.key());
        it = _cards.erase(it);
    }
    _total->setCount(c.orders().size());
    _total->setVisible(!c.orders().isEmpty());
    _placeCards();
    if (cardsMissing)
        _moreCards.start();
    else
        _moreCards.stop();
}

OrderCard* DashboardScreen::_makeCard(QWidget* column) {
    OrderCard::Actions actions;
    actions.onToggle = [this](const BrevaloOrder& o) {
        OrderCard* toggled = _cards.value(o.id());
        if (!toggled)
            return;
        _expandedByOrder.insert(o.id(), !toggled->isExpanded());
        _updateCards(_cardsFillingTheView());
    };
    actions.onReprint = [this](const BrevaloOrder& o) { _reprint(o); };
    actions.onSendReady = [this](const BrevaloOrder& o) { _sendReady(o); };
    actions.onCall = [this](const BrevaloOrder& o) { _call(o); };
    actions.onSendReadySms = [this](const BrevaloOrder& o) { _sendReadySms(o); };
    actions.onChangeStatus = [this](const BrevaloOrder& o, const OrderStatus& s) { _changeStatus(o, s); };
    return new OrderCard(std::move(actions), column);
}

// As many cards as the visible part of the list can hold, each counted as small as a card can be.
int DashboardScreen::_cardsFillingTheView() const {
    const int height = isVisible() ? _body->height() : screen()->availableGeometry().height();
    const int columns = _body->width() >= kTwoColumnsWidth ? 2 : 1;
    return columns * (height / (kSmallestCardHeight + theme::kBodyGap) + 1);
}

void DashboardScreen::_placeCards() {
    const bool two = _body->width() >= kTwoColumnsWidth;
    QList<OrderCard*> left;
    QList<OrderCard*> right;
    int index = -1;
    for (const SharedOrder& order : _controller->orders()) {
        ++index;
        if (OrderCard* card = _cards.value(order->id()))
            (two && index % 2 == 1 ? right : left).append(card);
    }
    _twoColumns = two;
    _rightColumnWidget->setVisible(two);
    const QList<OrderCard*> placedLeft = cardsOf(_leftColumn);
    const QList<OrderCard*> placedRight = cardsOf(_rightColumn);
    if (left == placedLeft && right == placedRight)
        return;
    // Showing a widget lays out every visible parent again first: shown one by one, the cards of a
    // busy day would lay the columns out hundreds of times. The columns' layouts are switched off
    // while the cards are put in place, and lay them out once afterwards.
    // A card moved to the other column is hidden on the way; if it held the focus, it gets it back.
    QPointer<QWidget> focused = QApplication::focusWidget();
    // Cards made after the first screenful only go below those in place, which stay as they are.
    const bool appended = startsWith(left, placedLeft) && startsWith(right, placedRight);
    for (auto [column, cards, placed] : {std::tuple{_leftColumn, &left, placedLeft.size()},
                                         std::tuple{_rightColumn, &right, placedRight.size()}}) {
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
    _layOutCards();
    if (focused && focused != QApplication::focusWidget() && focused->isVisible())
        focused->setFocus(Qt::OtherFocusReason);
}

// Lays the cards out now, from the outside in, so that the next frame shows them in place and each
// card is given its geometry once: the list's content first takes the height of its columns, then
// the columns theirs, then the cards theirs.
void DashboardScreen::_layOutCards() {
    if (!_cardsPage->isVisible())
        return;
    _leftColumnWidget->updateGeometry();
    _rightColumnWidget->updateGeometry();
    // Layouts inside another learn of changes when the outer one is laid out; the list's content is
    // measured before that.
    _columns->invalidate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(_cardsPage, &request);
    _cardsContent->layout()->activate();
    _leftColumn->activate();
    _rightColumn->activate();
}

QList<OrderCard*> DashboardScreen::leftColumn() const {
    return cardsOf(_leftColumn);
}

QList<OrderCard*> DashboardScreen::rightColumn() const {
    return _twoColumns ? cardsOf(_rightColumn) : QList<OrderCard*>();
}

void DashboardScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The body's width is known once the layout has run.
    QTimer::singleShot(0, this, [this] { _placeCards(); });
    if (_messageBar->isVisible()) {
        const int h = _messageBar->heightForWidth(width());
        _messageBar->setGeometry(0, height() - h, width(), h);
    }
}

void DashboardScreen::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        _rebuild();
    QWidget::changeEvent(event);
}

// ---- Idle counting and screensaver

bool DashboardScreen::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::TouchBegin || type == QEvent::TabletPress) &&
        watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == this || isAncestorOf(widget))
            _reveiller();
    }
    return QWidget::eventFilter(watched, event);
}

void DashboardScreen::_compterInactivite() {
    if (!_isShown())
        return;
    if (_controller->screensaverEnabled()) {
        _inactivity += kIdleStep;
        _screensaverShown = _inactivity >= std::chrono::minutes(_controller->screensaverMinutes());
        _updateScreensaver();
    } else if (_screensaverShown) {
        _screensaverShown = false;
        _updateScreensaver();
    }
}

void DashboardScreen::_reveiller() {
    if (_inactivity == std::chrono::seconds(0) && !_screensaverShown)
        return;
    _inactivity = std::chrono::seconds(0);
    _screensaverShown = false;
    _updateScreensaver();
}

void DashboardScreen::_surNouvelleCommande() {
    const int signal = _controller->newOrderSignal();
    if (signal == _lastNewOrderSignal)
        return;
    _lastNewOrderSignal = signal;
    if (_screensaverShown || _inactivity != std::chrono::seconds(0)) {
        _inactivity = std::chrono::seconds(0);
        _screensaverShown = false;
        _updateScreensaver();
    }
}

void DashboardScreen::_updateScreensaver() {
    if (_screensaverShown && !_veille) {
        _veille = new EcranVeille([this] { _reveiller(); }, this);
        _veille->show();
        _veille->raise();
    } else if (!_screensaverShown && _veille) {
        _veille->hide();
        _veille->deleteLater();
        _veille = nullptr;
    }
}

void DashboardScreen::_setWakelock(bool on) {
    // The desktop session's screen saver keeps the display awake while an inhibition is held.
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qDebug().noquote() << QStringLiteral("Wakelock indisponible : %1").arg(bus.lastError().message());
        return;
    }
    QDBusMessage call;
    if (on) {
        if (_wakelockCookie != 0)
            return;
        call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Inhibit"));
        call << QStringLiteral("Brevalo") << QStringLiteral("Order desk open");
    } else {
        if (_wakelockCookie == 0)
            return;
        call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("UnInhibit"));
        call << _wakelockCookie;
        _wakelockCookie = 0;
    }
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), on ? this : nullptr);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [self = QPointer<DashboardScreen>(this), on](QDBusPendingCallWatcher* w) {
                         if (w->isError())
                             qDebug().noquote()
                                 << QStringLiteral("Wakelock indisponible : %1").arg(w->error().message());
                         else if (on && self) {
                             QDBusPendingReply<uint> reply = *w;
                             self->_wakelockCookie = reply.value();
                         }
                         w->deleteLater();
                     });
}

// ---- Messages and dialogs

void DashboardScreen::_showMessage(const QString& text, bool error) {
    if (!_isShown())
        return;
    QPalette palette = _messageBar->palette();
    palette.setColor(QPalette::Window, QColor(error ? theme::kMessageBarError : theme::kMessageBar));
    palette.setColor(QPalette::WindowText, QColor(theme::kWhite));
    _messageBar->setPalette(palette);
    _messageBar->setText(text);
    const int h = _messageBar->heightForWidth(width());
    _messageBar->setGeometry(0, height() - h, width(), h);
    _messageBar->show();
    _messageBar->raise();
    if (_veille)
        _veille->raise();
    _messageTimer.start(kMessageDuration);
}

QCoro::Task<bool> DashboardScreen::_confirm(QString title, QString text, QString yes, QRgb iconColor,
                                            int icon, bool destructive) {
    QPointer<QMessageBox> box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(title);
    box->setText(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()));
    box->setInformativeText(text);
    box->setIconPixmap(
        icons::pixmap(static_cast<icons::Icon>(icon), 40, QColor(iconColor), devicePixelRatioF()));
    box->addButton(Langue::textes().annuler(), QMessageBox::RejectRole);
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

QCoro::Task<> DashboardScreen::_changeStatus(BrevaloOrder order, OrderStatus status) {
    const auto& t = Langue::textes();
    QPointer<DashboardScreen> self(this);
    QString message;
    bool error = false;
    try {
        co_await _controller->changeStatus(order, status);
        message = t.etatMisAJour(status.name());
    } catch (...) {
        message = t.changementEtatImpossible(errorMessage(std::current_exception()));
        error = true;
    }
    if (self)
        self->_showMessage(message, error);
}

QCoro::Task<> DashboardScreen::_sendReady(BrevaloOrder order) {
    const auto& t = Langue::textes();
    QPointer<DashboardScreen> self(this);
    if (!order.readySent().isEmpty()) {
        const bool again = co_await _confirm(
            t.emailDejaEnvoyeTitre(),
            t.emailDejaEnvoyeTexte(order.ticket().orderReference(), order.readySentLabel()), t.renvoyer(),
            theme::kAlreadySentIcon, static_cast<int>(icons::Icon::MailRead), false);
        if (!again || !self)
            co_return;
    }
    QString message;
    bool error = false;
    try {
        const SendReadyResult result = co_await self->_controller->sendReady(order);
        message = t.envoyeA(result.email, result.lang);
    } catch (...) {
        message = t.envoiImpossible(errorMessage(std::current_exception()));
        error = true;
    }
    if (self)
        self->_showMessage(message, error);
}

QCoro::Task<> DashboardScreen::_sendReadySms(BrevaloOrder order) {
    const auto& t = Langue::textes();
    QPointer<DashboardScreen> self(this);
    try {
        co_await _contact.sendReadySms(order);
    } catch (...) {
        const QString message = t.smsImpossible(errorMessage(std::current_exception()));
        if (self)
            self->_showMessage(message, true);
    }
}

QCoro::Task<> DashboardScreen::_call(BrevaloOrder order) {
    const auto& t = Langue::textes();
    QPointer<DashboardScreen> self(this);
    try {
        co_await _contact.call(order);
    } catch (...) {
        const QString message = t.appelImpossible(errorMessage(std::current_exception()));
        if (self)
            self->_showMessage(message, true);
    }
}

QCoro::Task<> DashboardScreen::_reprint(BrevaloOrder order) {
    const auto& t = Langue::textes();
    QPointer<DashboardScreen> self(this);
    const QString reference = order.ticket().orderReference();
    QString message;
    bool error = false;
    try {
        const std::optional<PrinterStatus> status = co_await _controller->reprint(order);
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
        self->_showMessage(message, error);
}

QCoro::Task<> DashboardScreen::_setOpenToday(bool open) {
    const auto& t = Langue::textes();
    QPointer<DashboardScreen> self(this);
    if (!open) {
        const bool close =
            co_await _confirm(t.fermerAujourdhuiTitre(), t.fermerAujourdhuiTexte(), t.fermerPourAujourdhui(),
                              theme::kCloseToday, static_cast<int>(icons::Icon::Store), true);
        if (!close || !self)
            co_return;
    }
    QString message;
    bool error = false;
    try {
        co_await self->_controller->setOrdersOpenToday(open);
        message = open ? t.commandesRouvertes() : t.commandesFermeesAujourdhui();
    } catch (...) {
        message = t.ouvertureModifImpossible(errorMessage(std::current_exception()));
        error = true;
    }
    if (self)
        self->_showMessage(message, error);
}

QCoro::Task<> DashboardScreen::_pickDate() {
    QPointer<DashboardScreen> self(this);
    QDate initial =
        QDate::fromString(_controller->selectedDate().value_or(_controller->today()), Qt::ISODate);
    if (!initial.isValid())
        initial = QDate::currentDate();
    QDate latest = QDate::fromString(_controller->today(), Qt::ISODate);
    if (!latest.isValid())
        latest = QDate::currentDate();
    latest = latest.addDays(7);

    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(Langue::textes().choisirDate());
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
    self->_expandedByOrder.clear();
    co_await self->_controller->setDate(picked);
}

QCoro::Task<> DashboardScreen::_open(std::function<QWidget*()> screen) {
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
        co_await self->_controller->reloadSettings();
}

} // namespace brevalo

#include "dashboard_screen.moc"
