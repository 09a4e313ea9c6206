#pragma once

#include "services/contact_service.h"
#include "services/orders_controller.h"

#include <chrono>
#include <functional>
#include <memory>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace brevalo {

class Banner;
class CenteredMessage;
class Screensaver;
class ElidedLabel;
class SideMenu;
class OrderCard;
class NoOverscrollScrollArea;
class StatusBar;
class TotalFooter;

// The main screen of the order desk and the root of the running program: it owns the one order
// desk controller, shows the displayed day's orders as cards under the title bar, the status bar
// and the banners, carries out the staff's actions and reports their outcome. It keeps no order
// data: everything shown is read from the controller whenever the controller announces a change.
class DashboardScreen : public QWidget {
    Q_OBJECT

public:
    // The screens opened above the dashboard; each builds a new screen, or is empty while that
    // screen does not exist in this build.
    struct Screens {
        std::function<QWidget*()> settings;
        std::function<QWidget*()> printTest;
        std::function<QWidget*()> about;
        std::function<QWidget*()> printerWizard;
    };

    // Cards go in two columns from this body width on.
    static constexpr int kTwoColumnsWidth = 900;
    static constexpr std::chrono::seconds kIdleStep{15};

    explicit DashboardScreen(OrdersControllerDependencies dependencies = {}, Screens screens = {},
                             ContactService contact = ContactService(), QWidget* parent = nullptr);
    ~DashboardScreen() override;

    OrdersController& controller() const { return *m_controller; }

    enum class BodyState { NotConfigured, Cards, Loading, Empty };
    BodyState bodyState() const;
    QString dateLine() const;
    QString countdown() const;

    // What tests and the idle timer look at.
    std::chrono::seconds inactivity() const { return m_inactivity; }
    bool screensaverShown() const { return m_screensaverShown; }
    bool twoColumns() const { return m_twoColumns; }
    OrderCard* cardFor(qint64 id) const { return m_cards.value(id); }
    SideMenu* sideMenu() const { return m_sideMenu; }
    // The scrolling area of the cards.
    NoOverscrollScrollArea* cardsArea() const { return m_cardsPage; }
    // The cards of each column, top to bottom; the right one is empty in the single list.
    QList<OrderCard*> leftColumn() const;
    QList<OrderCard*> rightColumn() const;

    void countIdleStep();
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
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void updateTitle();
    void updateBanners();
    void buildBody();
    // Updates the cards of the orders that have one and makes at most `newCards` more, in the list's
    // order; the rest follow on the next turns of the event loop.
    void updateCards(int newCards);
    OrderCard* makeCard(QWidget* column);
    int cardsFillingTheView() const;
    void placeCards();
    void layOutCards();
    void onNewOrders();
    void updateScreensaver();
    void setWakelock(bool on);
    QCoro::Task<> openScreen(std::function<QWidget*()> screen);
    // Asks a yes/no question; closing the dialog counts as no.
    QCoro::Task<bool> confirm(QString title, QString text, QString yes, QRgb iconColor, int icon,
                               bool destructive);
    bool isShown() const;

    std::unique_ptr<OrdersController> m_controller;
    Screens m_screens;
    ContactService m_contact;

    std::chrono::seconds m_inactivity{0};
    bool m_screensaverShown = false;
    int m_lastNewOrderSignal = 0;
    QHash<qint64, bool> m_expandedByOrder;
    QTimer m_inactivityTimer;

    QWidget* m_titleBar;
    ElidedLabel* m_shopName;
    QLabel* m_dateLine;
    QToolButton* m_calendar;
    QToolButton* m_refresh;
    QToolButton* m_menu;
    StatusBar* m_statusBar;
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
    NoOverscrollScrollArea* m_cardsPage;
    QWidget* m_cardsContent;
    QHBoxLayout* m_columns;
    QWidget* m_leftColumnWidget;
    QWidget* m_rightColumnWidget;
    QVBoxLayout* m_leftColumn;
    QVBoxLayout* m_rightColumn;
    TotalFooter* m_total;
    SideMenu* m_sideMenu;
    QLabel* m_messageBar;
    QTimer m_messageTimer;
    QPointer<Screensaver> m_screensaver;

    QHash<qint64, OrderCard*> m_cards;
    QHash<qint64, SharedOrder> m_cardOrders;
    QTimer m_moreCards;
    bool m_twoColumns = false;
    uint m_wakelockCookie = 0;
};

} // namespace brevalo
