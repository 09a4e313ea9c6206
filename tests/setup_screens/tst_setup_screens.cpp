// The print test and about screens, and what every set-up screen owes keyboards and screen readers,
// offscreen against the virtual printer.

#include "components/icon_button.h"
#include "components/message_bar.h"
#include "components/screen_stack.h"
#include "components/theme.h"
#include "l10n/language.h"
#include "screens/about_screen.h"
#include "screens/dashboard_screen.h"
#include "screens/licences_page.h"
#include "screens/print_test_screen.h"
#include "screens/settings_screen.h"
#include "screens/setup_parts.h"
#include "services/log_file.h"
#include "services/ticket_renderer.h"
#include "setup_screens/recording_driver_printer.h"
#include "support/desk_fixture.h"
#include "support_printer/virtual_printer_process.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace brevalo;

// Drives the print test, about and licences screens offscreen and checks their messages, busy
// states, printer results and keyboard access, with a virtual printer process standing in for a
// real device. Each test builds a screen, hands it to a fresh ScreenStack through push and acts on
// it through press, so a click lands only on a visible, enabled button. Shared state is the
// temporary preferences folder set once in initTestCase and the stack rebuilt by init and
// destroyed by cleanup. Language is switched through setLanguage, which also tells an existing
// stack so built screens can retranslate.
class SetupScreensTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Print test
    void sampleIsPlacedOnceInTheCurrentLanguage();
    void emptiedTextPrintsEmpty();
    void printerActionResults_data();
    void printerActionResults();
    void oneActionAtATime();
    void wizardResultIsUsed();

    // About
    void versionTextPerLanguage_data();
    void versionTextPerLanguage();
    void webEntryThatCannotOpenSaysSo();
    void logFolderEntryNamesTheFolderAndSaysWhenItCannotOpen();
    void licencesListEveryLinkedComponent();

    // Every screen
    void everyControlIsNamedAndInReadingOrder_data();
    void everyControlIsNamedAndInReadingOrder();

private:
    void push(QWidget* screen, QSize size = {800, 1000});
    void press(QAbstractButton* button);
    void setLanguage(const QString& code);

    // Preferences live here for the whole run, so tests never touch the real user's settings; each
    // init rewrites them empty.
    QTemporaryDir m_preferences;
    // Recreated per test so one test's screens and messages cannot leak into the next.
    std::unique_ptr<ScreenStack> m_stack;
};

void SetupScreensTest::initTestCase() {
    QVERIFY(m_preferences.isValid());
    useTemporaryPreferences(m_preferences);
    theme::apply(*qApp);
}

void SetupScreensTest::init() {
    // m_stack is null here after cleanup, so this only applies English and sends no event.
    setLanguage(QStringLiteral("en"));
    writePreferences({});
    m_stack = std::make_unique<ScreenStack>();
    // A plain base page sits under every pushed screen, so popping a pushed page leaves something
    // showing.
    m_stack->push(new QWidget);
}

void SetupScreensTest::cleanup() {
    // Destroyed before the language reset, so setLanguage just below finds no stack and skips the
    // event.
    m_stack.reset();
    setLanguage(QStringLiteral("en"));
}

void SetupScreensTest::setLanguage(const QString& code) {
    Language::apply(code);
    // Between cleanup and init there is no stack to notify; applying the language is enough.
    if (!m_stack)
        return;
    // Sent straight to the stack so screens already built can react to the new language.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(m_stack.get(), &change);
}

void SetupScreensTest::push(QWidget* screen, QSize size) {
    m_stack->push(screen);
    m_stack->resize(size);
    m_stack->show();
    // Waits until the window is really shown, so clicks and grabs act on a laid-out screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_stack.get()));
}

void SetupScreensTest::press(QAbstractButton* button) {
    // Checked first because clicking a hidden or disabled button does nothing, and the test would
    // then only fail later on a missing message.
    QVERIFY(button->isVisible() && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// ---- Print test

void SetupScreensTest::sampleIsPlacedOnceInTheCurrentLanguage() {
    // Spanish is set before the screen exists, so the sample must come out in Spanish from the
    // start.
    setLanguage(QStringLiteral("es"));
    auto* screen = new PrintTestScreen;
    push(screen);
    const QString sample = screen->receiptText()->toPlainText();
    QCOMPARE(sample, Language::texts().ticketExemple());
    const QStringList lines = sample.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 13);
    QCOMPARE(lines.first(), QStringLiteral("Tienda Brevalo"));
    QCOMPARE(lines.last(), QStringLiteral("¡Gracias por su pedido!"));
    QCOMPARE(lines[7].size(), 27);
    QCOMPARE(lines[8].size(), 27);
    // Cleared, then drawn again: it stays empty.
    screen->receiptText()->clear();
    screen->hide();
    screen->show();
    // Hiding and showing again must not refill the text: the sample is placed only once.
    QCOMPARE(screen->receiptText()->toPlainText(), QString());
}

void SetupScreensTest::emptiedTextPrintsEmpty() {
    VirtualPrinterProcess printer;
    QVERIFY2(printer.start(), qPrintable(printer.errorString()));
    // Points the preferences at the virtual printer's port so the screen prints to it.
    writePreferences({}, networkPrinter(printer.port()));
    auto* screen = new PrintTestScreen;
    push(screen);
    screen->receiptText()->clear();
    press(screen->printButton());
    QTRY_VERIFY_WITH_TIMEOUT(screen->messageBar()->isVisible(), kWaitMs);
    // The success message is the fixed prefix followed by the localised ready text.
    QCOMPARE(screen->messageBar()->text(), QStringLiteral("Receipt printed — ") + Language::texts().prete());
    QVERIFY(printer.waitForJobs(1));
    // The job of an empty text is the title and its rule alone: the same as printing nothing.
    const RenderedTicket empty = TicketRenderer::forPaper(80).render(PrinterService::textLines(QString()));
    const QImage job(printer.jobFiles().first());
    // Only heights are compared, which is enough to tell an empty job from one with text.
    QCOMPARE(job.height(), empty.height);
}

void SetupScreensTest::printerActionResults_data() {
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("action");
    // Only a prefix is checked, because several rows' messages continue with printer detail after
    // it.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("error");
    const auto& t = Language::texts();
    // With an installed printer the screen goes through the recording driver instead of the
    // network.
    QTest::newRow("installed printer") << "windows" << "connection" << "Connection OK (sent to the print queue)" << false;
    QTest::newRow("cover open") << "cover-open" << "testPage" << "Test page sent, but: " << true;
    QTest::newRow("paper running low") << "paper-near-end" << "print"
                                       << "Receipt printed — " + t.pretePapierBientotEpuise() << false;
    QTest::newRow("no status reply") << "silent-status" << "connection"
                                     << "Connection OK (the printer did not report its status)" << false;
    QTest::newRow("unreachable") << "refuse" << "connection" << "Connection test: " << true;
    QTest::newRow("no printer") << "none" << "print" << "Set up a printer first." << true;
}

void SetupScreensTest::printerActionResults() {
    QFETCH(QString, printer);
    QFETCH(QString, action);
    QFETCH(QString, expected);
    QFETCH(bool, error);
    VirtualPrinterProcess virtualPrinter;
    PrintTestServices services;
    const auto driver = std::make_shared<RecordingDriverPrinter>();
    // Three set-ups: an installed printer, no printer at all, or the virtual printer started with
    // a fault or a state.
    if (printer == QLatin1String("windows")) {
        writePreferences({}, installedPrinter());
        services.printerService = PrinterService(&PrinterService::defaultTransport, driver);
    } else if (printer != QLatin1String("none")) {
        // refuse and silent-status are faults of the process; cover-open and paper-near-end are
        // printer states it reports.
        const QStringList arguments = printer == QLatin1String("refuse") || printer == QLatin1String("silent-status")
                                          ? QStringList{"--fault", printer}
                                          : QStringList{"--state", printer};
        QVERIFY2(virtualPrinter.start(arguments), qPrintable(virtualPrinter.errorString()));
        writePreferences({}, networkPrinter(virtualPrinter.port()));
    }
    auto* screen = new PrintTestScreen(std::move(services));
    push(screen);
    // With no printer the card and setup button must invite the user to run the wizard before
    // anything is pressed.
    if (printer == QLatin1String("none")) {
        QCOMPARE(screen->printerCard()->title(), QStringLiteral("No printer configured"));
        QCOMPARE(screen->printerCard()->subtitle(), QStringLiteral("Tap \"Set up\" to start the wizard"));
        QCOMPARE(screen->setupButton()->text(), QStringLiteral("Set up"));
    }
    // Any action other than connection or testPage presses the print button.
    IconButton* button = action == QLatin1String("connection") ? screen->connectionButton()
                         : action == QLatin1String("testPage") ? screen->testPageButton()
                                                                : screen->printButton();
    press(button);
    QTRY_VERIFY_WITH_TIMEOUT(screen->messageBar()->isVisible(), kWaitMs);
    // The real text goes into the failure message so a wrong wording is visible in the log.
    QVERIFY2(screen->messageBar()->text().startsWith(expected), qPrintable(screen->messageBar()->text()));
    QCOMPARE(screen->messageBar()->isError(), error);
    QVERIFY(!screen->isBusy());
    // Once a result is shown, all four buttons must be usable again, whatever the outcome, error
    // rows included.
    for (QAbstractButton* other : {static_cast<QAbstractButton*>(screen->printButton()),
                                   static_cast<QAbstractButton*>(screen->testPageButton()),
                                   static_cast<QAbstractButton*>(screen->connectionButton()),
                                   static_cast<QAbstractButton*>(screen->setupButton())})
        QVERIFY(other->isEnabled());
}

void SetupScreensTest::oneActionAtATime() {
    VirtualPrinterProcess printer;
    // A slow printer keeps the job under way while the screen is looked at.
    QVERIFY2(printer.start({"--fault", "slow-drain"}), qPrintable(printer.errorString()));
    writePreferences({}, networkPrinter(printer.port()));
    auto* screen = new PrintTestScreen;
    push(screen);
    press(screen->printButton());
    QVERIFY(screen->isBusy());
    // Only the pressed button shows the busy label and spinner state.
    QCOMPARE(screen->printButton()->text(), QStringLiteral("Printing..."));
    QVERIFY(screen->printButton()->isBusy());
    // The other actions are disabled but not busy, so the user sees which action is running.
    QVERIFY(!screen->testPageButton()->isEnabled() && !screen->testPageButton()->isBusy());
    QVERIFY(!screen->connectionButton()->isEnabled() && !screen->connectionButton()->isBusy());
    QVERIFY(!screen->setupButton()->isEnabled());
    // Allowed three times the usual wait because the printer drains slowly.
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isBusy(), kWaitMs * 3);
    // The label comes back once the job is done.
    QCOMPARE(screen->printButton()->text(), QStringLiteral("Print the receipt"));
}

void SetupScreensTest::wizardResultIsUsed() {
    VirtualPrinterProcess printer;
    QVERIFY2(printer.start(), qPrintable(printer.errorString()));
    const PrinterConfig chosen = networkPrinter(printer.port());
    PrintTestServices services;
    // The wizard is replaced by a coroutine that ignores its parent and current config and returns
    // the virtual printer at once.
    services.printerSetup = [&](QWidget*, std::optional<PrinterConfig>) -> QCoro::Task<std::optional<PrinterConfig>> {
        co_return chosen;
    };
    auto* screen = new PrintTestScreen(std::move(services));
    push(screen);
    press(screen->setupButton());
    // The card takes the chosen printer's name once the coroutine result is applied, hence the
    // retrying compare.
    QTRY_COMPARE(screen->printerCard()->title(), chosen.name());
    QCOMPARE(screen->setupButton()->text(), QStringLiteral("Change"));
    // A successful set-up shows no message.
    QVERIFY(!screen->messageBar()->isVisible());
    press(screen->connectionButton());
    QTRY_VERIFY_WITH_TIMEOUT(screen->messageBar()->isVisible(), kWaitMs);
    // The connection test must use the printer just chosen, not the empty preferences.
    QVERIFY2(screen->messageBar()->text().startsWith(QStringLiteral("Connection OK — ")),
             qPrintable(screen->messageBar()->text()));
}

// ---- About

void SetupScreensTest::versionTextPerLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("version");
    QTest::newRow("fr") << "fr" << "Version 1.2.7";
    QTest::newRow("es") << "es" << "Versión 1.2.7";
    QTest::newRow("en") << "en" << "Version 1.2.7";
}

void SetupScreensTest::versionTextPerLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, version);
    setLanguage(language);
    auto* screen = new AboutScreen;
    push(screen);
    // The version line is localised: the word changes, the number stays.
    QCOMPARE(screen->versionText(), version);
    press(screen->licencesButton());
    // The licences button pushes the licences page on top of the about screen.
    auto* licences = qobject_cast<LicencesPage*>(m_stack->top());
    QVERIFY(licences);
    QVERIFY2(licences->heading().contains(version), qPrintable(licences->heading()));
    // Popping the licences page must return to the same about screen.
    m_stack->pop();
    QCOMPARE(m_stack->top(), screen);
}

void SetupScreensTest::webEntryThatCannotOpenSaysSo() {
    // The offscreen platform has no browser to hand the page to.
    auto* screen = new AboutScreen;
    push(screen);
    press(screen->siteEntry());
    QTRY_VERIFY(screen->messageBar()->isVisible());
    QCOMPARE(screen->messageBar()->text(), QStringLiteral("Cannot open https://www.talvenor.com"));
    // A page that cannot be opened is reported as information, not as an error.
    QVERIFY(!screen->messageBar()->isError());
}

void SetupScreensTest::logFolderEntryNamesTheFolderAndSaysWhenItCannotOpen() {
    setLanguage(QStringLiteral("en"));
    auto* screen = new AboutScreen;
    push(screen);
    const QString folder = QDir::toNativeSeparators(LogFile::defaultFolder());
    // The folder is given with native separators, so the suffix check uses forward slashes as on
    // Linux.
    QVERIFY2(folder.endsWith(QStringLiteral("Talvenor/Brevalo/log")), qPrintable(folder));
    QCOMPARE(screen->logFolderEntry()->accessibleName(), QStringLiteral("Open the log folder"));
    QCOMPARE(screen->logFolderEntry()->accessibleDescription(),
             QStringLiteral("What the desk did, day after day: ") + folder);
    // Nor has it a file manager.
    press(screen->logFolderEntry());
    QTRY_VERIFY(screen->messageBar()->isVisible());
    // The failure message names the same native path.
    QCOMPARE(screen->messageBar()->text(), QStringLiteral("Cannot open ") + folder);
}

void SetupScreensTest::licencesListEveryLinkedComponent() {
    // Every library the program is linked with, by its Debian source package.
    QProcess ldd;
    // ldd prints one line per linked library; the program's path comes from the build.
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(BREVALO_DESK_PATH)});
    QVERIFY(ldd.waitForFinished());
    QStringList sources;
    const QStringList lines = QString::fromUtf8(ldd.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Captures the absolute path after "=>"; lines without one, such as the kernel-provided
        // object, are skipped.
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("=> (/\\S+)")).match(line);
        if (!match.hasMatch())
            continue;
        // Symlinks are resolved, e.g. a .so.1 link to its fully versioned file, because dpkg knows
        // the real file.
        const QString real = QFileInfo(match.captured(1)).canonicalFilePath();
        QProcess owner;
        owner.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                           QStringLiteral("dpkg -S '%1' 2>/dev/null || dpkg -S '%2'")
                                               .arg(real, real.mid(real.startsWith(QLatin1String("/usr")) ? 4 : 0))});
        QVERIFY(owner.waitForFinished());
        // dpkg -S answers "package:arch: path" or "package: path", and the text before the first
        // colon is the binary package name.
        const QString package = QString::fromUtf8(owner.readAllStandardOutput()).section(QLatin1Char(':'), 0, 0);
        QVERIFY2(!package.isEmpty(), qPrintable(real));
        QProcess source;
        // Asks for the source package, which groups several binary packages under one licence.
        source.start(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("-f=${source:Package}"), package});
        QVERIFY(source.waitForFinished());
        sources.append(QString::fromUtf8(source.readAllStandardOutput()));
    }
    // A near-empty list, as when ldd fails, would let the containment check below pass trivially.
    QVERIFY(sources.size() > 10);
    // And the libraries the desk opens or will open by itself.
    sources << QStringLiteral("cups") << QStringLiteral("sqlite3") << QStringLiteral("avahi");
    QSet<QString> listed;
    for (const LicencesPage::Component& component : LicencesPage::components()) {
        // The licence text file's name without its last four characters must equal a source
        // package name for it to count as listed.
        listed.insert(component.textFile.chopped(4));
        QVERIFY2(!component.version.isEmpty(), qPrintable(component.name));
        // Each component needs a version and a licence text longer than 100 characters.
        QVERIFY2(LicencesPage::licenceText(component).size() > 100, qPrintable(component.name));
    }
    for (const QString& source : std::as_const(sources))
        QVERIFY2(listed.contains(source), qPrintable(source + QStringLiteral(" is linked but not listed")));

    auto* page = new LicencesPage;
    push(page);
    // Entries are matched by prefix, so only the leading version digits are fixed.
    const QStringList names{"Qt 6.", "QCoro 0.8", "QtKeychain 0.13", "ICU 72", "libcups (CUPS) 2.",
                            "SQLite 3.", "Avahi client library 0.8"};
    for (const QString& name : names)
        QVERIFY2(!page->list()->findItems(name, Qt::MatchStartsWith).isEmpty(), qPrintable(name));
    page->list()->setCurrentItem(page->list()->findItems(QStringLiteral("QtKeychain"), Qt::MatchStartsWith).first());
    // Selecting an entry shows its licence in the text pane.
    QVERIFY(page->text()->toPlainText().contains(QStringLiteral("BSD")));
}

// ---- Every screen

void SetupScreensTest::everyControlIsNamedAndInReadingOrder_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("language");
    // 5 screens times 3 languages gives 15 rows, named like "about es".
    for (const char* screen : {"settings", "printTest", "about", "licences", "dashboard"})
        for (const char* language : {"fr", "es", "en"})
            QTest::addRow("%s %s", screen, language) << screen << language;
}

void SetupScreensTest::everyControlIsNamedAndInReadingOrder() {
    QFETCH(QString, screen);
    QFETCH(QString, language);
    // A network printer is configured, so the print test screen shows its full printer controls;
    // no printer runs on that port.
    writePreferences({{QStringLiteral("language"), language}}, networkPrinter(9100));
    setLanguage(language);
    QWidget* widget = nullptr;
    if (screen == QLatin1String("settings"))
        widget = new SettingsScreen;
    else if (screen == QLatin1String("printTest"))
        widget = new PrintTestScreen;
    else if (screen == QLatin1String("about"))
        widget = new AboutScreen;
    else if (screen == QLatin1String("licences"))
        widget = new LicencesPage;
    else
        widget = new DashboardScreen;
    const QString shots = qEnvironmentVariable("BREVALO_SCREENSHOT_DIR");
    // The same screen is shown at a wide and a tall size; the focus checks below run on the layout
    // left by the last size.
    for (const QSize size : {QSize(1280, 800), QSize(800, 1000)}) {
        push(widget, size);
        if (auto* settings = qobject_cast<SettingsScreen*>(widget))
            QTRY_VERIFY_WITH_TIMEOUT(settings->isLoaded(), kWaitMs);
        // Gives pending layout and paint events 50 ms before the screen is grabbed or inspected.
        QTest::qWait(50);
        if (!shots.isEmpty())
            QVERIFY(m_stack->grab().save(QStringLiteral("%1/%2-%3-%4x%5.png")
                                             .arg(shots, screen, language)
                                             .arg(size.width())
                                             .arg(size.height())));
    }

    // Every control a keyboard reaches has a name, in the current language, for screen readers.
    QList<QWidget*> chain;
    QWidget* first = widget->nextInFocusChain();
    // Follows the focus chain from the screen until it comes back round, keeping only the screen's
    // own visible descendants that Tab can reach.
    for (QWidget* next = first; next && next != widget; next = next->nextInFocusChain()) {
        if (!widget->isAncestorOf(next) || !next->isVisibleTo(widget) || !(next->focusPolicy() & Qt::TabFocus))
            continue;
        chain.append(next);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(next);
        QVERIFY(accessible);
        QVERIFY2(!accessible->text(QAccessible::Name).trimmed().isEmpty(),
                 qPrintable(QStringLiteral("%1 (%2) has no accessible name")
                                .arg(next->objectName(), QString::fromLatin1(next->metaObject()->className()))));
    }
    // An empty chain would mean the walk found nothing and the checks proved nothing.
    QVERIFY(!chain.isEmpty());
    if (screen == QLatin1String("dashboard"))
        return;
    // The keyboard goes through them as the screen reads: top to bottom, left to right.
    for (int i = 1; i < chain.size(); ++i) {
        const QPoint previous = chain[i - 1]->mapTo(widget, QPoint(0, 0));
        const QPoint here = chain[i]->mapTo(widget, QPoint(0, 0));
        // Passes if lower, or on the same row further right, or nested in the previous control; a
        // control up to 12 pixels higher also passes if it is further right: previous at (100,
        // 200), here at (300, 190) passes since 190 >= 188 and 300 > 100.
        QVERIFY2(here.y() > previous.y() || (here.y() == previous.y() && here.x() > previous.x()) ||
                     chain[i - 1]->isAncestorOf(chain[i]) || (here.y() >= previous.y() - 12 && here.x() > previous.x()),
                 qPrintable(QStringLiteral("%1 comes after %2").arg(chain[i]->accessibleName(), chain[i - 1]->accessibleName())));
    }
}

QTEST_MAIN(SetupScreensTest)
#include "tst_setup_screens.moc"
