// The printer wizard's rules without any widget: what the staff's actions and the outcomes of the
// searches and test pages do to its state. Outcomes are played by hand in the orders the event loop
// could bring them, late, early or never, as scripts: searches are named A, B, C… and test pages
// 1, 2, 3… in the order they started.

#include "services/printer_wizard.h"

#include <QTest>

using namespace brevalo;

using Step = PrinterWizard::Step;
using Face = PrinterWizard::TestFace;
using Feedback = PrinterWizard::Feedback;
using Remedy = PrinterWizard::Remedy;
using AdviceText = PrinterWizard::AdviceText;

namespace {

// Builds a printer whose name and second field are both the given text, with the default port, an
// empty fourth field and false as its last field. Search outcomes name it after their whole script
// line, so "A ended" yields a printer named "A ended", which is what the expected lists compare
// against.
DiscoveredPrinter printerNamed(const QString& name, PrinterLanguage language = PrinterLanguage::escPos) {
    return DiscoveredPrinter{name, name, PrinterConfig::kDefaultPort, QString(), language, false};
}

// Keeps the wizard's order, so comparing against an expected list checks the order as well as the
// names.
QStringList namesOf(const QList<DiscoveredPrinter>& printers) {
    QStringList names;
    for (const DiscoveredPrinter& printer : printers)
        names << printer.name;
    return names;
}

// Plays a script on a wizard. The staff: "network", "installed" (a connection kind), "again"
// (search again), "pick" (the first printer shown, or one of its own), "back", "star", "escpos",
// "58", "80", "driver", "raw", "test", "nothing", "garbled", "width" (the answers), "other type",
// "compatibility", "other printer", "other width" (the remedies), "settings" (back to step 3 from a
// failure), "close". Outcomes: "A found", "A ended", "A abandoned" (no list: the service's answer to
// a search it dropped), "A failed"; "1 sent", "1 cover open" (sent, the printer reporting its cover
// open), "1 failed".
class Player {
public:
    // Holds only a reference, so the wizard must outlive the player. In played() the player is a
    // temporary that is gone before the wizard is returned.
    explicit Player(PrinterWizard& wizard) : m_wizard(wizard) {}

    // Lines are played strictly in order. Each line is one staff action or one outcome, and
    // nothing runs in between except what the wizard does inside those calls.
    void play(const QStringList& script) {
        for (const QString& line : script)
            step(line);
    }

private:
    // Splits at the first space: "A found" gives who "A" and what "found", and "1 cover open"
    // gives who "1" and what "cover open". Staff words such as "other type" have a longer first
    // word, so they fall through to the exact comparisons below.
    void step(const QString& line) {
        const QString who = line.section(u' ', 0, 0);
        const QString what = line.section(u' ', 1);
        // A single capital letter names a search by the order it started: 'A' is index 0 and 'C'
        // is index 2. The whole line goes along so the printer it reports is named after it.
        if (who.size() == 1 && who.at(0).isUpper())
            return searchOutcome(numbered(m_searches, who.at(0).unicode() - u'A'), line, what);
        // A single digit names a test page: "1" is index 0. Only one digit is read, so a script
        // can address at most nine pages.
        if (who.size() == 1 && who.at(0).isDigit())
            return testOutcome(numbered(m_tests, who.toInt() - 1), what);
        // Choosing a connection kind may start a search; recordSearch gives it the next letter
        // only if one came back.
        if (line == u"network" || line == u"installed")
            return recordSearch(m_wizard.chooseConnection(line == u"network" ? PrinterConnection::network
                                                                             : PrinterConnection::installed));
        if (line == u"again")
            return recordSearch(m_wizard.startSearch());
        // Takes the first printer on the list. With an empty list it invents one named "picked",
        // so "pick" never needs a search to have reported.
        if (line == u"pick") {
            const QList<DiscoveredPrinter>& shown = m_wizard.foundPrinters();
            return m_wizard.selectDevice(shown.isEmpty() ? printerNamed(QStringLiteral("picked")) : shown.first());
        }
        if (line == u"back")
            return m_wizard.back();
        if (line == u"star" || line == u"escpos")
            return m_wizard.chooseLanguage(line == u"star" ? PrinterLanguage::starGraphic : PrinterLanguage::escPos);
        if (line == u"58" || line == u"80")
            return m_wizard.choosePaper(line.toInt());
        if (line == u"driver" || line == u"raw")
            return m_wizard.setCompatibilityMode(line == u"driver");
        if (line == u"test")
            return recordTest(m_wizard.startTest());
        if (line == u"nothing" || line == u"garbled" || line == u"width")
            return m_wizard.answer(line == u"nothing" ? Feedback::nothingPrinted
                                   : line == u"garbled" ? Feedback::garbled
                                                        : Feedback::width);
        if (line == u"other type")
            return recordTest(m_wizard.apply(Remedy::otherType));
        if (line == u"compatibility")
            return recordTest(m_wizard.apply(Remedy::compatibility));
        if (line == u"other printer")
            return recordTest(m_wizard.apply(Remedy::otherPrinter));
        if (line == u"other width")
            return recordTest(m_wizard.apply(Remedy::otherWidth));
        // Jumps straight to the settings step. This is how the staff leave a failed page for step
        // 3.
        if (line == u"settings")
            return m_wizard.goTo(Step::settings);
        if (line == u"close")
            return m_wizard.close();
        // Any other line is a typo in a table; failing here keeps it from silently doing nothing.
        QFAIL(qPrintable(QStringLiteral("no such script line: ") + line));
    }

    // An unknown letter gives no search and fails the row. "found" reports one printer, "ended"
    // reports the final list of one, and "abandoned" ends with no list at all. Anything else fails
    // with the line itself as the message, which is why the expected error reads "A failed".
    void searchOutcome(std::optional<quint64> search, const QString& line, const QString& what) {
        QVERIFY2(search, qPrintable(QStringLiteral("no such search: ") + line));
        if (what == u"found")
            m_wizard.searchFound(*search, printerNamed(line));
        else if (what == u"ended")
            m_wizard.searchEnded(*search, QList{printerNamed(line)});
        else if (what == u"abandoned")
            m_wizard.searchEnded(*search, std::nullopt);
        else
            m_wizard.searchFailed(*search, line);
    }

    // "sent" ends the page with a default status. "cover open" ends it with a status marked
    // offline and cover open, and anything else fails it with the remaining words as the message.
    void testOutcome(std::optional<quint64> test, const QString& what) {
        QVERIFY2(test, "no such test page");
        if (what == u"sent")
            m_wizard.testEnded(*test, PrinterStatus());
        else if (what == u"cover open")
            m_wizard.testEnded(*test, PrinterStatus{.offline = true, .coverOpen = true});
        else
            m_wizard.testFailed(*test, what);
    }

    // Gives nothing when the letter or digit is past the last one started. For example, "D ended"
    // after three searches has index 3 and size 3, so the row fails instead of reading out of
    // range.
    static std::optional<quint64> numbered(const QList<quint64>& started, qsizetype index) {
        if (index < 0 || index >= started.size())
            return std::nullopt;
        return started.at(index);
    }

    // Only searches the wizard actually started get a letter. A refused start leaves the letters
    // where they were, so "B" always means the second search that really ran. Its generation is
    // what outcomes are matched against.
    void recordSearch(std::optional<PrinterWizard::Search> search) {
        if (search)
            m_searches.append(search->generation);
    }
    // The same for test pages: a digit only goes to a page that really started, and it stands for
    // that page's number.
    void recordTest(std::optional<PrinterWizard::TestRun> test) {
        if (test)
            m_tests.append(test->number);
    }

    // Generations and page numbers in the order they started; index 0 is "A" or "1".
    PrinterWizard& m_wizard;
    QList<quint64> m_searches;
    QList<quint64> m_tests;
};

// Up to step 3 with a printer found by a network search.
const QStringList kChosen = {"network", "A ended", "pick"};

// The wizard from `start` after `script`.
std::unique_ptr<PrinterWizard> played(const QStringList& script,
                                      std::optional<PrinterConfig> start = std::nullopt) {
    // The starting printer is handed to the wizard, so tests can vary it; left empty, the wizard
    // starts with none.
    auto wizard = std::make_unique<PrinterWizard>(std::move(start));
    Player(*wizard).play(script);
    return wizard;
}

} // namespace

// Each slot pairs a _data table with a body that replays every row's script on a new wizard and
// checks the state it ends in.
class PrinterWizardModelTest : public QObject {
    Q_OBJECT

private slots:
    // Only the newest search may change the list, the error or the spinner; whatever the abandoned
    // ones do, or fail to do, the newest one's own outcome ends the search.
    void onlyTheNewestSearchCounts_data() {
        // Whether a search is still marked as running after the script.
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<bool>("searching");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QString>("error");
        // Going back to step 1 and choosing the network kind again starts a fresh search each
        // time, so this makes searches A, B and C with only C current.
        const QStringList threeSearches = {"network", "back", "network", "back", "network"};
        QTest::newRow("three searches, only the newest reports")
            << threeSearches + QStringList{"C ended"} << false << QStringList{"C ended"} << "";
        QTest::newRow("three searches, the abandoned report late")
            << threeSearches + QStringList{"C found", "C ended", "A ended", "B failed", "A found"} << false
            << QStringList{"C ended"} << "";
        // Earlier searches ending or failing must not stop the spinner. Only C has reported so
        // far, and only with one printer, so the search is still running.
        QTest::newRow("three searches, the abandoned report first")
            << threeSearches + QStringList{"A ended", "B failed", "B found", "C found"} << true
            << QStringList{"C found"} << "";
        // A dropped search comes back with no list. For C this ends the search but keeps the
        // printer C reported before.
        QTest::newRow("three searches, the abandoned give no list back")
            << threeSearches + QStringList{"C found", "A abandoned", "B abandoned", "C abandoned"} << false
            << QStringList{"C found"} << "";
        // "again" starts B while A is running, so A's late end is ignored and B's list is the one
        // shown.
        QTest::newRow("search again before the end")
            << QStringList{"network", "A found", "again", "A ended", "B ended"} << false << QStringList{"B ended"}
            << "";
        // Picking a printer stops the search. The list keeps what A had found before the pick, and
        // A's outcomes after coming back are ignored.
        QTest::newRow("printer picked while searching, then back to the list")
            << QStringList{"network", "A found", "pick", "back", "A found", "A ended"} << false
            << QStringList{"A found"} << "";
        // A new search starts with an empty list, and the outcomes of the one before it cannot
        // fill it.
        QTest::newRow("back to step 1, then the same kind again")
            << QStringList{"network", "A found", "back", "network", "A ended"} << true << QStringList{} << "";
        // The failure message is the script line itself, and the printer found before it stays
        // listed.
        QTest::newRow("a failure keeps what was found before it")
            << QStringList{"installed", "A found", "A failed"} << false << QStringList{"A found"} << "A failed";
        // Searching again removes the error and empties the list.
        QTest::newRow("searching again clears the failure")
            << QStringList{"installed", "A failed", "again"} << true << QStringList{} << "";
        // Closing stops the search, and the outcomes that arrive afterwards change nothing.
        QTest::newRow("closed while searching")
            << QStringList{"network", "A found", "close", "A found", "A ended"} << false << QStringList{"A found"}
            << "";
    }
    // A missing error counts as an empty one, so rows expect "" when no failure should show.
    void onlyTheNewestSearchCounts() {
        QFETCH(QStringList, script);
        QFETCH(bool, searching);
        QFETCH(QStringList, found);
        QFETCH(QString, error);
        const auto wizard = played(script);
        QCOMPARE(wizard->searching(), searching);
        QCOMPARE(namesOf(wizard->foundPrinters()), found);
        QCOMPARE(wizard->searchError().value_or(QString()), error);
    }

    // Only the newest test page's outcome may end the running face or count as the result: an
    // earlier page, even of an earlier draft, that ends late changes nothing.
    void onlyTheNewestTestPageCounts_data() {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<Face>("face");
        // The language the accepted printer must have, or nothing when accept() must give none.
        QTest::addColumn<std::optional<PrinterLanguage>>("saved");
        // Page 1 prints the ESC/POS draft. Going back and choosing Star then makes page 2 the
        // newest, of a different draft.
        const QStringList starAfterEscPos = kChosen + QStringList{"test", "back", "star", "test"};
        QTest::newRow("ESC/POS page ends while the Star page prints")
            << starAfterEscPos + QStringList{"1 sent"} << Face::running << std::optional<PrinterLanguage>();
        QTest::newRow("ESC/POS page fails while the Star page prints")
            << starAfterEscPos + QStringList{"1 failed"} << Face::running << std::optional<PrinterLanguage>();
        QTest::newRow("then the Star page ends")
            << starAfterEscPos + QStringList{"1 sent", "2 sent"} << Face::result
            << std::optional(PrinterLanguage::starGraphic);
        // The newest page's failure stands even when the older page succeeds afterwards.
        QTest::newRow("Star page fails, the ESC/POS page ends late")
            << starAfterEscPos + QStringList{"2 failed", "1 sent"} << Face::failure
            << std::optional<PrinterLanguage>();
        // Two pages of the same draft: page 2 is the newest, so page 1 succeeding does not end it.
        QTest::newRow("a page queued behind one of the same draft")
            << kChosen + QStringList{"test", "test", "1 sent"} << Face::running << std::optional<PrinterLanguage>();
        // The retry is page 2; page 1 answering a second time does not count as the retry's
        // result.
        QTest::newRow("retry after a failure, the failed page answers again")
            << kChosen + QStringList{"test", "1 failed", "test", "1 sent"} << Face::running
            << std::optional<PrinterLanguage>();
        // The remedy starts page 2, and page 1's duplicate success must not end it.
        QTest::newRow("a remedy's page, the first page ends late")
            << kChosen + QStringList{"test", "1 sent", "garbled", "other type", "1 sent"} << Face::running
            << std::optional<PrinterLanguage>();
        // The result is stored even after leaving the page, but accept() still gives nothing
        // because the result is not on screen.
        QTest::newRow("back from the running page: its outcome is still recorded")
            << kChosen + QStringList{"test", "back", "1 sent"} << Face::result << std::optional<PrinterLanguage>();
    }
    // The running and sent flags must always agree with the face shown, whichever face it is.
    void onlyTheNewestTestPageCounts() {
        QFETCH(QStringList, script);
        QFETCH(Face, face);
        QFETCH(std::optional<PrinterLanguage>, saved);
        const auto wizard = played(script);
        QCOMPARE(wizard->testFace(), face);
        QCOMPARE(wizard->testRunning(), face == Face::running);
        QCOMPARE(wizard->testSent(), face == Face::result);
        QCOMPARE(wizard->accept().has_value(), saved.has_value());
        if (saved)
            QCOMPARE(wizard->accept()->language(), *saved);
    }

    // The yes is the only way to a saved printer, and only while the result of the newest page of
    // the draft is shown.
    void nothingSavedWithoutYes_data() {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<bool>("saved");
        QTest::newRow("printer chosen, no page") << kChosen << false;
        QTest::newRow("page printing") << kChosen + QStringList{"test"} << false;
        QTest::newRow("page failed") << kChosen + QStringList{"test", "1 failed"} << false;
        QTest::newRow("page sent") << kChosen + QStringList{"test", "1 sent"} << true;
        // A reported open cover still counts as a sent page, so the result face, and with it the
        // yes, is offered.
        QTest::newRow("page sent, cover open") << kChosen + QStringList{"test", "1 cover open"} << true;
        // A negative answer does not take the yes away from this page's result.
        QTest::newRow("page sent, answered no") << kChosen + QStringList{"test", "1 sent", "width"} << true;
        QTest::newRow("page sent, back to step 3")
            << kChosen + QStringList{"test", "1 sent", "back"} << false;
        // Any change in step 3 makes a new draft that has no page of its own yet.
        QTest::newRow("page sent, then changed in step 3")
            << kChosen + QStringList{"test", "1 sent", "back", "58"} << false;
        // The newly picked printer's draft has never been tested.
        QTest::newRow("page sent, another printer chosen")
            << kChosen + QStringList{"test", "1 sent", "nothing", "other printer", "pick"} << false;
        // Three backs leave steps 4, 3 and 2, and close then ends the wizard. The late success
        // must not save anything.
        QTest::newRow("page sent after the wizard closed")
            << kChosen + QStringList{"test", "back", "back", "back", "close", "1 sent"} << false;
    }
    void nothingSavedWithoutYes() {
        QFETCH(QStringList, script);
        QFETCH(bool, saved);
        const auto wizard = played(script);
        QCOMPARE(wizard->accept().has_value(), saved);
        // What is saved is exactly the draft on screen.
        if (saved)
            QCOMPARE(wizard->accept(), wizard->draft());
    }

    // Back keeps the connection kind, the list, the draft and the test; from step 1 it leaves.
    void backFromEachStep_data() {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<Step>("to");
        QTest::addColumn<bool>("closed");
        // With nothing played the wizard is at step 1, so back closes it and leaves the step as it
        // was.
        QTest::newRow("step 1 leaves") << QStringList{} << Step::connection << true;
        QTest::newRow("step 2") << QStringList{"network", "A found"} << Step::connection << false;
        QTest::newRow("step 3") << kChosen << Step::device << false;
        QTest::newRow("step 4, page printing") << kChosen + QStringList{"test"} << Step::settings << false;
        QTest::newRow("step 4, failure") << kChosen + QStringList{"test", "1 failed"} << Step::settings << false;
        QTest::newRow("step 4, advice")
            << kChosen + QStringList{"test", "1 sent", "garbled"} << Step::settings << false;
    }
    void backFromEachStep() {
        QFETCH(QStringList, script);
        QFETCH(Step, to);
        QFETCH(bool, closed);
        const auto wizard = played(script);
        // A copy of the wizard as it stood before back, to compare the kept state against.
        const PrinterWizard before = *wizard;
        wizard->back();
        QCOMPARE(wizard->isClosed(), closed);
        QCOMPARE(wizard->step(), to);
        // Back stops any search and raises the generation even when none was running, so the
        // outcomes of a search that is still in flight are ignored.
        QVERIFY(!wizard->searching());
        QVERIFY(wizard->searchGeneration() > before.searchGeneration());
        QCOMPARE(wizard->connectionKind(), before.connectionKind());
        QCOMPARE(wizard->foundPrinters(), before.foundPrinters());
        QCOMPARE(wizard->draft(), before.draft());
        QCOMPARE(wizard->testFace(), before.testFace());
        QCOMPARE(wizard->feedback(), before.feedback());
        // Going back starts nothing: the list of step 2 shows again without a new search.
        QCOMPARE(wizard->testNumber(), before.testNumber());
    }

    // The host and port as typed for a printer the search did not find. The expected port is only
    // checked when the address is accepted.
    void manualAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("draftPort");
        // A port that is not a number falls back to 9100.
        QTest::newRow("IPv4, port not a number") << "192.168.1.50" << "abc" << true << "192.168.1.50" << 9100;
        // Both fields are trimmed before use.
        QTest::newRow("host name, spaces around") << "  caisse-1.shop.lan " << " 9101 " << true << "caisse-1.shop.lan"
                                                  << 9101;
        QTest::newRow("underscore") << "bar_printer" << "" << true << "bar_printer" << 9100;
        // The port's range is left to the connection to refuse.
        QTest::newRow("port out of range") << "10.0.0.9" << "70000" << true << "10.0.0.9" << 70000;
        // Rejected rows: empty or blank text, a space inside, a colon or a slash.
        QTest::newRow("empty") << "" << "9100" << false << "" << 0;
        QTest::newRow("only spaces") << "   " << "9100" << false << "" << 0;
        QTest::newRow("space inside") << "192.168.1 .50" << "9100" << false << "" << 0;
        QTest::newRow("colon") << "192.168.1.50:9100" << "9100" << false << "" << 0;
        QTest::newRow("slash") << "http://printer" << "9100" << false << "" << 0;
    }
    void manualAddress() {
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(bool, accepted);
        QFETCH(QString, host);
        QFETCH(int, draftPort);
        // A starting printer with the Star type and 58 mm paper. The manual draft takes its paper
        // but not its type.
        const PrinterConfig start(PrinterConnection::network, "Bar", "10.0.0.9", 9100, PrinterLanguage::starGraphic, 58);
        // Search A is still running when the address is typed, so a rejection can be seen to leave
        // it running.
        const auto wizard = played({"network", "A found"}, start);
        QCOMPARE(wizard->useManualAddress(address, port), accepted);
        if (!accepted) {
            // A rejected address changes nothing: the list step stays and the search goes on
            // without a draft.
            QCOMPARE(wizard->step(), Step::device);
            QVERIFY(wizard->searching());
            QVERIFY(!wizard->draft());
            return;
        }
        // An accepted address stops the search and moves on to step 3.
        QCOMPARE(wizard->step(), Step::settings);
        QVERIFY(!wizard->searching());
        // The host is both the name and the address, with ESC/POS, the starting printer's 58 mm
        // and raw mode.
        QCOMPARE(*wizard->draft(), PrinterConfig(PrinterConnection::network, host, host, draftPort,
                                                 PrinterLanguage::escPos, 58, InstalledPrintMode::raw));
        QCOMPARE(PrinterWizard::manualPrinter(address, port)->subtitle, QStringLiteral("%1:%2").arg(host).arg(draftPort));
    }

    // Each printer chosen makes a new draft: its own name and suggested type, the starting printer's
    // paper (80 mm without one), raw; what was set for an earlier draft is not carried over.
    void draftMadeAfreshForEachPrinter_data() {
        QTest::addColumn<std::optional<PrinterConfig>>("start");
        QTest::addColumn<int>("paper");
        // With no starting printer the paper is 80 mm.
        QTest::newRow("from the banner") << std::optional<PrinterConfig>() << 80;
        QTest::newRow("58 mm printer") << std::optional(PrinterConfig(PrinterConnection::network, "Bar", "10.0.0.9",
                                                                      9100, PrinterLanguage::escPos, 58))
                                       << 58;
    }
    void draftMadeAfreshForEachPrinter() {
        QFETCH(std::optional<PrinterConfig>, start);
        QFETCH(int, paper);
        // Star, the driver and the width remedy all change the first draft. None of them may reach
        // the draft made for the next printer.
        auto wizard = played({"installed", "A ended", "pick", "star", "driver", "other width"}, start);
        wizard->back();
        wizard->back();
        // A Star printer reported by the installed search, so its own suggested type is Star.
        const DiscoveredPrinter tsp{"TSP143", "Star-TSP143", 9100, "USB", PrinterLanguage::starGraphic, true};
        wizard->selectDevice(tsp);
        // Star comes from the printer, the paper from the starting printer, and raw mode from the
        // default rather than the driver set before.
        QCOMPARE(*wizard->draft(), PrinterConfig(PrinterConnection::installed, "TSP143", "Star-TSP143", 9100,
                                                 PrinterLanguage::starGraphic, paper, InstalledPrintMode::raw));
        QCOMPARE(wizard->step(), Step::settings);
    }

    // The driver speaks for the printer: no type to choose while it is on, and the type chosen
    // before comes back when it is off.
    void compatibilityModeHidesTheTypeAndKeepsIt() {
        // With the driver on, neither the type nor the switch back offers itself, and the draft's
        // mode is driver.
        auto wizard = played({"installed", "A ended", "pick", "star", "driver"});
        QVERIFY(!wizard->typeOffered());
        QVERIFY(!wizard->compatibilityOffered());
        QCOMPARE(wizard->draft()->printMode(), InstalledPrintMode::driver);
        // Turning the driver off brings back the Star type chosen before it.
        wizard->setCompatibilityMode(false);
        QVERIFY(wizard->typeOffered());
        QVERIFY(wizard->compatibilityOffered());
        QCOMPARE(wizard->draft()->language(), PrinterLanguage::starGraphic);
    }

    // What each negative answer leads to, by connection and mode.
    void adviceForEachAnswer_data() {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<AdviceText>("text");
        QTest::addColumn<QList<Remedy>>("remedies");
        // Three drafts with a sent page: network, installed in raw mode, and installed with the
        // driver.
        const QStringList network = kChosen + QStringList{"test", "1 sent"};
        const QStringList installed = {"installed", "A ended", "pick", "test", "1 sent"};
        const QStringList driver = {"installed", "A ended", "pick", "driver", "test", "1 sent"};
        QTest::newRow("network, nothing") << network + QStringList{"nothing"} << AdviceText::type
                                          << QList{Remedy::otherType, Remedy::otherPrinter};
        QTest::newRow("network, garbled") << network + QStringList{"garbled"} << AdviceText::language
                                          << QList{Remedy::otherType};
        QTest::newRow("network, width") << network + QStringList{"width"} << AdviceText::width
                                        << QList{Remedy::otherWidth};
        // An installed raw printer adds the driver as a remedy. With the driver already on, only
        // another printer is left, and a garbled page has no remedy at all.
        QTest::newRow("installed raw, nothing")
            << installed + QStringList{"nothing"} << AdviceText::driverOrType
            << QList{Remedy::otherType, Remedy::compatibility, Remedy::otherPrinter};
        QTest::newRow("installed raw, garbled") << installed + QStringList{"garbled"} << AdviceText::language
                                                << QList{Remedy::otherType, Remedy::compatibility};
        QTest::newRow("installed raw, width") << installed + QStringList{"width"} << AdviceText::width
                                              << QList{Remedy::otherWidth};
        QTest::newRow("installed driver, nothing") << driver + QStringList{"nothing"} << AdviceText::type
                                                   << QList{Remedy::otherPrinter};
        QTest::newRow("installed driver, garbled") << driver + QStringList{"garbled"} << AdviceText::language
                                                   << QList<Remedy>{};
        // The latest answer decides the advice.
        QTest::newRow("another answer replaces the first")
            << network + QStringList{"nothing", "width"} << AdviceText::width << QList{Remedy::otherWidth};
    }
    void adviceForEachAnswer() {
        QFETCH(QStringList, script);
        QFETCH(AdviceText, text);
        QFETCH(QList<Remedy>, remedies);
        const auto wizard = played(script);
        // The parentheses keep the comma in the braces from splitting the macro's arguments.
        QCOMPARE(wizard->advice(), (PrinterWizard::Advice{text, remedies}));
        // A new page forgets the answer, and the advice with it.
        const auto again = played(script + QStringList{"test"});
        QCOMPARE(again->feedback(), Feedback::none);
        QVERIFY(!again->advice());
    }

    // A remedy prints again with the corrected draft, which the yes then saves; "another printer"
    // goes back to the list and prints nothing.
    void remedyPrintsTheCorrectedDraft_data() {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<std::optional<PrinterConfig>>("corrected");
        const QStringList sent = kChosen + QStringList{"test", "1 sent"};
        // The draft the pick makes: the printer is named after the line "A ended", and the rest
        // comes from the constructor's defaults.
        const PrinterConfig picked(PrinterConnection::network, "A ended", "A ended");
        const PrinterConfig installed(PrinterConnection::installed, "A ended", "A ended");
        QTest::newRow("garbled: the other type")
            << sent + QStringList{"garbled", "other type"} << true
            << std::optional(picked.copyWith({.language = PrinterLanguage::starGraphic}));
        // "2 sent" is the first remedy's page. A second garbled answer switches the type back to
        // the one the pick made.
        QTest::newRow("garbled twice: back to the first type")
            << sent + QStringList{"garbled", "other type", "2 sent", "garbled", "other type"} << true
            << std::optional(picked);
        // The width remedy switches between the two widths, 80 to 58 here and 58 to 80 below.
        QTest::newRow("too wide: 58 mm") << sent + QStringList{"width", "other width"} << true
                                         << std::optional(picked.copyWith({.paperMm = 58}));
        QTest::newRow("too narrow: 80 mm") << kChosen + QStringList{"58", "test", "1 sent", "width", "other width"}
                                           << true << std::optional(picked);
        QTest::newRow("installed, nothing: the driver")
            << QStringList{"installed", "A ended", "pick", "test", "1 sent", "nothing", "compatibility"} << true
            << std::optional(installed.copyWith({.printMode = InstalledPrintMode::driver}));
        // The driver is offered after a failed page too, not only after an answer.
        QTest::newRow("installed, failed page: the driver")
            << QStringList{"installed", "A ended", "pick", "test", "1 failed", "compatibility"} << true
            << std::optional(installed.copyWith({.printMode = InstalledPrintMode::driver}));
        // A network printer has no driver, so this remedy leaves the draft as it was and starts no
        // page.
        QTest::newRow("network: no driver to try") << sent + QStringList{"nothing", "compatibility"} << false
                                                   << std::optional(picked);
        // Another printer goes back to the list; the draft stays until a new one is picked.
        QTest::newRow("nothing: another printer") << sent + QStringList{"nothing", "other printer"} << false
                                                  << std::optional(picked);
    }
    void remedyPrintsTheCorrectedDraft() {
        QFETCH(QStringList, script);
        QFETCH(bool, printed);
        QFETCH(std::optional<PrinterConfig>, corrected);
        const auto wizard = played(script);
        QCOMPARE(wizard->draft(), corrected);
        if (!printed) {
            QVERIFY(!wizard->testRunning());
            return;
        }
        // A remedy's page starts at once on the test step, with the earlier answer cleared.
        QCOMPARE(wizard->step(), Step::test);
        QCOMPARE(wizard->testFace(), Face::running);
        QCOMPARE(wizard->feedback(), Feedback::none);
        // Ends the newest page with no printer status. Its result is then shown, so accept() gives
        // the corrected draft.
        wizard->testEnded(wizard->testNumber(), std::nullopt);
        QCOMPARE(wizard->accept(), corrected);
    }
};

// Runs every private slot, each row of its table in turn. The moc include is needed because the
// class with Q_OBJECT lives in this .cpp file.
QTEST_MAIN(PrinterWizardModelTest)
#include "tst_printer_wizard_model.moc"
