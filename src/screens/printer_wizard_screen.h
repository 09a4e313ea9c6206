#pragma once

#include "models/printer_config.h"
#include "models/printer_config_store.h"
#include "services/printing/discovery/discovered_printer.h"
#include "services/printing/discovery/printer_discovery_service.h"
#include "services/printing/printer_service.h"
#include "services/printing/printer_status.h"

#include <functional>
#include <memory>
#include <optional>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace brevalo {

class NoOverscrollScrollArea;

// What the printer wizard works with; every opener takes the defaults, tests put their own in.
struct PrinterWizardDependencies {
    // Makes the discovery service on the first search.
    std::function<std::unique_ptr<PrinterDiscoveryService>()> discovery = [] {
        return std::make_unique<PrinterDiscoveryService>();
    };
    // The connection kinds offered in step 1, in order.
    QList<PrinterConnection> connections = PrinterService::availableConnections();
    PrinterService printService = PrinterService();
    // Stores the accepted printer; throws a DeskError when it cannot.
    std::function<void(const PrinterConfig&)> save = [](const PrinterConfig& config) {
        PrinterConfigStore::save(config);
    };
};

// Leads the staff in four steps from "how is the printer connected" to a receipt printer that has
// printed a test page and been accepted: the connection kind, the printer among those found or by
// address, its type and paper width, then the test page and the staff's verdict. A printer is saved
// only after its test page was sent and the staff answered that it came out right; the wizard then
// stores it and gives it back (accepted) before it closes.
//
// Searches and test pages run in the background. Every search carries a number: a new search,
// choosing a printer, going back from step 2 and closing the wizard move the number on, so the
// results of an abandoned search never reach the screen.
class PrinterWizardScreen : public QWidget {
    Q_OBJECT

public:
    // The answer to "did the receipt come out correctly?" other than yes.
    enum class Feedback { none, nothingPrinted, garbled, width };

    using Dependencies = PrinterWizardDependencies;

    static constexpr int kStepCount = 4;
    // The usual factory pairing codes of Bluetooth receipt printers.
    static inline const QString kUsualPin = QStringLiteral("1234");
    static inline const QString kOtherUsualPin = QStringLiteral("0000");

    explicit PrinterWizardScreen(std::optional<PrinterConfig> start, Dependencies dependencies = Dependencies(),
                                 QWidget* parent = nullptr);
    ~PrinterWizardScreen() override;

    // Pushes a wizard above `over` in its screen stack and returns, once it has closed, the printer
    // it saved, or nothing when the staff left it without saving.
    static QCoro::Task<std::optional<PrinterConfig>> open(QWidget* over, std::optional<PrinterConfig> start,
                                                          Dependencies dependencies = Dependencies());

    // The state, for the screen's tests. step() counts from 0.
    int step() const { return m_step; }
    std::optional<PrinterConnection> connectionKind() const { return m_connection; }
    const QList<DiscoveredPrinter>& foundPrinters() const { return m_found; }
    bool searching() const { return m_searching; }
    std::optional<QString> searchError() const { return m_searchError; }
    std::optional<PrinterConfig> draft() const { return m_draft; }
    bool testRunning() const { return m_testRunning; }
    bool testSent() const { return m_testSent; }
    std::optional<QString> testError() const { return m_testError; }
    std::optional<PrinterStatus> testStatus() const { return m_testStatus; }
    Feedback feedback() const { return m_feedback; }
    bool isClosed() const { return m_closed; }
    // The last transient message shown.
    QString lastMessage() const { return m_lastMessage; }

    // The system's back action: one step back, or leaving the wizard from step 1.
    void back();

signals:
    // The printer saved; emitted just before the wizard closes.
    void accepted(const brevalo::PrinterConfig& config);
    // The wizard is done, with or without a printer.
    void closed();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Steps 1 and 2 and the frame (printer_wizard_screen.cpp).
    void render();
    void updateFrame();
    QStringList stepTitles() const;
    QWidget* connectionStep();
    QWidget* deviceStep();
    void chooseConnection(PrinterConnection kind);
    QCoro::Task<> search();
    void selectDevice(const DiscoveredPrinter& printer);
    void useManualAddress();
    void goTo(int step);
    void close(std::optional<PrinterConfig> result);
    void showMessage(const QString& text);
    PrinterDiscoveryService& discovery();
    QCoro::Task<> openBluetoothSettings();

    // Steps 3 and 4 (printer_wizard_test_step.cpp).
    QWidget* settingsStep();
    QWidget* testStep();
    QWidget* runningFace(QWidget* page);
    QWidget* failureFace(QWidget* page);
    QWidget* resultFace(QWidget* page);
    QWidget* feedbackPanel(QWidget* page);
    void updateDraft(const PrinterConfig& config);
    QCoro::Task<> runTest(std::optional<PrinterConfig> config = std::nullopt);
    void save();

    std::optional<PrinterConfig> m_start;
    Dependencies m_dependencies;
    std::unique_ptr<PrinterDiscoveryService> m_discovery;

    int m_step = 0;
    int m_renderedStep = 0;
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
    Feedback m_feedback = Feedback::none;
    // Numbers the test pages: only the newest one's outcome is shown.
    quint64 m_testGeneration = 0;
    bool m_closed = false;
    QString m_lastMessage;

    QToolButton* m_backButton;
    QLabel* m_title;
    QProgressBar* m_progress;
    QLabel* m_stepLine;
    NoOverscrollScrollArea* m_scroll;
    // Owned by the wizard for its whole life and placed again in each new step 2 content.
    QLineEdit* m_address;
    QLineEdit* m_port;
    QLabel* m_messageBar;
};

} // namespace brevalo
