#include "screens/printer_wizard_screen.h"

#include "components/dialog_waits.h"
#include "components/filled_panel.h"
#include "components/icons.h"
#include "components/no_overscroll_scroll_area.h"
#include "components/progress_ring.h"
#include "components/screen_stack.h"
#include "components/theme.h"
#include "l10n/language.h"
#include "screens/printer_wizard_parts.h"
#include "services/error_message.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace brevalo {
namespace {

constexpr auto kMessageDuration = std::chrono::milliseconds(4000);

icons::Icon iconOf(PrinterConnection kind) {
    switch (kind) {
    case PrinterConnection::installed:
        return icons::Icon::Computer;
    case PrinterConnection::network:
        return icons::Icon::Network;
    case PrinterConnection::bluetooth:
        return icons::Icon::Bluetooth;
    }
    return icons::Icon::Printer;
}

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

} // namespace

PrinterWizardScreen::PrinterWizardScreen(std::optional<PrinterConfig> start, Dependencies dependencies,
                                         QWidget* parent)
    : QWidget(parent)
    , m_start(std::move(start))
    , m_dependencies(std::move(dependencies)) {
    setObjectName(QStringLiteral("printerWizard"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* titleBar = new FilledPanel(theme::kTitleBar, this);
    auto* titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(8, 8, 16, 8);
    m_backButton = new QToolButton(titleBar);
    m_backButton->setObjectName(QStringLiteral("backButton"));
    m_backButton->setAutoRaise(true);
    m_backButton->setIcon(QIcon(icons::pixmap(icons::Icon::ArrowBack, 24, QColor(theme::kWhite), devicePixelRatioF())));
    m_backButton->setIconSize(QSize(24, 24));
    m_backButton->setFixedSize(40, 40);
    m_backButton->setCursor(Qt::PointingHandCursor);
    connect(m_backButton, &QToolButton::clicked, this, &PrinterWizardScreen::back);
    m_title = new QLabel(titleBar);
    m_title->setObjectName(QStringLiteral("wizardTitle"));
    m_title->setFont(theme::pixelFont(this, 18, true));
    theme::setTextColor(m_title, QColor(theme::kWhite));
    titleRow->addWidget(m_backButton);
    titleRow->addWidget(m_title, 1);
    layout->addWidget(titleBar);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("stepProgress"));
    m_progress->setRange(0, kStepCount);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(theme::kWizardProgressHeight);
    layout->addWidget(m_progress);

    m_stepLine = new QLabel(this);
    m_stepLine->setObjectName(QStringLiteral("stepLine"));
    m_stepLine->setFont(theme::pixelFont(this, theme::kWizardHintSize));
    theme::setTextColor(m_stepLine, QColor(theme::kSubTextGrey));
    m_stepLine->setContentsMargins(theme::kWizardMargin, theme::kWizardGap, theme::kWizardMargin, 0);
    layout->addWidget(m_stepLine);

    m_scroll = new NoOverscrollScrollArea(nullptr, this);
    m_scroll->setObjectName(QStringLiteral("stepContent"));
    // Tab goes from control to control; the area follows the focus by itself.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_scroll, 1);

    m_messageBar = new QLabel(this);
    m_messageBar->setObjectName(QStringLiteral("messageBar"));
    m_messageBar->setWordWrap(true);
    m_messageBar->setAutoFillBackground(true);
    m_messageBar->setContentsMargins(16, 12, 16, 12);
    QPalette palette = m_messageBar->palette();
    palette.setColor(QPalette::Window, QColor(theme::kMessageBar));
    palette.setColor(QPalette::WindowText, QColor(theme::kWhite));
    m_messageBar->setPalette(palette);
    m_messageBar->hide();
    layout->addWidget(m_messageBar);

    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("address"));
    m_address->setPlaceholderText(QStringLiteral("192.168.1.50"));
    m_address->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    m_address->hide();
    m_port = new QLineEdit(QString::number(PrinterConfig::kDefaultPort), this);
    m_port->setObjectName(QStringLiteral("port"));
    m_port->setInputMethodHints(Qt::ImhDigitsOnly);
    m_port->hide();
    connect(m_address, &QLineEdit::returnPressed, this, &PrinterWizardScreen::useManualAddress);
    connect(m_port, &QLineEdit::returnPressed, this, &PrinterWizardScreen::useManualAddress);

    render();
}

PrinterWizardScreen::~PrinterWizardScreen() {
    m_closed = true;
}

QCoro::Task<std::optional<PrinterConfig>> PrinterWizardScreen::open(QWidget* over, std::optional<PrinterConfig> start,
                                                                    Dependencies dependencies) {
    ScreenStack* stack = over ? ScreenStack::of(over) : nullptr;
    if (!stack)
        co_return std::nullopt;
    auto* wizard = new PrinterWizardScreen(std::move(start), std::move(dependencies));
    auto saved = std::make_shared<std::optional<PrinterConfig>>();
    connect(wizard, &PrinterWizardScreen::accepted, wizard, [saved](const PrinterConfig& config) { *saved = config; });
    stack->push(wizard);
    co_await closingOf(wizard);
    co_return *saved;
}

PrinterDiscoveryService& PrinterWizardScreen::discovery() {
    if (!m_discovery)
        m_discovery = m_dependencies.discovery();
    return *m_discovery;
}

// ---- Frame

QStringList PrinterWizardScreen::stepTitles() const {
    const TextCatalog& t = Language::texts();
    return {t.etapeConnexion(), t.etapeChoix(), t.etapeTypePapier(), t.etapeTest()};
}

void PrinterWizardScreen::updateFrame() {
    const TextCatalog& t = Language::texts();
    m_title->setText(t.configurerImprimante());
    m_backButton->setToolTip(t.retourEtape());
    m_backButton->setAccessibleName(t.retourEtape());
    m_progress->setValue(m_step + 1);
    m_progress->setAccessibleName(t.etapeSur(m_step + 1));
    m_stepLine->setText(t.etapeSur(m_step + 1) + QStringLiteral(" · ") + stepTitles().at(m_step));
}

void PrinterWizardScreen::render() {
    if (m_closed)
        return;
    QWidget* focused = QApplication::focusWidget();
    const QString focusedName = focused && isAncestorOf(focused) ? focused->objectName() : QString();
    // The address fields live as long as the wizard; the old page must not take them along.
    for (QLineEdit* field : {m_address, m_port}) {
        field->hide();
        field->setParent(this);
    }

    // A message belongs to the step it was shown in.
    if (m_step != m_renderedStep)
        m_messageBar->hide();
    m_renderedStep = m_step;

    QWidget* page = nullptr;
    switch (m_step) {
    case 0:
        page = connectionStep();
        break;
    case 1:
        page = deviceStep();
        break;
    case 2:
        page = settingsStep();
        break;
    default:
        page = testStep();
        break;
    }
    // Deleted later: the button whose press led here may belong to the old page.
    if (QWidget* old = m_scroll->takeWidget())
        old->deleteLater();
    m_scroll->setWidget(page);
    updateFrame();
    if (!focusedName.isEmpty())
        if (auto* again = page->findChild<QWidget*>(focusedName); again && again->isEnabled())
            again->setFocus();
}

void PrinterWizardScreen::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        render();
    QWidget::changeEvent(event);
}

void PrinterWizardScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Back || event->key() == Qt::Key_Escape) {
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

void PrinterWizardScreen::showMessage(const QString& text) {
    m_lastMessage = text;
    m_messageBar->hide();
    m_messageBar->setText(text);
    m_messageBar->show();
    QTimer::singleShot(kMessageDuration, m_messageBar, [bar = m_messageBar, text] {
        if (bar->text() == text)
            bar->hide();
    });
}

// ---- Step 1: connection type

QWidget* PrinterWizardScreen::connectionStep() {
    const TextCatalog& t = Language::texts();
    QVBoxLayout* layout = nullptr;
    QWidget* page = wizard::stepPage(layout);
    if (m_start) {
        auto* current = new wizard::Card(theme::kWizardCurrentPrinter, icons::Icon::Printer, theme::kPrimary, page);
        current->setObjectName(QStringLiteral("currentPrinter"));
        current->setTexts(t.imprimanteActuelle(m_start->name()), m_start->summary());
        layout->addWidget(current);
    }
    layout->addWidget(wizard::label(t.commentBranchee(), wizard::TextRole::title, page));
    for (PrinterConnection kind : m_dependencies.connections) {
        QString title;
        QString text;
        switch (kind) {
        case PrinterConnection::installed:
            title = t.choixWindowsTitre();
            text = t.choixWindowsTexte();
            break;
        case PrinterConnection::network:
            title = t.choixReseauTitre();
            text = t.choixReseauTexte();
            break;
        case PrinterConnection::bluetooth:
            title = t.choixBluetoothTitre();
            text = t.choixBluetoothTexte();
            break;
        }
        auto* card = new wizard::ChoiceCard(iconOf(kind), theme::kPrimary, title, text, page);
        card->setObjectName(QStringLiteral("connection-") + nameOf(kind));
        connect(card, &QAbstractButton::clicked, this, [this, kind] { chooseConnection(kind); });
        layout->addWidget(card);
    }
    layout->addStretch();
    return page;
}

void PrinterWizardScreen::chooseConnection(PrinterConnection kind) {
    m_connection = kind;
    m_found.clear();
    m_step = 1;
    search();
}

// ---- Step 2: choose the printer

QWidget* PrinterWizardScreen::deviceStep() {
    const TextCatalog& t = Language::texts();
    const PrinterConnection kind = m_connection.value_or(PrinterConnection::network);
    QVBoxLayout* layout = nullptr;
    QWidget* page = wizard::stepPage(layout);

    const QString heading = kind == PrinterConnection::installed   ? t.imprimantesInstallees()
                            : kind == PrinterConnection::network ? t.imprimantesReseau()
                                                                 : t.imprimantesAppairees();
    layout->addWidget(wizard::label(heading, wizard::TextRole::title, page));
    if (kind == PrinterConnection::bluetooth)
        layout->addWidget(wizard::label(t.indiceAppairage(kUsualPin, kOtherUsualPin), wizard::TextRole::hint, page));
    if (kind == PrinterConnection::network)
        layout->addWidget(wizard::label(t.indiceReseau(), wizard::TextRole::hint, page));

    if (m_searching) {
        auto* row = new QHBoxLayout;
        row->addWidget(new ProgressRing(theme::kProgressRingSize, theme::kProgressRingStroke, theme::kPrimary, page));
        auto* line = wizard::label(kind == PrinterConnection::network ? t.rechercheReseau() : t.rechercheEnCours(),
                                   wizard::TextRole::hint, page);
        line->setObjectName(QStringLiteral("searchingLine"));
        row->addWidget(line, 1);
        layout->addLayout(row);
    }
    if (m_searchError) {
        auto* card = new wizard::Card(theme::kWizardErrorCard, icons::Icon::Error, theme::kWizardErrorIcon, page);
        card->setObjectName(QStringLiteral("searchError"));
        card->setTexts(*m_searchError, QString());
        layout->addWidget(card);
    }
    for (qsizetype index = 0; index < m_found.size(); ++index) {
        const DiscoveredPrinter& printer = m_found.at(index);
        auto* card = new wizard::ChoiceCard(printer.recommended ? icons::Icon::Receipt : icons::Icon::Printer,
                                            printer.recommended ? theme::kPrimary : theme::kGrey, printer.name,
                                            printer.subtitle, page);
        card->setTitleBold(printer.recommended);
        card->setObjectName(QStringLiteral("printer-%1").arg(index));
        connect(card, &QAbstractButton::clicked, this, [this, printer] { selectDevice(printer); });
        layout->addWidget(card);
    }
    if (!m_searching && m_found.isEmpty() && !m_searchError) {
        const QString none = kind == PrinterConnection::installed   ? t.aucuneImprimanteInstallee()
                             : kind == PrinterConnection::network ? t.aucuneImprimanteTrouvee()
                                                                  : t.aucunAppareilAppaire();
        auto* line = wizard::label(none, wizard::TextRole::body, page);
        line->setObjectName(QStringLiteral("emptyLine"));
        layout->addWidget(line);
    }

    auto* buttons = new QHBoxLayout;
    QPushButton* again = wizard::button(t.relancerRecherche(), icons::Icon::Refresh, page);
    again->setObjectName(QStringLiteral("searchAgain"));
    again->setEnabled(!m_searching);
    connect(again, &QPushButton::clicked, this, [this] { search(); });
    buttons->addWidget(again);
    if (kind == PrinterConnection::bluetooth) {
        QPushButton* settings = wizard::button(t.ouvrirReglagesBluetooth(), icons::Icon::BluetoothSettings, page);
        settings->setObjectName(QStringLiteral("bluetoothSettings"));
        connect(settings, &QPushButton::clicked, this, [this] { openBluetoothSettings(); });
        buttons->addWidget(settings);
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    if (kind == PrinterConnection::network) {
        auto* divider = new QFrame(page);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        layout->addWidget(divider);
        layout->addWidget(wizard::label(t.saisirAdresse(), wizard::TextRole::subTitle, page));
        auto* fields = new QHBoxLayout;
        const auto addField = [&](QLineEdit* field, const QString& caption, int stretch) {
            auto* column = new QVBoxLayout;
            auto* label = wizard::label(caption, wizard::TextRole::hint, page);
            label->setBuddy(field);
            field->setAccessibleName(caption);
            field->setParent(page);
            field->show();
            column->addWidget(label);
            column->addWidget(field);
            fields->addLayout(column, stretch);
        };
        addField(m_address, t.adresseIp(), 3);
        addField(m_port, t.port(), 1);
        layout->addLayout(fields);
        QPushButton* use = wizard::button(t.utiliserAdresse(), std::nullopt, page);
        use->setObjectName(QStringLiteral("useAddress"));
        connect(use, &QPushButton::clicked, this, &PrinterWizardScreen::useManualAddress);
        layout->addWidget(use, 0, Qt::AlignRight);
        // The fields were made with the wizard: put them back in reading order.
        QWidget::setTabOrder(again, m_address);
        QWidget::setTabOrder(m_address, m_port);
        QWidget::setTabOrder(m_port, use);
    }
    layout->addStretch();
    return page;
}

QCoro::Task<> PrinterWizardScreen::search() {
    if (!m_connection || m_closed)
        co_return;
    const PrinterConnection kind = *m_connection;
    const quint64 mine = ++m_searchGeneration;
    m_searching = true;
    m_searchError.reset();
    m_found.clear();
    render();

    QPointer<PrinterWizardScreen> self(this);
    const auto current = [self, mine] { return self && !self->m_closed && self->m_searchGeneration == mine; };
    try {
        std::optional<PrinterDiscoveryService::Candidates> printers;
        if (kind == PrinterConnection::network) {
            PrinterDiscoveryService::Found found = [self, current](const DiscoveredPrinter& printer) {
                if (!current())
                    return;
                QList<DiscoveredPrinter> grown = self->m_found;
                grown.append(printer);
                self->m_found = std::move(grown);
                self->render();
            };
            QCoro::Task<std::optional<PrinterDiscoveryService::Candidates>> task = discovery().network(std::move(found));
            printers = co_await std::move(task);
        } else {
            QCoro::Task<std::optional<PrinterDiscoveryService::Candidates>> task =
                kind == PrinterConnection::installed ? discovery().installed() : discovery().bluetooth();
            printers = co_await std::move(task);
        }
        if (current() && printers)
            self->m_found = *printers;
    } catch (...) {
        if (current())
            self->m_searchError = errorMessage(std::current_exception());
    }
    if (current()) {
        self->m_searching = false;
        self->render();
    }
}

QCoro::Task<> PrinterWizardScreen::openBluetoothSettings() {
    QPointer<PrinterWizardScreen> self(this);
    try {
        QCoro::Task<> task = discovery().openBluetoothSettings();
        co_await std::move(task);
    } catch (...) {
        if (self && !self->m_closed)
            self->showMessage(errorMessage(std::current_exception()));
    }
}

void PrinterWizardScreen::selectDevice(const DiscoveredPrinter& printer) {
    if (!m_connection)
        return;
    ++m_searchGeneration;
    m_searching = false;
    if (m_discovery)
        m_discovery->abandonSearch();
    m_draft = PrinterConfig(*m_connection, printer.name, printer.address, printer.port, printer.language,
                            m_start ? m_start->paperMm() : 80, InstalledPrintMode::raw);
    m_step = 2;
    render();
}

void PrinterWizardScreen::useManualAddress() {
    static const QRegularExpression hostPattern(QStringLiteral("^[\\w.-]+$"));
    const QString host = m_address->text().trimmed();
    bool isNumber = false;
    int port = m_port->text().trimmed().toInt(&isNumber);
    if (!isNumber)
        port = PrinterConfig::kDefaultPort;
    if (!hostPattern.match(host).hasMatch()) {
        showMessage(Language::texts().saisissezAdresse());
        return;
    }
    selectDevice(DiscoveredPrinter{host, host, port, QStringLiteral("%1:%2").arg(host).arg(port),
                                   PrinterLanguage::escPos, false});
}

void PrinterWizardScreen::back() {
    if (m_closed)
        return;
    if (m_step == 0) {
        close(std::nullopt);
        return;
    }
    ++m_searchGeneration;
    m_searching = false;
    if (m_discovery)
        m_discovery->abandonSearch();
    m_step -= 1;
    render();
}

void PrinterWizardScreen::goTo(int step) {
    m_step = step;
    render();
}

void PrinterWizardScreen::close(std::optional<PrinterConfig> result) {
    m_closed = true;
    ++m_searchGeneration;
    if (m_discovery)
        m_discovery->abandonSearch();
    if (result)
        emit accepted(*result);
    emit closed();
    if (ScreenStack* stack = ScreenStack::of(this); stack && stack->top() == this)
        stack->pop();
    else
        hide();
}

} // namespace brevalo
