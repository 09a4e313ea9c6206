#pragma once

#include "models/printer_config.h"
#include "models/printer_config_store.h"
#include "services/printer_wizard.h"
#include "services/printing/discovery/moved_printer_finder.h"
#include "services/printing/discovery/printer_discovery_service.h"
#include "services/printing/printer_service.h"

#include <functional>
#include <memory>
#include <optional>
#include <QCoroTask>
#include <QList>
#include <QWidget>

class QLabel;
class QProgressBar;
class QStackedWidget;

namespace brevalo {

class ConnectionPage;
class DevicePage;
class FailureFace;
class MessageBar;
class ResultFace;
class RunningFace;
class ScreenTitleBar;
class SettingsPage;

// What the printer wizard works with; every opener takes the defaults, tests put their own in.
struct PrinterWizardDependencies {
    // Makes the discovery service on the first search.
    std::function<std::unique_ptr<PrinterDiscoveryService>()> discovery = [] {
        return std::make_unique<PrinterDiscoveryService>();
    };
    // The connection kinds offered in step 1, in order.
    QList<PrinterConnection> connections = PrinterService::availableConnections();
    PrinterService printService = PrinterService();
    // What recognises a network printer that took a test page, should its address change later.
    std::function<QCoro::Task<PrinterIdentity>(QString address, int port)> identify = [](QString address, int port) {
        return MovedPrinterFinder::identify(std::move(address), port);
    };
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
// The state and its rules are PrinterWizard's; the screen turns the staff's presses into its
// transitions, runs the searches and test pages they hand back, in the background, and feeds their
// outcomes back with their numbers. Each step, and each face of the test step, is a page made once
// and updated in place after every transition, so focus and typed text stay where they are.
class PrinterWizardScreen : public QWidget {
    Q_OBJECT

public:
    using Dependencies = PrinterWizardDependencies;

    explicit PrinterWizardScreen(std::optional<PrinterConfig> start, Dependencies dependencies = Dependencies(),
                                 QWidget* parent = nullptr);
    ~PrinterWizardScreen() override;

    // Pushes a wizard above `over` in its screen stack and returns, once it has closed, the printer
    // it saved, or nothing when the staff left it without saving.
    static QCoro::Task<std::optional<PrinterConfig>> open(QWidget* over, std::optional<PrinterConfig> start,
                                                          Dependencies dependencies = Dependencies());

    // The state shown, for the screen's tests.
    const PrinterWizard& model() const { return m_model; }
    MessageBar* messageBar() const { return m_messageBar; }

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
    void buildPages();
    void refresh();
    void updateFrame();
    int currentPage() const;

    // Each shows the state a transition left, then runs the search or test page it started, if
    // any, without waiting for it; the outcome goes back to the model with its number.
    void searchInBackground(std::optional<PrinterWizard::Search> started);
    QCoro::Task<> runSearch(PrinterWizard::Search search);
    void printInBackground(std::optional<PrinterWizard::TestRun> started);
    QCoro::Task<> runTest(PrinterWizard::TestRun run);

    void chooseConnection(PrinterConnection kind);
    void selectDevice(const DiscoveredPrinter& printer);
    void useManualAddress();
    QCoro::Task<> openBluetoothSettings();
    void save();
    void close(std::optional<PrinterConfig> result);
    void abandonDiscovery();
    PrinterDiscoveryService& discovery();

    PrinterWizard m_model;
    Dependencies m_dependencies;
    std::unique_ptr<PrinterDiscoveryService> m_discovery;
    PrinterWizard::Step m_shownStep = PrinterWizard::Step::connection;

    ScreenTitleBar* m_titleBar;
    QProgressBar* m_progress;
    QLabel* m_stepLine;
    QStackedWidget* m_pages;
    ConnectionPage* m_connectionPage;
    DevicePage* m_devicePage;
    SettingsPage* m_settingsPage;
    RunningFace* m_runningFace;
    FailureFace* m_failureFace;
    ResultFace* m_resultFace;
    MessageBar* m_messageBar;
};

} // namespace brevalo
