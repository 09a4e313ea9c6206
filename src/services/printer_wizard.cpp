/*
 * Moves the printer wizard's state through its four steps as the screen reports the staff's
 * actions and the outcomes of the searches and test pages it hands out. Two counters, the search
 * generation and the test number, stamp each handed-out job; every outcome method first checks its
 * stamp against the current counter and that the wizard is open, and otherwise returns false and
 * changes nothing. The draft is built in selectDevice, rewritten by the settings, startTest and
 * identified calls, and handed out by accept only after a test page reported a result.
 */
#include "services/printer_wizard.h"

#include <QRegularExpression>

namespace brevalo {

PrinterWizard::PrinterWizard(std::optional<PrinterConfig> start)
    : m_start(std::move(start)) {}

// ---- Steps 1 and 2

std::optional<PrinterWizard::Search> PrinterWizard::chooseConnection(PrinterConnection kind) {
    if (m_closed)
        return std::nullopt;
    m_connection = kind;
    // Printers of the previously chosen kind would not fit the new one.
    m_found.clear();
    m_step = Step::device;
    return startSearch();
}

std::optional<PrinterWizard::Search> PrinterWizard::startSearch() {
    if (!m_connection || m_closed)
        return std::nullopt;
    // Moving the generation on makes every outcome of the earlier search stale.
    ++m_searchGeneration;
    m_searching = true;
    m_searchError.reset();
    m_found.clear();
    return Search{m_searchGeneration, *m_connection};
}

bool PrinterWizard::searchFound(quint64 generation, const DiscoveredPrinter& printer) {
    if (!isCurrentSearch(generation))
        return false;
    m_found.append(printer);
    return true;
}

bool PrinterWizard::searchEnded(quint64 generation, const std::optional<QList<DiscoveredPrinter>>& printers) {
    if (!isCurrentSearch(generation))
        return false;
    // A search that ends without a list keeps what searchFound added one by one.
    if (printers)
        m_found = *printers;
    m_searching = false;
    return true;
}

bool PrinterWizard::searchFailed(quint64 generation, const QString& error) {
    if (!isCurrentSearch(generation))
        return false;
    m_searchError = error;
    m_searching = false;
    return true;
}

void PrinterWizard::selectDevice(const DiscoveredPrinter& printer) {
    if (!m_connection || m_closed)
        return;
    abandonSearch();
    // The paper width comes from the opener's printer when there is one, else the wide 80 mm.
    m_draft = PrinterConfig(*m_connection, printer.name, printer.address, printer.port, printer.language,
                            m_start ? m_start->paperMm() : kWidePaperMm, InstalledPrintMode::raw);
    m_step = Step::settings;
}

std::optional<DiscoveredPrinter> PrinterWizard::manualPrinter(const QString& address, const QString& port) {
    static const QRegularExpression hostPattern(QStringLiteral("^[\\w.-]+$"));
    const QString host = address.trimmed();
    if (!hostPattern.match(host).hasMatch())
        return std::nullopt;
    bool isNumber = false;
    int portNumber = port.trimmed().toInt(&isNumber);
    // A port such as "abc" or an empty field falls back to the default port, while the host is
    // still accepted.
    if (!isNumber)
        portNumber = PrinterConfig::kDefaultPort;
    return DiscoveredPrinter{host, host, portNumber, QStringLiteral("%1:%2").arg(host).arg(portNumber),
                             PrinterLanguage::escPos, false};
}

bool PrinterWizard::useManualAddress(const QString& address, const QString& port) {
    const std::optional<DiscoveredPrinter> printer = manualPrinter(address, port);
    if (!printer)
        return false;
    selectDevice(*printer);
    return true;
}

void PrinterWizard::back() {
    if (m_closed)
        return;
    if (m_step == Step::connection) {
        close();
        return;
    }
    abandonSearch();
    // Relies on the enum order: test goes back to settings, settings to device, device to
    // connection.
    m_step = static_cast<Step>(static_cast<int>(m_step) - 1);
}

// Neither abandons a running search nor checks whether the wizard is closed.
void PrinterWizard::goTo(Step step) {
    m_step = step;
}

// ---- Steps 3 and 4

void PrinterWizard::chooseLanguage(PrinterLanguage language) {
    // Without a draft these setters do nothing.
    if (m_draft)
        m_draft = m_draft->copyWith({.language = language});
}

void PrinterWizard::choosePaper(int paperMm) {
    if (m_draft)
        m_draft = m_draft->copyWith({.paperMm = paperMm});
}

void PrinterWizard::setCompatibilityMode(bool on) {
    if (m_draft)
        m_draft = m_draft->copyWith({.printMode = on ? InstalledPrintMode::driver : InstalledPrintMode::raw});
}

std::optional<PrinterWizard::TestRun> PrinterWizard::startTest(std::optional<PrinterConfig> config) {
    if (m_closed)
        return std::nullopt;
    if (config)
        m_draft = std::move(config);
    if (!m_draft)
        return std::nullopt;
    ++m_testNumber;
    // The address and port the page went to, so that identified can tell whether the draft still
    // names that printer.
    m_testedAddress = m_draft->address();
    m_testedPort = m_draft->port();
    m_step = Step::test;
    m_testRunning = true;
    m_testSent = false;
    m_testError.reset();
    m_testStatus.reset();
    // A new page asks its question afresh.
    m_feedback = Feedback::none;
    return TestRun{m_testNumber, *m_draft};
}

bool PrinterWizard::testEnded(quint64 number, std::optional<PrinterStatus> status) {
    if (!isCurrentTest(number))
        return false;
    // Only a page that was sent reaches the result face; a failure leaves this false.
    m_testSent = true;
    m_testStatus = status;
    m_testRunning = false;
    return true;
}

bool PrinterWizard::testFailed(quint64 number, const QString& error) {
    if (!isCurrentTest(number))
        return false;
    m_testError = error;
    m_testRunning = false;
    return true;
}

bool PrinterWizard::identified(quint64 number, const PrinterIdentity& identity) {
    // An identity arriving after the draft moved to another address or port would describe a
    // different printer, so it is dropped.
    if (!isCurrentTest(number) || !m_draft || m_draft->connection() != PrinterConnection::network ||
        m_draft->address() != m_testedAddress || m_draft->port() != m_testedPort)
        return false;
    PrinterConfig::Changes changes;
    // Only parts the identity knows replace the draft's; empty ones leave the earlier values.
    if (!identity.hardwareAddress.isEmpty())
        changes.hardwareAddress = identity.hardwareAddress;
    if (!identity.serviceName.isEmpty())
        changes.serviceName = identity.serviceName;
    m_draft = m_draft->copyWith(changes);
    return true;
}

void PrinterWizard::answer(Feedback feedback) {
    if (testFace() == TestFace::result)
        m_feedback = feedback;
}

std::optional<PrinterWizard::Advice> PrinterWizard::advice() const {
    if (!m_draft || testFace() != TestFace::result)
        return std::nullopt;
    // The remedies come in a fixed order: other type, compatibility, then other printer when asked
    // for.
    const auto changes = [this](bool andOtherPrinter) {
        QList<Remedy> remedies;
        if (typeOffered())
            remedies << Remedy::otherType;
        if (compatibilityOffered())
            remedies << Remedy::compatibility;
        if (andOtherPrinter)
            remedies << Remedy::otherPrinter;
        return remedies;
    };
    switch (m_feedback) {
    case Feedback::none:
        return std::nullopt;
    case Feedback::nothingPrinted:
        // Nothing printed on an installed printer spoken to raw may be the driver's doing, so the
        // text names it too.
        return Advice{compatibilityOffered() ? AdviceText::driverOrType : AdviceText::type, changes(true)};
    case Feedback::garbled:
        return Advice{AdviceText::language, changes(false)};
    case Feedback::width:
        return Advice{AdviceText::width, {Remedy::otherWidth}};
    }
    return std::nullopt;
}

std::optional<PrinterWizard::TestRun> PrinterWizard::apply(Remedy remedy) {
    if (!m_draft || m_closed)
        return std::nullopt;
    switch (remedy) {
    case Remedy::otherType:
        // Each remedy is checked again, so one that advice would not offer cannot be applied.
        if (!typeOffered())
            return std::nullopt;
        return startTest(m_draft->copyWith({.language = otherLanguage(m_draft->language())}));
    case Remedy::compatibility:
        if (!compatibilityOffered())
            return std::nullopt;
        return startTest(m_draft->copyWith({.printMode = InstalledPrintMode::driver}));
    case Remedy::otherWidth:
        return startTest(m_draft->copyWith({.paperMm = otherPaper(m_draft->paperMm())}));
    case Remedy::otherPrinter:
        // Goes to step 2 without starting a search; the earlier found printers stay.
        goTo(Step::device);
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<PrinterConfig> PrinterWizard::accept() const {
    // A draft is handed out only while step 4 shows a result.
    if (m_closed || m_step != Step::test || testFace() != TestFace::result)
        return std::nullopt;
    return m_draft;
}

void PrinterWizard::close() {
    // State is kept; the closed flag alone makes later outcomes and actions no-ops.
    m_closed = true;
    abandonSearch();
}

// ---- State

PrinterWizard::TestFace PrinterWizard::testFace() const {
    // Running outranks failure, failure outranks result; startTest clears the error, so a retried
    // page is not shown as failed.
    if (m_testRunning)
        return TestFace::running;
    if (m_testError)
        return TestFace::failure;
    if (m_testSent)
        return TestFace::result;
    return TestFace::none;
}

bool PrinterWizard::typeOffered() const {
    return m_draft && !driverMode();
}

bool PrinterWizard::compatibilityOffered() const {
    return m_draft && m_draft->connection() == PrinterConnection::installed &&
           m_draft->printMode() == InstalledPrintMode::raw;
}

PrinterLanguage PrinterWizard::otherLanguage(PrinterLanguage language) {
    // Any language other than starGraphic switches to starGraphic.
    return language == PrinterLanguage::starGraphic ? PrinterLanguage::escPos : PrinterLanguage::starGraphic;
}

int PrinterWizard::otherPaper(int paperMm) {
    // 80 becomes 58; any other width, 58 or an unusual one, becomes 80.
    return paperMm == kWidePaperMm ? kNarrowPaperMm : kWidePaperMm;
}

void PrinterWizard::abandonSearch() {
    ++m_searchGeneration;
    m_searching = false;
}

bool PrinterWizard::isCurrentSearch(quint64 generation) const {
    return !m_closed && generation == m_searchGeneration;
}

bool PrinterWizard::isCurrentTest(quint64 number) const {
    return !m_closed && number == m_testNumber;
}

bool PrinterWizard::driverMode() const {
    return m_draft && m_draft->connection() == PrinterConnection::installed &&
           m_draft->printMode() == InstalledPrintMode::driver;
}

} // namespace brevalo
