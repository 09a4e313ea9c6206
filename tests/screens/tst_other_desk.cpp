// What the staff see and do when another desk of the shop prints its orders: the dashboard's status
// bar and the settings say which desk prints, and "Print here instead" claims the printing for this
// desk. The other desk is a stand-in for the mDNS service; set BREVALO_SCREENSHOTS=FOLDER to keep
// both screens in each language.

#include "components/message_bar.h"
#include "components/screen_stack.h"
#include "components/theme.h"
#include "l10n/language.h"
#include "screens/dashboard_screen.h"
#include "screens/other_desk_notice.h"
#include "screens/settings_screen.h"
#include "services/desk_presence.h"
#include "support/desk_fixture.h"
#include "support_printer/virtual_printer_process.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace brevalo;

namespace {

const QString kOtherDesk = QStringLiteral("COUNTER-2");
constexpr qint64 kOtherSince = 1'772'870'000;

// Another desk of whichever shop this desk announces, printing it since kOtherSince until told to
// stop; and what this desk announced last.
class OtherDeskOfTheShop final : public DeskPresence {
public:
    void announce(const DeskClaim& claim) override {
        announced.append(claim);
        emit peersChanged();
    }
    QList<DeskClaim> peers() const override {
        if (announced.isEmpty() || gone)
            return {};
        return {DeskClaim{.shop = announced.last().shop,
                          .name = kOtherDesk,
                          .printing = printing,
                          .since = printing ? kOtherSince : 0,
                          .instance = kOtherDesk}};
    }
    QString instance() const override { return QStringLiteral("COUNTER-1"); }
    bool lookedAround() const override { return true; }

    void stopPrinting() {
        printing = false;
        emit peersChanged();
    }

    QList<DeskClaim> announced;
    bool printing = true;
    bool gone = false;
};

} // namespace

class OtherDeskTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dashboardSaysWhichDeskPrints_data();
    void dashboardSaysWhichDeskPrints();
    void settingsMoveThePrintingHere_data();
    void settingsMoveThePrintingHere();
    void noticeGoesWhenTheOtherDeskStops();
    void alarmWhenTheOtherDeskLeavesAnOrderUnprinted();

private:
    void languages();
    void openDashboard();
    QLabel* statusNotice() const;
    void keepScreenshot(QWidget& screen, const QString& name);

    std::unique_ptr<DemoShopProcess> m_shop;
    std::unique_ptr<VirtualPrinterProcess> m_printer;
    std::shared_ptr<ManualClock> m_clock;
    std::unique_ptr<ScreenStack> m_stack;
    QPointer<DashboardScreen> m_dashboard;
    OtherDeskOfTheShop* m_presence = nullptr;
};

void OtherDeskTest::initTestCase() {
    static QTemporaryDir folder;
    QVERIFY(folder.isValid());
    useTemporaryPreferences(folder);
    theme::apply(*qApp);
}

void OtherDeskTest::init() {
    Language::apply(QStringLiteral("en"));
    m_shop = std::make_unique<DemoShopProcess>(shopArguments());
    QVERIFY(m_shop->start());
    m_shop->addOrders({todayOrder(1)});
    m_printer = std::make_unique<VirtualPrinterProcess>();
    QVERIFY2(m_printer->start(), qPrintable(m_printer->errorString()));
    m_clock = std::make_shared<ManualClock>(testStart());
    writePreferences(shopPreferences(*m_shop), networkPrinter(m_printer->port()));
}

void OtherDeskTest::cleanup() {
    m_stack.reset();
    m_printer.reset();
    m_shop.reset();
    Language::apply(QStringLiteral("en"));
}

void OtherDeskTest::openDashboard() {
    OrdersControllerDependencies dependencies = testDependencies(m_clock, std::make_shared<int>(0));
    dependencies.deskName = QStringLiteral("COUNTER-1");
    dependencies.deskPresence = [this] {
        auto presence = std::make_unique<OtherDeskOfTheShop>();
        m_presence = presence.get();
        return presence;
    };
    m_stack = std::make_unique<ScreenStack>();
    m_dashboard = new DashboardScreen(std::move(dependencies));
    m_stack->push(m_dashboard);
    m_stack->resize(1280, 800);
    m_stack->show();
    const OrdersController& desk = m_dashboard->controller();
    QTRY_VERIFY_WITH_TIMEOUT(desk.orders().size() == 1 && !desk.loading() && !desk.autoPrinting(), kWaitMs);
}

QLabel* OtherDeskTest::statusNotice() const {
    return m_dashboard->findChild<QLabel*>(QStringLiteral("statusOtherDesk"));
}

void OtherDeskTest::keepScreenshot(QWidget& screen, const QString& name) {
    const QString folder = qEnvironmentVariable("BREVALO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QVERIFY(screen.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

void OtherDeskTest::languages() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("button");
    QTest::newRow("fr") << "fr"
                        << "Le poste COUNTER-2 imprime déjà les commandes de cette boutique"
                        << "Imprimer ici plutôt";
    QTest::newRow("es") << "es"
                        << "El puesto COUNTER-2 ya imprime los pedidos de esta tienda"
                        << "Imprimir aquí en su lugar";
    QTest::newRow("en") << "en"
                        << "The desk COUNTER-2 already prints this shop's orders"
                        << "Print here instead";
}

void OtherDeskTest::dashboardSaysWhichDeskPrints_data() {
    languages();
}

// The order of the shop stays unprinted here: the other desk prints it.
void OtherDeskTest::dashboardSaysWhichDeskPrints() {
    QFETCH(QString, language);
    QFETCH(QString, notice);
    Language::apply(language);
    openDashboard();

    QTRY_VERIFY(statusNotice() && statusNotice()->isVisible());
    QCOMPARE(statusNotice()->accessibleName(), notice);
    QCOMPARE(m_dashboard->controller().printingIds(), QSet<qint64>());
    QCOMPARE(m_dashboard->controller().toPrintCount(), 1);
    QVERIFY(!m_presence->announced.last().printing);
    keepScreenshot(*m_stack, QStringLiteral("dashboard-") + language);
}

void OtherDeskTest::settingsMoveThePrintingHere_data() {
    languages();
}

void OtherDeskTest::settingsMoveThePrintingHere() {
    QFETCH(QString, language);
    QFETCH(QString, notice);
    QFETCH(QString, button);
    Language::apply(language);
    openDashboard();
    SettingsServices services;
    services.desk = &m_dashboard->controller();
    auto* settings = new SettingsScreen(std::move(services));
    m_stack->push(settings);
    QTRY_VERIFY(settings->isLoaded());

    OtherDeskNotice* shown = settings->otherDeskNotice();
    QTRY_VERIFY(shown->isVisible());
    QVERIFY(shown->findChild<QLabel*>()->text() == notice);
    QCOMPARE(shown->printHereButton()->accessibleName(), button);
    keepScreenshot(*m_stack, QStringLiteral("settings-") + language);

    QTest::mouseClick(shown->printHereButton(), Qt::LeftButton);
    // This desk's claim is newer than the other desk's, which stops at its next refresh.
    const DeskClaim claim = m_presence->announced.last();
    QVERIFY(claim.printing);
    QVERIFY(claim.since > kOtherSince);
    QTRY_VERIFY(settings->findChild<MessageBar*>()->isVisible());

    // Printing moves here once the other desk let go.
    m_presence->stopPrinting();
    QTRY_VERIFY(!shown->isVisible());
    m_clock->advance(std::chrono::seconds(30));
    QVERIFY(m_printer->waitForJobs(1));
    QTRY_COMPARE_WITH_TIMEOUT(m_dashboard->controller().toPrintCount(), 0, kWaitMs);
}

void OtherDeskTest::noticeGoesWhenTheOtherDeskStops() {
    openDashboard();
    QTRY_VERIFY(statusNotice()->isVisible());
    m_presence->gone = true;
    m_presence->stopPrinting();
    QTRY_VERIFY(!statusNotice()->isVisible());
}

// The desk that prints may be off without a word on the network: an order it leaves unprinted
// calls for the staff here after a few minutes, and this desk still prints nothing by itself.
void OtherDeskTest::alarmWhenTheOtherDeskLeavesAnOrderUnprinted() {
    openDashboard();
    const OrdersController& desk = m_dashboard->controller();
    m_clock->advance(std::chrono::minutes(2));
    QTRY_VERIFY_WITH_TIMEOUT(!desk.loading(), kWaitMs);
    QVERIFY(!desk.alarm().printFailure());

    m_clock->advance(std::chrono::minutes(2));
    QTRY_VERIFY_WITH_TIMEOUT(desk.alarm().raised(), kWaitMs);
    QCOMPARE(desk.alarm().printFailure()->reason,
             QStringLiteral("waiting for over 3 minutes for the desk that prints this shop's orders"));
    QCOMPARE(desk.alarm().printFailure()->orders.size(), 1);

    // The other desk prints it after all.
    m_shop->addOrders({QJsonObject{{"id", 1}, {"printed", 1}}});
    m_clock->advance(std::chrono::seconds(30));
    QTRY_VERIFY_WITH_TIMEOUT(!desk.alarm().raised(), kWaitMs);
    QVERIFY(m_printer->jobFiles().isEmpty());
}

QTEST_MAIN(OtherDeskTest)
#include "tst_other_desk.moc"
