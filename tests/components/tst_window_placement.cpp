// Where the desk's window opens, from what the preferences remember and the screens connected now.

#include "components/window_placement.h"

#include <QTest>

using namespace brevalo;

// Lets QTest data columns carry an optional saved placement and a plain placement.
Q_DECLARE_METATYPE(std::optional<WindowPlacement>)
Q_DECLARE_METATYPE(WindowPlacement)

namespace {

// The size the window asks for when nothing usable is saved.
const QSize kDesign(1280, 800);
const QRect kDesktop(0, 0, 1920, 1080);
// The same screen with a 40-pixel panel at its bottom.
const QRect kDesktopWithPanel(0, 0, 1920, 1040);
// Lies to the right of kDesktop, from x 1920 to 3200.
const QRect kSecondMonitor(1920, 0, 1280, 1024);
// Horizontally centred, since 320 = (1920 − 1280) / 2. The expected top is 156.
const QRect kCentredOnDesktop(320, 156, 1280, 800);

} // namespace

class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void opensInsideAConnectedScreen_data();
    void opensInsideAConnectedScreen();
};

// Each row gives the saved placement, the available screen areas and the expected result. The
// first area in the list acts as the primary screen.
void WindowPlacementTest::opensInsideAConnectedScreen_data() {
    QTest::addColumn<std::optional<WindowPlacement>>("saved");
    QTest::addColumn<QList<QRect>>("areas");
    QTest::addColumn<WindowPlacement>("expected");
    const std::optional<WindowPlacement> none;

    QTest::newRow("first start, room for the design size")
        << none << QList<QRect>{kDesktop} << WindowPlacement{.geometry = kCentredOnDesktop};
    // A 1024 × 600 screen is smaller than the design size, so the window is maximised. Its
    // geometry is inset 8 at the sides, 40 at the top and 8 at the bottom: 8 + 1008 + 8 = 1024 and
    // 40 + 552 + 8 = 600.
    QTest::newRow("first start, small touchscreen: maximised")
        << none << QList<QRect>{QRect(0, 0, 1024, 600)}
        << WindowPlacement{.geometry = QRect(8, 40, 1008, 552), .maximised = true};
    QTest::newRow("first start, portrait screen narrower than the design")
        << none << QList<QRect>{QRect(0, 0, 800, 1000)}
        << WindowPlacement{.geometry = QRect(8, 40, 784, 952), .maximised = true};
    // A screen exactly the design size is still maximised, with the same insets giving 1264 × 752.
    QTest::newRow("first start, screen of exactly the design size leaves no room for a frame")
        << none << QList<QRect>{QRect(0, 0, 1280, 800)}
        << WindowPlacement{.geometry = QRect(8, 40, 1264, 752), .maximised = true};
    // The first area, the smaller one, is used even though a larger screen is listed after it.
    QTest::newRow("first start, on the primary screen even when listed with others")
        << none << QList<QRect>{QRect(0, 0, 1024, 600), kDesktop.translated(1024, 0)}
        << WindowPlacement{.geometry = QRect(8, 40, 1008, 552), .maximised = true};
    // With no areas at all, the design size is placed at the origin and not maximised.
    QTest::newRow("no screen at all")
        << none << QList<QRect>{} << WindowPlacement{.geometry = QRect(QPoint(0, 0), kDesign)};

    // From x 2000 to 3000 and y 100 to 800, wholly inside kSecondMonitor.
    const WindowPlacement onSecond{.geometry = QRect(2000, 100, 1000, 700), .maximised = true};
    QTest::newRow("saved inside the primary screen")
        << std::optional(WindowPlacement{.geometry = QRect(10, 20, 900, 600)}) << QList<QRect>{kDesktop}
        << WindowPlacement{.geometry = QRect(10, 20, 900, 600)};
    QTest::newRow("saved on the second monitor, still there") << std::optional(onSecond)
                                                             << QList<QRect>{kDesktop, kSecondMonitor} << onSecond;
    // When the saved monitor is gone, the window falls back to the centred design size and the
    // maximised flag is dropped.
    QTest::newRow("saved on the second monitor, now gone")
        << std::optional(onSecond) << QList<QRect>{kDesktop} << WindowPlacement{.geometry = kCentredOnDesktop};
    // The saved rectangle reaches y 1060, below the 1040 edge, so it is recentred. The top becomes
    // 136, 20 less than 156, which is half the panel's 40 pixels.
    QTest::newRow("saved over what is now a panel")
        << std::optional(WindowPlacement{.geometry = QRect(100, 320, 1280, 740)}) << QList<QRect>{kDesktopWithPanel}
        << WindowPlacement{.geometry = QRect(320, 136, 1280, 800)};
    // The saved rectangle runs from x 1500 to 2400 and crosses the 1920 boundary, so it lies
    // inside neither screen and is recentred.
    QTest::newRow("saved across two monitors")
        << std::optional(WindowPlacement{.geometry = QRect(1500, 100, 900, 600)})
        << QList<QRect>{kDesktop, kSecondMonitor} << WindowPlacement{.geometry = kCentredOnDesktop};
    QTest::newRow("saved in full screen, inside")
        << std::optional(WindowPlacement{.geometry = QRect(10, 20, 900, 600), .fullScreen = true})
        << QList<QRect>{kDesktop} << WindowPlacement{.geometry = QRect(10, 20, 900, 600), .fullScreen = true};
    // Full screen is kept. The 800 × 480 screen is smaller than the design size, so the window is
    // also maximised, inset to 784 × 432.
    QTest::newRow("saved in full screen on a monitor now gone: full screen on the primary one")
        << std::optional(WindowPlacement{.geometry = QRect(2000, 100, 1000, 700), .fullScreen = true})
        << QList<QRect>{QRect(0, 0, 800, 480)}
        << WindowPlacement{.geometry = QRect(8, 40, 784, 432), .maximised = true, .fullScreen = true};
    // An empty saved geometry gives the same result as nothing saved.
    QTest::newRow("saved empty geometry")
        << std::optional(WindowPlacement{.geometry = QRect()}) << QList<QRect>{kDesktop}
        << WindowPlacement{.geometry = kCentredOnDesktop};
}

void WindowPlacementTest::opensInsideAConnectedScreen() {
    QFETCH(std::optional<WindowPlacement>, saved);
    QFETCH(QList<QRect>, areas);
    QFETCH(WindowPlacement, expected);
    // The three fields are compared one by one, so a failure names the field that differs.
    const WindowPlacement chosen = WindowPlacement::choose(saved, areas, kDesign);
    QCOMPARE(chosen.geometry, expected.geometry);
    QCOMPARE(chosen.maximised, expected.maximised);
    QCOMPARE(chosen.fullScreen, expected.fullScreen);
}

QTEST_GUILESS_MAIN(WindowPlacementTest)
#include "tst_window_placement.moc"
