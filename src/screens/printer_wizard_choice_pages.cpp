/*
 * Builds the first two pages of the printer wizard and keeps them in step with a PrinterWizard.
 * Each constructor lays out its widgets with empty texts. updateFrom then reads the wizard's state
 * and the current language's texts into them, so it must run after construction and again whenever
 * either changes. ConnectionPage turns a press on a connection card into chosen. DevicePage keeps
 * one reusable card per printer found and turns a press into printerChosen. It also passes its
 * buttons and manual address fields on as signals and leaves the wizard to act on them.
 */
#include "screens/printer_wizard_choice_pages.h"

#include "components/icons.h"
#include "components/progress_ring.h"
#include "components/theme.h"
#include "l10n/language.h"
#include "screens/printer_wizard_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brevalo {
namespace {

icons::Icon iconOf(PrinterConnection kind) {
    switch (kind) {
    case PrinterConnection::installed:
        return icons::Icon::Computer;
    case PrinterConnection::network:
        return icons::Icon::Network;
    case PrinterConnection::bluetooth:
        return icons::Icon::Bluetooth;
    }
    // Falls back to the plain printer icon for a value outside the three kinds.
    return icons::Icon::Printer;
}

// Gives the suffix of a connection card's object name, so the installed kind's card is named
// connection-windows; an unknown kind gives an empty suffix.
QString nameOf(PrinterConnection kind) {
    switch (kind) {
    case PrinterConnection::installed:
        return QStringLiteral("windows");
    case PrinterConnection::network:
        return QStringLiteral("network");
    case PrinterConnection::bluetooth:
        return QStringLiteral("bluetooth");
    }
    return {};
}

// A connection kind's card: its title and the line that explains it.
std::pair<QString, QString> textsOf(PrinterConnection kind) {
    // The catalog is read on each call, so the cards show a new language once updateFrom runs
    // again.
    const TextCatalog& t = Language::texts();
    switch (kind) {
    case PrinterConnection::installed:
        return {t.choixWindowsTitre(), t.choixWindowsTexte()};
    case PrinterConnection::network:
        return {t.choixReseauTitre(), t.choixReseauTexte()};
    case PrinterConnection::bluetooth:
        return {t.choixBluetoothTitre(), t.choixBluetoothTexte()};
    }
    return {};
}

} // namespace

// ---- Step 1: connection type

ConnectionPage::ConnectionPage(const PrinterWizard& wizard, const QList<PrinterConnection>& connections,
                               QWidget* parent)
    : QWidget(parent) {
    QVBoxLayout* layout = wizard::stepLayout(this);
    // The current-printer card exists only when the wizard started from a configuration;
    // updateFrom checks both for null before filling it.
    if (wizard.start()) {
        m_current = new wizard::Card(theme::kWizardCurrentPrinter, icons::Icon::Printer, theme::kPrimary, this);
        m_current->setObjectName(QStringLiteral("currentPrinter"));
        layout->addWidget(m_current);
    }
    // The question and the card texts start empty and are filled by updateFrom.
    m_question = wizard::label(QString(), wizard::TextRole::title, this);
    layout->addWidget(m_question);
    for (PrinterConnection kind : connections) {
        auto* card = new wizard::ChoiceCard(iconOf(kind), theme::kPrimary, QString(), QString(), this);
        card->setObjectName(QStringLiteral("connection-") + nameOf(kind));
        // Each card captures its own kind, so a press reports that kind whatever the card's place
        // in the column.
        connect(card, &QAbstractButton::clicked, this, [this, kind] { emit chosen(kind); });
        layout->addWidget(card);
        m_cards.append({kind, card});
    }
    layout->addStretch();
}

void ConnectionPage::updateFrom(const PrinterWizard& wizard) {
    const TextCatalog& t = Language::texts();
    if (m_current && wizard.start())
        m_current->setTexts(t.imprimanteActuelle(wizard.start()->name()), wizard.start()->summary());
    m_question->setText(t.commentBranchee());
    // Cards keep the order of the connections list given to the constructor; only their texts
    // change here.
    for (const auto& [kind, card] : std::as_const(m_cards)) {
        const auto [title, text] = textsOf(kind);
        card->setTexts(title, text);
    }
}

// ---- Step 2: choose the printer

DevicePage::DevicePage(QWidget* parent)
    : QWidget(parent) {
    QVBoxLayout* layout = wizard::stepLayout(this);
    m_heading = wizard::label(QString(), wizard::TextRole::title, this);
    layout->addWidget(m_heading);
    m_pairingHint = wizard::label(QString(), wizard::TextRole::hint, this);
    layout->addWidget(m_pairingHint);
    m_networkHint = wizard::label(QString(), wizard::TextRole::hint, this);
    layout->addWidget(m_networkHint);

    // The ring and the line beside it form one row, and updateFrom shows that row only while a
    // search runs.
    auto* searchingRow = new QHBoxLayout;
    m_ring = new ProgressRing(theme::kProgressRingSize, theme::kProgressRingStroke, theme::kPrimary, this);
    searchingRow->addWidget(m_ring);
    m_searchingLine = wizard::label(QString(), wizard::TextRole::hint, this);
    m_searchingLine->setObjectName(QStringLiteral("searchingLine"));
    searchingRow->addWidget(m_searchingLine, 1);
    layout->addLayout(searchingRow);

    // The error card and the empty line are never shown together, because the empty line is shown
    // only when there is no search error.
    m_error = new wizard::Card(theme::kWizardErrorCard, icons::Icon::Error, theme::kWizardErrorIcon, this);
    m_error->setObjectName(QStringLiteral("searchError"));
    layout->addWidget(m_error);
    // Printer cards go into this nested column, so showPrinters can add and remove them without
    // moving the widgets below.
    m_cardList = new QVBoxLayout;
    layout->addLayout(m_cardList);
    m_emptyLine = wizard::label(QString(), wizard::TextRole::body, this);
    m_emptyLine->setObjectName(QStringLiteral("emptyLine"));
    layout->addWidget(m_emptyLine);

    auto* buttons = new QHBoxLayout;
    m_again = wizard::button(QString(), icons::Icon::Refresh, this);
    m_again->setObjectName(QStringLiteral("searchAgain"));
    connect(m_again, &QPushButton::clicked, this, &DevicePage::searchAgain);
    buttons->addWidget(m_again);
    m_bluetooth = wizard::button(QString(), icons::Icon::BluetoothSettings, this);
    m_bluetooth->setObjectName(QStringLiteral("bluetoothSettings"));
    connect(m_bluetooth, &QPushButton::clicked, this, &DevicePage::bluetoothSettings);
    buttons->addWidget(m_bluetooth);
    buttons->addStretch();
    layout->addLayout(buttons);

    m_divider = new QFrame(this);
    m_divider->setFrameShape(QFrame::HLine);
    m_divider->setFrameShadow(QFrame::Plain);
    layout->addWidget(m_divider);
    m_manualHeading = wizard::label(QString(), wizard::TextRole::subTitle, this);
    layout->addWidget(m_manualHeading);
    auto* fields = new QHBoxLayout;
    // Puts each caption above its field in a column of its own and makes the caption the field's
    // buddy; the stretches 3 and 1 give the address three times the port's share of the row.
    const auto addField = [&](QLabel*& label, QLineEdit* field, int stretch) {
        auto* column = new QVBoxLayout;
        label = wizard::label(QString(), wizard::TextRole::hint, this);
        label->setBuddy(field);
        column->addWidget(label);
        column->addWidget(field);
        fields->addLayout(column, stretch);
        connect(field, &QLineEdit::returnPressed, this, &DevicePage::addressEntered);
    };
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("address"));
    m_address->setPlaceholderText(QStringLiteral("192.168.1.50"));
    m_address->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    addField(m_addressLabel, m_address, 3);
    // The port field starts at the default port, so someone who types only an address keeps that
    // port.
    m_port = new QLineEdit(QString::number(PrinterConfig::kDefaultPort), this);
    m_port->setObjectName(QStringLiteral("port"));
    m_port->setInputMethodHints(Qt::ImhDigitsOnly);
    addField(m_portLabel, m_port, 1);
    layout->addLayout(fields);
    m_use = wizard::button(QString(), std::nullopt, this);
    m_use->setObjectName(QStringLiteral("useAddress"));
    connect(m_use, &QPushButton::clicked, this, &DevicePage::addressEntered);
    layout->addWidget(m_use, 0, Qt::AlignRight);
    layout->addStretch();
}

// Both getters return the raw field text; checking it is left to the wizard's useManualAddress.
QString DevicePage::address() const {
    return m_address->text();
}

QString DevicePage::port() const {
    return m_port->text();
}

void DevicePage::updateFrom(const PrinterWizard& wizard) {
    const TextCatalog& t = Language::texts();
    // With no connection chosen yet, the page reads as the network one.
    const PrinterConnection kind = wizard.connectionKind().value_or(PrinterConnection::network);
    const bool network = kind == PrinterConnection::network;
    const bool bluetooth = kind == PrinterConnection::bluetooth;
    const bool searching = wizard.searching();

    m_heading->setText(kind == PrinterConnection::installed ? t.imprimantesInstallees()
                       : network                           ? t.imprimantesReseau()
                                                           : t.imprimantesAppairees());
    m_pairingHint->setText(t.indiceAppairage(kUsualPin, kOtherUsualPin));
    m_pairingHint->setVisible(bluetooth);
    m_networkHint->setText(t.indiceReseau());
    m_networkHint->setVisible(network);

    m_searchingLine->setText(network ? t.rechercheReseau() : t.rechercheEnCours());
    m_ring->setVisible(searching);
    m_searchingLine->setVisible(searching);
    // The error text is set only when there is an error; otherwise the card is hidden and its old
    // text stays unseen.
    if (wizard.searchError())
        m_error->setTexts(*wizard.searchError(), QString());
    m_error->setVisible(wizard.searchError().has_value());
    showPrinters(wizard.foundPrinters());
    // The empty line follows the same three-way choice as the heading: installed, network,
    // otherwise paired Bluetooth devices.
    m_emptyLine->setText(kind == PrinterConnection::installed ? t.aucuneImprimanteInstallee()
                         : network                           ? t.aucuneImprimanteTrouvee()
                                                             : t.aucunAppareilAppaire());
    // Example: a finished search with no printers and no error shows this line; the same search
    // with an error shows only the error card.
    m_emptyLine->setVisible(!searching && wizard.foundPrinters().isEmpty() && !wizard.searchError());

    wizard::setButtonText(m_again, t.relancerRecherche());
    // Search again cannot be pressed while a search is running.
    m_again->setEnabled(!searching);
    wizard::setButtonText(m_bluetooth, t.ouvrirReglagesBluetooth());
    m_bluetooth->setVisible(bluetooth);

    m_manualHeading->setText(t.saisirAdresse());
    m_addressLabel->setText(t.adresseIp());
    m_address->setAccessibleName(t.adresseIp());
    m_portLabel->setText(t.port());
    m_port->setAccessibleName(t.port());
    wizard::setButtonText(m_use, t.utiliserAdresse());
    // The whole manual-address section, divider included, is shown only for a network connection.
    for (QWidget* part : std::initializer_list<QWidget*>{m_divider, m_manualHeading, m_addressLabel, m_address,
                                                        m_portLabel, m_port, m_use})
        part->setVisible(network);
}

void DevicePage::showPrinters(const QList<DiscoveredPrinter>& printers) {
    // Nothing is redone when the list is unchanged and every entry already has its card.
    if (printers == m_printers && m_cards.size() == printers.size())
        return;
    m_printers = printers;
    // Later: the press that led here may come from the card going.
    while (m_cards.size() > printers.size()) {
        wizard::ChoiceCard* gone = m_cards.takeLast();
        // Hidden at once so it leaves the page now, and unnamed so a lookup of printer-N finds
        // only a live card until the deferred delete runs.
        gone->hide();
        gone->setObjectName(QString());
        gone->deleteLater();
    }
    // Cards are reused by position: with three cards and a new list of five, the first three get
    // new texts and two cards are added at positions 3 and 4.
    for (qsizetype index = 0; index < printers.size(); ++index) {
        const DiscoveredPrinter& printer = printers.at(index);
        if (index == m_cards.size()) {
            auto* card = new wizard::ChoiceCard(icons::Icon::Printer, theme::kGrey, QString(), QString(), this);
            card->setObjectName(QStringLiteral("printer-%1").arg(index));
            // The card reads m_printers when pressed, so a reused card gives the printer now shown
            // in its place; the bound check drops a press that comes after the list got shorter.
            connect(card, &QAbstractButton::clicked, this, [this, index] {
                if (index < m_printers.size())
                    emit printerChosen(m_printers.at(index));
            });
            m_cardList->addWidget(card);
            m_cards.append(card);
        }
        wizard::ChoiceCard* card = m_cards.at(index);
        // A recommended printer gets the receipt icon in the brand colour and a bold title; any
        // other gets a grey printer icon and a normal title.
        card->setIcon(printer.recommended ? icons::Icon::Receipt : icons::Icon::Printer,
                      printer.recommended ? theme::kPrimary : theme::kGrey);
        card->setTexts(printer.name, printer.subtitle);
        card->setTitleBold(printer.recommended);
    }
    // A new card joins the end of the keyboard order: Tab goes through the cards in the order shown,
    // then to the buttons and fields below them.
    QList<QWidget*> order(m_cards.cbegin(), m_cards.cend());
    order << m_again << m_bluetooth << m_address << m_port << m_use;
    // Links neighbours in pairs: with two cards the order is card 0, card 1, search again,
    // Bluetooth settings, address, port, use, set by six calls.
    for (qsizetype index = 1; index < order.size(); ++index)
        QWidget::setTabOrder(order.at(index - 1), order.at(index));
}

} // namespace brevalo
