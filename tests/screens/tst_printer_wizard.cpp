// The printer wizard driven through its controls, offscreen, against the real virtual printer. The
// printers installed on this computer are the queues of a private CUPS server: the virtual printer as
// a raw receipt queue, and an office printer whose PCL driver writes to a file. The network search
// scans only a loopback /24 chosen at random, and the printers it "hears announced" come from a
// scripted stand-in for the mDNS service, so that a search can be held open while the test picks a
// printer or goes back.

#include "components/message_bar.h"
#include "components/theme.h"
#include "l10n/desk_error.h"
#include "l10n/language.h"
#include "screens/printer_wizard_screen.h"
#include "services/wakeup.h"
#include "support/task_outcome.h"
#include "support_printer/cups_server_process.h"
#include "support_printer/virtual_printer_process.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;
using Step = PrinterWizard::Step;

namespace {

// Timeout in milliseconds for the QTRY waits on searches, queue listings and test pages that go
// straight to the virtual printer.
constexpr auto kWait = 15000;
// As long as the desk itself waits for a CUPS job to be printed.
constexpr auto kJobWait = 60000;

// Raw CUPS queue that forwards to the virtual printer's port; listInstalled expects it first, so
// toInstalledPrinter reaches it through the card "printer-0".
const QString kReceiptQueue = QStringLiteral("EPSON-TM-T20III");
// Driver queue whose output goes to officeOutput(); listInstalled expects it second, so it is the
// card "printer-1".
const QString kOfficeQueue = QStringLiteral("Office-Laser");

// Declared ahead because Announcements keeps pointers to browses before the class is defined.
class ScriptedBrowse;

// What the scans "hear announced": each scan's browse, in the order the scans started, gets the
// printers announced so far and may be given more; its scan ends only when the test releases it.
struct Announcements {
    // Each new browse copies this list when it is built, so a change affects only scans started
    // afterwards. The tests clear it before starting a new scan that should begin empty.
    QList<NetworkPrinterInfo> early;
    // Browses still alive: each adds itself on construction and removes itself on destruction. A
    // browse leaving this list shows that its scan has released it, and the list's size counts the
    // scans still open.
    QList<ScriptedBrowse*> browses;
};

// Browse whose settled() ignores the duration it is given and finishes only after end() or
// announceAndEnd() wakes m_released. Until then, the scan that awaits it stays open.
class ScriptedBrowse final : public DnsSdBrowse {
public:
    // Starting m_arrived from the script's early list makes the first takeArrived() return the
    // printers announced so far.
    explicit ScriptedBrowse(std::shared_ptr<Announcements> script)
        : m_script(std::move(script))
        , m_arrived(m_script->early) {
        m_script->browses.append(this);
    }
    // Unregistering here keeps cleanup() and the tests from reaching a browse that is already
    // destroyed.
    ~ScriptedBrowse() override { m_script->browses.removeOne(this); }

    // std::exchange hands over everything gathered since the last call and leaves the list empty,
    // so each printer is taken once.
    QList<NetworkPrinterInfo> takeArrived() override { return std::exchange(m_arrived, {}); }
    // The timeout parameter is unnamed and unused: only the test decides when the scan ends.
    QCoro::Task<> settled(std::chrono::milliseconds) override {
        co_await m_released.wait();
    }
    // The printer is appended before the wake, so it is already in m_arrived when settled()
    // resumes.
    void announceAndEnd(const NetworkPrinterInfo& printer) {
        m_arrived.append(printer);
        m_released.wake();
    }
    // Ends the scan without new printers; cleanup() calls it on every browse still open.
    void end() { m_released.wake(); }

private:
    // Shared ownership keeps the script alive as long as the browse, even after init() gives the
    // next test function a new one.
    std::shared_ptr<Announcements> m_script;
    QList<NetworkPrinterInfo> m_arrived;
    Wakeup m_released;
};

// Starts one ScriptedBrowse per start() call, all registering in the same script. start() is
// const, but it changes the shared script through the pointer.
class ScriptedBrowser final : public DnsSdBrowser {
public:
    explicit ScriptedBrowser(std::shared_ptr<Announcements> script) : m_script(std::move(script)) {}
    std::unique_ptr<DnsSdBrowse> start() const override { return std::make_unique<ScriptedBrowse>(m_script); }

private:
    std::shared_ptr<Announcements> m_script;
};

// Builds an announced printer from an address, port and name, leaving the third field of
// NetworkPrinterInfo empty.
NetworkPrinterInfo announced(const QString& address, int port, const QString& name) {
    return NetworkPrinterInfo{address, port, std::nullopt, name};
}

} // namespace

// One virtual printer and one CUPS server serve every test function; init() resets the printer,
// the script and the saved list so that each function starts alike.
class PrinterWizardTest : public QObject {
    Q_OBJECT

private:
    // Started once in initTestCase. init() sets it back to state "ready" and fault "none" before
    // each function, since several functions change them.
    VirtualPrinterProcess m_printer;
    // Private CUPS server holding the two queues; printedJobs() and the enable and disable calls
    // go through its admin().
    CupsServerProcess m_cups;
    // Folder of the office driver's output file, office.pcl.
    QTemporaryDir m_output;
    // Replaced in init(). A wizard keeps the script it was given by dependencies(), because the
    // discovery lambda captures the pointer by value.
    std::shared_ptr<Announcements> m_script;
    // First three octets of the scanned loopback subnet; the tests append ".20", ".21" or ".30" to
    // make announced addresses inside it.
    QString m_subnet;
    // Every config the save callback accepted, in order; cleared in init().
    QList<PrinterConfig> m_saved;
    // When set, the save callback throws before recording anything, so nothing reaches m_saved.
    bool m_failSave = false;

    // The wizard's own installed printers and printing, the CUPS server's; its network search only
    // the subnets given.
    PrinterWizardScreen::Dependencies dependencies(QStringList subnets = {}) {
        // Each call builds a fresh set, so a test can change a field, such as connections, without
        // affecting another wizard.
        PrinterWizardScreen::Dependencies result;
        // Copied so that the discovery lambda holds the shared script itself rather than this.
        auto script = m_script;
        // Each call makes a new discovery service that scans only the given subnets (none by
        // default) and hears announcements from the scripted browser.
        result.discovery = [subnets, script] {
            return std::make_unique<PrinterDiscoveryService>(
                NetworkDiscovery([subnets] { return subnets; }, std::make_shared<ScriptedBrowser>(script)));
        };
        // Installed printers first, then network: the desktop order. connectionKindsInTheirOrder
        // overrides it.
        result.connections = {PrinterConnection::installed, PrinterConnection::network};
        // Records the config unless m_failSave asks for the DeskError that the wizard must show in
        // its message bar.
        result.save = [this](const PrinterConfig& config) {
            if (m_failSave)
                throw DeskError(QStringLiteral("store refused"));
            m_saved.append(config);
        };
        return result;
    }

    // The control of that name on the page shown: the pages of the other steps keep theirs, hidden.
    template <typename Widget = QWidget> static Widget* shown(PrinterWizardScreen& wizard, const QString& name) {
        // Every step page keeps its own controls, so several widgets can share one name.
        const QList<Widget*> named = wizard.findChildren<Widget*>(name);
        for (Widget* widget : named)
            if (widget->isVisibleTo(&wizard))
                return widget;
        // Falls back to the first named widget even if it is hidden, or null when none exists.
        // This lets click() tell a missing control from a hidden one in its message.
        return named.value(0);
    }
    // Clicks only a control that exists, is visible on the current page and is enabled; each check
    // fails with a message that names the control.
    static void click(PrinterWizardScreen& wizard, const QString& name) {
        QAbstractButton* button = shown<QAbstractButton>(wizard, name);
        QVERIFY2(button, qPrintable(QStringLiteral("no control named ") + name));
        QVERIFY2(button->isVisibleTo(&wizard), qPrintable(name + QStringLiteral(" is hidden")));
        QVERIFY2(button->isEnabled(), qPrintable(name + QStringLiteral(" is disabled")));
        button->click();
    }
    // True only when a control of that name is shown on the current page.
    static bool has(PrinterWizardScreen& wizard, const QString& name) {
        QWidget* widget = shown(wizard, name);
        return widget && widget->isVisibleTo(&wizard);
    }
    // Looks for a button first, then a label; returns an empty string when neither has the name.
    static QString textOf(PrinterWizardScreen& wizard, const QString& name) {
        auto* button = shown<QAbstractButton>(wizard, name);
        if (button)
            return button->text();
        auto* label = shown<QLabel>(wizard, name);
        return label ? label->text() : QString();
    }
    // Every text shown in the current step.
    static QStringList shownTexts(PrinterWizardScreen& wizard) {
        QStringList texts;
        // Labels first, then buttons, each in findChildren order; callers only check contains(),
        // so the order does not matter.
        for (QLabel* label : wizard.findChildren<QLabel*>())
            if (label->isVisibleTo(&wizard))
                texts << label->text();
        for (QAbstractButton* button : wizard.findChildren<QAbstractButton*>())
            if (button->isVisibleTo(&wizard))
                texts << button->text();
        return texts;
    }

    // Fills both fields and presses useAddress. Whether the pair is accepted is the wizard's
    // choice, as manualAddress shows row by row.
    void typeAddress(PrinterWizardScreen& wizard, const QString& address, const QString& port) {
        auto* addressField = wizard.findChild<QLineEdit*>(QStringLiteral("address"));
        auto* portField = wizard.findChild<QLineEdit*>(QStringLiteral("port"));
        QVERIFY(addressField && portField);
        addressField->setText(address);
        portField->setText(port);
        click(wizard, QStringLiteral("useAddress"));
    }

    // Opens the network step with the manual address of the virtual printer, up to step 3.
    void toSettings(PrinterWizardScreen& wizard) {
        click(wizard, QStringLiteral("connection-network"));
        // The search is allowed to finish first, so that the typed address reaches a settled step
        // 2.
        QTRY_VERIFY_WITH_TIMEOUT(!wizard.model().searching(), kWait);
        // The virtual printer's port as text, the way a user would type it.
        typeAddress(wizard, QStringLiteral("127.0.0.1"), QString::number(m_printer.port()));
        // A valid address goes straight to step 3, with a draft.
        QCOMPARE(wizard.model().step(), Step::settings);
    }

    // Opens the installed printers: the CUPS server's queues, the receipt printer first.
    static void listInstalled(PrinterWizardScreen& wizard) {
        // "connection-windows" is the card for installed printers, whose list here is the queues
        // of the private CUPS server.
        click(wizard, QStringLiteral("connection-windows"));
        // Exactly two are expected, so the CUPS server must hold no other queue.
        QTRY_COMPARE_WITH_TIMEOUT(wizard.model().foundPrinters().size(), 2, kWait);
        QCOMPARE(wizard.model().foundPrinters().at(0).name, kReceiptQueue);
        QCOMPARE(wizard.model().foundPrinters().at(1).name, kOfficeQueue);
    }

    // Opens the installed printers and picks `queue`, up to step 3.
    static void toInstalledPrinter(PrinterWizardScreen& wizard, const QString& queue) {
        listInstalled(wizard);
        // Card index 0 for the receipt queue and 1 for the office queue, matching the order
        // listInstalled checks.
        click(wizard, QStringLiteral("printer-%1").arg(queue == kReceiptQueue ? 0 : 1));
        QCOMPARE(wizard.model().step(), Step::settings);
        // For an installed printer, the draft's address is the queue name.
        QCOMPARE(wizard.model().draft()->address(), queue);
    }

    static void printTest(PrinterWizardScreen& wizard) {
        click(wizard, QStringLiteral("printTestPage"));
        // The step changes at the click; the page is still on its way.
        QCOMPARE(wizard.model().step(), Step::test);
        // Allowed up to kJobWait, because a driver job can take as long as the desk itself waits
        // for one.
        QTRY_VERIFY_WITH_TIMEOUT(!wizard.model().testRunning(), kJobWait);
    }

    // Path that the office queue's driver writes to, set up in initTestCase.
    QString officeOutput() const { return m_output.filePath(QStringLiteral("office.pcl")); }

    // The jobs `queue` has printed so far, as the CUPS server lists them; -1 when it cannot say.
    int printedJobs(const QString& queue) {
        // Filled with lpstat's output for the queue's completed jobs.
        QString listed;
        if (!m_cups.admin(QStringLiteral("lpstat"),
                          {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), queue}, &listed))
            return -1;
        // Each job line carries an id made of the queue name, a dash and a number, so counting
        // "Office-Laser-" gives the count; two completed jobs give 2.
        return static_cast<int>(listed.count(queue + u'-'));
    }

    // The jobs the office queue has printed so far, its driver's last output removed.
    int officeJobsBefore() {
        // Removing the old output ensures that the file verifyDriverPrinted reads comes from the
        // next job only.
        QFile::remove(officeOutput());
        return printedJobs(kOfficeQueue);
    }

    // The office printer printed one more job since `printedBefore`, drawn by its driver: the ticket
    // went as an image, and the driver's output starts with PCL's printer reset (ESC E), which raw
    // bytes would not.
    void verifyDriverPrinted(int printedBefore) {
        // Exactly one more completed job; a count of -1 from a failed lpstat fails here as well.
        QCOMPARE(printedJobs(kOfficeQueue), printedBefore + 1);
        QFile output(officeOutput());
        QVERIFY(output.open(QIODevice::ReadOnly));
        // Only the first two bytes are read.
        QCOMPARE(output.read(2), QByteArray("\x1b" "E"));
    }

private slots:
    void initTestCase() {
        theme::apply(*qApp);
        // The printer must run before its port is given to the receipt queue.
        QVERIFY2(m_printer.start(), qPrintable(m_printer.errorString()));
        QVERIFY2(m_cups.start(), qPrintable(m_cups.errorString()));
        // The receipt queue is added first and the office queue second, the order listInstalled
        // expects.
        QVERIFY2(m_cups.addRawQueue(kReceiptQueue, m_printer.port()), qPrintable(m_cups.errorString()));
        QVERIFY2(m_cups.addDriverQueue(kOfficeQueue, officeOutput()), qPrintable(m_cups.errorString()));
        // A loopback /24 of its own: nothing listens on port 9100 there, every probe is refused at once.
        m_subnet = QStringLiteral("127.%1.%2")
                       .arg(QRandomGenerator::global()->bounded(100, 250))
                       .arg(QRandomGenerator::global()->bounded(1, 250));
    }
    void init() {
        // French by default: most expected texts in these functions are French.
        Language::apply(QStringLiteral("fr"));
        // A fresh script: no early announcements and no browse left from the previous function.
        m_script = std::make_shared<Announcements>();
        m_saved.clear();
        m_failSave = false;
        // Undoes any state or fault set by the previous function.
        QVERIFY(m_printer.setState(QStringLiteral("ready")));
        QVERIFY(m_printer.setFault(QStringLiteral("none")));
    }
    void cleanup() {
        // Releases every scan still held open, so that none outlives its function.
        for (ScriptedBrowse* browse : m_script->browses)
            browse->end();
    }

    // Each row gives the connection kinds in order and the card names expected in that same order.
    void connectionKindsInTheirOrder_data() {
        QTest::addColumn<QList<PrinterConnection>>("connections");
        QTest::addColumn<QStringList>("cards");
        QTest::newRow("desktop") << QList{PrinterConnection::installed, PrinterConnection::network}
                                 << QStringList{"connection-windows", "connection-network"};
        // On a phone, Bluetooth takes the first place and its card is named
        // "connection-bluetooth".
        QTest::newRow("phone") << QList{PrinterConnection::bluetooth, PrinterConnection::network}
                               << QStringList{"connection-bluetooth", "connection-network"};
    }
    void connectionKindsInTheirOrder() {
        QFETCH(QList<PrinterConnection>, connections);
        QFETCH(QStringList, cards);
        auto deps = dependencies();
        deps.connections = connections;
        // No starting printer: the wizard opens at step 1.
        PrinterWizardScreen wizard(std::nullopt, std::move(deps));
        QStringList shown;
        // Only buttons whose name starts with "connection-" count, collected in findChildren
        // order.
        for (QAbstractButton* button : wizard.findChildren<QAbstractButton*>())
            if (button->objectName().startsWith(QStringLiteral("connection-")))
                shown << button->objectName();
        QCOMPARE(shown, cards);
        // Tab goes from the back arrow through the cards in the order shown.
        QWidget* focus = wizard.findChild<QWidget*>(QStringLiteral("backButton"));
        // From the back arrow, each stop of the focus chain, skipping widgets that take no focus
        // or are hidden, must be the next card.
        for (const QString& card : cards) {
            focus = focus->nextInFocusChain();
            while (focus->focusPolicy() == Qt::NoFocus || !focus->isVisibleTo(&wizard))
                focus = focus->nextInFocusChain();
            QCOMPARE(focus->objectName(), card);
        }
        // French here because init() applied it.
        QCOMPARE(textOf(wizard, QStringLiteral("stepLine")), QStringLiteral("Étape 1 sur 4 · Type de connexion"));
    }

    void startingPrinterShownAndItsPaperCarried_data() {
        QTest::addColumn<std::optional<PrinterConfig>>("start");
        QTest::addColumn<int>("paper");
        // With no starting printer the paper is 80 mm, the default.
        QTest::newRow("from the banner") << std::optional<PrinterConfig>() << 80;
        QTest::newRow("58 mm printer") << std::optional(PrinterConfig(PrinterConnection::network, "Bar",
                                                                      "10.0.0.9", 9100,
                                                                      PrinterLanguage::starGraphic, 58))
                                       << 58;
    }
    // The starting printer's paper width must reach the draft of step 3.
    void startingPrinterShownAndItsPaperCarried() {
        QFETCH(std::optional<PrinterConfig>, start);
        QFETCH(int, paper);
        PrinterWizardScreen wizard(start, dependencies());
        // The current-printer block appears only when the wizard starts with a printer.
        QCOMPARE(has(wizard, QStringLiteral("currentPrinter")), start.has_value());
        if (start) {
            QVERIFY(shownTexts(wizard).contains(QStringLiteral("Imprimante actuelle : Bar")));
            // The starting printer's summary appears as one of the shown texts.
            QVERIFY(shownTexts(wizard).contains(start->summary()));
        }
        // A manual address makes a new draft, which takes the starting paper.
        toSettings(wizard);
        QCOMPARE(wizard.model().draft()->paperMm(), paper);
        QVERIFY(wizard.findChild<QAbstractButton*>(QStringLiteral("paper-%1").arg(paper))->isChecked());
        // A draft made afresh keeps the starting paper, not a width picked for the earlier one.
        click(wizard, QStringLiteral("paper-%1").arg(paper == 80 ? 58 : 80));
        // Back to step 2 after choosing the other width, so the next address builds a new draft.
        wizard.back();
        typeAddress(wizard, QStringLiteral("printer.local"), QStringLiteral("9100"));
        // The width picked on the earlier draft does not carry over.
        QCOMPARE(wizard.model().draft()->paperMm(), paper);
    }

    // Rows: address and port typed, whether step 3 opens, and the port the draft should hold
    // (unused on rejected rows).
    void manualAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("draftPort");
        // A port that is not a number is still accepted, and the draft gets 9100.
        QTest::newRow("port not a number") << "192.168.1.50" << "abc" << true << 9100;
        // Spaces around a host name are trimmed in the draft.
        QTest::newRow("host name") << "  caisse-1.shop.lan " << "9101" << true << 9101;
        QTest::newRow("empty") << "" << "9100" << false << 0;
        // An inner space and a port after a colon are both refused.
        QTest::newRow("space") << "192.168.1 .50" << "9100" << false << 0;
        QTest::newRow("colon") << "192.168.1.50:9100" << "9100" << false << 0;
    }
    // Refused addresses keep step 2 with a message; accepted ones make a network draft.
    void manualAddress() {
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(bool, accepted);
        QFETCH(int, draftPort);
        PrinterWizardScreen wizard(std::nullopt, dependencies());
        click(wizard, QStringLiteral("connection-network"));
        QTRY_VERIFY_WITH_TIMEOUT(!wizard.model().searching(), kWait);
        QVERIFY(has(wizard, QStringLiteral("emptyLine")));
        typeAddress(wizard, address, port);
        // A refused address leaves the step, sets the message bar and makes no draft.
        if (!accepted) {
            QCOMPARE(wizard.model().step(), Step::device);
            QCOMPARE(wizard.messageBar()->text(), QStringLiteral("Saisissez l'adresse IP de l'imprimante (ex. 192.168.1.50)."));
            QVERIFY(!wizard.model().draft());
            return;
        }
        // The draft holds the trimmed text as both its name and its address.
        const QString host = address.trimmed();
        QCOMPARE(wizard.model().step(), Step::settings);
        // A typed address starts as ESC/POS, 80 mm, in raw mode.
        QCOMPARE(*wizard.model().draft(), PrinterConfig(PrinterConnection::network, host, host, draftPort,
                                                PrinterLanguage::escPos, 80, InstalledPrintMode::raw));
        // Back to step 2: the text typed is still there, and no new search started.
        wizard.back();
        // The field keeps the text exactly as typed, spaces included.
        QCOMPARE(wizard.findChild<QLineEdit*>(QStringLiteral("address"))->text(), address);
        // Going back does not start a search again.
        QVERIFY(!wizard.model().searching());
    }

    // Pointed at a CUPS server that is not there, the list fails; pointed back at the running one,
    // searching again lists its queues.
    void searchFailureShownAndSearchAgainOffered() {
        // Points the CUPS client library at the private server through the CUPS_SERVER variable.
        const auto pointBack = [this] { qputenv("CUPS_SERVER", QFile::encodeName(m_cups.socketPath())); };
        // Restores the variable when the function returns, even after a failed check.
        const auto restore = qScopeGuard(pointBack);
        // A socket path where no server listens.
        qputenv("CUPS_SERVER", QFile::encodeName(m_cups.folder() + QStringLiteral("/stopped.sock")));
        PrinterWizardScreen wizard(std::nullopt, dependencies());
        click(wizard, QStringLiteral("connection-windows"));
        QTRY_VERIFY_WITH_TIMEOUT(!wizard.model().searching(), kWait);
        // The error is the localized text for an installed-printer list that could not be read.
        QCOMPARE(wizard.model().searchError(), Language::texts().winListeImpossible());
        QVERIFY(has(wizard, QStringLiteral("searchError")));
        // The error line replaces the line for an empty list.
        QVERIFY(!has(wizard, QStringLiteral("emptyLine")));
        // The running server must be reachable again before the search is repeated.
        pointBack();
        click(wizard, QStringLiteral("searchAgain"));
        QTRY_COMPARE_WITH_TIMEOUT(wizard.model().foundPrinters().size(), 2, kWait);
        // A new search that succeeds clears the error.
        QVERIFY(!wizard.model().searchError());
        QVERIFY(!has(wizard, QStringLiteral("searchError")));
    }

    // Each way of leaving a search that still runs; its later finds and its end change nothing.
    void abandonedSearchNeverShowsItsResults_data() {
        // Each row names one way of leaving a search that is still open.
        QTest::addColumn<QString>("leave");
        QTest::newRow("back to step 1, same kind again") << "back";
        QTest::newRow("printer picked while it runs") << "pick";
        QTest::newRow("new search before the end") << "again";
    }
    void abandonedSearchNeverShowsItsResults() {
        QFETCH(QString, leave);
        // The scan covers m_subnet only, where nothing answers.
        PrinterWizardScreen wizard(std::nullopt, dependencies({m_subnet}));
        const QString early = m_subnet + QStringLiteral(".20");
        const QString late = m_subnet + QStringLiteral(".21");
        // One printer is announced before the scan starts, so its browse begins with it.
        m_script->early = {announced(early, m_printer.port(), QStringLiteral("TSP143 bar"))};
        click(wizard, QStringLiteral("connection-network"));
        // The first find is shown while the search still runs.
        QTRY_COMPARE_WITH_TIMEOUT(wizard.model().foundPrinters().size(), 1, kWait);
        // The browse has not been released, so the search goes on while its first printer is
        // shown.
        QVERIFY(wizard.model().searching());
        QVERIFY(has(wizard, QStringLiteral("searchingLine")));
        // The wizard takes the language for this announced printer to be Star graphics.
        QCOMPARE(wizard.model().foundPrinters().first().language, PrinterLanguage::starGraphic);
        // Exactly one scan is open, and the next line keeps it as the one to be abandoned.
        QCOMPARE(m_script->browses.size(), 1);
        ScriptedBrowse* old = m_script->browses.first();

        // Back to step 1 and the same kind again starts a new scan; its list starts empty because
        // early was cleared.
        if (leave == QStringLiteral("back")) {
            wizard.back();
            QCOMPARE(wizard.model().step(), Step::connection);
            m_script->early.clear();
            click(wizard, QStringLiteral("connection-network"));
            QVERIFY(wizard.model().foundPrinters().isEmpty());
        } else {
            // Picking the found printer leaves the search and goes to step 3 with the announced
            // printer's language.
            click(wizard, QStringLiteral("printer-0"));
            QCOMPARE(wizard.model().step(), Step::settings);
            QCOMPARE(wizard.model().draft()->language(), PrinterLanguage::starGraphic);
            wizard.back();
            QCOMPARE(wizard.model().foundPrinters().size(), 1);
            // After picking and going back, the earlier result is kept and no search runs.
            QVERIFY(!wizard.model().searching());
            if (leave == QStringLiteral("again")) {
                m_script->early.clear();
                // Search again starts a new scan whose list starts empty.
                click(wizard, QStringLiteral("searchAgain"));
                QVERIFY(wizard.model().foundPrinters().isEmpty());
            }
        }
        // The abandoned search hears one more printer and ends; whatever runs now goes on.
        old->announceAndEnd(announced(late, 9100, QStringLiteral("late")));
        // Its browse leaving the list shows that the old scan has finished.
        QTRY_VERIFY_WITH_TIMEOUT(!m_script->browses.contains(old), kWait);
        // Nothing the abandoned scan heard reaches the list shown.
        for (const DiscoveredPrinter& printer : wizard.model().foundPrinters())
            QVERIFY(printer.address != late);
        // Picking started no new search, so the list is still the one early printer.
        if (leave == QStringLiteral("pick")) {
            QCOMPARE(wizard.model().foundPrinters().size(), 1);
            QCOMPARE(wizard.model().foundPrinters().first().address, early);
            return;
        }
        // The current search still runs and still reports.
        QVERIFY(wizard.model().searching());
        // Once the old browse is gone, only the current search's browse remains.
        QTRY_COMPARE_WITH_TIMEOUT(m_script->browses.size(), 1, kWait);
        // The current search hears one printer and ends.
        m_script->browses.first()->announceAndEnd(announced(m_subnet + QStringLiteral(".30"), 9100, QStringLiteral("new")));
        QTRY_VERIFY_WITH_TIMEOUT(!wizard.model().searching(), kWait);
        QCOMPARE(wizard.model().foundPrinters().size(), 1);
        QCOMPARE(wizard.model().foundPrinters().first().name, QStringLiteral("new"));
    }

    // The three negative answers, each with its advice and its buttons, by connection and mode. The
    // installed printer in RAW mode is the receipt queue; in driver mode, the office queue.
    void adviceForEachAnswer_data() {
        // Rows: connection card, driver mode or not, the answer clicked, the advice expected and
        // the visible advice buttons in order.
        QTest::addColumn<QString>("connection");
        QTest::addColumn<bool>("driverMode");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("advice");
        QTest::addColumn<QStringList>("buttons");
        // On the network, nothing printed suggests the other type or another printer.
        QTest::newRow("network, nothing") << "network" << false << "answer-nothingPrinted"
                                          << "Le type d'imprimante ne correspond probablement pas. Vérifiez aussi le papier et le capot."
                                          << QStringList{"tryOtherType", "otherPrinter"};
        QTest::newRow("network, garbled") << "network" << false << "answer-garbled"
                                          << "L'imprimante ne comprend pas ce langage : essayez l'autre type."
                                          << QStringList{"tryOtherType"};
        QTest::newRow("network, width") << "network" << false << "answer-width"
                                        << "Le trait de la page de test doit aller d'un bord à l'autre du papier."
                                        << QStringList{"tryOtherWidth"};
        // An installed printer in raw mode adds the switch to the driver.
        QTest::newRow("installed raw, nothing")
            << "windows" << false << "answer-nothingPrinted"
            << "Le pilote a peut-être ignoré les commandes directes, ou le type d'imprimante ne correspond pas."
            << QStringList{"tryOtherType", "tryDriver", "otherPrinter"};
        QTest::newRow("installed raw, garbled") << "windows" << false << "answer-garbled"
                                                << "L'imprimante ne comprend pas ce langage : essayez l'autre type."
                                                << QStringList{"tryOtherType", "tryDriver"};
        // In driver mode, the type offers no choice, so only another printer is offered.
        QTest::newRow("installed driver, nothing")
            << "windows" << true << "answer-nothingPrinted"
            << "Le type d'imprimante ne correspond probablement pas. Vérifiez aussi le papier et le capot."
            << QStringList{"otherPrinter"};
        // Garbled output in driver mode offers no button at all.
        QTest::newRow("installed driver, garbled") << "windows" << true << "answer-garbled"
                                                   << "L'imprimante ne comprend pas ce langage : essayez l'autre type."
                                                   << QStringList{};
    }
    // Each test page goes to a real device: the virtual printer for the network and raw rows, the
    // office driver for driver mode.
    void adviceForEachAnswer() {
        QFETCH(QString, connection);
        QFETCH(bool, driverMode);
        QFETCH(QString, answer);
        QFETCH(QString, advice);
        QFETCH(QStringList, buttons);
        PrinterWizardScreen wizard(std::nullopt, dependencies());
        if (connection == QStringLiteral("network")) {
            toSettings(wizard);
        } else {
            // Raw rows use the receipt queue, and driver rows the office queue.
            toInstalledPrinter(wizard, driverMode ? kOfficeQueue : kReceiptQueue);
            if (driverMode) {
                // Driver mode hides the printer type choice.
                click(wizard, QStringLiteral("compatibilityMode"));
                QVERIFY(!has(wizard, QStringLiteral("type-escpos")));
            }
        }
        // Job counts are taken before the page so that exactly one new job can be checked.
        const int jobs = m_printer.jobFiles().size();
        // Only driver rows reset and count the office queue.
        const int officeJobs = driverMode ? officeJobsBefore() : 0;
        printTest(wizard);
        // On failure, the message shows the wizard's test error.
        QVERIFY2(wizard.model().testSent(), qPrintable(wizard.model().testError().value_or(QString())));
        if (driverMode) {
            // In driver mode the wizard reports that the page was handed to the queue.
            QVERIFY(shownTexts(wizard).contains(QStringLiteral("Transmise à la file d'impression.")));
            verifyDriverPrinted(officeJobs);
        } else {
            // Raw and network pages arrive at the virtual printer as one more job.
            QVERIFY(m_printer.waitForJobs(jobs + 1));
        }
        // Advice appears only after an answer.
        QVERIFY(!has(wizard, QStringLiteral("advicePanel")));
        click(wizard, answer);
        QCOMPARE(textOf(wizard, QStringLiteral("adviceText")), advice);
        QStringList offered;
        // Only the buttons visible in the advice panel count, in findChildren order.
        QWidget* panel = wizard.findChild<QWidget*>(QStringLiteral("advicePanel"));
        for (QAbstractButton* button : panel->findChildren<QAbstractButton*>())
            if (button->isVisibleTo(panel))
                offered << button->objectName();
        QCOMPARE(offered, buttons);
        // The chosen answer stays highlighted.
        QVERIFY(wizard.findChild<QAbstractButton*>(answer)->property("highlighted").toBool());
        // Saving is still offered after a negative answer, yet nothing has been saved.
        QVERIFY(has(wizard, QStringLiteral("save")));
        QVERIFY(m_saved.isEmpty());
    }

    // A correction from the advice panel prints again at once and is what the yes answer saves.
    void correctionKeptAndSaved_data() {
        // Rows: answer, correction button, its label, the language suffix of the new job file, and
        // the language and paper expected in the draft.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("jobLanguage");
        QTest::addColumn<PrinterLanguage>("language");
        QTest::addColumn<int>("paper");
        // Garbled output on ESC/POS offers Star, whose job file ends in "-star.png".
        QTest::newRow("odd characters: Star") << "answer-garbled" << "tryOtherType" << "Essayer « STAR (TSP100…) »"
                                              << "star" << PrinterLanguage::starGraphic << 80;
        // Too wide on 80 mm offers 58 mm, and the language stays ESC/POS.
        QTest::newRow("too wide: 58 mm") << "answer-width" << "tryOtherWidth" << "Essayer le papier 58 mm"
                                         << "escpos" << PrinterLanguage::escPos << 58;
    }
    // The correction prints again without another click on the test button, and saving takes the
    // corrected draft.
    void correctionKeptAndSaved() {
        QFETCH(QString, answer);
        QFETCH(QString, button);
        QFETCH(QString, label);
        QFETCH(QString, jobLanguage);
        QFETCH(PrinterLanguage, language);
        QFETCH(int, paper);
        PrinterWizardScreen wizard(std::nullopt, dependencies());
        QSignalSpy accepted(&wizard, &PrinterWizardScreen::accepted);
        toSettings(wizard);
        const int jobs = m_printer.jobFiles().size();
        printTest(wizard);
        QVERIFY(m_printer.waitForJobs(jobs + 1));
        // The virtual printer names each job after its language; the first page is ESC/POS.
        QVERIFY(m_printer.jobFiles().last().endsWith(QStringLiteral("-escpos.png")));
        // A ready printer's status is the description of a default PrinterStatus.
        QVERIFY(shownTexts(wizard).contains(QStringLiteral("Imprimante : ") + PrinterStatus().description()));
        click(wizard, answer);
        QCOMPARE(textOf(wizard, button), label);
        click(wizard, button);
        // The correction's own page runs to its end.
        QTRY_VERIFY_WITH_TIMEOUT(!wizard.model().testRunning(), kWait);
        // A second job shows that the correction printed again.
        QVERIFY(m_printer.waitForJobs(jobs + 2));
        QVERIFY(m_printer.jobFiles().last().endsWith(QStringLiteral("-%1.png").arg(jobLanguage)));
        // The earlier answer is cleared for the new page.
        QCOMPARE(wizard.model().feedback(), PrinterWizard::Feedback::none);
        QCOMPARE(wizard.model().draft()->language(), language);
        QCOMPARE(wizard.model().draft()->paperMm(), paper);
        // No row uses "changeSettings", so this clicks "save".
        click(wizard, QStringLiteral("changeSettings") == button ? button : QStringLiteral("save"));
        QCOMPARE(m_saved.size(), 1);
        // The saved config is the corrected draft.
        QCOMPARE(m_saved.first(), *wizard.model().draft());
        QCOMPARE(accepted.size(), 1);
        // Saving emits accepted once and closes the wizard.
        QVERIFY(wizard.model().isClosed());
    }

    // Rows: a printer state reported with the page, and the result card expected for it.
    void statusAfterTheTestPage_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("card");
        QTest::newRow("paper near its end") << "paper-near-end" << "sentFine";
        QTest::newRow("cover open") << "cover-open" << "sentWithProblem";
    }
    void statusAfterTheTestPage() {
        QFETCH(QString, state);
        QFETCH(QString, card);
        // Set before the wizard opens, so the status read after the page is that state.
        QVERIFY(m_printer.setState(state));
        PrinterWizardScreen wizard(std::nullopt, dependencies());
        toSettings(wizard);
        printTest(wizard);
        // Paper near its end still counts as fine; an open cover shows the problem card.
        QVERIFY(has(wizard, card));
        QVERIFY(shownTexts(wizard).contains(QStringLiteral("Imprimante : ") + wizard.model().testStatus()->description()));
        // Saving is allowed even with a problem reported.
        click(wizard, QStringLiteral("save"));
        QCOMPARE(m_saved.size(), 1);
    }

    // Only an installed printer in raw mode offers compatibility mode after a failed page.
    void failedTestOffersCompatibilityOnlyInRawMode_data() {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<bool>("offered");
        QTest::newRow("network") << "network" << false;
        QTest::newRow("installed, raw") << "windows" << true;
    }
    // Either the virtual printer refuses connections or the office queue is stopped; then the page
    // fails.
    void failedTestOffersCompatibilityOnlyInRawMode() {
        QFETCH(QString, connection);
        QFETCH(bool, offered);
        PrinterWizardScreen wizard(std::nullopt, dependencies());
        // Starts the office queue again; also used by the guard in case the function stops early.
        const auto enableOffice = [this] {
            return m_cups.admin(QStringLiteral("cupsenable"), {kOfficeQueue});
        };
        // Only the installed row stops the queue.
        const auto restore = qScopeGuard([&] {
            // Only the installed row stops the queue, so only it needs restarting.
            if (offered)
                enableOffice();
        });
        if (connection == QStringLiteral("network")) {
            // The virtual printer refuses connections, so the network page fails.
            QVERIFY(m_printer.setFault(QStringLiteral("refuse")));
            toSettings(wizard);
        } else {
            // A stopped queue takes no job: the RAW page fails before anything is sent.
            toInstalledPrinter(wizard, kOfficeQueue);
            // Stopped after picking, so the listing still showed the queue.
            QVERIFY2(m_cups.admin(QStringLiteral("cupsdisable"), {kOfficeQueue}), qPrintable(m_cups.errorString()));
        }
        printTest(wizard);
        QVERIFY(wizard.model().testError());
        QVERIFY(has(wizard, QStringLiteral("failureFace")));
        // A failed page offers no save.
        QVERIFY(!has(wizard, QStringLiteral("save")));
        QCOMPARE(has(wizard, QStringLiteral("tryCompatibility")), offered);
        if (offered) {
            // The error names the queue with the text for a printer that cannot be found.
            QCOMPARE(*wizard.model().testError(), Language::texts().winIntrouvable(kOfficeQueue));
            // Through the driver the page goes once the queue runs again; a failure there would not
            // offer the mode again.
            QVERIFY2(enableOffice(), qPrintable(m_cups.errorString()));
            // The job count and an empty output file before the driver page.
            const int printed = officeJobsBefore();
            click(wizard, QStringLiteral("tryCompatibility"));
            QTRY_VERIFY_WITH_TIMEOUT(!wizard.model().testRunning(), kJobWait);
            QVERIFY2(wizard.model().testSent(), qPrintable(wizard.model().testError().value_or(QString())));
            // Compatibility switches the draft to driver mode.
            QCOMPARE(wizard.model().draft()->printMode(), InstalledPrintMode::driver);
            verifyDriverPrinted(printed);
            click(wizard, QStringLiteral("save"));
            // The saved config keeps driver mode.
            QCOMPARE(m_saved.first().printMode(), InstalledPrintMode::driver);
            return;
        }
        // The network row clears the fault and retries.
        QVERIFY(m_printer.setFault(QStringLiteral("none")));
        click(wizard, QStringLiteral("retry"));
        QTRY_VERIFY_WITH_TIMEOUT(!wizard.model().testRunning(), kWait);
        QVERIFY(wizard.model().testSent());
        click(wizard, QStringLiteral("answer-nothingPrinted"));
        // Another printer leads back to step 2.
        click(wizard, QStringLiteral("otherPrinter"));
        QCOMPARE(wizard.model().step(), Step::device);
    }

    // Neither closing nor destroying the wizard during its test page saves or accepts anything.
    void closedDuringTestChangesNothing() {
        // A slow drain keeps the test page in progress long enough to close the wizard while it
        // runs.
        QVERIFY(m_printer.setFault(QStringLiteral("slow-drain")));
        QVERIFY(m_printer.setDrainRate(20000));
        // Direct connection to the virtual printer, used only to wait for the queue.
        const PrinterConfig printer(PrinterConnection::network, "vp", "127.0.0.1", m_printer.port());
        // The print queue is the process's: a job queued after the test page ends after it.
        const auto afterTestPage = [&] {
            auto check = follow(PrinterService().checkConnection(printer));
            QTRY_VERIFY_WITH_TIMEOUT(check->done, kWait);
        };

        // On the heap, like the second wizard, which is destroyed mid-page.
        auto wizard = std::make_unique<PrinterWizardScreen>(std::nullopt, dependencies());
        QSignalSpy accepted(wizard.get(), &PrinterWizardScreen::accepted);
        QSignalSpy closed(wizard.get(), &PrinterWizardScreen::closed);
        toSettings(*wizard);
        click(*wizard, QStringLiteral("printTestPage"));
        QVERIFY(wizard->model().testRunning());
        // Four steps back, from step 4 past step 1, close the wizard.
        for (int step = 3; step >= 0; --step)
            wizard->back();
        // Closing emits closed once.
        QCOMPARE(closed.size(), 1);
        afterTestPage();
        // After the page has drained, the closed wizard still shows it running and never marks it
        // sent.
        QVERIFY(wizard->model().testRunning());
        QVERIFY(!wizard->model().testSent());

        // A test still on its way when the wizard is destroyed comes back to nothing.
        auto second = std::make_unique<PrinterWizardScreen>(std::nullopt, dependencies());
        toSettings(*second);
        click(*second, QStringLiteral("printTestPage"));
        // Destroyed while its page is still on its way.
        second.reset();
        afterTestPage();
        // Neither wizard saved or accepted anything.
        QVERIFY(m_saved.isEmpty());
        QCOMPARE(accepted.size(), 0);
    }

    void saveFailureKeepsTheWizardOpen() {
        // The first save throws, so the wizard must stay open and show the error.
        m_failSave = true;
        PrinterWizardScreen wizard(std::nullopt, dependencies());
        QSignalSpy accepted(&wizard, &PrinterWizardScreen::accepted);
        toSettings(wizard);
        printTest(wizard);
        click(wizard, QStringLiteral("save"));
        QVERIFY(!wizard.model().isClosed());
        // The message bar shows the thrown DeskError's text.
        QCOMPARE(wizard.messageBar()->text(), QStringLiteral("store refused"));
        m_failSave = false;
        // Once the store accepts, the same wizard saves and accepts.
        click(wizard, QStringLiteral("save"));
        QCOMPARE(accepted.size(), 1);
    }

    // Every control of every step and face names itself in the current language. With
    // BREVALO_SCREENSHOT_DIR set, each step and face is saved there as a picture.
    void everyStepAndFaceNamed_data() {
        // One row per language that the desk offers.
        QTest::addColumn<QString>("language");
        for (const QString& code : Language::codes)
            QTest::newRow(qPrintable(code)) << code;
    }
    // Walks every step and face in one language, collecting each visible tab-focusable control
    // without an accessible name.
    void everyStepAndFaceNamed() {
        QFETCH(QString, language);
        Language::apply(language);
        // A starting printer, so the current-printer block is looked at too.
        PrinterWizardScreen wizard(PrinterConfig(PrinterConnection::network, "Bar", "10.0.0.9"),
                                   dependencies({m_subnet}));
        // A fixed size keeps the pictures the same from run to run.
        wizard.resize(800, 900);
        wizard.show();
        const QString shots = qEnvironmentVariable("BREVALO_SCREENSHOT_DIR");
        QStringList unnamed;
        // Runs pending events first, then records each unnamed control as "step:Class name" before
        // saving a picture when a folder is given.
        const auto look = [&](const QString& where) {
            QCoreApplication::processEvents();
            for (QWidget* widget : wizard.findChildren<QWidget*>())
                if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(&wizard) &&
                    widget->accessibleName().isEmpty())
                    unnamed << where + u':' + widget->metaObject()->className() + u' ' + widget->objectName();
            if (!shots.isEmpty())
                QVERIFY(wizard.grab().save(QStringLiteral("%1/wizard-%2-%3.png").arg(shots, language, where)));
        };
        look(QStringLiteral("1-connection"));
        // One announced printer, so the searching face has a row to show.
        m_script->early = {announced(m_subnet + QStringLiteral(".20"), m_printer.port(), QStringLiteral("Star TSP143IIIW"))};
        click(wizard, QStringLiteral("connection-network"));
        QTRY_COMPARE_WITH_TIMEOUT(wizard.model().foundPrinters().size(), 1, kWait);
        look(QStringLiteral("2-searching"));
        // Releasing the only browse ends the search.
        m_script->browses.first()->end();
        QTRY_VERIFY_WITH_TIMEOUT(!wizard.model().searching(), kWait);
        look(QStringLiteral("2-found"));
        // A refused address shows its message on step 2.
        typeAddress(wizard, QStringLiteral("bad address"), QStringLiteral("9100"));
        look(QStringLiteral("2-address-message"));
        typeAddress(wizard, QStringLiteral("127.0.0.1"), QString::number(m_printer.port()));
        look(QStringLiteral("3-type-and-paper"));
        // The virtual printer refuses, so the page shows the failure face.
        QVERIFY(m_printer.setFault(QStringLiteral("refuse")));
        printTest(wizard);
        look(QStringLiteral("4-failure"));
        // A slow drain keeps the retried page running long enough to capture it.
        QVERIFY(m_printer.setFault(QStringLiteral("slow-drain")));
        QVERIFY(m_printer.setDrainRate(20000));
        click(wizard, QStringLiteral("retry"));
        look(QStringLiteral("4-running"));
        QTRY_VERIFY_WITH_TIMEOUT(!wizard.model().testRunning(), kWait);
        look(QStringLiteral("4-result"));
        // Each answer shows its own advice.
        for (const char* answer : {"nothingPrinted", "garbled", "width"}) {
            click(wizard, QStringLiteral("answer-%1").arg(QLatin1String(answer)));
            look(QStringLiteral("4-advice-%1").arg(QLatin1String(answer)));
        }
        // The open cover reaches the page that the width correction prints.
        QVERIFY(m_printer.setState(QStringLiteral("cover-open")));
        QVERIFY(m_printer.setFault(QStringLiteral("none")));
        // The previous answer, width, offers the other width; the page it prints reports the open
        // cover.
        click(wizard, QStringLiteral("tryOtherWidth"));
        QTRY_VERIFY_WITH_TIMEOUT(!wizard.model().testRunning(), kWait);
        look(QStringLiteral("4-result-cover-open"));
        // The unnamed controls are listed in the failure message.
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", ")));
        // The back arrow's name is the localized one for going back a step.
        QCOMPARE(wizard.findChild<QAbstractButton*>(QStringLiteral("backButton"))->accessibleName(),
                 Language::texts().retourEtape());
        // Installed printers as CUPS lists them, then the office printer in driver mode: the
        // compatibility switch and the spooler's answer.
        PrinterWizardScreen installed(std::nullopt, dependencies());
        // A second wizard for the installed printers, at the same size.
        installed.resize(800, 900);
        installed.show();
        // A change made in place is laid out on the next turn of the event loop, before any paint.
        const auto shoot = [&](const QString& where) {
            QCoreApplication::processEvents();
            if (!shots.isEmpty())
                QVERIFY(installed.grab().save(QStringLiteral("%1/wizard-%2-%3.png").arg(shots, language, where)));
        };
        // The CUPS queues as listed, then the office queue in driver mode with its garbled-output
        // advice.
        listInstalled(installed);
        shoot(QStringLiteral("2-installed"));
        click(installed, QStringLiteral("printer-1"));
        click(installed, QStringLiteral("compatibilityMode"));
        shoot(QStringLiteral("3-driver-mode"));
        printTest(installed);
        click(installed, QStringLiteral("answer-garbled"));
        shoot(QStringLiteral("4-driver-garbled"));
    }
};

// Creates the QApplication and runs the slots in order, with initTestCase first and init and
// cleanup around each function.
QTEST_MAIN(PrinterWizardTest)
#include "tst_printer_wizard.moc"
