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
class EcranVeille;
class ElidedLabel;
class MenuLateral;
class OrderCard;
class SansEtirement;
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

    OrdersController& controller() const { return *_controller; }

    enum class BodyState { NotConfigured, Cards, Loading, Empty };
    BodyState bodyState() const;
    QString dateLine() const;
    QString countdown() const;

    // What tests and the idle timer look at.
    std::chrono::seconds inactivity() const { return _inactivity; }
    bool screensaverShown() const { return _screensaverShown; }
    bool twoColumns() const { return _twoColumns; }
    OrderCard* cardFor(qint64 id) const { return _cards.value(id); }
    MenuLateral* menuLateral() const { return _menuLateral; }
    // The scrolling area of the cards.
    SansEtirement* cardsArea() const { return _cardsPage; }
    // The cards of each column, top to bottom; the right one is empty in the single list.
    QList<OrderCard*> leftColumn() const;
    QList<OrderCard*> rightColumn() const;

    void _compterInactivite();
    void _reveiller();

    // The action handlers; each reports its own outcome and never throws.
    QCoro::Task<> _changeStatus(BrevaloOrder order, OrderStatus status);
    QCoro::Task<> _sendReady(BrevaloOrder order);
    QCoro::Task<> _sendReadySms(BrevaloOrder order);
    QCoro::Task<> _call(BrevaloOrder order);
    QCoro::Task<> _reprint(BrevaloOrder order);
    QCoro::Task<> _setOpenToday(bool open);
    QCoro::Task<> _pickDate();

    void _showMessage(const QString& text, bool error = false);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _rebuild();
    void _updateTitle();
    void _updateBanners();
    void _buildBody();
    // Updates the cards of the orders that have one and makes at most `newCards` more, in the list's
    // order; the rest follow on the next turns of the event loop.
    void _updateCards(int newCards);
    OrderCard* _makeCard(QWidget* column);
    int _cardsFillingTheView() const;
    void _placeCards();
    void _layOutCards();
    void _surNouvelleCommande();
    void _updateScreensaver();
    void _setWakelock(bool on);
    QCoro::Task<> _open(std::function<QWidget*()> screen);
    // Asks a yes/no question; closing the dialog counts as no.
    QCoro::Task<bool> _confirm(QString title, QString text, QString yes, QRgb iconColor, int icon,
                               bool destructive);
    bool _isShown() const;

    std::unique_ptr<OrdersController> _controller;
    Screens _screens;
    ContactService _contact;

    std::chrono::seconds _inactivity{0};
    bool _screensaverShown = false;
    int _lastNewOrderSignal = 0;
    QHash<qint64, bool> _expandedByOrder;
    QTimer _inactivityTimer;

    QWidget* _titleBar;
    ElidedLabel* _shopName;
    QLabel* _dateLine;
    QToolButton* _calendar;
    QToolButton* _refresh;
    QToolButton* _menu;
    StatusBar* _statusBar;
    Banner* _dayChangeBanner;
    Banner* _closedBanner;
    Banner* _shopErrorBanner;
    Banner* _noPrinterBanner;
    Banner* _printErrorBanner;
    QStackedWidget* _body;
    CenteredMessage* _notConfigured;
    QWidget* _loadingPage;
    SansEtirement* _emptyPage;
    CenteredMessage* _emptyMessage;
    SansEtirement* _cardsPage;
    QWidget* _cardsContent;
    QHBoxLayout* _columns;
    QWidget* _leftColumnWidget;
    QWidget* _rightColumnWidget;
    QVBoxLayout* _leftColumn;
    QVBoxLayout* _rightColumn;
    TotalFooter* _total;
    MenuLateral* _menuLateral;
    QLabel* _messageBar;
    QTimer _messageTimer;
    QPointer<EcranVeille> _veille;

    QHash<qint64, OrderCard*> _cards;
    QHash<qint64, SharedOrder> _cardOrders;
    QTimer _moreCards;
    bool _twoColumns = false;
    uint _wakelockCookie = 0;
};

} // namespace brevalo
