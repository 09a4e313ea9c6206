#pragma once

#include "models/printer_config.h"
#include "services/printing/discovery/discovered_printer.h"
#include "services/printing/discovery/moved_printer_finder.h"
#include "services/printing/printer_status.h"

#include <optional>
#include <QList>
#include <QString>

namespace brevalo {

// The printer wizard's state and what the staff's actions and the outcomes of its searches and test
// pages do to it, without widgets and without waiting: the screen shows the state, runs the searches
// and test pages the transitions hand it, and feeds their outcomes back with their numbers.
//
// Searches and test pages are numbered. A new search, choosing a printer, going back from step 2 on
// and closing move the search number on; every test page takes a new number. An outcome counts only
// when it carries the newest number and the wizard is still open, so a search that was abandoned, or
// a test page printed for an earlier draft, changes nothing however late it ends, and whether it ends
// at all never holds back the newest one.
class PrinterWizard {
public:
    // The four steps, shown to the staff as 1 to 4.
    enum class Step { connection, device, settings, test };
    static constexpr int kStepCount = 4;
    // The two paper widths of receipt printers; a first draft takes the wide one.
    static constexpr int kWidePaperMm = 80;
    static constexpr int kNarrowPaperMm = 58;
    // The answer to "did the receipt come out correctly?" other than yes.
    enum class Feedback { none, nothingPrinted, garbled, width };
    // What step 4 shows: the page printing, its failure, or its result with the question.
    enum class TestFace { none, running, failure, result };
    // What the advice after a negative answer says: the driver may have ignored the commands or the
    // type is wrong, the type is wrong, the language is not understood, or the paper width is wrong.
    enum class AdviceText { driverOrType, type, language, width };
    // A change the advice (or a failed test page) proposes.
    enum class Remedy { otherType, compatibility, otherPrinter, otherWidth };
    struct Advice {
        AdviceText text;
        // In the order they are offered.
        QList<Remedy> remedies;

        bool operator==(const Advice&) const = default;
    };

    // A search the screen is to run: its number and the kind of printers it looks for.
    struct Search {
        quint64 generation;
        PrinterConnection kind;
    };
    // A test page the screen is to print: its number and the configuration it tests.
    struct TestRun {
        quint64 number;
        PrinterConfig config;
    };

    // `start`: the printer the opener has, shown in step 1; it lends its paper width to every draft.
    explicit PrinterWizard(std::optional<PrinterConfig> start = std::nullopt);

    // ---- Steps 1 and 2

    // Takes the kind, goes to step 2 and starts a search (nothing once closed).
    std::optional<Search> chooseConnection(PrinterConnection kind);
    // A new search for the chosen kind, abandoning the running one.
    std::optional<Search> startSearch();
    // Each returns whether the outcome counted (and the state changed).
    bool searchFound(quint64 generation, const DiscoveredPrinter& printer);
    // `printers` replaces what was found meanwhile; nothing keeps it.
    bool searchEnded(quint64 generation, const std::optional<QList<DiscoveredPrinter>>& printers);
    // What was found before the failure stays.
    bool searchFailed(quint64 generation, const QString& error);

    // A new draft from the printer, the running search abandoned, step 3.
    void selectDevice(const DiscoveredPrinter& printer);
    // The printer typed by hand: the host trimmed, letters, digits, underscores, dots and hyphens only;
    // a port that does not read as a whole number is the default one. Nothing for an unusable host.
    static std::optional<DiscoveredPrinter> manualPrinter(const QString& address, const QString& port);
    // Selects the printer typed by hand; false, and nothing changed, for an unusable host.
    bool useManualAddress(const QString& address, const QString& port);

    // One step back, abandoning the search; from step 1, closes without a printer. The draft, the
    // found printers and the test (still running or not) stay.
    void back();
    // Shows another step and changes nothing else.
    void goTo(Step step);

    // ---- Steps 3 and 4

    void chooseLanguage(PrinterLanguage language);
    void choosePaper(int paperMm);
    // On: through the printer's driver; off: raw again, with the language the draft kept.
    void setCompatibilityMode(bool on);

    // A new test page of `config` (kept as the draft) or of the draft: step 4, the earlier verdict
    // forgotten. Nothing without a draft or once closed.
    std::optional<TestRun> startTest(std::optional<PrinterConfig> config = std::nullopt);
    // `status`: what the printer said after the page, or nothing when it said nothing.
    bool testEnded(quint64 number, std::optional<PrinterStatus> status);
    bool testFailed(quint64 number, const QString& error);
    // What recognises the network printer the test page numbered `number` reached, should its
    // address change: recorded in the draft (the known parts only) while the draft still names that
    // printer at that address.
    bool identified(quint64 number, const PrinterIdentity& identity);

    // A negative answer, on the result only.
    void answer(Feedback feedback);
    // The advice for the answer given; nothing before a negative answer.
    std::optional<Advice> advice() const;
    // Carries out a remedy: the test page it prints, or nothing (another printer goes to step 2).
    std::optional<TestRun> apply(Remedy remedy);

    // The staff's yes: the printer to store, only on a result whose test page was sent; the wizard
    // stays open until the screen has stored it and closes it.
    std::optional<PrinterConfig> accept() const;
    // Leaves: the outcomes still to come no longer count.
    void close();

    // ---- State

    const std::optional<PrinterConfig>& start() const { return m_start; }
    Step step() const { return m_step; }
    std::optional<PrinterConnection> connectionKind() const { return m_connection; }
    const QList<DiscoveredPrinter>& foundPrinters() const { return m_found; }
    bool searching() const { return m_searching; }
    const std::optional<QString>& searchError() const { return m_searchError; }
    quint64 searchGeneration() const { return m_searchGeneration; }
    const std::optional<PrinterConfig>& draft() const { return m_draft; }
    bool testRunning() const { return m_testRunning; }
    bool testSent() const { return m_testSent; }
    const std::optional<QString>& testError() const { return m_testError; }
    const std::optional<PrinterStatus>& testStatus() const { return m_testStatus; }
    quint64 testNumber() const { return m_testNumber; }
    Feedback feedback() const { return m_feedback; }
    TestFace testFace() const;
    bool isClosed() const { return m_closed; }

    // Whether the draft's printer type can be chosen: not through a driver.
    bool typeOffered() const;
    // Whether the draft could go through its driver instead: an installed printer spoken to raw.
    bool compatibilityOffered() const;

    static PrinterLanguage otherLanguage(PrinterLanguage language);
    static int otherPaper(int paperMm);

private:
    void abandonSearch();
    bool isCurrentSearch(quint64 generation) const;
    bool isCurrentTest(quint64 number) const;
    bool driverMode() const;

    std::optional<PrinterConfig> m_start;
    Step m_step = Step::connection;
    std::optional<PrinterConnection> m_connection;
    QList<DiscoveredPrinter> m_found;
    bool m_searching = false;
    std::optional<QString> m_searchError;
    quint64 m_searchGeneration = 0;
    std::optional<PrinterConfig> m_draft;
    bool m_testRunning = false;
    bool m_testSent = false;
    std::optional<QString> m_testError;
    std::optional<PrinterStatus> m_testStatus;
    quint64 m_testNumber = 0;
    // The printer the current test page went to.
    QString m_testedAddress;
    int m_testedPort = 0;
    Feedback m_feedback = Feedback::none;
    bool m_closed = false;
};

} // namespace brevalo
