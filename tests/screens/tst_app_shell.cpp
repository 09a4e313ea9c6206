/*
 * Qt Test cases for the application shell: the splash screen handing over to the next screen,
 * start-up in the current language, live retranslation of every window, start-up that survives a
 * failing platform facility, and the keep-alive service entry point. The NextScreen helper stands
 * in for the dashboard by building a QLabel and counting how often it is asked. Language and the
 * installed task handler are process-wide state shared by the tests, so cleanup puts the language
 * back to English after each one.
 */
#include "brevalo_app.h"
#include "components/screen_stack.h"
#include "screens/splash_screen.h"
#include "services/background_service.h"
#include "l10n/language.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

// Counts the screens it builds and keeps the last one.
struct NextScreen {
    // Number of times the builder ran; the tests expect 1 after a hand-over and 0 when the splash
    // was no longer shown.
    int built = 0;
    // A QPointer, so it reads null instead of dangling if the stack deletes the label.
    QPointer<QWidget> screen;

    SplashScreen::NextScreen builder() {
        // The lambda captures this, so the NextScreen must outlive the splash; each test declares
        // it before the stack, so it is destroyed after it.
        return [this](ScreenStack&) {
            ++built;
            auto* next = new QLabel(QStringLiteral("dashboard"));
            screen = next;
            return next;
        };
    }
};

} // namespace

class TestAppShell : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function, so a test that switches to French or Spanish cannot leave
    // the next test in that language.
    void cleanup() { Language::apply(QStringLiteral("en")); }

    void splashHandsOverToTheNextScreenForGood();
    void splashNoLongerShownOpensNothing();
    void taglineAppearsAfterTheFirstFrame();
    void appStartsOnTheSplashInTheCurrentLanguage();
    void languageChangeRetranslatesEveryWindowAtOnce();
    void failingFacilityIsLoggedAndStartUpGoesOn();
    void keepAliveEntryPointInstallsAHandlerThatDoesNothing();
};

void TestAppShell::splashHandsOverToTheNextScreenForGood() {
    NextScreen next;
    ScreenStack stack;
    stack.resize(640, 480);
    // Held through a QPointer so that the test can see the splash being deleted after the
    // hand-over.
    QPointer<SplashScreen> splash = new SplashScreen(next.builder(), 1ms, 1ms);
    stack.push(splash);
    // The spy is attached before show(), because with a 1 ms delay the signal can fire as soon as
    // the window appears.
    QSignalSpy ended(splash.data(), &SplashScreen::delayEnded);
    stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stack));

    // With a 1 ms delay the hand-over may already have happened while the window was exposed.
    QTRY_COMPARE(ended.count(), 1);
    // The signal's bool is true when the delay ended while the splash was still shown; the next
    // test gets false.
    QCOMPARE(ended.first().first().toBool(), true);
    QCOMPARE(next.built, 1);
    QCOMPARE(stack.top(), next.screen.data());
    // One screen left: the next screen replaces the splash instead of being pushed on top of it.
    QCOMPARE(stack.count(), 1);
    QTRY_VERIFY(splash.isNull());
    // The fade's picture of the splash goes too, leaving the new screen alone in the window.
    QTRY_COMPARE(stack.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
}

void TestAppShell::splashNoLongerShownOpensNothing() {
    NextScreen next;
    ScreenStack stack;
    // Long enough for the window to be hidden before the delay ends, even on a busy machine.
    auto* splash = new SplashScreen(next.builder(), 2s, 1ms);
    stack.push(splash);
    QSignalSpy ended(splash, &SplashScreen::delayEnded);
    stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stack));
    // Hidden well inside the 2 s delay, so when the delay ends the splash is no longer on screen.
    stack.hide();

    // A 10 s timeout leaves ample margin over the 2 s delay.
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 10000);
    QCOMPARE(ended.first().first().toBool(), false);
    QCOMPARE(next.built, 0);
    // Nothing was built and the splash stays on top.
    QCOMPARE(stack.top(), splash);
}

void TestAppShell::taglineAppearsAfterTheFirstFrame() {
    ScreenStack stack;
    // No next screen and a one-hour delay, so no hand-over can happen during the test and only the
    // tagline is observed.
    auto* splash = new SplashScreen({}, 1h);
    stack.push(splash);
    // Before the first frame the tagline is hidden; once the window is exposed it is polled for,
    // since it may appear a few event-loop turns later.
    QVERIFY(!splash->taglineVisible());
    stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stack));
    QTRY_VERIFY(splash->taglineVisible());
}

void TestAppShell::appStartsOnTheSplashInTheCurrentLanguage() {
    // The language is set before the app exists, so the splash must come up in French from
    // construction.
    Language::apply(QStringLiteral("fr"));
    NextScreen next;
    BrevaloApp app(next.builder());
    ScreenStack& window = app.window();
    QCOMPARE(window.windowTitle(), QStringLiteral("Brevalo"));
    QVERIFY(qobject_cast<SplashScreen*>(window.top()));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("splashTagline"))->text(),
             QStringLiteral("Impression automatique des commandes"));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("splashLogo"))->accessibleName(),
             QStringLiteral("Brevalo"));
    QVERIFY(!window.findChild<QLabel*>(QStringLiteral("splashLogo"))->pixmap().isNull());
    // Applying a language also changes the default QLocale.
    QCOMPARE(QLocale().language(), QLocale::French);
}

void TestAppShell::languageChangeRetranslatesEveryWindowAtOnce() {
    NextScreen next;
    BrevaloApp app(next.builder());
    auto* tagline = app.window().findChild<QLabel*>(QStringLiteral("splashTagline"));
    // A window of its own, as a dialog would be.
    SplashScreen other({}, 1h);
    auto* otherTagline = other.findChild<QLabel*>(QStringLiteral("splashTagline"));

    Language::apply(QStringLiteral("es"));
    // Read right after apply() with no event-loop turn, so retranslation must be synchronous.
    QCOMPARE(tagline->text(), QStringLiteral("Impresión automática de pedidos"));
    QCOMPARE(otherTagline->text(), QStringLiteral("Impresión automática de pedidos"));
    QCOMPARE(QLocale().language(), QLocale::Spanish);

    Language::apply(QStringLiteral("en"));
    QCOMPARE(tagline->text(), QStringLiteral("Automatic order printing"));
    // The same splash, not a new one.
    QCOMPARE(app.window().findChild<QLabel*>(QStringLiteral("splashTagline")), tagline);
}

void TestAppShell::failingFacilityIsLoggedAndStartUpGoesOn() {
    QStringList registered;
    // The expected warning is declared before the call that logs it, and names the facility and
    // the exception's message.
    QTest::ignoreMessage(QtWarningMsg, "Platform facility \"preferences store\" not registered: disk full");
    registerPlatformFacilities({
        {QStringLiteral("application folders"), [&] { registered << QStringLiteral("folders"); }},
        {QStringLiteral("preferences store"), [] { throw std::runtime_error("disk full"); }},
        {QStringLiteral("URL launcher"), [&] { registered << QStringLiteral("launcher"); }},
    });
    // The facility after the throwing one still ran, and registration goes in list order.
    QCOMPARE(registered, (QStringList{"folders", "launcher"}));
}

void TestAppShell::keepAliveEntryPointInstallsAHandlerThatDoesNothing() {
    // No handler is installed before the entry point's first call.
    QVERIFY(!installedTaskHandler());
    brevaloServiceCallback();
    TaskHandler* handler = installedTaskHandler();
    QVERIFY(dynamic_cast<KeepAliveTaskHandler*>(handler));
    // Each lifecycle call is made to show that it returns without effect.
    handler->onStart();
    handler->onRepeatEvent();
    handler->onDestroy();
    brevaloServiceCallback();
    // A second call still leaves a handler installed; the test does not check whether it is the
    // same one.
    QVERIFY(installedTaskHandler());
}

// QTEST_MAIN builds the QApplication that the widget tests need; the .moc include is required
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestAppShell)
#include "tst_app_shell.moc"
