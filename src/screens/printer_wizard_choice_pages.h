#pragma once

#include "services/printer_wizard.h"

#include <QList>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brevalo {

class ProgressRing;

namespace wizard {
class Card;
class ChoiceCard;
} // namespace wizard

// Step 1 of the printer wizard: the printer the opener has, if any, then one card per connection
// kind offered, in their order.
class ConnectionPage : public QWidget {
    Q_OBJECT

public:
    ConnectionPage(const PrinterWizard& wizard, const QList<PrinterConnection>& connections,
                   QWidget* parent = nullptr);

    void updateFrom(const PrinterWizard& wizard);

signals:
    void chosen(brevalo::PrinterConnection kind);

private:
    wizard::Card* m_current = nullptr;
    QLabel* m_question;
    QList<std::pair<PrinterConnection, wizard::ChoiceCard*>> m_cards;
};

// Step 2: the printers the search found (shown while it still runs), the search's state, and for a
// network printer the address typed by hand.
class DevicePage : public QWidget {
    Q_OBJECT

public:
    // The usual factory pairing codes of Bluetooth receipt printers.
    static inline const QString kUsualPin = QStringLiteral("1234");
    static inline const QString kOtherUsualPin = QStringLiteral("0000");

    explicit DevicePage(QWidget* parent = nullptr);

    void updateFrom(const PrinterWizard& wizard);
    QString address() const;
    QString port() const;

signals:
    void printerChosen(const brevalo::DiscoveredPrinter& printer);
    void searchAgain();
    void bluetoothSettings();
    // "Use this address", or Enter in one of its fields.
    void addressEntered();

private:
    void showPrinters(const QList<DiscoveredPrinter>& printers);

    QList<DiscoveredPrinter> m_printers;
    QList<wizard::ChoiceCard*> m_cards;
    QVBoxLayout* m_cardList;

    QLabel* m_heading;
    QLabel* m_pairingHint;
    QLabel* m_networkHint;
    ProgressRing* m_ring;
    QLabel* m_searchingLine;
    wizard::Card* m_error;
    QLabel* m_emptyLine;
    QPushButton* m_again;
    QPushButton* m_bluetooth;
    QFrame* m_divider;
    QLabel* m_manualHeading;
    QLabel* m_addressLabel;
    QLineEdit* m_address;
    QLabel* m_portLabel;
    QLineEdit* m_port;
    QPushButton* m_use;
};

} // namespace brevalo
