/*
 * Builds the printer test screen and runs its actions as coroutines started from button clicks.
 * checkConnection, printTestPage and printTicket all go through run, which refuses while another
 * action runs or when no printer is saved. Otherwise it marks the action as running, awaits the
 * service on copies of the printer and the service, and turns the returned status or exception
 * into one message. m_running drives showState, which disables the controls and marks the busy
 * button. openWizard replaces the saved printer when the wizard returns one, and retranslate
 * reapplies the texts on a language change.
 */
#include "screens/print_test_screen.h"

#include "components/desk_log.h"
#include "components/icon_button.h"
#include "components/message_bar.h"
#include "components/screen_title_bar.h"
#include "components/theme.h"
#include "l10n/language.h"
#include "models/printer_config_store.h"
#include "screens/setup_parts.h"
#include "services/detached_task.h"
#include "services/error_message.h"

#include <QEvent>
#include <QToolButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace brevalo {
namespace {

// Names the action in a failure message. Printing, and any value not matched in the switch, gets
// nomImpression.
QString failureName(PrintTestScreen::Action action) {
    const auto& t = Language::texts();
    switch (action) {
    case PrintTestScreen::Action::connection:
        return t.nomTestConnexion();
    case PrintTestScreen::Action::testPage:
        return t.pageDeTest();
    case PrintTestScreen::Action::printing:
        break;
    }
    return t.nomImpression();
}

} // namespace

PrintTestScreen::PrintTestScreen(Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services)) {
    m_titleBar = new ScreenTitleBar(this);
    auto* layout = layOutUnderTitleBar(this, QStringLiteral("printTestScreen"), m_titleBar);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(12);
    m_printerCard = new PrinterCard(this);
    // The setup button sits inside the printer card; showState sets its text.
    m_setup = new QPushButton(m_printerCard);
    m_setup->setObjectName(QStringLiteral("textButton"));
    m_setup->setCursor(Qt::PointingHandCursor);
    m_printerCard->addTrailing(m_setup);
    body->addWidget(m_printerCard);

    m_receiptLabel = new QLabel(this);
    m_receiptLabel->setObjectName(QStringLiteral("fieldLabel"));
    m_receipt = new QPlainTextEdit(this);
    m_receipt->setObjectName(QStringLiteral("receiptText"));
    m_receipt->setTabChangesFocus(true);
    m_receipt->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 11));
    m_receipt->document()->setDefaultFont(QFont(QStringLiteral("monospace")));
    m_receiptLabel->setBuddy(m_receipt);
    body->addWidget(m_receiptLabel);
    body->addWidget(m_receipt, 1);

    m_print = new IconButton(icons::Icon::Printer, theme::kWhite, this);
    m_print->setObjectName(QStringLiteral("printButton"));
    body->addWidget(m_print);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    m_testPage = new IconButton(icons::Icon::Receipt, theme::kPrimary, this);
    m_testPage->setObjectName(QStringLiteral("outlinedButton"));
    m_connection = new IconButton(icons::Icon::Signal, theme::kPrimary, this);
    m_connection->setObjectName(QStringLiteral("outlinedButton"));
    row->addWidget(m_testPage, 1);
    row->addWidget(m_connection, 1);
    body->addLayout(row);
    layout->addLayout(body, 1);
    // The message bar is parented to the screen but not added to the layout.
    m_messageBar = new MessageBar(this);

    // Each click hands its coroutine to startDetached, together with the desk log category and a
    // text naming the task.
    connect(m_setup, &QPushButton::clicked, this,
            [this] { startDetached(openWizard(), lcDesk(), QStringLiteral("Printer wizard ended")); });
    connect(m_print, &QPushButton::clicked, this,
            [this] { startDetached(printTicket(), lcDesk(), QStringLiteral("Sample ticket ended")); });
    connect(m_testPage, &QPushButton::clicked, this,
            [this] { startDetached(printTestPage(), lcDesk(), QStringLiteral("Test page ended")); });
    connect(m_connection, &QPushButton::clicked, this,
            [this] { startDetached(checkConnection(), lcDesk(), QStringLiteral("Connection test ended")); });
    setTabOrder(m_titleBar->backButton(), m_setup);
    setTabOrder(m_setup, m_receipt);
    setTabOrder(m_receipt, m_print);
    setTabOrder(m_print, m_testPage);
    setTabOrder(m_testPage, m_connection);

    // The printer is read from the store once, here; after that only openWizard changes it.
    m_printer = PrinterConfigStore::load();
    retranslate();
}

void PrintTestScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The sample is offered once in the screen's life, in the language of that moment.
    if (!m_samplePlaced && m_receipt->toPlainText().isEmpty())
        m_receipt->setPlainText(Language::texts().ticketExemple());
    // Set even when the editor already held text, so an edit made before the first show is kept,
    // and the sample never comes back after the first show, even if the editor is emptied.
    m_samplePlaced = true;
}

QCoro::Task<> PrintTestScreen::checkConnection() {
    return run(Action::connection, [](PrinterService service, PrinterConfig printer) {
        return service.checkConnection(std::move(printer));
    }, Language::texts().connexionReussie());
}

QCoro::Task<> PrintTestScreen::printTestPage() {
    return run(Action::testPage, [](PrinterService service, PrinterConfig printer) {
        return service.printTestPage(std::move(printer));
    }, Language::texts().pageTestEnvoyee());
}

QCoro::Task<> PrintTestScreen::printTicket() {
    // Read as the action starts, exactly as it stands, even empty.
    QString text = m_receipt->toPlainText();
    // The text is moved into the lambda, so the task prints the text as it stood at the click,
    // whatever the editor holds afterwards.
    return run(Action::printing, [text = std::move(text)](PrinterService service, PrinterConfig printer) {
        return service.printText(std::move(printer), text);
    }, Language::texts().ticketImprimeCourt());
}

QCoro::Task<> PrintTestScreen::run(Action action, Operation operation, QString successLabel) {
    // A click during another action returns at once and shows no message.
    if (m_running)
        co_return;
    // With no saved printer nothing is sent, and configurezDabord is shown as an error.
    if (!m_printer) {
        m_messageBar->showMessage(Language::texts().configurezDabord(), true);
        co_return;
    }
    QPointer<PrintTestScreen> self(this);
    // The task works on its own copy of the printer configuration, taken before the first
    // co_await.
    const PrinterConfig printer = *m_printer;
    // The service and the operation live in this task, so the screen may close meanwhile.
    const PrinterService service = m_services.printerService;
    const Operation job = std::move(operation);
    // Set before showState, so all buttons are disabled and the right one shows as busy while the
    // task waits.
    m_running = action;
    showState();
    QString message;
    bool error = false;
    try {
        const std::optional<PrinterStatus> status = co_await job(service, printer);
        const auto& t = Language::texts();
        // No status from an installed printer gives its own message, no status from any other
        // printer gives another, and a status with a problem counts as an error even though the
        // job went through.
        if (!status && printer.connection() == PrinterConnection::installed) {
            message = t.succesTransmisWindows(successLabel);
        } else if (!status) {
            message = t.succesSansEtat(successLabel);
        } else if (status->hasProblem()) {
            message = t.etProbleme(successLabel, status->description());
            error = true;
        } else {
            message = t.succesAvecEtat(successLabel, status->description());
        }
    } catch (...) {
        // Any exception becomes an error message naming the action, for example nomTestConnexion
        // for the connection test.
        message = Language::texts().actionErreur(failureName(action), errorMessage(std::current_exception()));
        error = true;
    }
    // If the screen was destroyed during the wait, the QPointer is null and no member is touched.
    if (!self)
        co_return;
    // Cleared before showState, so the buttons are re-enabled and the print button gets its idle
    // text back.
    m_running.reset();
    showState();
    m_messageBar->showMessage(message, error);
}

QCoro::Task<> PrintTestScreen::openWizard() {
    // The wizard does not open during an action. When it returns no configuration, the saved
    // printer stays as it was.
    if (m_running)
        co_return;
    const std::optional<PrinterConfig> saved = co_await changePrinter(m_services.printerSetup, this, m_printer);
    if (!saved)
        co_return;
    m_printer = saved;
    showState();
}

// Mirrors m_printer and m_running. The card shows the printer or the two no-printer texts, and the
// setup button reads changer or configurer.
void PrintTestScreen::showState() {
    const auto& t = Language::texts();
    m_printerCard->show(m_printer, t.aucuneImprimanteConfiguree(), t.touchezConfigurer());
    m_setup->setText(m_printer ? t.changer() : t.configurer());
    m_setup->setAccessibleName(m_setup->text());
    const bool busy = m_running.has_value();
    m_setup->setEnabled(!busy);
    // Only the print button changes its text while busy; the other two keep their text and show
    // only the busy state.
    m_print->setText(m_running == Action::printing ? t.impressionEnCours() : t.imprimerLeTicket());
    m_print->setAccessibleName(m_print->text());
    const std::pair<IconButton*, Action> buttons[] = {
        {m_print, Action::printing}, {m_testPage, Action::testPage}, {m_connection, Action::connection}};
    for (const auto& [button, action] : buttons) {
        button->setBusy(m_running == action);
        // While any action runs, all three action buttons and the setup button are disabled, and
        // only the running action's button is marked busy.
        button->setEnabled(!busy);
    }
}

// Sets the texts that do not depend on state; the final showState redoes those that do.
void PrintTestScreen::retranslate() {
    const auto& t = Language::texts();
    m_titleBar->setTitle(t.testImpression());
    m_receiptLabel->setText(t.ticketDeCaisse());
    m_receipt->setAccessibleName(t.ticketDeCaisse());
    m_testPage->setText(t.pageDeTest());
    m_testPage->setAccessibleName(t.pageDeTest());
    m_connection->setText(t.testerConnexionCourt());
    m_connection->setAccessibleName(t.testerConnexionCourt());
    showState();
}

void PrintTestScreen::changeEvent(QEvent* event) {
    // A language change reapplies every text, including those set by showState.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace brevalo
