// The dashboard driven as the staff drive it: presses go through the window to whatever widget lies
// under the pointer, against the demo shop and, where printing matters, the virtual printer.
#include "components/alarm_band.h"
#include "components/dialog_waits.h"
#include "components/pull_to_refresh.h"
#include "components/screen_stack.h"
#include "components/screensaver.h"
#include "components/theme.h"
#include "dashboard/dashboard_test_base.h"
#include "l10n/language.h"
#include "screens/dashboard_panels.h"
#include "screens/dashboard_screen.h"
#include "screens/order_card.h"
#include "screens/side_menu.h"
#include "services/printing/printer_status.h"
#include "support/desk_fixture.h"
#include "support/task_outcome.h"
#include "support_printer/virtual_printer_process.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

namespace brevalo {
namespace {

QJsonObject printedOrder(qint64 id, const QString& time = QStringLiteral("09:00:00")) {
    return todayOrder(id, time, {{"printed", 1}});
}

} // namespace

// Runs a DashboardScreen as the root of its own ScreenStack and feeds it presses, drags and keys
// through the window, so overlays such as the screensaver, the menu backdrop or a pull gesture get
// the input first, as they would at the counter. Each test builds the stack with open() or
// openOnShop(), and cleanup() tears it down before the printer process.
class DashboardBehaviourTest : public DashboardTestBase {
    Q_OBJECT

private slots:
    // Runs once for the whole run, before any test function, through the shared base class.
    void initTestCase() { prepareRun(); }

    // Runs before each test. The recorded screen openings and the ledger path are cleared so that
    // one test's values cannot reach the next open().
    void init() {
        prepareTest();
        m_opened.clear();
        m_ledgerFile.reset();
    }

    // The stack goes first and takes the dashboard's widgets with it, so the raw dashboard pointer
    // is cleared rather than left dangling. The printer process is stopped only after that, and
    // the base class finishes last.
    void cleanup() {
        m_stack.reset();
        m_dashboard = nullptr;
        m_printer.reset();
        endTest();
    }

    // ---- Banners

    void bannerShowsOnItsConditionAndItsButtonActs_data();
    void bannerShowsOnItsConditionAndItsButtonActs();

    void unusablePrintRecordIsToldOnceInTheMessageBar();

    // ---- Cards

    void cardExpansionDefaultsAndTheUsersChoiceLastsUntilAnotherDay();

    // ---- Action messages

    void reprintSaysWhatThePrinterReported_data();
    void reprintSaysWhatThePrinterReported();
    void readyEmailIsSentOrRefused_data();
    void readyEmailIsSentOrRefused();
    void readyEmailAlreadySentAsksBeforeSendingAgain();

    // ---- Open today

    void closingAsksFirstAndCancelKeepsOrdersOpen();

    // ---- Idle counting and screensaver

    void idleStepsBringTheScreensaver_data();
    void idleStepsBringTheScreensaver();
    void screensaverSwitchedOffGoesAtTheNextStep();
    void pressAnywhereRestartsIdleCounting();
    void newOrdersRemoveTheScreensaverAndOtherRefreshesDoNot();
    void pressOnTheScreensaverDoesNotReachTheCardUnderIt();
    void idleCountsAndTheScreensaverShowsOverAnotherScreen();
    void messagesEndedBehindAnotherScreenShowOnReturn();

    // ---- Alarm

    void alarmBandStandsOverTheScreensaverUntilTheTicketPrints();

    // ---- Status bar

    void narrowWindowWrapsTheStatusBarAndCutsALongPrinterName();

    // ---- Pull-to-refresh

    void pullingTheListDownRefreshes_data();
    void pullingTheListDownRefreshes();

    // ---- Side menu

    void menuEntryClosesTheMenuThenOpensItsScreen_data();
    void menuEntryClosesTheMenuThenOpensItsScreen();
    void pressOutsideTheMenuClosesItAndOpensNothing();
    void escapeClosesTheMenuAndTheDatePicker();
    void menuTextsFollowTheLanguage_data();
    void menuTextsFollowTheLanguage();

private:
    // The dashboard in a window of its own, as the root screen of a stack.
    void open(int width = 1280, int height = 800) {
        // Each call builds a fresh stack. The screen factories below close over this, so they read
        // m_dashboard and m_stack at the moment a screen is opened, not when open() runs.
        m_stack = std::make_unique<ScreenStack>();
        DashboardScreen::Screens screens;
        // Makes a factory for a named empty screen. Before building the widget it records the name
        // and whether the side menu was still open, which lets the menu tests check that the menu
        // had closed before the screen was created.
        const auto screen = [this](const QString& name) {
            return [this, name]() -> QWidget* {
                m_opened.append({name, m_dashboard->sideMenu()->isOpen()});
                auto* widget = new QWidget;
                widget->setObjectName(name);
                return widget;
            };
        };
        // The settings factory is handed the controller but ignores it and builds the same
        // recording screen as the others.
        screens.settings = [open = screen(QStringLiteral("settings"))](OrdersController&) { return open(); };
        screens.printTest = screen(QStringLiteral("printTest"));
        screens.about = screen(QStringLiteral("about"));
        // The wizard as the program opens it: pushed above the dashboard, left without a printer.
        screens.printerSetup =
            [this](QWidget*, std::optional<PrinterConfig>) -> QCoro::Task<std::optional<PrinterConfig>> {
            // The wizard is pushed by hand and the coroutine waits for it to close. Because it
            // always returns nullopt, no printer gets saved, which is why the no-printer banner is
            // expected to stay after the wizard is left.
            auto* wizard = new QWidget;
            wizard->setObjectName(QStringLiteral("printerWizard"));
            m_stack->push(wizard);
            co_await closingOf(wizard);
            co_return std::nullopt;
        };
        // The ledger file must be set before open() runs. An empty optional keeps the ledger in
        // memory, and the ledger test points it at a folder to make opening fail.
        OrdersControllerDependencies dependencies = testDependencies(m_clock, m_sounds);
        dependencies.ledgerFile = m_ledgerFile;
        m_dashboard = new DashboardScreen(std::move(dependencies), std::move(screens));
        // Pushed first, the dashboard is the stack's root. Tests compare m_stack->top() with it to
        // know nothing else is on top.
        m_stack->push(m_dashboard);
        m_stack->resize(width, height);
        m_stack->show();
        // Presses are sent through the window handle, so the window must be exposed or they would
        // not reach any widget.
        QVERIFY(QTest::qWaitForWindowExposed(m_stack.get()));
    }

    // Writes preferences that point at the demo shop, with the given extra keys and the printer,
    // where nullopt means none configured. It then opens the window at the given width with the
    // default height and waits for the first load to finish.
    void openOnShop(const std::optional<PrinterConfig>& printer = std::nullopt, const QVariantMap& more = {},
                    int width = 1280) {
        writePreferences(shopPreferences(*m_shop, more), printer);
        open(width);
        settle();
    }

    // QVERIFY2 returns only from this helper, so every caller checks QTest::currentTestFailed()
    // afterwards and stops itself.
    void startPrinter(const QStringList& arguments = {}) {
        m_printer = std::make_unique<VirtualPrinterProcess>();
        QVERIFY2(m_printer->start(arguments), qPrintable(m_printer->errorString()));
    }

    // The idle timer's steps, one after the other.
    void passIdleSteps(int steps) {
        // Each call stands for one tick of the idle timer. The tests show a tick is worth 15
        // seconds: three ticks give 45 seconds of inactivity, and a one-minute screensaver appears
        // on the fourth tick (4 × 15 = 60).
        for (int step = 0; step < steps; ++step)
            m_dashboard->countIdleStep();
    }

    void settle() {
        // The desk counts as settled only when shop info has arrived, no load is running and no
        // automatic printing is in progress. A printing run started by a load therefore ends
        // before the test looks at the cards or the messages.
        QTRY_VERIFY_WITH_TIMEOUT(m_dashboard->controller().shopInfo().has_value() &&
                                     !m_dashboard->controller().loading() &&
                                     !m_dashboard->controller().autoPrinting(),
                                 kWaitMs);
    }

    void refreshNow() {
        // follow() lets the test watch the refresh task until it is done. settle() then waits for
        // anything the refresh started, such as automatic printing.
        const auto refreshed = follow(m_dashboard->controller().refresh());
        QTRY_VERIFY_WITH_TIMEOUT(refreshed->done, kWaitMs);
        settle();
    }

    // A press and release at a point of a widget, delivered through the window like a real click.
    void click(QWidget* widget, std::optional<QPoint> at = std::nullopt) {
        QWidget* window = widget->window();
        // The point defaults to the widget's centre and is mapped into window coordinates. Qt then
        // chooses the widget under that point, so a covering overlay receives the press instead of
        // the widget that was aimed at.
        const QPoint point = widget->mapTo(window, at.value_or(widget->rect().center()));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point);
    }

    // A press, a drag straight down and a release, through the window.
    void drag(QWidget* widget, QPoint from, int down) {
        QWidget* window = widget->window();
        QWindow* handle = window->windowHandle();
        const QPoint start = widget->mapTo(window, from);
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        // Ten moves of a tenth of the distance each. With down = 120 the pointer passes 12, 24, …
        // 120 pixels below the start, and with down = 40 it passes 4, 8, … 40. This way the
        // gesture sees a gradual pull rather than one jump.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(handle, start + QPoint(0, down * step / 10));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(0, down));
    }

    Banner* banner(const char* name) const {
        // The banner is found by object name among all of the dashboard's children. The result is
        // null when no banner has that name.
        return m_dashboard->findChild<Banner*>(QLatin1StringView(name));
    }
    QLabel* messageBar() const { return m_dashboard->findChild<QLabel*>(QStringLiteral("messageBar")); }
    // The bar's colour is read from the Window role of its palette, which is what the tests
    // compare with the theme constants.
    QRgb messageColour() const { return messageBar()->palette().color(QPalette::Window).rgba(); }
    // The search starts from the stack, not the dashboard, because the screensaver covers the
    // whole stack, even a screen pushed above the dashboard. A null result is what the tests take
    // as "screensaver gone".
    Screensaver* screensaver() const { return m_stack->findChild<Screensaver*>(); }
    QAbstractButton* cardButton(qint64 id, const char* name) const {
        // cardFor(id) has to return a card here. Callers first wait for the card to exist.
        return m_dashboard->cardFor(id)->findChild<QAbstractButton*>(QLatin1StringView(name));
    }

    // The question the dashboard asks, once it shows.
    QMessageBox* question() const {
        // Only a visible box counts, so a question box that was answered but not yet deleted is
        // not taken for a new question.
        for (QMessageBox* box : m_dashboard->findChildren<QMessageBox*>())
            if (box->isVisible())
                return box;
        return nullptr;
    }
    // The "closed" parameter of each close or reopen request, oldest first.
    QStringList closedParameters() const {
        // Goes through every request the demo shop logged and keeps the "closed" value of each
        // set_closed_today request, in order. The tests expect "1" for closing and "0" for
        // reopening.
        QStringList values;
        for (const QJsonValue& request : m_shop->requests()) {
            const QJsonObject parameters = request.toObject().value(QLatin1String("params")).toObject();
            if (parameters.value(QLatin1String("action")).toString() == u"set_closed_today")
                values.append(parameters.value(QLatin1String("closed")).toString());
        }
        return values;
    }
    static QAbstractButton* buttonOf(QMessageBox* box, const QString& text) {
        // Matches the exact button text and returns null when no button has it.
        for (QAbstractButton* button : box->buttons())
            if (button->text() == text)
                return button;
        return nullptr;
    }

    // Null in tests that run without the virtual printer.
    std::unique_ptr<VirtualPrinterProcess> m_printer;
    std::unique_ptr<ScreenStack> m_stack;
    // Set by open(), cleared in cleanup(). It is not owned here.
    DashboardScreen* m_dashboard = nullptr;
    // Each screen the dashboard opened, and whether the side menu was still open at that moment.
    QList<QPair<QString, bool>> m_opened;
    // The print ledger's file for the next open(); none keeps it in memory.
    std::optional<QString> m_ledgerFile;
};

// ---- Banners

enum class BannerCase { DayChange, ClosedToday, ShopError, NoPrinter, PrintError };

void DashboardBehaviourTest::unusablePrintRecordIsToldOnceInTheMessageBar() {
    // The temporary folder and everything in it are removed when the test returns.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A folder where the file should be: SQLite cannot open it.
    m_ledgerFile = folder.filePath(QStringLiteral("print-ledger.sqlite"));
    // A directory is created at the ledger file's path, so the ledger cannot be opened as a
    // database file.
    QVERIFY(QDir().mkpath(*m_ledgerFile));
    // The expected warning has to be registered before the dashboard opens the ledger. A warning
    // with no matching registration would go to the log as unexpected.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Print ledger .+ cannot be used: .+")));
    openOnShop();

    QTRY_VERIFY_WITH_TIMEOUT(messageBar()->isVisible(), kWaitMs);
    // The bar shows exactly the controller's ledger problem text, and that text starts with the
    // path written in native separators.
    QCOMPARE(messageBar()->text(), *m_dashboard->controller().ledgerProblem());
    QVERIFY2(messageBar()->text().startsWith(QStringLiteral("Print record ") +
                                             QDir::toNativeSeparators(*m_ledgerFile)),
             qPrintable(messageBar()->text()));
    QCOMPARE(messageColour(), theme::kMessageBarError);

    // Said once: later changes of the desk leave the message bar alone.
    messageBar()->hide();
    refreshNow();
    QVERIFY(!messageBar()->isVisible());
}

// The messages for shop error and print error are left empty because the test builds them at run
// time from the controller's own error texts.
void DashboardBehaviourTest::bannerShowsOnItsConditionAndItsButtonActs_data() {
    QTest::addColumn<BannerCase>("which");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("button");
    QTest::newRow("day change") << BannerCase::DayChange << "dayChangeBanner" << theme::kBannerDayChange
                                << "Day changed: orders of 08/03/2026."
                                << "OK";
    QTest::newRow("closed today") << BannerCase::ClosedToday << "closedTodayBanner"
                                  << theme::kBannerClosedToday
                                  << "Orders closed for today — customers see \"Closed for today, come back "
                                     "tomorrow\". Automatic reopening tomorrow."
                                  << "Reopen";
    QTest::newRow("shop error") << BannerCase::ShopError << "shopErrorBanner" << theme::kBannerShopError << ""
                                << "Try again";
    QTest::newRow("no printer") << BannerCase::NoPrinter << "noPrinterBanner" << theme::kBannerNoPrinter
                                << "No printer configured: orders are not being printed."
                                << "Set up";
    QTest::newRow("print error") << BannerCase::PrintError << "printErrorBanner" << theme::kBannerPrintError
                                 << ""
                                 << "OK";
}

void DashboardBehaviourTest::bannerShowsOnItsConditionAndItsButtonActs() {
    QFETCH(BannerCase, which);
    QFETCH(QString, name);
    QFETCH(QRgb, colour);
    QFETCH(QString, message);
    QFETCH(QString, button);

    // Every case but the no-printer one has a printer; the print error needs one that refuses.
    if (which != BannerCase::NoPrinter) {
        // Only the print-error row starts a printer that refuses jobs. The other rows with a
        // printer get one that accepts jobs.
        startPrinter(which == BannerCase::PrintError ? QStringList{"--fault", "refuse"} : QStringList{});
        if (QTest::currentTestFailed())
            return;
    }
    // Only the print-error row has an order, so the automatic printing at start fails on order 7
    // and puts up its banner.
    if (which == BannerCase::PrintError)
        m_shop->addOrders({todayOrder(7)});
    const auto printer =
        which == BannerCase::NoPrinter ? std::nullopt : std::optional(networkPrinter(m_printer->port()));
    openOnShop(printer);
    if (QTest::currentTestFailed())
        return;
    // Before anything is triggered, at most this row's banner is visible. The no-printer and
    // print-error banners already show after the first load, while the others show nothing yet.
    for (Banner* shown : m_dashboard->findChildren<Banner*>())
        QVERIFY2(!shown->isVisible() || shown->objectName() == name, qPrintable(shown->message()));

    switch (which) {
    case BannerCase::DayChange:
        m_shop->setShop({{"server_date", "2026-03-08"}});
        refreshNow();
        break;
    case BannerCase::ClosedToday:
        m_shop->setShop({{"closed_today", true}});
        refreshNow();
        break;
    case BannerCase::ShopError:
        // The demo shop answers the orders action with a server error, and the expected message is
        // then built from the controller's error text with the "Shop: " prefix.
        QVERIFY(m_shop->setFault({{"action", "orders"}, {"mode", "status500"}}));
        refreshNow();
        QVERIFY(m_dashboard->controller().shopError());
        message = QStringLiteral("Shop: ") + *m_dashboard->controller().shopError();
        break;
    case BannerCase::NoPrinter:
        break;
    case BannerCase::PrintError:
        // The automatic printing of order 7 failed at start.
        message = *m_dashboard->controller().printError();
        break;
    }

    Banner* strip = banner(qPrintable(name));
    QVERIFY(strip);
    QTRY_VERIFY(strip->isVisible());
    QCOMPARE(strip->color(), colour);
    QCOMPARE(strip->message(), message);
    QCOMPARE(strip->button()->text(), button);
    for (Banner* other : m_dashboard->findChildren<Banner*>())
        QVERIFY2(other == strip || !other->isVisible(), qPrintable(other->message()));

    // The count is taken before the press so that a fresh read of the shop info can be detected
    // afterwards.
    const qsizetype infoRequests = requestCount(*m_shop, QStringLiteral("info"));
    // The fault is lifted before "Try again" is pressed, so the retry succeeds and the banner can
    // go away.
    if (which == BannerCase::ShopError)
        QVERIFY(m_shop->setFault({{"action", "orders"}, {"mode", "none"}}));
    click(strip->button());
    switch (which) {
    case BannerCase::ClosedToday:
        // Reopening asks nothing.
        QTRY_COMPARE_WITH_TIMEOUT(messageBar()->text(), QStringLiteral("Orders reopened"), kWaitMs);
        QVERIFY(!question());
        // Exactly one set_closed_today request was sent, and it was the reopen ("0").
        QCOMPARE(closedParameters(), QStringList{"0"});
        break;
    case BannerCase::ShopError:
        QTRY_VERIFY_WITH_TIMEOUT(requestCount(*m_shop, QStringLiteral("info")) > infoRequests, kWaitMs);
        settle();
        break;
    case BannerCase::NoPrinter:
        // "Set up" went through the printerSetup factory, which pushed the wizard. Popping it lets
        // the coroutine return nullopt, and the dashboard then reads the shop info again.
        QCOMPARE(m_stack->top()->objectName(), QStringLiteral("printerWizard"));
        // Back from the wizard, the desk reads its settings again.
        m_stack->pop();
        QTRY_VERIFY_WITH_TIMEOUT(requestCount(*m_shop, QStringLiteral("info")) > infoRequests, kWaitMs);
        settle();
        // Still no printer saved: the banner stays.
        QVERIFY(strip->isVisible());
        // The no-printer row returns here because its banner stays. Every other row goes on to the
        // final check that its banner hides.
        return;
    default:
        break;
    }
    QTRY_VERIFY(!strip->isVisible());
}

// ---- Cards

void DashboardBehaviourTest::cardExpansionDefaultsAndTheUsersChoiceLastsUntilAnotherDay() {
    // Orders 1 and 2 are not printed and order 3 is. With no printer configured nothing is printed
    // automatically, so the defaults depend only on the printed flag.
    m_shop->addOrders({todayOrder(1, "10:00:00"), todayOrder(2, "11:00:00"), printedOrder(3)});
    openOnShop();
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(m_dashboard->controller().orders().size(), 3, kWaitMs);
    // Without a printer nothing gets printed: to print is expanded, printed is collapsed.
    QVERIFY(m_dashboard->cardFor(1)->isExpanded());
    QVERIFY(m_dashboard->cardFor(2)->isExpanded());
    QVERIFY(!m_dashboard->cardFor(3)->isExpanded());

    // The user collapses 1 and expands 3 by pressing their headers.
    for (const qint64 id : {1, 3}) {
        QWidget* header = m_dashboard->cardFor(id)->findChild<QWidget*>(QStringLiteral("cardHeader"));
        // A press on a header toggles its card. Order 1 was expanded and becomes collapsed, order
        // 3 was collapsed and becomes expanded.
        click(header, QPoint(header->width() - 12, 12));
    }
    QVERIFY(!m_dashboard->cardFor(1)->isExpanded());
    QVERIFY(m_dashboard->cardFor(3)->isExpanded());

    // The shop records 1 and 2 as printed: 2 collapses by itself, the user's choices stay.
    m_shop->addOrders({QJsonObject{{"id", 1}, {"printed", 1}}, QJsonObject{{"id", 2}, {"printed", 1}}});
    refreshNow();
    QVERIFY(m_dashboard->cardFor(2)->order().printed());
    QVERIFY(!m_dashboard->cardFor(1)->isExpanded());
    QVERIFY(!m_dashboard->cardFor(2)->isExpanded());
    QVERIFY(m_dashboard->cardFor(3)->isExpanded());

    // Another day and back: every card takes its default again.
    for (const QDate day : {QDate(2026, 3, 6), QDate(2026, 3, 7)}) {
        // pickDate() runs as a task. follow() tracks it until the dialog has been answered and the
        // date applied.
        const auto picked = follow(m_dashboard->pickDate());
        QCalendarWidget* calendar = nullptr;
        QTRY_VERIFY((calendar = m_dashboard->findChild<QCalendarWidget*>(QStringLiteral("datePicker"))) &&
                    calendar->isVisible());
        calendar->setSelectedDate(day);
        // The OK button is found through the calendar's parent dialog, and pressing it ends the
        // pick with the selected date.
        auto* buttons = calendar->parentWidget()->findChild<QDialogButtonBox*>();
        buttons->button(QDialogButtonBox::Ok)->click();
        QTRY_VERIFY_WITH_TIMEOUT(picked->done, kWaitMs);
        settle();
    }
    QCOMPARE(m_dashboard->controller().orders().size(), 3);
    QVERIFY(!m_dashboard->cardFor(1)->isExpanded());
    QVERIFY(!m_dashboard->cardFor(3)->isExpanded());
}

// ---- Action messages

void DashboardBehaviourTest::reprintSaysWhatThePrinterReported_data() {
    // state is passed to the virtual printer as --state, error says whether the outcome is
    // reported as an error, and status is the PrinterStatus whose description the message should
    // contain.
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("error");
    QTest::addColumn<PrinterStatus>("status");
    QTest::newRow("ready") << "ready" << false << PrinterStatus{};
    QTest::newRow("paper near its end") << "paper-near-end" << false << PrinterStatus{.paperNearEnd = true};
    QTest::newRow("offline") << "offline" << true << PrinterStatus{.offline = true};
    QTest::newRow("cover open") << "cover-open" << true << PrinterStatus{.offline = true, .coverOpen = true};
    QTest::newRow("paper out") << "paper-out" << true
                               << PrinterStatus{.offline = true, .paperOut = true, .paperNearEnd = true};
    // An empty state means no printer is started at all, so the reprint has nowhere to go.
    QTest::newRow("no printer") << "" << true << PrinterStatus{};
}

void DashboardBehaviourTest::reprintSaysWhatThePrinterReported() {
    QFETCH(QString, state);
    QFETCH(bool, error);
    QFETCH(PrinterStatus, status);
    std::optional<PrinterConfig> printer;
    if (!state.isEmpty()) {
        startPrinter({"--state", state});
        if (QTest::currentTestFailed())
            return;
        printer = networkPrinter(m_printer->port());
    }
    m_shop->addOrders({printedOrder(4)});
    openOnShop(printer);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(m_dashboard->cardFor(4), kWaitMs);
    // The reference is read from the card's ticket because the expected text names it.
    const QString reference = m_dashboard->cardFor(4)->order().ticket().orderReference();

    QAbstractButton* print = cardButton(4, "printButton");
    QCOMPARE(print->text(), QStringLiteral("Reprint"));
    click(print);
    QTRY_VERIFY_WITH_TIMEOUT(messageBar()->isVisible(), kWaitMs);
    QString expected;
    if (state.isEmpty())
        expected = QStringLiteral("Printing failed: No printer configured");
    else if (error)
        expected = QStringLiteral("Ticket #%1 sent, but: %2").arg(reference, status.description());
    else
        expected = QStringLiteral("Ticket #%1 printed").arg(reference);
    QCOMPARE(messageBar()->text(), expected);
    QCOMPARE(messageColour(), error ? theme::kMessageBarError : theme::kMessageBar);
}

void DashboardBehaviourTest::readyEmailIsSentOrRefused_data() {
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("message");
    // Each row gives whether the shop refuses the email and the exact text the bar should show.
    QTest::newRow("sent") << false << "\"Order ready\" email sent to client@example.org (es)";
    QTest::newRow("refused") << true << "Sending failed: Adresse refusée";
}

void DashboardBehaviourTest::readyEmailIsSentOrRefused() {
    QFETCH(bool, refused);
    QFETCH(QString, message);
    // The order carries a language, is already printed so no printing gets in the way, and has a
    // customer email on its ticket.
    m_shop->addOrders({todayOrder(5, "10:00:00",
                                  {{"lang", "es"},
                                   {"printed", 1},
                                   {"ticket", QJsonObject{{"customer_email", "client@example.org"}}}})});
    openOnShop();
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(m_dashboard->cardFor(5), kWaitMs);
    // The refusal is set only after the first load, so that only the send_ready call fails.
    if (refused)
        QVERIFY(
            m_shop->setFault({{"action", "send_ready"}, {"mode", "refuse"}, {"error", "Adresse refusée"}}));

    click(cardButton(5, "readyButton"));
    QTRY_VERIFY_WITH_TIMEOUT(messageBar()->isVisible(), kWaitMs);
    // A first sending asks nothing.
    QVERIFY(!question());
    QCOMPARE(messageBar()->text(), message);
    QCOMPARE(messageColour(), refused ? theme::kMessageBarError : theme::kMessageBar);
    // The order's ready-sent value stays empty only when the shop refused the email.
    QCOMPARE(m_dashboard->cardFor(5)->order().readySent().isEmpty(), refused);
}

void DashboardBehaviourTest::readyEmailAlreadySentAsksBeforeSendingAgain() {
    // A ready_sent value on the order makes the ready button ask before it sends again.
    m_shop->addOrders({todayOrder(6, "10:00:00",
                                  {{"printed", 1},
                                   {"ready_sent", "2026-03-07 09:41:00"},
                                   {"ticket", QJsonObject{{"customer_email", "client@example.org"}}}})});
    openOnShop();
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(m_dashboard->cardFor(6), kWaitMs);

    // Cancel, then closing the question without a choice: nothing is sent either way.
    for (const bool cancel : {true, false}) {
        click(cardButton(6, "readyButton"));
        QMessageBox* box = nullptr;
        QTRY_VERIFY((box = question()));
        QCOMPARE(box->windowTitle(), QStringLiteral("Email already sent"));
        if (cancel)
            buttonOf(box, QStringLiteral("Cancel"))->click();
        else
            box->reject();
        QTRY_VERIFY(!question());
    }
    // No send_ready request reached the shop after either way out.
    QCOMPARE(requestCount(*m_shop, QStringLiteral("send_ready")), 0);
    QVERIFY(!messageBar()->isVisible());

    click(cardButton(6, "readyButton"));
    QMessageBox* box = nullptr;
    QTRY_VERIFY((box = question()));
    buttonOf(box, QStringLiteral("Send again"))->click();
    // This order carries no lang field, and the confirmation names fr.
    QTRY_COMPARE_WITH_TIMEOUT(messageBar()->text(),
                              QStringLiteral("\"Order ready\" email sent to client@example.org (fr)"),
                              kWaitMs);
    QCOMPARE(requestCount(*m_shop, QStringLiteral("send_ready")), 1);
}

// ---- Open today

void DashboardBehaviourTest::closingAsksFirstAndCancelKeepsOrdersOpen() {
    openOnShop();
    if (QTest::currentTestFailed())
        return;
    // The switch starts open, so the first press is a request to close orders.
    auto* toggle = m_dashboard->findChild<OpenTodaySwitch*>();
    QVERIFY(toggle->isVisible());
    QVERIFY(toggle->isOpen());

    click(toggle);
    QMessageBox* box = nullptr;
    QTRY_VERIFY((box = question()));
    QCOMPARE(box->windowTitle(), QStringLiteral("Close orders for today?"));
    // Cancelling leaves the switch open and sends no set_closed_today request.
    buttonOf(box, QStringLiteral("Cancel"))->click();
    QTRY_VERIFY(!question());
    QVERIFY(toggle->isOpen());
    QCOMPARE(closedParameters(), QStringList());

    click(toggle);
    QTRY_VERIFY((box = question()));
    // Confirming sends closed = "1", shows the neutral message and puts up the closed-today
    // banner.
    buttonOf(box, QStringLiteral("Close for today"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(messageBar()->text(), QStringLiteral("Orders closed for today"), kWaitMs);
    QCOMPARE(messageColour(), theme::kMessageBar);
    QVERIFY(!toggle->isOpen());
    QVERIFY(banner("closedTodayBanner")->isVisible());

    // Reopening with the switch asks nothing.
    click(toggle);
    QTRY_COMPARE_WITH_TIMEOUT(messageBar()->text(), QStringLiteral("Orders reopened"), kWaitMs);
    QVERIFY(!question());
    QVERIFY(toggle->isOpen());
    // Closing and then reopening left exactly two requests, in that order.
    QCOMPARE(closedParameters(), (QStringList{"1", "0"}));
}

// ---- Idle counting and screensaver

void DashboardBehaviourTest::idleStepsBringTheScreensaver_data() {
    // At 15 seconds a step, one minute needs four steps and two minutes need eight. Each pair of
    // rows stops one step short and then reaches the limit. The disabled row runs 240 steps, one
    // hour, and nothing shows.
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("shown");
    QTest::newRow("1 minute, third step") << true << 1 << 3 << false;
    QTest::newRow("1 minute, fourth step") << true << 1 << 4 << true;
    QTest::newRow("2 minutes, seventh step") << true << 2 << 7 << false;
    QTest::newRow("2 minutes, eighth step") << true << 2 << 8 << true;
    QTest::newRow("off, an hour") << false << 1 << 240 << false;
}

void DashboardBehaviourTest::idleStepsBringTheScreensaver() {
    QFETCH(bool, enabled);
    QFETCH(int, minutes);
    QFETCH(int, steps);
    QFETCH(bool, shown);
    // screensaver_enabled and screensaver_minutes are written into the shop preferences before the
    // window opens.
    openOnShop(std::nullopt, {{"screensaver_enabled", enabled}, {"screensaver_minutes", minutes}});
    if (QTest::currentTestFailed())
        return;
    passIdleSteps(steps);
    QCOMPARE(m_dashboard->screensaverShown(), shown);
    // The dashboard's flag and the existence of the screensaver widget have to agree in both
    // directions.
    QCOMPARE(screensaver() != nullptr, shown);
    if (shown) {
        QVERIFY(screensaver()->isVisible());
        // The screensaver covers the whole stack, not just the dashboard's area.
        QCOMPARE(screensaver()->geometry(), m_stack->rect());
    }
}

void DashboardBehaviourTest::screensaverSwitchedOffGoesAtTheNextStep() {
    openOnShop(std::nullopt, {{"screensaver_minutes", 1}});
    if (QTest::currentTestFailed())
        return;
    // Four steps at one minute bring the screensaver up.
    passIdleSteps(4);
    QVERIFY(screensaver());

    writePreferences(shopPreferences(*m_shop, {{"screensaver_enabled", false}}));
    const auto reloaded = follow(m_dashboard->controller().reloadSettings());
    QTRY_VERIFY_WITH_TIMEOUT(reloaded->done, kWaitMs);
    // Reloading the settings alone does not remove a screensaver that is already shown. It goes
    // only at the next idle step.
    QVERIFY(m_dashboard->screensaverShown());
    passIdleSteps(1);
    QVERIFY(!m_dashboard->screensaverShown());
    // QTRY leaves the widget time to be removed after the step has returned.
    QTRY_VERIFY(!screensaver());
}

void DashboardBehaviourTest::pressAnywhereRestartsIdleCounting() {
    openOnShop(std::nullopt, {{"screensaver_minutes", 1}});
    if (QTest::currentTestFailed())
        return;
    passIdleSteps(3);
    // Three steps give 45 seconds of inactivity, one step short of the one-minute limit.
    QCOMPARE(m_dashboard->inactivity(), std::chrono::seconds(45));
    // A press on a disabled spot of the status bar counts as much as one on a control.
    click(m_dashboard->findChild<StatusBar*>(), QPoint(2, 2));
    QCOMPARE(m_dashboard->inactivity(), std::chrono::seconds(0));
    passIdleSteps(3);
    QVERIFY(!m_dashboard->screensaverShown());
}

void DashboardBehaviourTest::newOrdersRemoveTheScreensaverAndOtherRefreshesDoNot() {
    m_shop->addOrders({printedOrder(1)});
    openOnShop(std::nullopt, {{"screensaver_minutes", 1}});
    if (QTest::currentTestFailed())
        return;
    passIdleSteps(4);
    QVERIFY(screensaver());

    // A refresh that brings no new order leaves the screensaver in place.
    refreshNow();
    QVERIFY(m_dashboard->screensaverShown());
    QVERIFY(screensaver());

    // Order 2 is new and unprinted. With no printer it stays to print, the new-order signal count
    // goes to 1, the screensaver is removed and inactivity returns to zero.
    m_shop->addOrders({todayOrder(2)});
    refreshNow();
    QCOMPARE(m_dashboard->controller().newOrderSignal(), 1);
    QVERIFY(!m_dashboard->screensaverShown());
    QCOMPARE(m_dashboard->inactivity(), std::chrono::seconds(0));
    QTRY_VERIFY(!screensaver());
}

void DashboardBehaviourTest::pressOnTheScreensaverDoesNotReachTheCardUnderIt() {
    startPrinter();
    if (QTest::currentTestFailed())
        return;
    m_shop->addOrders({printedOrder(1)});
    openOnShop(networkPrinter(m_printer->port()), {{"screensaver_minutes", 1}});
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(m_dashboard->cardFor(1), kWaitMs);
    QAbstractButton* print = cardButton(1, "printButton");
    passIdleSteps(4);
    QVERIFY(screensaver());

    // The first press lands on the screensaver, which covers the card. It only wakes the desk.
    click(print);
    QTRY_VERIFY(!screensaver());
    QVERIFY(!m_dashboard->screensaverShown());
    // Pending events are processed so that a print queued by the press would have started before
    // the checks below.
    QCoreApplication::processEvents();
    QVERIFY(m_dashboard->controller().printingIds().isEmpty());
    QVERIFY(!messageBar()->isVisible());
    // No reprint happened, because the shop never got a mark_printed request.
    QCOMPARE(requestCount(*m_shop, QStringLiteral("mark_printed")), 0);

    // The next press is the card's.
    click(print);
    // Once the screensaver is gone, the same press reaches the Reprint button and the shop records
    // the ticket as printed.
    QTRY_COMPARE_WITH_TIMEOUT(requestCount(*m_shop, QStringLiteral("mark_printed")), 1, kWaitMs);
}

// Settings left open at the counter: its typing keeps the desk awake, and once idle the
// screensaver covers it; the key that wakes the desk types nothing.
void DashboardBehaviourTest::idleCountsAndTheScreensaverShowsOverAnotherScreen() {
    openOnShop(std::nullopt, {{"screensaver_minutes", 1}});
    if (QTest::currentTestFailed())
        return;
    // This stands in for a settings screen pushed above the dashboard, with a focused text field.
    auto* settings = new QWidget;
    auto* field = new QLineEdit(settings);
    m_stack->push(settings);
    field->setFocus();
    passIdleSteps(3);
    // Typing into the pushed screen counts as activity: the count goes back to zero and the key
    // still types its letter.
    QTest::keyClick(field, Qt::Key_A);
    QCOMPARE(m_dashboard->inactivity(), std::chrono::seconds(0));
    QCOMPARE(field->text(), QStringLiteral("a"));

    passIdleSteps(4);
    QVERIFY(m_dashboard->screensaverShown());
    QVERIFY(screensaver() && screensaver()->isVisible());
    QCOMPARE(screensaver()->geometry(), m_stack->rect());
    // The widget at the centre of the stack is the screensaver, so it lies above the pushed screen
    // and not only above the dashboard.
    QCOMPARE(m_stack->childAt(m_stack->rect().center()), screensaver());

    // The key that wakes the desk is taken by the screensaver. The field keeps "a" and no "b" is
    // typed.
    QTest::keyClick(field, Qt::Key_B);
    QVERIFY(!m_dashboard->screensaverShown());
    QTRY_VERIFY(!screensaver());
    QCOMPARE(field->text(), QStringLiteral("a"));
}

void DashboardBehaviourTest::messagesEndedBehindAnotherScreenShowOnReturn() {
    openOnShop();
    if (QTest::currentTestFailed())
        return;
    // The messages are raised while another screen is on top, so the bar stays hidden and the
    // messages wait.
    m_stack->push(new QWidget);
    m_dashboard->showMessage(QStringLiteral("Commande 12 : e-mail envoyé"));
    m_dashboard->showMessage(QStringLiteral("Commande 13 : impression impossible"), true);
    QVERIFY(!messageBar()->isVisible());

    // After returning, the messages show one after the other in the order they were raised, each
    // in its own colour, and then the bar hides. The ten-second timeouts wait out each message's
    // turn on the bar.
    m_stack->pop();
    QTRY_VERIFY(messageBar()->isVisible());
    QCOMPARE(messageBar()->text(), QStringLiteral("Commande 12 : e-mail envoyé"));
    QCOMPARE(messageColour(), theme::kMessageBar);
    QTRY_COMPARE_WITH_TIMEOUT(messageBar()->text(), QStringLiteral("Commande 13 : impression impossible"),
                              10000);
    QCOMPARE(messageColour(), theme::kMessageBarError);
    QTRY_VERIFY_WITH_TIMEOUT(!messageBar()->isVisible(), 10000);
}

// ---- Status bar

void DashboardBehaviourTest::narrowWindowWrapsTheStatusBarAndCutsALongPrinterName() {
    // A network printer at a loopback address, with a name far too long for a narrow window.
    PrinterConfig printer(PrinterConnection::network,
                          QStringLiteral("Imprimante thermique du comptoir principal, près de la caisse"),
                          QStringLiteral("127.0.0.1"), 9);
    m_shop->addOrders({printedOrder(1)});
    // Automatic printing is off, the only order is already printed, and the window is 360 pixels
    // wide.
    openOnShop(printer, {{"auto_print_enabled", false}}, 360);
    if (QTest::currentTestFailed())
        return;
    auto* bar = m_dashboard->findChild<StatusBar*>();
    // Pending layout requests are processed first so the geometries read below are current.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    QList<int> lineTops;
    // Only visible direct children of the bar are checked. Each must fit inside the bar, and each
    // distinct top edge counts as one line.
    for (QWidget* item : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!item->isVisible())
            continue;
        QVERIFY2(item->geometry().right() < bar->width(), qPrintable(item->objectName()));
        QVERIFY2(bar->rect().contains(item->geometry()), qPrintable(item->objectName()));
        if (!lineTops.contains(item->y()))
            lineTops.append(item->y());
    }
    // Switch, counters, printer, countdown and the automatic-printing notice cannot share 360 pixels.
    QVERIFY2(lineTops.size() >= 2, qPrintable(QString::number(lineTops.size())));
    // The bar is at least as tall as its height-for-width asks, so the wrapped lines are not
    // clipped.
    QVERIFY(bar->height() >= bar->heightForWidth(bar->width()));

    auto* name = bar->findChild<QLabel*>(QStringLiteral("statusPrinterName"));
    // The name label stays within 170 pixels, ends with an ellipsis (U+2026), its drawn text fits
    // that width, and the full name is kept in the tooltip.
    QVERIFY(name->width() <= 170);
    QVERIFY(name->text().endsWith(QChar(0x2026)));
    QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) <= 170);
    QCOMPARE(name->toolTip(), printer.name());
}

// ---- Pull-to-refresh

void DashboardBehaviourTest::pullingTheListDownRefreshes_data() {
    // The columns give how many orders are listed, how far the drag goes, whether the list is
    // scrolled to its bottom first and whether a refresh is expected. A 40-pixel pull is too short
    // and a 120-pixel pull is enough, but only when the list is at its top.
    QTest::addColumn<int>("orders");
    QTest::addColumn<int>("distance");
    QTest::addColumn<bool>("scrolled");
    QTest::addColumn<bool>("refreshes");
    QTest::newRow("empty list") << 0 << 120 << false << true;
    QTest::newRow("one card") << 1 << 120 << false << true;
    QTest::newRow("short pull") << 1 << 40 << false << false;
    QTest::newRow("list not at its top") << 20 << 120 << true << false;
}

void DashboardBehaviourTest::pullingTheListDownRefreshes() {
    QFETCH(int, orders);
    QFETCH(int, distance);
    QFETCH(bool, scrolled);
    QFETCH(bool, refreshes);
    QJsonArray stored;
    for (int id = 1; id <= orders; ++id)
        stored.append(printedOrder(id, QStringLiteral("%1:00:00").arg(8 + id, 2, 10, QLatin1Char('0'))));
    // With no orders, nothing is added to the shop.
    if (!stored.isEmpty())
        m_shop->addOrders(stored);
    openOnShop();
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(m_dashboard->controller().orders().size(), orders, kWaitMs);
    auto* body = m_dashboard->findChild<QStackedWidget*>(QStringLiteral("body"));
    // The body's current page must be a scroll area, even when the list is empty.
    auto* area = qobject_cast<QAbstractScrollArea*>(body->currentWidget());
    QVERIFY(area);
    if (scrolled) {
        // The scroll range exists only once the cards have been laid out, so the test waits for it
        // before scrolling to the bottom.
        QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    }
    OrderCard* card = orders > 0 ? m_dashboard->cardFor(1) : nullptr;
    // The card's state is noted before the drag so the test can check that the drag did not toggle
    // it.
    const bool expanded = card && card->isExpanded();

    const qsizetype before = requestCount(*m_shop, QStringLiteral("orders"));
    // The drag starts 30 pixels below the top of the viewport and a third of the way across.
    drag(area->viewport(), QPoint(area->viewport()->width() / 3, 30), distance);
    auto* pull = area->findChild<PullToRefresh*>();
    // Right after the release, either the pull shows it is refreshing or the controller is already
    // loading. Either one counts as a refresh having started.
    QCOMPARE(pull->isRefreshing() || m_dashboard->controller().loading(), refreshes);
    settle();
    QTRY_VERIFY(!pull->isRefreshing());
    QVERIFY(!pull->indicator()->isVisible());
    // A new orders request reached the shop only in the rows that refresh.
    QCOMPARE(requestCount(*m_shop, QStringLiteral("orders")) > before, refreshes);
    // The press that became a pull was no press on the card under it.
    if (card && !scrolled)
        QCOMPARE(card->isExpanded(), expanded);
}

// ---- Side menu

void DashboardBehaviourTest::menuEntryClosesTheMenuThenOpensItsScreen_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("screen");
    // Each row maps a menu entry's object name to the name of the screen it should open.
    QTest::newRow("settings") << "menuSettings"
                              << "settings";
    QTest::newRow("print test") << "menuPrintTest"
                                << "printTest";
    QTest::newRow("about") << "menuAbout"
                           << "about";
}

void DashboardBehaviourTest::menuEntryClosesTheMenuThenOpensItsScreen() {
    QFETCH(QString, entry);
    QFETCH(QString, screen);
    // The shop name is set so the menu header can be checked against it.
    m_shop->setShop({{"shop_name", "Boulangerie du Marché"}});
    openOnShop();
    if (QTest::currentTestFailed())
        return;
    SideMenu* menu = m_dashboard->sideMenu();
    QVERIFY(!menu->isVisible());
    click(m_dashboard->findChild<QToolButton*>(QStringLiteral("menuButton")));
    QVERIFY(menu->isOpen());
    // The panel slides in, so the test waits until its right edge reaches the dashboard's right
    // edge.
    QTRY_COMPARE(menu->panel()->geometry().right(), m_dashboard->width() - 1);
    QCOMPARE(menu->shopName(), QStringLiteral("Boulangerie du Marché"));

    const qsizetype infoRequests = requestCount(*m_shop, QStringLiteral("info"));
    click(menu->findChild<QAbstractButton*>(entry));
    // Exactly one screen was opened, and the menu was already closed when its factory ran.
    QCOMPARE(m_opened, (QList<QPair<QString, bool>>{{screen, false}}));
    QCOMPARE(m_stack->top()->objectName(), screen);
    QTRY_VERIFY(menu->isHidden());

    // Back on the dashboard, whichever screen it was, the desk reads its settings again.
    m_stack->pop();
    QTRY_VERIFY_WITH_TIMEOUT(requestCount(*m_shop, QStringLiteral("info")) > infoRequests, kWaitMs);
    settle();
    QCOMPARE(m_stack->top(), static_cast<QWidget*>(m_dashboard));
}

void DashboardBehaviourTest::pressOutsideTheMenuClosesItAndOpensNothing() {
    // Without shop preferences the dashboard opens in its not-configured state, and the menu shows
    // a default shop name.
    open();
    SideMenu* menu = m_dashboard->sideMenu();
    QCOMPARE(menu->shopName(), QStringLiteral("Brevalo"));
    click(m_dashboard->findChild<QToolButton*>(QStringLiteral("menuButton")));
    QVERIFY(menu->isOpen());
    QTRY_COMPARE(menu->panel()->x(), m_dashboard->width() - menu->panel()->width());
    // A press inside the panel, off the entries, keeps it open.
    click(menu->panel(), QPoint(menu->panel()->width() / 2, menu->panel()->height() - 80));
    QVERIFY(menu->isOpen());
    // The not-configured body's button lies under the backdrop: the press closes the menu only.
    QPushButton* settings = nullptr;
    // The not-configured body shows a centred button labelled Settings. It is found by object name
    // and text.
    for (QPushButton* button : m_dashboard->findChildren<QPushButton*>(QStringLiteral("centeredButton")))
        if (button->text() == u"Settings")
            settings = button;
    QVERIFY(settings);
    QTRY_VERIFY_WITH_TIMEOUT(settings->isVisible(), kWaitMs);
    // The button's centre lies left of the panel, under the backdrop, so the click below lands on
    // the backdrop.
    QVERIFY(settings->mapTo(m_dashboard, settings->rect().center()).x() < menu->panel()->x());
    click(settings);
    QVERIFY(!menu->isOpen());
    QTRY_VERIFY(menu->isHidden());
    // The press closed the menu and opened no screen.
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(m_stack->top(), static_cast<QWidget*>(m_dashboard));
}

void DashboardBehaviourTest::escapeClosesTheMenuAndTheDatePicker() {
    openOnShop();
    if (QTest::currentTestFailed())
        return;
    SideMenu* menu = m_dashboard->sideMenu();
    // The widget that had focus before the menu opened is noted, so the test can check that focus
    // returns to it after Escape.
    QWidget* focusBefore = QApplication::focusWidget();
    click(m_dashboard->findChild<QToolButton*>(QStringLiteral("menuButton")));
    QVERIFY(menu->isOpen());
    // The keyboard is the menu's: Tab walks its entries, Escape closes it and gives the keyboard back.
    QTRY_VERIFY(QApplication::focusWidget() && menu->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(menu->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!menu->isOpen());
    QTRY_VERIFY(menu->isHidden());
    QCOMPARE(QApplication::focusWidget(), focusBefore);

    const QString shown = m_dashboard->controller().displayedDate();
    const auto picked = follow(m_dashboard->pickDate());
    QCalendarWidget* calendar = nullptr;
    QTRY_VERIFY((calendar = m_dashboard->findChild<QCalendarWidget*>(QStringLiteral("datePicker"))) &&
                calendar->isVisible());
    calendar->setSelectedDate(QDate(2026, 3, 6));
    // QPointer becomes null if the picker is deleted once it closes, so the check below accepts
    // either a deleted or a hidden picker.
    const QPointer<QCalendarWidget> picker(calendar);
    QTest::keyClick(calendar, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(picked->done, kWaitMs);
    QTRY_VERIFY(!picker || !picker->isVisible());
    // Escape cancelled the pick, so the displayed date is unchanged even though another day was
    // selected.
    QCOMPARE(m_dashboard->controller().displayedDate(), shown);
    QVERIFY(m_opened.isEmpty());
}

void DashboardBehaviourTest::menuTextsFollowTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("version");
    // Each row gives a language code, the expected texts of the three menu entries in the order
    // read below, and the expected version line.
    QTest::newRow("fr") << "fr" << QStringList{"Configuration", "Test impression", "À propos"}
                        << "Version 1.2.7 — Talvenor";
    QTest::newRow("es") << "es" << QStringList{"Configuración", "Prueba de impresión", "Acerca de"}
                        << "Versión 1.2.7 — Talvenor";
    QTest::newRow("en") << "en" << QStringList{"Settings", "Print test", "About"}
                        << "Version 1.2.7 — Talvenor";
}

void DashboardBehaviourTest::menuTextsFollowTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QStringList, entries);
    QFETCH(QString, version);
    open();
    Language::apply(language);
    // Applying the language alone is not enough. A LanguageChange event is sent to the stack so
    // the menu sets its texts again.
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(m_stack.get(), &change);
    SideMenu* menu = m_dashboard->sideMenu();
    QCOMPARE((QStringList{menu->settingsEntry()->text(), menu->printTestEntry()->text(),
                          menu->aboutEntry()->text()}),
             entries);
    QCOMPARE(menu->aboutVersion(), version);
    auto* rights = menu->findChild<QLabel*>(QStringLiteral("menuRights"));
    QVERIFY(rights->text().contains(QStringLiteral("2026")));
    QVERIFY(rights->text().contains(QStringLiteral("Talvenor")));
}

void DashboardBehaviourTest::alarmBandStandsOverTheScreensaverUntilTheTicketPrints() {
    startPrinter();
    if (QTest::currentTestFailed())
        return;
    // The printer refuses jobs from the start, so the automatic printing of order 1 fails at the
    // first load.
    QVERIFY(m_printer->setFault(QStringLiteral("refuse")));
    m_shop->addOrders({todayOrder(1)});
    openOnShop(networkPrinter(m_printer->port()), {{"screensaver_minutes", 1}});
    if (QTest::currentTestFailed())
        return;
    // Expected texts are taken from the active language's text table, not written out in the test.
    const auto& t = Language::texts();
    auto* band = m_dashboard->alarmBand();
    QVERIFY(band->isVisible());
    const QStringList causes = band->causes();
    QCOMPARE(causes.size(), 1);
    // The band names the reference of the order as the demo shop holds it.
    const QString reference = u'#' + m_shop->order(1).ticket().orderReference();
    QVERIFY2(causes[0].startsWith(QStringLiteral("1 order not printed: ")) &&
                 causes[0].endsWith(QStringLiteral(" (%1)").arg(reference)),
             qPrintable(causes[0]));
    // Above the orders and every banner.
    QVERIFY(band->y() < banner("printErrorBanner")->y());
    QVERIFY(band->y() < m_dashboard->findChild<QStackedWidget*>(QStringLiteral("body"))->y());

    // Due, the screensaver gives way to the band.
    passIdleSteps(4);
    QVERIFY(m_dashboard->screensaverShown());
    QVERIFY(!screensaver());

    // The band's button silences the alarm. The band stays, its button hides, and a note gives the
    // time the silence ends, formatted HH:mm.
    click(band->button());
    const Alarm& alarm = m_dashboard->controller().alarm();
    QVERIFY(alarm.silenced());
    QVERIFY(band->isVisible());
    QVERIFY(!band->button()->isVisible());
    QCOMPARE(band->findChild<QLabel*>(QStringLiteral("alarmSilencedNote"))->text(),
             t.alarmeSilencieuse(alarm.silencedUntil()->toString(QStringLiteral("HH:mm"))));

    // The printer back, the ticket printed: the band goes with one message, and the screensaver
    // comes back to its own rules.
    QVERIFY(m_printer->setFault(QStringLiteral("none")));
    refreshNow();
    QVERIFY(!band->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(messageBar()->isVisible(), kWaitMs);
    QCOMPARE(messageBar()->text(), t.alarmeRetourNormale());
    // Without the band, four idle steps bring the screensaver widget again.
    passIdleSteps(4);
    QVERIFY(screensaver());
}

} // namespace brevalo

// Builds the application object, runs every private slot of the test class, and the included moc
// file supplies the Q_OBJECT code for a class declared in this source file.
QTEST_MAIN(brevalo::DashboardBehaviourTest)
#include "tst_dashboard_behaviour.moc"
