// The desk program on screens of counter computers, from a small touchscreen to a desktop monitor:
// the real `brevalo` on an X server of each size (Xvfb), alone or under a window manager that
// honours maximise and full-screen requests (Openbox), seen through the accessibility service the
// way a screen reader sees it: where its window and its title bar's buttons are on the screen.

#include "components/window_placement.h"
#include "services/security_key_store.h"
#include "support/demo_shop_process.h"
#include "support/desk_fixture.h"
#include "support/desk_home.h"
#include "support/desk_process.h"
#include "support/secret_service.h"
#include "support/task_outcome.h"
#include "support/virtual_display.h"
#include "support/wait_until.h"

#include <functional>
#include <QRect>
#include <QTest>

using namespace brevalo;

namespace {

const QSize kDesignSize(1280, 800);

// The desk's root window and its title bar, as published once the dashboard has replaced the splash.
struct DeskWindow {
    QRect window;
    // It has the keyboard: under a window manager, only once the manager has taken the window.
    bool active = false;
    QList<QRect> titleButtons;
    // The shop's name as shown (elided when long), and where.
    QString shopName;
    QRect shopNameExtents;
};

// The desk's accessible tree is application > window > dashboard > title bar (its first part),
// whose push buttons are the calendar, refresh and menu buttons.
std::optional<DeskWindow> deskWindow(const AccessibilityClient& client) {
    const std::optional<AccessibleObject> application = client.application(QStringLiteral("Brevalo"));
    if (!application)
        return std::nullopt;
    // Each list is read once: the tree changes under the reader while the dashboard replaces the
    // splash.
    const QList<AccessibleObject> windows = application->children();
    if (windows.isEmpty() || !windows.constFirst().showing())
        return std::nullopt;
    const AccessibleObject& window = windows.constFirst();
    const QList<AccessibleObject> windowParts = window.children();
    if (windowParts.isEmpty())
        return std::nullopt;
    const QList<AccessibleObject> dashboardParts = windowParts.constFirst().children();
    if (dashboardParts.isEmpty())
        return std::nullopt;
    const AccessibleObject& titleBar = dashboardParts.constFirst();
    const QList<AccessibleObject> buttons = titleBar.showingDescendants(QStringLiteral("push button"));
    if (buttons.size() != 3)
        return std::nullopt;
    const QList<AccessibleObject> labels = titleBar.showingDescendants(QStringLiteral("label"));
    if (labels.isEmpty())
        return std::nullopt;
    DeskWindow desk{.window = window.extents(),
                    .active = window.active(),
                    .titleButtons = {},
                    .shopName = labels.constFirst().name(),
                    .shopNameExtents = labels.constFirst().extents()};
    for (const AccessibleObject& button : buttons)
        desk.titleButtons.append(button.extents());
    return desk;
}

QString describe(const std::optional<DeskWindow>& desk) {
    if (!desk)
        return QStringLiteral("no dashboard published");
    QStringList buttons;
    for (const QRect& button : desk->titleButtons)
        buttons.append(QStringLiteral("%1,%2 %3x%4").arg(button.x()).arg(button.y()).arg(button.width()).arg(button.height()));
    return QStringLiteral("window %1,%2 %3x%4%5; buttons %6; shop name \"%7\" %8 wide")
        .arg(desk->window.x()).arg(desk->window.y()).arg(desk->window.width()).arg(desk->window.height())
        .arg(desk->active ? QStringLiteral(" active") : QStringLiteral(" inactive"))
        .arg(buttons.join(QStringLiteral("; ")), desk->shopName).arg(desk->shopNameExtents.width());
}

} // namespace

class DeskScreensTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowAndTitleButtonsStayOnTheScreen_data();
    void windowAndTitleButtonsStayOnTheScreen();
    void savedPlacementComesBackOnlyInsideTheScreen_data();
    void savedPlacementComesBackOnlyInsideTheScreen();
    void longShopNameElidesBeforeTheTitleButtons_data();
    void longShopNameElidesBeforeTheTitleButtons();
    void fullScreenFromTheCommandLineAndF11_data();
    void fullScreenFromTheCommandLineAndF11();

private:
    // Starts a display of this size; check QTest::currentTestFailed() after it.
    void startDisplay(QSize size, bool windowManager);
    // Waits until the dashboard is published and the window satisfies `settled`.
    std::optional<DeskWindow> waitForDesk(const std::function<bool(const DeskWindow&)>& settled);
    // The whole screen, named after the test row, when BREVALO_SCREENSHOTS asks for it.
    void screenshot(const QString& prefix = {});

    // The home of each test's desk.
    std::unique_ptr<DeskHome> m_home;
    std::unique_ptr<VirtualDisplay> m_display;
};

void DeskScreensTest::initTestCase() {
    for (const QString& tool : VirtualDisplay::missingTools({.windowManager = true}))
        QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/setup installs it)").arg(tool)));
    if (qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").isEmpty())
        QSKIP("needs a session bus (tests/support_keyring/with-secret-service gives one)");
}

void DeskScreensTest::init() {
    m_home = std::make_unique<DeskHome>();
    QVERIFY(m_home->isValid());
}

void DeskScreensTest::cleanup() {
    m_display.reset();
    m_home.reset();
}

void DeskScreensTest::startDisplay(QSize size, bool windowManager) {
    m_display = std::make_unique<VirtualDisplay>();
    QVERIFY2(m_display->start({.size = size, .windowManager = windowManager}), qPrintable(m_display->errorString()));
}

std::optional<DeskWindow> DeskScreensTest::waitForDesk(const std::function<bool(const DeskWindow&)>& settled) {
    std::optional<DeskWindow> desk;
    waitUntil(
        [&] {
            desk = deskWindow(m_display->accessibility());
            return desk && settled(*desk);
        },
        std::chrono::milliseconds(kWaitMs));
    return desk;
}

void DeskScreensTest::screenshot(const QString& prefix) {
    m_display->screenshot(prefix + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
}

void DeskScreensTest::windowAndTitleButtonsStayOnTheScreen_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("windowManager");
    for (const QSize size : {QSize(800, 480), QSize(1024, 600), QSize(1280, 800), QSize(1920, 1080)}) {
        for (const bool manager : {false, true}) {
            QTest::addRow("%dx%d %s", size.width(), size.height(), manager ? "openbox" : "bare")
                << size << manager;
        }
    }
}

void DeskScreensTest::windowAndTitleButtonsStayOnTheScreen() {
    QFETCH(QSize, screen);
    QFETCH(bool, windowManager);
    startDisplay(screen, windowManager);
    if (QTest::currentTestFailed())
        return;
    DeskProcess desk(*m_home, *m_display);
    QVERIFY2(desk.start(), qPrintable(desk.errorString()));

    const QRect area(QPoint(0, 0), screen);
    const bool designFits = screen.width() > kDesignSize.width() && screen.height() > kDesignSize.height();
    // Where the design size has no room the window is maximised, which a window manager carries out.
    const bool filled = windowManager && !designFits;
    const std::optional<DeskWindow> shown = waitForDesk([&](const DeskWindow& d) {
        return area.contains(d.window) && (!filled || d.window.width() == screen.width());
    });
    screenshot();
    QVERIFY2(shown && area.contains(shown->window), qPrintable(describe(shown)));
    if (designFits)
        QCOMPARE(shown->window.size(), kDesignSize);
    if (filled)
        QCOMPARE(shown->window.width(), screen.width());
    for (const QRect& button : shown->titleButtons) {
        QVERIFY2(shown->window.contains(button), qPrintable(describe(shown)));
        QVERIFY2(button.width() >= 40 && button.height() >= 40, qPrintable(describe(shown)));
    }

    QVERIFY2(desk.stop(), desk.log().constData());
    const std::optional<WindowPlacement> saved = WindowPlacement::saved();
    QVERIFY(saved);
    QVERIFY(area.contains(saved->geometry));
    QCOMPARE(saved->maximised, !designFits);
}

void DeskScreensTest::savedPlacementComesBackOnlyInsideTheScreen_data() {
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QRect>("expected");
    // On a 1920 x 1080 screen with no window manager, which moves nothing.
    QTest::newRow("inside the screen") << QRect(100, 120, 900, 600) << QRect(100, 120, 900, 600);
    QTest::newRow("on a monitor now gone, to the right") << QRect(2000, 100, 900, 600) << QRect(320, 156, 1280, 800);
    QTest::newRow("half off the screen") << QRect(1500, 700, 900, 600) << QRect(320, 156, 1280, 800);
    QTest::newRow("larger than the screen") << QRect(0, 0, 2560, 1440) << QRect(320, 156, 1280, 800);
}

void DeskScreensTest::savedPlacementComesBackOnlyInsideTheScreen() {
    QFETCH(QRect, saved);
    QFETCH(QRect, expected);
    startDisplay(QSize(1920, 1080), false);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_home->write({.window = WindowPlacement{.geometry = saved}}), QString());
    DeskProcess desk(*m_home, *m_display);
    QVERIFY2(desk.start(), qPrintable(desk.errorString()));
    const std::optional<DeskWindow> shown = waitForDesk([&](const DeskWindow& d) { return d.window == expected; });
    QVERIFY2(shown && shown->window == expected, qPrintable(describe(shown)));

    // What was shown is what is remembered.
    QVERIFY2(desk.stop(), desk.log().constData());
    const std::optional<WindowPlacement> remembered = WindowPlacement::saved();
    QVERIFY(remembered);
    QCOMPARE(remembered->geometry, expected);
}

void DeskScreensTest::longShopNameElidesBeforeTheTitleButtons_data() {
    QTest::addColumn<bool>("windowManager");
    QTest::newRow("800x480 bare") << false;
    QTest::newRow("800x480 openbox") << true;
}

void DeskScreensTest::longShopNameElidesBeforeTheTitleButtons() {
    QFETCH(bool, windowManager);
    BREVALO_SKIP_WITHOUT_SECRET_SERVICE();
    const QString name = QStringLiteral("Boulangerie-Pâtisserie du Marché Couvert de la Place Saint-Jean-Baptiste");
    DemoShopProcess shop(shopArguments());
    QVERIFY(shop.start());
    QCOMPARE(shop.setShop({{QStringLiteral("shop_name"), name}}).value(QLatin1String("shop_name")).toString(), name);
    QCOMPARE(failureOf(SecurityKeyStore::write(shop.key())), QStringLiteral("<no error>"));
    const QRect area(0, 0, 800, 480);
    startDisplay(area.size(), windowManager);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_home->write({.desk = {.shopUrl = shop.shopUrl()}, .language = QStringLiteral("en")}), QString());
    DeskProcess desk(*m_home, *m_display);
    QVERIFY2(desk.start(), qPrintable(desk.errorString()));

    const auto elided = [&](const DeskWindow& d) {
        return d.shopName.startsWith(QStringLiteral("Boulangerie")) && d.shopName.endsWith(QChar(0x2026));
    };
    const std::optional<DeskWindow> shown = waitForDesk(elided);
    screenshot(QStringLiteral("long-name-"));
    QVERIFY2(shown && elided(*shown), qPrintable(describe(shown)));
    QVERIFY2(area.contains(shown->window), qPrintable(describe(shown)));
    for (const QRect& button : shown->titleButtons) {
        QVERIFY2(shown->window.contains(button), qPrintable(describe(shown)));
        QVERIFY2(shown->shopNameExtents.right() < button.left(), qPrintable(describe(shown)));
    }
}

void DeskScreensTest::fullScreenFromTheCommandLineAndF11_data() {
    QTest::addColumn<bool>("windowManager");
    // Out of full screen the window is back maximised (the design size has no room on this
    // screen), which only a window manager carries out.
    QTest::addColumn<int>("windowedWidth");
    QTest::newRow("bare") << false << 1008;
    QTest::newRow("openbox") << true << 1024;
}

void DeskScreensTest::fullScreenFromTheCommandLineAndF11() {
    QFETCH(bool, windowManager);
    QFETCH(int, windowedWidth);
    const QRect area(0, 0, 1024, 600);
    startDisplay(area.size(), windowManager);
    if (QTest::currentTestFailed())
        return;
    // F11 is pressed only once the window has the keyboard. The desk gives itself the screen's size
    // at once, so a window manager that is slow to take the window would otherwise get the key.
    const auto fullScreen = [&](const DeskWindow& d) { return d.window == area && d.active; };
    const auto windowed = [&](const DeskWindow& d) {
        return d.window != area && area.contains(d.window) && d.window.width() == windowedWidth && d.active;
    };

    DeskProcess desk(*m_home, *m_display);
    QVERIFY2(desk.start({QStringLiteral("--fullscreen")}), qPrintable(desk.errorString()));
    std::optional<DeskWindow> shown = waitForDesk(fullScreen);
    QVERIFY2(shown && fullScreen(*shown), qPrintable(describe(shown)));
    screenshot(QStringLiteral("fullscreen-"));

    QVERIFY(m_display->press(QStringLiteral("F11")));
    shown = waitForDesk(windowed);
    QVERIFY2(shown && windowed(*shown), qPrintable(describe(shown)));
    QVERIFY(m_display->press(QStringLiteral("F11")));
    shown = waitForDesk(fullScreen);
    QVERIFY2(shown && fullScreen(*shown), qPrintable(describe(shown)));
    QVERIFY2(desk.stop(), desk.log().constData());

    // Full screen is remembered: a plain start comes back in it.
    std::optional<WindowPlacement> placement = WindowPlacement::saved();
    QVERIFY(placement && placement->fullScreen);
    QVERIFY2(desk.start(), qPrintable(desk.errorString()));
    shown = waitForDesk(fullScreen);
    QVERIFY2(shown && fullScreen(*shown), qPrintable(describe(shown)));
    QVERIFY(m_display->press(QStringLiteral("F11")));
    shown = waitForDesk(windowed);
    QVERIFY2(shown && windowed(*shown), qPrintable(describe(shown)));
    QVERIFY2(desk.stop(), desk.log().constData());
    placement = WindowPlacement::saved();
    QVERIFY(placement && !placement->fullScreen);
}

QTEST_GUILESS_MAIN(DeskScreensTest)
#include "tst_desk_screens.moc"
