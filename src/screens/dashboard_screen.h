#pragma once

#include "screens/order_card_columns.h"
#include "screens/printer_setup.h"
#include "services/contact_service.h"
#include "services/idle_counter.h"
#include "services/orders_controller.h"
#include "services/wake_lock.h"

#include <chrono>
#include <functional>
#include <memory>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace brevalo {

class AlarmBand;
class Banner;
class CenteredMessage;
class Screensaver;
class ElidedLabel;
class SideMenu;
class NoOverscrollScrollArea;
class StatusBar;

// The main screen of the order desk and the root of the running program: it owns the one order
// desk controller, shows the displayed day's orders as cards under the title bar, the status bar
// and the banners, carries out the staff's actions and reports their outcome. It keeps no order
// data: everything shown is read from the controller whenever the controller announces a change.
class DashboardScreen : public QWidget {
    Q_OBJECT

public:
    // The screens opened above the dashboard; each builds a new screen, or is empty while that
    // screen does not exist in this build. The printer wizard is opened through the program's one
    // printer opener, as from every other printer button.
    struct Screens {
        // Given the dashboard's order desk, which the settings show part of.
        std::function<QWidget*(OrdersController&)> settings;
        std::function<QWidget*()> printTest;
        std::function<QWidget*()> about;
        PrinterSetup printerSetup;
    };

    // Cards go in two columns from this body width on.
    static constexpr int kTwoColumnsWidth = OrderCardColumns::kTwoColumnsWidth;

    explicit DashboardScreen(OrdersControllerDependencies dependencies = {}, Screens screens = {},
                             ContactService contact = ContactService(), QWidget* parent = nullptr);
    ~DashboardScreen() override;

    OrdersController& controller() const { return *m_controller; }

    enum class BodyState { NotConfigured, Cards, Loading, Empty };
    BodyState bodyState() const;
    QString dateLine() const;
    QString countdown() const;

    // What tests look at.
    std::chrono::seconds inactivity() const { return m_idle.inactivity(); }
    bool screensaverShown() const { return m_idle.screensaverDue(); }
    AlarmBand* alarmBand() const { return m_alarmBand; }
    bool twoColumns() const { return m_cards->twoColumns(); }
    OrderCard* cardFor(qint64 id) const { return m_cards->cardFor(id); }
    SideMenu* sideMenu() const { return m_sideMenu; }
    // The scrolling area of the cards.
    NoOverscrollScrollArea* cardsArea() const { return m_cards; }
    // The cards of each column, top to bottom; the right one is empty in the single list.
    QList<OrderCard*> leftColumn() const { return m_cards->leftColumn(); }
    QList<OrderCard*> rightColumn() const { return m_cards->rightColumn(); }

    // One step of the idle timer (IdleCounter::kStep), as the clock counts it.
    void countIdleStep();
    // A press on the screen: idle counting starts again and the screensaver goes.
    void wakeUp();

    // The action handlers; each reports its own outcome and never throws.
    QCoro::Task<> changeStatus(BrevaloOrder order, OrderStatus status);
    QCoro::Task<> sendReady(BrevaloOrder order);
    QCoro::Task<> sendReadySms(BrevaloOrder order);
    QCoro::Task<> callCustomer(BrevaloOrder order);
    QCoro::Task<> reprint(BrevaloOrder order);
    QCoro::Task<> setOpenToday(bool open);
    QCoro::Task<> pickDate();

    void showMessage(const QString& text, bool error = false);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void updateTitle();
    void updateBanners();
    void updateAlarmBand();
    void buildBody();
    void onNewOrders();
    void showLedgerProblemOnce();
    void updateScreensaver();
    // The oldest message that came while another screen was open, if the dashboard is shown.
    void showHeldMessage();
    QCoro::Task<> openScreen(std::function<QWidget*()> screen);
    QCoro::Task<> setUpPrinter();
    // Start the operation of the same name without waiting for it.
    void startOpenToday(bool open);
    void startScreen(std::function<QWidget*()> screen);
    void openSettings();
    void refresh();
    bool isShown() const;

    // Made before the controller, from the clock of the dependencies the controller then takes.
    IdleCounter m_idle;
    std::unique_ptr<OrdersController> m_controller;
    Screens m_screens;
    ContactService m_contact;
    WakeLock m_wakeLock;

    int m_lastNewOrderSignal = 0;
    bool m_ledgerProblemShown = false;
    // Outcomes of actions that ended while another screen was open, oldest first.
    struct HeldMessage {
        QString text;
        bool error = false;
    };
    QList<HeldMessage> m_heldMessages;

    QWidget* m_titleBar;
    ElidedLabel* m_shopName;
    QLabel* m_dateLine;
    QToolButton* m_calendar;
    QToolButton* m_refresh;
    QToolButton* m_menu;
    StatusBar* m_statusBar;
    AlarmBand* m_alarmBand;
    Banner* m_dayChangeBanner;
    Banner* m_closedBanner;
    Banner* m_shopErrorBanner;
    Banner* m_noPrinterBanner;
    Banner* m_printErrorBanner;
    QStackedWidget* m_body;
    CenteredMessage* m_notConfigured;
    QWidget* m_loadingPage;
    NoOverscrollScrollArea* m_emptyPage;
    CenteredMessage* m_emptyMessage;
    OrderCardColumns* m_cards;
    SideMenu* m_sideMenu;
    QLabel* m_messageBar;
    QTimer m_messageTimer;
    QPointer<Screensaver> m_screensaver;
};

} // namespace brevalo
