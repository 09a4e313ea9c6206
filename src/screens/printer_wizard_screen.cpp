/*
 * Shows the printer wizard as a screen on the screen stack and drives it from a PrinterWizard
 * model. Pages and faces only emit signals. Each handler changes the model and calls refresh,
 * which pushes the model's state into every page and turns the stack to the page of the current
 * step. Searches and test prints run as detached coroutines tagged with the search generation or
 * test number they started with. The model says whether a late result still counts, and only then
 * does the screen refresh. close() ends the model, drops any search, reports the result and leaves
 * the stack.
 */
#include "screens/printer_wizard_screen.h"

#include "components/desk_log.h"
#include "components/dialog_waits.h"
#include "components/message_bar.h"
#include "components/no_overscroll_scroll_area.h"
#include "components/screen_stack.h"
#include "components/screen_title_bar.h"
#include "components/theme.h"
#include "l10n/language.h"
#include "screens/printer_wizard_choice_pages.h"
#include "screens/printer_wizard_parts.h"
#include "screens/printer_wizard_test_pages.h"
#include "services/detached_task.h"
#include "services/error_message.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brevalo {
namespace {

using Step = PrinterWizard::Step;

// The pages of the stack: one per step, the test step's by its face (PrinterWizard::TestFace).
constexpr int kTestFacesPage = 3;

} // namespace

PrinterWizardScreen::PrinterWizardScreen(std::optional<PrinterConfig> start, Dependencies dependencies,
                                         QWidget* parent)
    : QWidget(parent)
    , m_model(std::move(start))
    , m_dependencies(std::move(dependencies)) {
    m_titleBar = new ScreenTitleBar(this);
    // The title bar's arrow goes through the same back() as the back key and the mouse's back
    // button.
    m_titleBar->setBackAction([this] { back(); });
    m_titleBar->setBackName(&TextCatalog::retourEtape);
    QVBoxLayout* layout = layOutUnderTitleBar(this, QStringLiteral("printerWizard"), m_titleBar);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("stepProgress"));
    // The bar runs from 0 to the step count; updateFrame sets it to the step index plus one.
    m_progress->setRange(0, PrinterWizard::kStepCount);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(theme::kWizardProgressHeight);
    layout->addWidget(m_progress);

    m_stepLine = new QLabel(this);
    m_stepLine->setObjectName(QStringLiteral("stepLine"));
    m_stepLine->setFont(theme::pixelFont(this, theme::kWizardHintSize));
    theme::setTextColor(m_stepLine, QColor(theme::kSubTextGrey));
    m_stepLine->setContentsMargins(theme::kWizardMargin, theme::kWizardGap, theme::kWizardMargin, 0);
    layout->addWidget(m_stepLine);

    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);
    buildPages();

    m_messageBar = new MessageBar(this);
    // Fills every page's texts and picks the starting page before the screen is shown.
    refresh();
}

PrinterWizardScreen::~PrinterWizardScreen() {
    // Closes the model even when the screen is destroyed without going through close().
    m_model.close();
}

QCoro::Task<std::optional<PrinterConfig>> PrinterWizardScreen::open(QWidget* over, std::optional<PrinterConfig> start,
                                                                    Dependencies dependencies) {
    // Without a stack to push onto, nothing opens and the result is none.
    ScreenStack* stack = over ? ScreenStack::of(over) : nullptr;
    if (!stack)
        co_return std::nullopt;
    auto* wizard = new PrinterWizardScreen(std::move(start), std::move(dependencies));
    // The slot is shared between the connection and this coroutine. close() emits accepted before
    // closed, so a saved configuration is stored before the wizard goes.
    auto saved = std::make_shared<std::optional<PrinterConfig>>();
    connect(wizard, &PrinterWizardScreen::accepted, wizard, [saved](const PrinterConfig& config) { *saved = config; });
    stack->push(wizard);
    co_await closingOf(wizard);
    co_return *saved;
}

PrinterDiscoveryService& PrinterWizardScreen::discovery() {
    // The discovery service is made on first use, so a wizard that never searches creates none.
    if (!m_discovery)
        m_discovery = m_dependencies.discovery();
    return *m_discovery;
}

void PrinterWizardScreen::abandonDiscovery() {
    // Does nothing when no discovery service was ever made.
    if (m_discovery)
        m_discovery->abandonSearch();
}

// ---- Pages

void PrinterWizardScreen::buildPages() {
    // Each page sits in its own scroll area. The stack's indices follow the order of the addPage
    // calls: connection 0, device 1, settings 2, then the test faces from 3.
    const auto addPage = [this](QWidget* page) {
        auto* area = new NoOverscrollScrollArea(page, m_pages);
        area->setObjectName(QStringLiteral("stepContent"));
        // Tab goes from control to control; the area follows the focus by itself.
        area->setFocusPolicy(Qt::NoFocus);
        m_pages->addWidget(area);
    };
    // A face of the test step stands at the top of its page.
    const auto addFace = [&addPage](QWidget* face) {
        auto* page = new QWidget;
        QVBoxLayout* layout = wizard::stepLayout(page);
        if (face)
            layout->addWidget(face);
        layout->addStretch();
        addPage(page);
    };

    m_connectionPage = new ConnectionPage(m_model, m_dependencies.connections);
    connect(m_connectionPage, &ConnectionPage::chosen, this, &PrinterWizardScreen::chooseConnection);
    addPage(m_connectionPage);

    m_devicePage = new DevicePage;
    connect(m_devicePage, &DevicePage::printerChosen, this, &PrinterWizardScreen::selectDevice);
    connect(m_devicePage, &DevicePage::searchAgain, this, [this] { searchInBackground(m_model.startSearch()); });
    connect(m_devicePage, &DevicePage::bluetoothSettings, this, [this] {
        startDetached(openBluetoothSettings(), lcDesk(), QStringLiteral("Printer wizard: opening the Bluetooth settings"));
    });
    connect(m_devicePage, &DevicePage::addressEntered, this, &PrinterWizardScreen::useManualAddress);
    addPage(m_devicePage);

    m_settingsPage = new SettingsPage;
    connect(m_settingsPage, &SettingsPage::languageChosen, this, [this](PrinterLanguage language) {
        m_model.chooseLanguage(language);
        refresh();
    });
    connect(m_settingsPage, &SettingsPage::paperChosen, this, [this](int paperMm) {
        m_model.choosePaper(paperMm);
        refresh();
    });
    connect(m_settingsPage, &SettingsPage::compatibilityChanged, this, [this](bool on) {
        m_model.setCompatibilityMode(on);
        refresh();
    });
    connect(m_settingsPage, &SettingsPage::printTest, this, [this] { printInBackground(m_model.startTest()); });
    addPage(m_settingsPage);

    // The blank face comes first, at page 3, then the running, failure and result faces at 4, 5
    // and 6, matching currentPage's offset.
    addFace(nullptr);
    m_runningFace = new RunningFace;
    addFace(m_runningFace);
    m_failureFace = new FailureFace;
    // Retry and remedies start a test run through the same path as the settings page's test
    // button.
    connect(m_failureFace, &FailureFace::retry, this, [this] { printInBackground(m_model.startTest()); });
    connect(m_failureFace, &FailureFace::remedy, this,
            [this](PrinterWizard::Remedy remedy) { printInBackground(m_model.apply(remedy)); });
    connect(m_failureFace, &FailureFace::changeSettings, this, [this] {
        m_model.goTo(Step::settings);
        refresh();
    });
    addFace(m_failureFace);
    m_resultFace = new ResultFace;
    connect(m_resultFace, &ResultFace::yes, this, &PrinterWizardScreen::save);
    connect(m_resultFace, &ResultFace::answered, this, [this](PrinterWizard::Feedback feedback) {
        m_model.answer(feedback);
        refresh();
    });
    connect(m_resultFace, &ResultFace::remedy, this,
            [this](PrinterWizard::Remedy remedy) { printInBackground(m_model.apply(remedy)); });
    addFace(m_resultFace);
}

int PrinterWizardScreen::currentPage() const {
    if (m_model.step() == Step::test)
        return kTestFacesPage + static_cast<int>(m_model.testFace());
    return static_cast<int>(m_model.step());
}

void PrinterWizardScreen::refresh() {
    // Once the model is closed no page is updated any more, including by late results.
    if (m_model.isClosed())
        return;
    // A message belongs to the step it was shown in.
    if (m_model.step() != m_shownStep)
        m_messageBar->hide();
    m_shownStep = m_model.step();

    m_connectionPage->updateFrom(m_model);
    m_devicePage->updateFrom(m_model);
    m_settingsPage->updateFrom(m_model);
    m_runningFace->updateFrom(m_model);
    m_failureFace->updateFrom(m_model);
    m_resultFace->updateFrom(m_model);
    if (const int page = currentPage(); m_pages->currentIndex() != page) {
        // Read before switching, because the switch hides the old page and focus moves away from
        // it.
        const bool focusLeaves = m_pages->isAncestorOf(QApplication::focusWidget());
        m_pages->setCurrentIndex(page);
        // A step comes back at its top, where a page seen before would otherwise have stayed.
        static_cast<QScrollArea*>(m_pages->currentWidget())->verticalScrollBar()->setValue(0);
        // The keyboard goes to the arrow, not to a control of the new page such as the yes that saves.
        if (focusLeaves)
            m_titleBar->backButton()->setFocus();
    }
    updateFrame();
}

void PrinterWizardScreen::updateFrame() {
    const TextCatalog& t = Language::texts();
    const QString titles[PrinterWizard::kStepCount] = {t.etapeConnexion(), t.etapeChoix(), t.etapeTypePapier(),
                                                       t.etapeTest()};
    const int step = static_cast<int>(m_model.step());
    m_titleBar->setTitle(t.configurerImprimante());
    // The model counts steps from 0 and the screen shows them from 1: the settings step, index 2,
    // shows as step 3.
    m_progress->setValue(step + 1);
    m_progress->setAccessibleName(t.etapeSur(step + 1));
    m_stepLine->setText(t.etapeSur(step + 1) + QStringLiteral(" · ") + titles[step]);
}

void PrinterWizardScreen::changeEvent(QEvent* event) {
    // Every page reads its texts in updateFrom, so a refresh is enough to show the new language.
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

void PrinterWizardScreen::keyPressEvent(QKeyEvent* event) {
    // The platform's back key goes the same way as the title bar's arrow.
    if (event->key() == Qt::Key_Back) {
        back();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PrinterWizardScreen::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::BackButton) {
        back();
        return;
    }
    QWidget::mousePressEvent(event);
}

// ---- Steps 1 and 2

void PrinterWizardScreen::chooseConnection(PrinterConnection kind) {
    searchInBackground(m_model.chooseConnection(kind));
}

// Refreshes first, so the page shows the new state even when the model started no search.
void PrinterWizardScreen::searchInBackground(std::optional<PrinterWizard::Search> started) {
    refresh();
    if (started)
        startDetached(runSearch(*started), lcDesk(), QStringLiteral("Printer wizard: search"));
}

QCoro::Task<> PrinterWizardScreen::runSearch(PrinterWizard::Search search) {
    QPointer<PrinterWizardScreen> self(this);
    std::optional<PrinterDiscoveryService::Candidates> printers;
    std::optional<QString> failure;
    try {
        if (search.kind == PrinterConnection::network) {
            // Each printer reported while the network search runs is offered to the model with
            // this search's generation; the page refreshes only when the model takes it.
            PrinterDiscoveryService::Found found = [self, search](const DiscoveredPrinter& printer) {
                if (self && self->m_model.searchFound(search.generation, printer))
                    self->refresh();
            };
            QCoro::Task<std::optional<PrinterDiscoveryService::Candidates>> task = discovery().network(std::move(found));
            printers = co_await std::move(task);
        } else {
            // Installed and Bluetooth searches report their printers only when they end.
            QCoro::Task<std::optional<PrinterDiscoveryService::Candidates>> task =
                search.kind == PrinterConnection::installed ? discovery().installed() : discovery().bluetooth();
            printers = co_await std::move(task);
        }
    } catch (...) {
        // Any exception becomes a message, which the model records as this search's failure.
        failure = errorMessage(std::current_exception());
    }
    // The screen may have been destroyed during the wait; if so, nothing is touched.
    if (!self)
        co_return;
    const bool counted = failure ? self->m_model.searchFailed(search.generation, *failure)
                                 : self->m_model.searchEnded(search.generation, printers);
    if (counted)
        self->refresh();
}

QCoro::Task<> PrinterWizardScreen::openBluetoothSettings() {
    QPointer<PrinterWizardScreen> self(this);
    try {
        QCoro::Task<> task = discovery().openBluetoothSettings();
        co_await std::move(task);
    } catch (...) {
        // The error is shown only while the screen and the wizard are both still open.
        if (self && !self->m_model.isClosed())
            self->m_messageBar->showMessage(errorMessage(std::current_exception()));
    }
}

void PrinterWizardScreen::selectDevice(const DiscoveredPrinter& printer) {
    m_model.selectDevice(printer);
    // Once a printer is picked, the running search is no longer needed.
    abandonDiscovery();
    refresh();
}

void PrinterWizardScreen::useManualAddress() {
    // When the model refuses the typed address and port, the user is asked for an address and
    // stays on the page.
    if (!m_model.useManualAddress(m_devicePage->address(), m_devicePage->port())) {
        m_messageBar->showMessage(Language::texts().saisissezAdresse());
        return;
    }
    abandonDiscovery();
    refresh();
}

void PrinterWizardScreen::back() {
    if (m_model.isClosed())
        return;
    // When the model's back closes it, the screen closes with no result; otherwise the screen
    // shows the step the model went to.
    m_model.back();
    abandonDiscovery();
    if (m_model.isClosed())
        close(std::nullopt);
    else
        refresh();
}

void PrinterWizardScreen::close(std::optional<PrinterConfig> result) {
    m_model.close();
    abandonDiscovery();
    if (result)
        emit accepted(*result);
    emit closed();
    // Pops only when this screen is the stack's top, so a screen pushed above it is not popped in
    // its place; otherwise the wizard is only hidden.
    if (ScreenStack* stack = ScreenStack::of(this); stack && stack->top() == this)
        stack->pop();
    else
        hide();
}

// ---- Steps 3 and 4

void PrinterWizardScreen::printInBackground(std::optional<PrinterWizard::TestRun> started) {
    refresh();
    if (started)
        startDetached(runTest(*started), lcDesk(), QStringLiteral("Printer wizard: test page"));
}

QCoro::Task<> PrinterWizardScreen::runTest(PrinterWizard::TestRun run) {
    QPointer<PrinterWizardScreen> self(this);
    std::optional<PrinterStatus> status;
    std::optional<QString> error;
    try {
        // The test page is printed with the configuration this run was started with.
        QCoro::Task<std::optional<PrinterStatus>> task = m_dependencies.printService.printTestPage(run.config);
        status = co_await std::move(task);
    } catch (...) {
        error = errorMessage(std::current_exception());
    }
    if (!self)
        co_return;
    const bool counted =
        error ? self->m_model.testFailed(run.number, *error) : self->m_model.testEnded(run.number, status);
    if (counted)
        self->refresh();
    // Identification follows only a counted, error-free test of a network printer.
    if (!counted || error || run.config.connection() != PrinterConnection::network)
        co_return;
    // The page has just reached the printer: its neighbour entry is fresh.
    QCoro::Task<PrinterIdentity> identify = self->m_dependencies.identify(run.config.address(), run.config.port());
    const PrinterIdentity identity = co_await std::move(identify);
    // The identity is handed to the model tagged with this run's number.
    if (self)
        self->m_model.identified(run.number, identity);
}

void PrinterWizardScreen::save() {
    const std::optional<PrinterConfig> printer = m_model.accept();
    // Nothing happens when the model has no configuration to accept.
    if (!printer)
        return;
    try {
        m_dependencies.save(*printer);
    } catch (...) {
        // A failed save shows its message and leaves the wizard open, so the user can try again.
        m_messageBar->showMessage(errorMessage(std::current_exception()));
        return;
    }
    close(printer);
}

} // namespace brevalo
