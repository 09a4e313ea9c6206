#pragma once

#include "models/printer_config.h"
#include "screens/printer_setup.h"
#include "services/printing/printer_service.h"

#include <optional>
#include <QCoroTask>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace brevalo {

class IconButton;
class MessageBar;
class PrinterCard;
class ScreenTitleBar;

// What the print test screen works with; the defaults are the program's own.
struct PrintTestServices {
    PrinterSetup printerSetup;
    PrinterService printerService = PrinterService();
};

// Where the staff try the saved receipt printer without touching an order: check the connection,
// print the printer's test page, or print a free text, which starts out as a sample receipt in the
// current language. One action runs at a time; each ends with one message saying whether the
// printer answered and what its status says.
class PrintTestScreen : public QWidget {
    Q_OBJECT

public:
    enum class Action { connection, testPage, printing };

    using Services = PrintTestServices;

    explicit PrintTestScreen(Services services = {}, QWidget* parent = nullptr);

    QCoro::Task<> checkConnection();
    QCoro::Task<> printTestPage();
    QCoro::Task<> printTicket();
    QCoro::Task<> openWizard();

    bool isBusy() const { return m_running.has_value(); }
    std::optional<PrinterConfig> printer() const { return m_printer; }
    QPlainTextEdit* receiptText() const { return m_receipt; }
    IconButton* printButton() const { return m_print; }
    IconButton* testPageButton() const { return m_testPage; }
    IconButton* connectionButton() const { return m_connection; }
    QPushButton* setupButton() const { return m_setup; }
    PrinterCard* printerCard() const { return m_printerCard; }
    MessageBar* messageBar() const { return m_messageBar; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    using Operation = std::function<QCoro::Task<std::optional<PrinterStatus>>(PrinterService, PrinterConfig)>;
    QCoro::Task<> run(Action action, Operation operation, QString successLabel);
    void retranslate();
    void showState();

    Services m_services;
    std::optional<PrinterConfig> m_printer;
    std::optional<Action> m_running;
    bool m_samplePlaced = false;

    ScreenTitleBar* m_titleBar;
    PrinterCard* m_printerCard;
    QPushButton* m_setup;
    QLabel* m_receiptLabel;
    QPlainTextEdit* m_receipt;
    IconButton* m_print;
    IconButton* m_testPage;
    IconButton* m_connection;
    MessageBar* m_messageBar;
};

} // namespace brevalo
