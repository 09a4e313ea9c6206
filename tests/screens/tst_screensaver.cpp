/*
 * Checks the screensaver at two levels. First it feeds fixed areas and durations to the motion
 * functions screensaverBlockSize and advanceScreensaver, and compares their results with positions
 * worked out by hand. Then it uses CoveredWindow to place a live Screensaver over a button that
 * fills the window, to check the frame clock, the swallowing of input, following the window's
 * geometry, and the logo fallback. Motion is carried in ScreensaverMotion, a corner position plus
 * a direction per axis. Each advance returns the next state from the previous one, so tests chain
 * calls by feeding each result back in. Wake-ups reach the test only through the callback given to
 * the Screensaver constructor.
 */
#include "components/screensaver.h"
#include "l10n/language.h"

#include <memory>
#include <QPointingDevice>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// Registers the struct with the meta-type system so it can serve as a QTest data column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(brevalo::ScreensaverMotion)

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

// Shorthand for a motion state: the block's corner plus a direction per axis, which the tests
// always give as +1 or -1.
ScreensaverMotion at(double x, double y, int dx, int dy) {
    return ScreensaverMotion{QPointF(x, y), dx, dy};
}

// A window with a button filling it, and the screensaver over both.
struct CoveredWindow {
    QWidget window;
    QPushButton* button;
    // Both pointers are owned by window through Qt parenting; the press test deletes the
    // screensaver early to uncover the button.
    Screensaver* screensaver;
    // Incremented by the callback the screensaver calls when dismissed, so tests count wake-ups
    // without any signal.
    int dismissals = 0;

    CoveredWindow() {
        window.resize(800, 600);
        auto* layout = new QVBoxLayout(&window);
        button = new QPushButton(QStringLiteral("Imprimer"), &window);
        // Expanding in both directions makes the button fill the layout, so a press anywhere over
        // its centre lies under the screensaver.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
        // Created last on the same parent, so it stacks above the button; the lambda captures
        // this, so the struct is expected to outlive it.
        screensaver = new Screensaver([this] { ++dismissals; }, &window);
    }
};

} // namespace

class TestScreensaver : public QObject {
    Q_OBJECT

private slots:
    void blockSizeFollowsTheAreaWidth_data();
    void blockSizeFollowsTheAreaWidth();
    void blockMovesAt46PixelsPerSecondOnEachAxis();
    void blockBouncesOffEachEdgeIndependently_data();
    void blockBouncesOffEachEdgeIndependently();
    void blockThatDoesNotFitStays14PixelsFromTheEdge();
    void blockBeyondAShrunkWindowIsBroughtBackThenMovesInward();
    void nothingMovesWithoutTimeOrLayout_data();
    void nothingMovesWithoutTimeOrLayout();
    void frameClockMovesTheBlock();
    void pressOnlyWakesAndNeverReachesTheWidgetUnder();
    void touchOnlyWakesAndNeverReachesTheWidgetUnder();
    void coversItsWindowAndFollowsItsSize();
    void missingLogoShowsThePrinterIconInstead();
};

// Expected sizes follow width = half the area width held between 180 and 360, and height = 0.78 ×
// width. For example, 1920 gives 960, capped to 360, and 360 × 0.78 = 280.8; 500 gives 250 and
// 195; 300 and 0 both fall to the 180 floor.
void TestScreensaver::blockSizeFollowsTheAreaWidth_data() {
    QTest::addColumn<double>("areaWidth");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::newRow("1920 px screen") << 1920.0 << 360.0 << 280.8;
    QTest::newRow("500 px window") << 500.0 << 250.0 << 195.0;
    QTest::newRow("300 px window") << 300.0 << 180.0 << 140.4;
    QTest::newRow("no width") << 0.0 << 180.0 << 140.4;
}

void TestScreensaver::blockSizeFollowsTheAreaWidth() {
    QFETCH(double, areaWidth);
    // The area height of 700 is the same on every row, so only the width drives the result.
    const QSizeF block = screensaverBlockSize(QSizeF(areaWidth, 700));
    QTEST(block.width(), "width");
    QFETCH(double, height);
    // Height is compared with a tolerance because 0.78 × width is not exact in binary floating
    // point.
    QVERIFY2(qAbs(block.height() - height) < 1e-9, qPrintable(QString::number(block.height())));
}

// The default motion starts at (40, 80), heading right and down; at 46 px/s, 500 ms adds 23 on
// each axis, giving (63, 103).
void TestScreensaver::blockMovesAt46PixelsPerSecondOnEachAxis() {
    const QSizeF area(1000, 800);
    const QSizeF block = screensaverBlockSize(area);
    ScreensaverMotion m = advanceScreensaver(ScreensaverMotion{}, area, block, 500ms);
    QCOMPARE(m.position, QPointF(63, 103));
    // A late frame moves further in one step; the speed does not depend on the frame rate.
    m = advanceScreensaver(m, area, block, 1s);
    // One second adds 46 on each axis: 63 + 46 = 109 and 103 + 46 = 149.
    QCOMPARE(m.position, QPointF(109, 149));
    // Signs apply per axis: 250 ms is 11.5 px, so x drops to 288.5 while y rises to 311.5, and
    // away from an edge neither direction changes.
    m = advanceScreensaver(at(300, 300, -1, +1), area, block, 250ms);
    QCOMPARE(m.position, QPointF(288.5, 311.5));
    QCOMPARE(m.dx, -1);
    QCOMPARE(m.dy, +1);
}

void TestScreensaver::blockBouncesOffEachEdgeIndependently_data() {
    // Area 1000 × 800 with the 360 × 280.8 block: the block's corner stays within 14…626 and 14…505.2.
    QTest::addColumn<ScreensaverMotion>("from");
    QTest::addColumn<ScreensaverMotion>("to");
    // 200 ms is 9.2 px. Here x would reach 629.2, past 626, so it is clamped to the limit and dx
    // flips, while y moves freely to 309.2. The block stops at the edge; the overshoot is not
    // reflected back.
    QTest::newRow("right edge") << at(620, 300, +1, +1) << at(626, 309.2, -1, +1);
    QTest::newRow("bottom edge") << at(300, 500, +1, +1) << at(309.2, 505.2, +1, -1);
    QTest::newRow("left edge") << at(20, 300, -1, -1) << at(14, 290.8, +1, -1);
    QTest::newRow("top edge") << at(300, 20, -1, -1) << at(290.8, 14, -1, +1);
    // Both axes cross in one step (10.8 and 509.2), and both are clamped and flipped at once.
    QTest::newRow("corner") << at(20, 500, -1, +1) << at(14, 505.2, +1, -1);
    // Sitting on the limit while already heading inward is not a bounce: x moves 9.2 to 616.8 and
    // dx stays -1.
    QTest::newRow("exactly on the limit") << at(626, 300, -1, +1) << at(616.8, 309.2, -1, +1);
}

void TestScreensaver::blockBouncesOffEachEdgeIndependently() {
    QFETCH(ScreensaverMotion, from);
    QFETCH(ScreensaverMotion, to);
    const QSizeF area(1000, 800);
    const ScreensaverMotion m = advanceScreensaver(from, area, screensaverBlockSize(area), 200ms);
    QVERIFY2(qAbs(m.position.x() - to.position.x()) < 1e-9 && qAbs(m.position.y() - to.position.y()) < 1e-9,
             qPrintable(QStringLiteral("(%1, %2)").arg(m.position.x()).arg(m.position.y())));
    QCOMPARE(m.dx, to.dx);
    QCOMPARE(m.dy, to.dy);
}

// When the block plus both 14 px margins exceeds the area, the lower limit wins. From the default
// (40, 80), the first step pins the corner at (14, 14), and twenty steps of 300 ms never move it.
void TestScreensaver::blockThatDoesNotFitStays14PixelsFromTheEdge() {
    // 180 + 2 × 14 pixels do not fit in 150 along x, nor 140.4 + 28 in 160 along y.
    const QSizeF area(150, 160);
    const QSizeF block = screensaverBlockSize(area);
    ScreensaverMotion m;
    for (int step = 0; step < 20; ++step) {
        m = advanceScreensaver(m, area, block, 300ms);
        QCOMPARE(m.position, QPointF(14, 14));
    }
}

void TestScreensaver::blockBeyondAShrunkWindowIsBroughtBackThenMovesInward() {
    const ScreensaverMotion before = at(900, 600, +1, +1);
    const QSizeF area(500, 400); // block 250 × 195: limits 236 and 191
    const QSizeF block = screensaverBlockSize(area);
    // The old corner (900, 600) lies past both limits of the smaller area; even a 16 ms step puts
    // it exactly back on them and turns both directions inward.
    ScreensaverMotion m = advanceScreensaver(before, area, block, 16ms);
    QCOMPARE(m.position, QPointF(236, 191));
    QCOMPARE(m.dx, -1);
    QCOMPARE(m.dy, -1);
    m = advanceScreensaver(m, area, block, 100ms);
    // The next step must move away from the limits, which shows the flip took effect.
    QVERIFY(m.position.x() < 236 && m.position.y() < 191);

    // Also when it was already heading back.
    m = advanceScreensaver(at(900, 600, -1, -1), area, block, 16ms);
    QCOMPARE(m.position, QPointF(236, 191));
}

// Each row removes one condition for movement: positive time, an area with width and height, or a
// laid-out block.
void TestScreensaver::nothingMovesWithoutTimeOrLayout_data() {
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<QSizeF>("block");
    QTest::addColumn<double>("seconds");
    QTest::newRow("no time") << QSizeF(800, 600) << QSizeF(360, 280.8) << 0.0;
    QTest::newRow("time going back") << QSizeF(800, 600) << QSizeF(360, 280.8) << -0.5;
    QTest::newRow("area not laid out") << QSizeF(0, 0) << QSizeF(360, 280.8) << 0.5;
    QTest::newRow("no height") << QSizeF(800, 0) << QSizeF(360, 280.8) << 0.5;
    QTest::newRow("block not laid out") << QSizeF(800, 600) << QSizeF(0, 0) << 0.5;
}

void TestScreensaver::nothingMovesWithoutTimeOrLayout() {
    QFETCH(QSizeF, area);
    QFETCH(QSizeF, block);
    QFETCH(double, seconds);
    const ScreensaverMotion start = at(40, 80, +1, +1);
    // The state must come back unchanged, directions included; duration<double> lets the rows pass
    // zero and negative seconds.
    QCOMPARE(advanceScreensaver(start, area, block, std::chrono::duration<double>(seconds)), start);
}

void TestScreensaver::frameClockMovesTheBlock() {
    CoveredWindow covered;
    covered.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&covered.window));
    // An 800 px wide window gives 400, capped to 360, so the live block has the full size.
    QCOMPARE(covered.screensaver->blockSize(), QSizeF(360, 280.8));
    // QTRY_VERIFY polls until the frame clock has carried x past the default start of 40.
    QTRY_VERIFY(covered.screensaver->motion().position.x() > 40);
    QVERIFY(covered.screensaver->motion().position.y() > 80);
}

void TestScreensaver::pressOnlyWakesAndNeverReachesTheWidgetUnder() {
    CoveredWindow covered;
    QSignalSpy clicked(covered.button, &QPushButton::clicked);
    QSignalSpy pressed(covered.button, &QPushButton::pressed);
    covered.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&covered.window));

    // Through the window, as a real press, right over the button.
    const QPoint centre = covered.button->geometry().center();
    // Clicking on the window handle sends the press through the window system path, so it goes to
    // whichever widget is topmost at that point, as real input would.
    QTest::mouseClick(covered.window.windowHandle(), Qt::LeftButton, {}, centre);
    // One click, press and release together, must count as exactly one dismissal.
    QTRY_COMPARE(covered.dismissals, 1);
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(clicked.count(), 0);

    // Once the screensaver is gone, the same press reaches the button.
    delete covered.screensaver;
    QTest::mouseClick(covered.window.windowHandle(), Qt::LeftButton, {}, centre);
    QCOMPARE(clicked.count(), 1);
}

void TestScreensaver::touchOnlyWakesAndNeverReachesTheWidgetUnder() {
    CoveredWindow covered;
    QSignalSpy pressed(covered.button, &QPushButton::pressed);
    covered.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&covered.window));
    // The test owns the device it creates.
    const std::unique_ptr<QPointingDevice> touchScreen(QTest::createTouchDevice());
    QPointingDevice* screen = touchScreen.get();
    const QPoint centre = covered.button->geometry().center();
    // A press, a 40 px drag and a release for touch point 0, all starting over the button.
    QTest::touchEvent(covered.window.windowHandle(), screen).press(0, centre);
    QTest::touchEvent(covered.window.windowHandle(), screen).move(0, centre + QPoint(40, 0));
    QTest::touchEvent(covered.window.windowHandle(), screen).release(0, centre + QPoint(40, 0));
    // The test accepts more than one dismissal for the sequence; what it requires is that the
    // button never receives a press.
    QTRY_VERIFY(covered.dismissals >= 1);
    QCOMPARE(pressed.count(), 0);
}

void TestScreensaver::coversItsWindowAndFollowsItsSize() {
    CoveredWindow covered;
    covered.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&covered.window));
    // The cover spans the whole window, not just the button.
    QCOMPARE(covered.screensaver->geometry(), covered.window.rect());
    covered.window.resize(500, 400);
    // Right after the resize, the geometry and the block width (500 / 2 = 250) already follow the
    // new size.
    QCOMPARE(covered.screensaver->geometry(), QRect(0, 0, 500, 400));
    QCOMPARE(covered.screensaver->blockSize().width(), 250.0);
}

void TestScreensaver::missingLogoShowsThePrinterIconInstead() {
    QWidget window;
    window.resize(1000, 800);
    // With an empty callback and no logo path, the default logo is used and must load.
    auto* withLogo = new Screensaver({}, &window);
    QVERIFY(withLogo->hasLogo());
    delete withLogo;

    // A resource path that does not exist makes the screensaver fall back to the printer icon.
    auto* screensaver = new Screensaver({}, &window, QStringLiteral(":/branding/no_such_logo.png"));
    QVERIFY(!screensaver->hasLogo());
    // The icon stands where the logo would, centred at the top of the block's column: white pixels
    // across its middle row, on black.
    const QImage image = screensaver->grab().toImage();
    const QPointF corner = screensaver->motion().position;
    const double w = screensaver->blockSize().width();
    int white = 0;
    for (int x = 0; x < qRound(w); ++x) {
        // The window is never shown; grab still renders the widget. The sampled row sits 30% down
        // a 280.8 px block, the height for this 1000 px area, and spans the block's width from its
        // corner.
        const QColor colour = image.pixelColor(qRound(corner.x()) + x, qRound(corner.y() + 0.3 * 280.8));
        if (colour == Qt::white)
            ++white;
    }
    // Over 20 white pixels in that row show that the icon is drawn on the black background.
    QVERIFY2(white > 20, qPrintable(QString::number(white)));
}

// Creates the QApplication the widgets need and runs every private slot in declaration order.
QTEST_MAIN(TestScreensaver)
#include "tst_screensaver.moc"
