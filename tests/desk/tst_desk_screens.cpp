// The desk program on screens of counter computers, from a small touchscreen to a desktop monitor:
// the real `brevalo` on an X server of each size (Xvfb), alone or under a window manager that
// honours maximise and full-screen requests (Openbox), seen through the accessibility service the
// way a screen reader sees it: where its window and its title bar's buttons are on the screen.

#include "accessible_tree.h"
#include "desk_process.h"
#include "support/demo_shop_process.h"
#include "support/desk_fixture.h"

#include <csignal>
#include <functional>
#include <QDeadlineTimer>
#include <QRect>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace brevalo;

namespace {

const QSize kDesignSize(1280, 800);

// An X server (Xvfb) of one screen of this size, and the window manager when asked for one.
class XServer {
public:
    ~XServer() {
        for (QProcess* process : {&m_windowManager, &m_server}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished();
        }
    }

    bool start(QSize size, bool withWindowManager, QString& error) {
        // -displayfd 1: the server picks a free display and writes its number once it accepts clients.
        // -noreset: it keeps its state when its last client leaves, as the probes here come and go.
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height())});
        while (!m_server.canReadLine()) {
            if (!m_server.waitForReadyRead(kWaitMs)) {
                error = QStringLiteral("Xvfb did not start: ") + QString::fromUtf8(m_server.readAllStandardError());
                return false;
            }
        }
        m_name = QLatin1Char(':') + QString::fromLatin1(m_server.readLine()).trimmed();
        if (!withWindowManager)
            return true;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_name);
        m_windowManager.setProcessEnvironment(environment);
        m_windowManager.start(QStringLiteral("openbox"), {});
        if (!m_windowManager.waitForStarted()) {
            error = QStringLiteral("openbox: ") + m_windowManager.errorString();
            return false;
        }
        // A window manager announces itself on the root window once it manages windows.
        const QDeadlineTimer deadline(kWaitMs);
        while (!deadline.hasExpired()) {
            QProcess property;
            property.start(QStringLiteral("xprop"), {QStringLiteral("-display"), m_name, QStringLiteral("-root"),
                                                    QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            property.waitForFinished();
            if (property.readAllStandardOutput().contains("window id"))
                return true;
            QTest::qWait(100);
        }
        error = QStringLiteral("openbox did not take the screen");
        return false;
    }

    QString name() const { return m_name; }

    // Presses and releases a key as the keyboard would (XTest), for the window that has the focus.
    bool press(const QString& key) const {
        QProcess xdotool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_name);
        xdotool.setProcessEnvironment(environment);
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
        return xdotool.waitForFinished() && xdotool.exitCode() == 0;
    }

    // When BREVALO_SCREENSHOTS names a folder, the whole screen goes there as NAME.png.
    void screenshot(const QString& name) const {
        const QString folder = qEnvironmentVariable("BREVALO_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-display"), m_name, QStringLiteral("-window"),
                                                     QStringLiteral("root"), folder + QLatin1Char('/') + name + QStringLiteral(".png")});
    }

private:
    QProcess m_server;
    QProcess m_windowManager;
    QString m_name;
};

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
std::optional<DeskWindow> deskWindow(const AccessibilityBus& bus) {
    const std::optional<AccessibleNode> application = bus.application(QStringLiteral("Brevalo"));
    if (!application || application->children.isEmpty())
        return std::nullopt;
    const AccessibleNode& window = application->children.constFirst();
    if (!window.showing || window.children.isEmpty() || window.children.constFirst().children.isEmpty())
        return std::nullopt;
    const AccessibleNode& titleBar = window.children.constFirst().children.constFirst();
    const QList<AccessibleNode> buttons = titleBar.showingDescendants(QStringLiteral("push button"));
    if (buttons.size() != 3)
        return std::nullopt;
    const QList<AccessibleNode> labels = titleBar.showingDescendants(QStringLiteral("label"));
    if (labels.isEmpty())
        return std::nullopt;
    DeskWindow desk{.window = window.extents,
                    .active = window.active,
                    .titleButtons = {},
                    .shopName = labels.constFirst().name,
                    .shopNameExtents = labels.constFirst().extents};
    for (const AccessibleNode& button : buttons)
        desk.titleButtons.append(button.extents);
    return desk;
}

bool startDeskOn(QProcess& desk, const QTemporaryDir& home, const XServer& display, const QStringList& arguments) {
    QProcessEnvironment environment = deskEnvironment(home);
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    desk.setProcessEnvironment(environment);
    desk.setProcessChannelMode(QProcess::ForwardedChannels);
    desk.start(QStringLiteral(BREVALO_DESK_PATH), arguments);
    return desk.waitForStarted();
}

// Stops the desk as its service manager would, which closes its window and saves its placement.
bool stopDesk(QProcess& desk) {
    ::kill(desk.processId(), SIGTERM);
    return desk.waitForFinished(kWaitMs) && desk.exitStatus() == QProcess::NormalExit && desk.exitCode() == 0;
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

    void windowAndTitleButtonsStayOnTheScreen_data();
    void windowAndTitleButtonsStayOnTheScreen();
    void savedPlacementComesBackOnlyInsideTheScreen_data();
    void savedPlacementComesBackOnlyInsideTheScreen();
    void longShopNameElidesBeforeTheTitleButtons_data();
    void longShopNameElidesBeforeTheTitleButtons();
    void fullScreenFromTheCommandLineAndF11_data();
    void fullScreenFromTheCommandLineAndF11();

private:
    // Waits until the dashboard is published and the window satisfies `settled`.
    std::optional<DeskWindow> waitForDesk(const std::function<bool(const DeskWindow&)>& settled);

    std::unique_ptr<AccessibilityBus> m_bus;
};

void DeskScreensTest::initTestCase() {
    for (const char* program : {"Xvfb", "openbox", "xprop", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/setup installs it)").arg(QLatin1String(program))));
    }
    if (qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").isEmpty())
        QSKIP("needs a session bus (tests/support_keyring/with-secret-service gives one)");
    m_bus = std::make_unique<AccessibilityBus>();
    QString error;
    QVERIFY2(m_bus->connect(error), qPrintable(error));
}

std::optional<DeskWindow> DeskScreensTest::waitForDesk(const std::function<bool(const DeskWindow&)>& settled) {
    std::optional<DeskWindow> desk;
    const QDeadlineTimer deadline(kWaitMs);
    do {
        desk = deskWindow(*m_bus);
        if (desk && settled(*desk))
            return desk;
        QTest::qWait(100);
    } while (!deadline.hasExpired());
    return desk;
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
    XServer display;
    QString error;
    QVERIFY2(display.start(screen, windowManager, error), qPrintable(error));
    QTemporaryDir home;
    QProcess desk;
    auto stop = qScopeGuard([&] { desk.kill(); desk.waitForFinished(); });
    QVERIFY(startDeskOn(desk, home, display, {}));

    const QRect area(QPoint(0, 0), screen);
    const bool designFits = screen.width() > kDesignSize.width() && screen.height() > kDesignSize.height();
    // Where the design size has no room the window is maximised, which a window manager carries out.
    const bool filled = windowManager && !designFits;
    const std::optional<DeskWindow> shown = waitForDesk([&](const DeskWindow& d) {
        return area.contains(d.window) && (!filled || d.window.width() == screen.width());
    });
    display.screenshot(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY2(shown && area.contains(shown->window), qPrintable(describe(shown)));
    if (designFits)
        QCOMPARE(shown->window.size(), kDesignSize);
    if (filled)
        QCOMPARE(shown->window.width(), screen.width());
    for (const QRect& button : shown->titleButtons) {
        QVERIFY2(shown->window.contains(button), qPrintable(describe(shown)));
        QVERIFY2(button.width() >= 40 && button.height() >= 40, qPrintable(describe(shown)));
    }

    QVERIFY(stopDesk(desk));
    const QSettings saved(deskSettingsFile(home), QSettings::IniFormat);
    QVERIFY(area.contains(saved.value(QStringLiteral("window_geometry")).toRect()));
    QCOMPARE(saved.value(QStringLiteral("window_maximised")).toBool(), !designFits);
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
    XServer display;
    QString error;
    QVERIFY2(display.start(QSize(1920, 1080), false, error), qPrintable(error));
    QTemporaryDir home;
    {
        QSettings preferences(deskSettingsFile(home), QSettings::IniFormat);
        preferences.setValue(QStringLiteral("window_geometry"), saved);
    }
    QProcess desk;
    auto stop = qScopeGuard([&] { desk.kill(); desk.waitForFinished(); });
    QVERIFY(startDeskOn(desk, home, display, {}));
    const std::optional<DeskWindow> shown = waitForDesk([&](const DeskWindow& d) { return d.window == expected; });
    QVERIFY2(shown && shown->window == expected, qPrintable(describe(shown)));

    // What was shown is what is remembered.
    QVERIFY(stopDesk(desk));
    const QSettings remembered(deskSettingsFile(home), QSettings::IniFormat);
    QCOMPARE(remembered.value(QStringLiteral("window_geometry")).toRect(), expected);
}

void DeskScreensTest::longShopNameElidesBeforeTheTitleButtons_data() {
    QTest::addColumn<bool>("windowManager");
    QTest::newRow("800x480 bare") << false;
    QTest::newRow("800x480 openbox") << true;
}

void DeskScreensTest::longShopNameElidesBeforeTheTitleButtons() {
    QFETCH(bool, windowManager);
    const QString name = QStringLiteral("Boulangerie-Pâtisserie du Marché Couvert de la Place Saint-Jean-Baptiste");
    DemoShopProcess shop(shopArguments());
    QVERIFY(shop.start());
    QCOMPARE(shop.setShop({{QStringLiteral("shop_name"), name}}).value(QLatin1String("shop_name")).toString(), name);
    const QRect area(0, 0, 800, 480);
    XServer display;
    QString error;
    QVERIFY2(display.start(area.size(), windowManager, error), qPrintable(error));
    QTemporaryDir home;
    {
        QSettings preferences(deskSettingsFile(home), QSettings::IniFormat);
        preferences.setValue(QStringLiteral("baseUrl"), shop.shopUrl());
        preferences.setValue(QStringLiteral("securityKey"), shop.key());
        preferences.setValue(QStringLiteral("language"), QStringLiteral("en"));
    }
    QProcess desk;
    auto stop = qScopeGuard([&] { desk.kill(); desk.waitForFinished(); });
    QVERIFY(startDeskOn(desk, home, display, {}));

    const auto elided = [&](const DeskWindow& d) {
        return d.shopName.startsWith(QStringLiteral("Boulangerie")) && d.shopName.endsWith(QChar(0x2026));
    };
    const std::optional<DeskWindow> shown = waitForDesk(elided);
    display.screenshot(QStringLiteral("long-name-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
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
    XServer display;
    QString error;
    QVERIFY2(display.start(area.size(), windowManager, error), qPrintable(error));
    QTemporaryDir home;
    // F11 is pressed only once the window has the keyboard. The desk gives itself the screen's size
    // at once, so a window manager that is slow to take the window would otherwise get the key.
    const auto fullScreen = [&](const DeskWindow& d) { return d.window == area && d.active; };
    const auto windowed = [&](const DeskWindow& d) {
        return d.window != area && area.contains(d.window) && d.window.width() == windowedWidth && d.active;
    };

    QProcess desk;
    auto stop = qScopeGuard([&] { desk.kill(); desk.waitForFinished(); });
    QVERIFY(startDeskOn(desk, home, display, {QStringLiteral("--fullscreen")}));
    std::optional<DeskWindow> shown = waitForDesk(fullScreen);
    QVERIFY2(shown && fullScreen(*shown), qPrintable(describe(shown)));
    display.screenshot(QStringLiteral("fullscreen-") + QString::fromLatin1(QTest::currentDataTag()));

    QVERIFY(display.press(QStringLiteral("F11")));
    shown = waitForDesk(windowed);
    QVERIFY2(shown && windowed(*shown), qPrintable(describe(shown)));
    QVERIFY(display.press(QStringLiteral("F11")));
    shown = waitForDesk(fullScreen);
    QVERIFY2(shown && fullScreen(*shown), qPrintable(describe(shown)));
    QVERIFY(stopDesk(desk));

    // Full screen is remembered: a plain start comes back in it.
    QVERIFY(QSettings(deskSettingsFile(home), QSettings::IniFormat).value(QStringLiteral("window_full_screen")).toBool());
    QProcess again;
    auto stopAgain = qScopeGuard([&] { again.kill(); again.waitForFinished(); });
    QVERIFY(startDeskOn(again, home, display, {}));
    shown = waitForDesk(fullScreen);
    QVERIFY2(shown && fullScreen(*shown), qPrintable(describe(shown)));
    QVERIFY(display.press(QStringLiteral("F11")));
    shown = waitForDesk(windowed);
    QVERIFY2(shown && windowed(*shown), qPrintable(describe(shown)));
    QVERIFY(stopDesk(again));
    QVERIFY(!QSettings(deskSettingsFile(home), QSettings::IniFormat).value(QStringLiteral("window_full_screen")).toBool());
}

QTEST_GUILESS_MAIN(DeskScreensTest)
#include "tst_desk_screens.moc"
