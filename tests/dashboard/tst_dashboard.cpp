/*
 * Drives a whole DashboardScreen against the demo shop process and manual clock set up by
 * DashboardTestBase. It checks what the body shows with no shop, with no orders and with many
 * orders, and how cards are dealt into one or two columns. It also checks that cards survive a
 * language switch and a busy first load with changes in flight, plus the countdown, display date
 * and plural noun texts. Each test writes preferences, builds and shows a dashboard through open,
 * then waits with QTRY macros for the controller to load. cleanup destroys the dashboard before
 * the base stops the shop.
 */
#include "dashboard/cards_in_view.h"
#include "dashboard/dashboard_test_base.h"
#include "l10n/text_catalog.h"
#include "support/desk_fixture.h"
#include "screens/dashboard_panels.h"
#include "screens/dashboard_screen.h"
#include "screens/order_card.h"
#include "components/theme.h"
#include "services/display_date.h"
#include "l10n/language.h"

#include <QApplication>
#include <QTest>

namespace brevalo {

class DashboardTest : public DashboardTestBase {
    Q_OBJECT

private slots:
    // Runs once per run: temporary preferences folder and theme.
    void initTestCase() { prepareRun(); }
    void init() { prepareTest(); }

    void cleanup() {
        // Destroyed first, so the dashboard is gone before endTest stops the shop.
        m_dashboard.reset();
        endTest();
    }

    // prepareTest writes empty preferences, so no shop is configured here.
    void withoutShopTheBodyAsksForTheSettingsOnly() {
        open();
        QTRY_VERIFY_WITH_TIMEOUT(!m_dashboard->controller().loading(), kWaitMs);
        QCOMPARE(m_dashboard->bodyState(), DashboardScreen::BodyState::NotConfigured);
        // Every banner must stay hidden. A failure prints the banner's message.
        for (Banner* banner : m_dashboard->findChildren<Banner*>())
            QVERIFY2(!banner->isVisible(), qPrintable(banner->message()));
        QVERIFY(!m_dashboard->findChild<OpenTodaySwitch*>()->isVisible());
    }

    void withoutOrdersTheBodySaysSo() {
        writePreferences(shopPreferences(*m_shop));
        open();
        QTRY_VERIFY_WITH_TIMEOUT(m_dashboard->controller().shopInfo().has_value() &&
                                     !m_dashboard->controller().loading(),
                                 kWaitMs);
        QCOMPARE(m_dashboard->bodyState(), DashboardScreen::BodyState::Empty);
        // English is applied by prepareTest, and 07/03/2026 is the manual clock's test day.
        QCOMPARE(m_dashboard->dateLine(), QStringLiteral("Today's orders — 07/03/2026"));
    }

    void cardsAreDealtIntoTwoColumnsFrom900Pixels_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("two");
        QTest::newRow("exactly 900") << 900 << true;
        QTest::newRow("899") << 899 << false;
    }

    void cardsAreDealtIntoTwoColumnsFrom900Pixels() {
        QFETCH(int, width);
        QFETCH(bool, two);
        QJsonArray orders;
        // Five orders at 11:00 to 15:00: i = 1 gives "11:00:00".
        for (int i = 1; i <= 5; ++i)
            orders.append(todayOrder(i, QStringLiteral("1%1:00:00").arg(i)));
        m_shop->addOrders(orders);
        writePreferences(shopPreferences(*m_shop));
        open(width);
        // Waits for the controller first, then for the column layout that follows it.
        QTRY_COMPARE_WITH_TIMEOUT(m_dashboard->controller().orders().size(), 5, kWaitMs);
        QTRY_COMPARE(m_dashboard->twoColumns(), two);
        QCOMPARE(m_dashboard->bodyState(), DashboardScreen::BodyState::Cards);
        QList<OrderCard*> shown;
        for (const SharedOrder& order : m_dashboard->controller().orders())
            shown.append(m_dashboard->cardFor(order->id()));
        if (two) {
            // In two columns, cards are dealt alternately: positions 0, 2 and 4 go left, 1 and 3
            // go right.
            QCOMPARE(m_dashboard->leftColumn(), (QList<OrderCard*>{shown[0], shown[2], shown[4]}));
            QCOMPARE(m_dashboard->rightColumn(), (QList<OrderCard*>{shown[1], shown[3]}));
        } else {
            QCOMPARE(m_dashboard->leftColumn(), shown);
            QVERIFY(m_dashboard->rightColumn().isEmpty());
        }
        // New, unprinted orders show expanded.
        QVERIFY(shown[0]->isExpanded());
        QCOMPARE(m_dashboard->findChild<TotalFooter*>()->count(), 5);
    }

    // A busy day: the first screenful of cards is drawn with the first notification, the others
    // follow; whatever changes meanwhile, every order ends with its one card, in place.
    void busyDayEndsWithEveryCardInPlace_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("two columns") << 1280 << "";
        QTest::newRow("one column") << 800 << "";
        QTest::newRow("first card's header pressed") << 1280 << "toggle";
        QTest::newRow("new order on top") << 1280 << "new order";
        QTest::newRow("another day picked") << 1280 << "another day";
        QTest::newRow("window narrowed to one column") << 1280 << "narrow";
    }

    void busyDayEndsWithEveryCardInPlace() {
        QFETCH(int, width);
        QFETCH(QString, meanwhile);
        constexpr int kOrders = 120;
        QJsonArray orders;
        // Times run from 08:01 for id 1, through 09:00 for id 60, to 10:00 for id 120. Every id
        // divisible by 3 is printed, so 40 of the 120 are.
        for (int id = 1; id <= kOrders; ++id)
            orders.append(todayOrder(id,
                                     QStringLiteral("%1:%2:00")
                                         .arg(8 + id / 60, 2, 10, QLatin1Char('0'))
                                         .arg(id % 60, 2, 10, QLatin1Char('0')),
                                     {{"printed", id % 3 == 0 ? 1 : 0}}));
        // Three orders dated the day before. They appear only in the "another day" row, which
        // expects 3.
        for (int id = 501; id <= 503; ++id)
            orders.append(todayOrder(id, {}, {{"order_date", QStringLiteral("2026-03-06 12:00:00")}}));
        m_shop->addOrders(orders);
        writePreferences(shopPreferences(*m_shop));
        open(width);
        OrdersController& controller = m_dashboard->controller();

        bool firstFill = true;
        bool viewFilled = false;
        qsizetype placedAtFirst = 0;
        // Acts once, on the first change notification that carries all 120 orders. It records
        // whether the cards already fill the view and how many are placed, then makes the row's
        // change while cards are still being created.
        connect(&controller, &OrdersController::changed, this, [&] {
            if (!firstFill || controller.orders().size() != kOrders)
                return;
            firstFill = false;
            viewFilled = cardsFillTheView(*m_dashboard);
            placedAtFirst = m_dashboard->leftColumn().size() + m_dashboard->rightColumn().size();
            if (meanwhile == "toggle") {
                QWidget* header = m_dashboard->cardFor(controller.orders().first()->id())
                                      ->findChild<QWidget*>(QStringLiteral("cardHeader"));
                // Clicks 12 pixels in from the header's right end and 12 down.
                QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() - 12, 12));
            } else if (meanwhile == "new order") {
                m_shop->addOrders({todayOrder(900, QStringLiteral("23:00:00"))});
                // Order 900 at 23:00 is picked up only through this refresh.
                controller.refresh();
            } else if (meanwhile == "another day") {
                controller.setDate(QDate(2026, 3, 6));
            } else if (meanwhile == "narrow") {
                m_dashboard->resize(800, 800);
            }
        });
        // One more than 120 after the new order, the three earlier-day orders after the date
        // change, 120 otherwise.
        const qsizetype expected = meanwhile == "new order"     ? kOrders + 1
                                   : meanwhile == "another day" ? 3
                                                                : kOrders;
        QTRY_VERIFY_WITH_TIMEOUT(!firstFill, kWaitMs);
        QVERIFY(viewFilled);
        // Fewer than 120 cards at the first full notification shows the cards are made in stages.
        QVERIFY2(placedAtFirst < kOrders, "the change must come while the cards are being made");
        QTRY_COMPARE_WITH_TIMEOUT(controller.orders().size(), expected, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_dashboard->leftColumn().size() + m_dashboard->rightColumn().size(),
                                  expected, kWaitMs);
        // Deferred deletions run now, so replaced cards no longer count among the children.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const bool two = m_dashboard->twoColumns();
        QCOMPARE(two, m_dashboard->width() >= DashboardScreen::kTwoColumnsWidth);
        QList<OrderCard*> left;
        QList<OrderCard*> right;
        // Rebuilds the expected columns from the controller's order: in two columns, odd positions
        // go right.
        for (qsizetype i = 0; i < controller.orders().size(); ++i) {
            const SharedOrder& order = controller.orders().at(i);
            OrderCard* card = m_dashboard->cardFor(order->id());
            QVERIFY(card);
            QCOMPARE(card->order().id(), order->id());
            QVERIFY(card->isVisible());
            (two && i % 2 == 1 ? right : left).append(card);
        }
        QCOMPARE(m_dashboard->leftColumn(), left);
        QCOMPARE(m_dashboard->rightColumn(), right);
        QCOMPARE(m_dashboard->findChildren<OrderCard*>().size(), expected);
        // Laid out one under the other, none over another.
        QTRY_VERIFY(stackedOneUnderTheOther(left) && stackedOneUnderTheOther(right));
        // Expanded while to print, unless the user pressed its header.
        const bool printed = left.first()->order().printed();
        // Cards to print start expanded and printed ones collapsed. The header click in the
        // "toggle" row inverts this, so the expected state equals printed.
        QCOMPARE(left.first()->isExpanded(), meanwhile == "toggle" ? printed : !printed);
        QCOMPARE(m_dashboard->findChild<TotalFooter*>()->count(), expected);
    }

    // The same card object must remain after the switch, not a rebuilt one.
    void languageSwitchKeepsTheCards() {
        m_shop->addOrders({todayOrder(1)});
        writePreferences(shopPreferences(*m_shop));
        open();
        QTRY_COMPARE_WITH_TIMEOUT(m_dashboard->controller().orders().size(), 1, kWaitMs);
        OrderCard* card = m_dashboard->cardFor(1);
        QVERIFY(card);
        Language::apply(QStringLiteral("fr"));
        // The event is sent directly, so retranslation runs before the checks below.
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(m_dashboard.get(), &change);
        QCOMPARE(m_dashboard->dateLine(), QStringLiteral("Commandes du jour — 07/03/2026"));
        QCOMPARE(m_dashboard->cardFor(1), card);
        // " commande<" is the French singular noun followed by markup, for one order.
        QVERIFY(m_dashboard->findChild<TotalFooter*>()->text().contains(QStringLiteral(" commande<")));
    }

    void countdownIsMinutesAndTwoDigitSeconds_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("59") << 59 << QStringLiteral("0:59");
        QTest::newRow("75") << 75 << QStringLiteral("1:15");
        QTest::newRow("600") << 600 << QStringLiteral("10:00");
        // Minutes are not carried into hours: 3600 seconds gives 60:00.
        QTest::newRow("3600") << 3600 << QStringLiteral("60:00");
    }

    void countdownIsMinutesAndTwoDigitSeconds() {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(countdownText(seconds), text);
    }

    void displayDate_data() {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("shown");
        QTest::newRow("full") << "2026-03-07"
                              << "07/03/2026";
        // Three parts are reversed to day/month/year without padding. The other rows show that
        // input not split into three parts comes back unchanged.
        QTest::newRow("short parts") << "2026-3-7"
                                     << "7/3/2026";
        QTest::newRow("no dash") << "20260307"
                                 << "20260307";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("four parts") << "2026-03-07-x"
                                    << "2026-03-07-x";
    }

    void displayDate() {
        QFETCH(QString, day);
        QFETCH(QString, shown);
        QCOMPARE(brevalo::displayDate(day), shown);
    }

    void totalNounFollowsThePluralRules_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("noun");
        QTest::newRow("en 1") << "en" << 1 << " order";
        QTest::newRow("en 3") << "en" << 3 << " orders";
        // French takes the singular for both 0 and 1.
        QTest::newRow("fr 0") << "fr" << 0 << " commande";
        QTest::newRow("fr 1") << "fr" << 1 << " commande";
        QTest::newRow("fr 12") << "fr" << 12 << " commandes";
        QTest::newRow("es 1") << "es" << 1 << " pedido";
        QTest::newRow("es 3") << "es" << 3 << " pedidos";
    }

    void totalNounFollowsThePluralRules() {
        QFETCH(QString, language);
        QFETCH(int, count);
        QFETCH(QString, noun);
        Language::apply(language);
        QCOMPARE(Language::texts().totalSuffixe(count), noun);
    }

private:
    // Defaults to 1280 × 800, above the two-column width. The dashboard shares the base's clock
    // and sound counter.
    void open(int width = 1280) {
        m_dashboard = std::make_unique<DashboardScreen>(testDependencies(m_clock, m_sounds));
        m_dashboard->resize(width, 800);
        m_dashboard->show();
    }

    // Each card's top must be at least the previous card's geometry().bottom(), which is top +
    // height − 1, so touching cards pass. A card of zero or negative height fails.
    static bool stackedOneUnderTheOther(const QList<OrderCard*>& column) {
        for (qsizetype i = 1; i < column.size(); ++i)
            if (column[i]->y() < column[i - 1]->geometry().bottom() || column[i]->height() <= 0)
                return false;
        return true;
    }

    // Held here so cleanup can destroy it before endTest.
    std::unique_ptr<DashboardScreen> m_dashboard;
};

} // namespace brevalo

QTEST_MAIN(brevalo::DashboardTest)
#include "tst_dashboard.moc"
