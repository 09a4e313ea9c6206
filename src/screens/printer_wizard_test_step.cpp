// Steps 3 and 4 of the printer wizard: the type and paper of the chosen printer, the test page and
// the staff's verdict with its advice.

#include "screens/printer_wizard_screen.h"

#include "components/icons.h"
#include "components/progress_ring.h"
#include "components/theme.h"
#include "l10n/language.h"
#include "screens/printer_wizard_parts.h"
#include "services/error_message.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace brevalo {
namespace {

// True only for an installed printer set to driver mode. A draft with any other connection counts
// as not in driver mode, whatever its printMode holds.
bool driverMode(const PrinterConfig& config) {
    return config.connection() == PrinterConnection::installed && config.printMode() == InstalledPrintMode::driver;
}

// The type choice is withheld exactly when a driver is in charge, that is, for an installed
// printer in driver mode. Every other draft is offered it.
bool typeOffered(const PrinterConfig& config) {
    return !driverMode(config);
}

// Offered only to an installed printer that is still in raw mode. An installed printer already in
// driver mode gets neither this offer nor the type choice.
bool compatibilityOffered(const PrinterConfig& config) {
    return config.connection() == PrinterConnection::installed && config.printMode() == InstalledPrintMode::raw;
}

// Flips between the two languages: starGraphic gives escPos, and anything else, escPos included,
// gives starGraphic.
PrinterLanguage otherType(const PrinterConfig& config) {
    return config.language() == PrinterLanguage::starGraphic ? PrinterLanguage::escPos : PrinterLanguage::starGraphic;
}

// 80 gives 58, and any other width, 58 included, gives 80.
int otherWidth(const PrinterConfig& config) {
    return config.paperMm() == 80 ? 58 : 80;
}

// A choice of step 3: a radio button with its title, and the line under it.
QRadioButton* typeChoice(QVBoxLayout* layout, QWidget* parent, const QString& title, const QString& text,
                         bool checked) {
    // The title, the hint and the checked state are fixed when the button is created; nothing here
    // updates them afterwards.
    auto* choice = new QRadioButton(title, parent);
    choice->setChecked(checked);
    choice->setAccessibleName(title);
    choice->setAccessibleDescription(text);
    choice->setFont(theme::pixelFont(parent, theme::kBaseFontSize, true));
    layout->addWidget(choice);
    auto* line = wizard::label(text, wizard::TextRole::hint, parent);
    line->setContentsMargins(26, 0, 0, 0);
    layout->addWidget(line);
    return choice;
}

} // namespace

// ---- Step 3: type and paper

QWidget* PrinterWizardScreen::settingsStep() {
    // Each call builds a new page from the current draft; with no draft, it returns the empty step
    // page. The draft is copied, so all the widgets show one snapshot, while the click handlers
    // read m_draft again at the moment they run.
    const TextCatalog& t = Language::texts();
    QVBoxLayout* layout = nullptr;
    QWidget* content = wizard::stepPage(layout);
    if (!m_draft)
        return content;
    const PrinterConfig draft = *m_draft;
    auto* heading = wizard::label(draft.name(), wizard::TextRole::title, content);
    heading->setObjectName(QStringLiteral("draftName"));
    layout->addWidget(heading);

    if (typeOffered(draft)) {
        layout->addWidget(wizard::label(t.typeImprimante(), wizard::TextRole::subTitle, content));
        layout->addWidget(wizard::label(t.typePropose(), wizard::TextRole::hint, content));
        auto* types = new QButtonGroup(content);
        const std::pair<PrinterLanguage, QRadioButton*> choices[] = {
            {PrinterLanguage::escPos, typeChoice(layout, content, t.typeEscPosTitre(), t.typeEscPosTexte(),
                                                 draft.language() == PrinterLanguage::escPos)},
            {PrinterLanguage::starGraphic, typeChoice(layout, content, t.typeStarTitre(), t.typeStarTexte(),
                                                      draft.language() == PrinterLanguage::starGraphic)},
        };
        for (const auto& [language, choice] : choices) {
            types->addButton(choice);
            choice->setObjectName(language == PrinterLanguage::escPos ? QStringLiteral("type-escpos")
                                                                      : QStringLiteral("type-star"));
            // The handler compares against m_draft at click time, not against the snapshot, and
            // skips updateDraft when the language has not changed. Clicking the type that is
            // already checked therefore causes no redraw.
            connect(choice, &QRadioButton::clicked, this, [this, language] {
                if (m_draft && m_draft->language() != language)
                    updateDraft(m_draft->copyWith({.language = language}));
            });
        }
    }

    layout->addWidget(wizard::label(t.largeurPapier(), wizard::TextRole::subTitle, content));
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    auto* widths = new QButtonGroup(content);
    // 80 and 58 are the two widths offered, in that order. A segment is checked and highlighted
    // when it equals the draft's width, so a draft with any other width shows neither as checked.
    for (const int mm : {80, 58}) {
        QPushButton* segment = wizard::button(t.papierMm(mm),
                                              mm == 80 ? icons::Icon::ReceiptLong : icons::Icon::ReceiptShort, content);
        segment->setObjectName(QStringLiteral("paper-%1").arg(mm));
        segment->setCheckable(true);
        segment->setChecked(draft.paperMm() == mm);
        wizard::setHighlighted(segment, draft.paperMm() == mm);
        widths->addButton(segment);
        // As with the type, a click on the width already in the draft changes nothing and does not
        // redraw.
        connect(segment, &QPushButton::clicked, this, [this, mm] {
            if (m_draft && m_draft->paperMm() != mm)
                updateDraft(m_draft->copyWith({.paperMm = mm}));
        });
        segments->addWidget(segment, 1);
    }
    layout->addLayout(segments);

    // Only an installed printer gets the driver checkbox. Its clicked state maps on to driver mode
    // and off to raw mode.
    if (draft.connection() == PrinterConnection::installed) {
        auto* compatibility = new QCheckBox(t.modeCompatibilite(), content);
        compatibility->setObjectName(QStringLiteral("compatibilityMode"));
        compatibility->setAccessibleName(t.modeCompatibilite());
        compatibility->setAccessibleDescription(t.modeCompatibiliteTexte());
        compatibility->setChecked(driverMode(draft));
        connect(compatibility, &QCheckBox::clicked, this, [this](bool on) {
            if (m_draft)
                updateDraft(m_draft->copyWith({.printMode = on ? InstalledPrintMode::driver : InstalledPrintMode::raw}));
        });
        layout->addWidget(compatibility);
        layout->addWidget(wizard::label(t.modeCompatibiliteTexte(), wizard::TextRole::hint, content));
    }

    QPushButton* print = wizard::button(t.imprimerPageTest(), icons::Icon::Printer, content, true);
    print->setObjectName(QStringLiteral("printTestPage"));
    // Prints whatever m_draft holds when the click happens: runTest with no argument leaves the
    // draft as it is.
    connect(print, &QPushButton::clicked, this, [this] { runTest(); });
    layout->addWidget(print);
    layout->addStretch();
    return content;
}

// Every change to the draft passes through here, so the screen redraws from the new value.
void PrinterWizardScreen::updateDraft(const PrinterConfig& config) {
    m_draft = config;
    render();
}

// ---- Step 4: test

QWidget* PrinterWizardScreen::testStep() {
    // Chooses one face by priority: a running test beats an error, and an error beats a sent
    // result. With none of the three set, the step holds only its stretch. runTest clears the
    // error and the sent flag when it starts, so in the code shown at most one outcome is set at a
    // time.
    QVBoxLayout* layout = nullptr;
    QWidget* content = wizard::stepPage(layout);
    QWidget* face = nullptr;
    if (m_testRunning)
        face = runningFace(content);
    else if (m_testError)
        face = failureFace(content);
    else if (m_testSent)
        face = resultFace(content);
    if (face)
        layout->addWidget(face);
    layout->addStretch();
    return content;
}

QWidget* PrinterWizardScreen::runningFace(QWidget* parent) {
    auto* face = new QWidget(parent);
    face->setObjectName(QStringLiteral("runningFace"));
    auto* layout = new QVBoxLayout(face);
    layout->addSpacing(40);
    layout->addWidget(new ProgressRing(theme::kWizardSpinner, theme::kLoadingRingStroke, theme::kPrimary, face), 0,
                      Qt::AlignHCenter);
    auto* line = wizard::label(Language::texts().impressionPageTest(), wizard::TextRole::body, face);
    line->setAlignment(Qt::AlignHCenter);
    layout->addWidget(line);
    return face;
}

QWidget* PrinterWizardScreen::failureFace(QWidget* parent) {
    const TextCatalog& t = Language::texts();
    // Needs m_draft to hold a value. In the code shown, m_testError is set only by runTest, and
    // only after it has checked that a draft exists.
    const PrinterConfig draft = *m_draft;
    auto* face = new QWidget(parent);
    face->setObjectName(QStringLiteral("failureFace"));
    auto* layout = new QVBoxLayout(face);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::kWizardGap);
    auto* card = new wizard::Card(theme::kWizardErrorCard, icons::Icon::Error, theme::kWizardErrorIcon, face);
    card->setTexts(t.pageTestNonEnvoyee(), m_testError.value_or(QString()));
    layout->addWidget(card);
    // The hint follows the connection: installed shows verifierWindows, network shows
    // verifierReseau, and any other kind shows verifierBluetooth.
    const QString hint = draft.connection() == PrinterConnection::installed   ? t.verifierWindows()
                         : draft.connection() == PrinterConnection::network ? t.verifierReseau()
                                                                            : t.verifierBluetooth();
    layout->addWidget(wizard::label(hint, wizard::TextRole::hint, face));

    auto* buttons = new QHBoxLayout;
    QPushButton* retry = wizard::button(t.reessayer(), icons::Icon::Refresh, face, true);
    retry->setObjectName(QStringLiteral("retry"));
    connect(retry, &QPushButton::clicked, this, [this] { runTest(); });
    buttons->addWidget(retry);
    // The compatibility button tests a copy of the snapshot switched to driver mode. runTest
    // stores that copy as the new draft before printing, so the switch stays even if this test
    // fails too.
    if (compatibilityOffered(draft)) {
        QPushButton* compatibility = wizard::button(t.essayerModeCompatibilite(), std::nullopt, face);
        compatibility->setObjectName(QStringLiteral("tryCompatibility"));
        connect(compatibility, &QPushButton::clicked, this,
                [this, draft] { runTest(draft.copyWith({.printMode = InstalledPrintMode::driver})); });
        buttons->addWidget(compatibility);
    }
    QPushButton* settings = wizard::button(t.modifierReglages(), std::nullopt, face);
    settings->setObjectName(QStringLiteral("changeSettings"));
    // goTo counts steps from zero, since runTest sets m_step = 3 for the test step. So 2 returns
    // to type and paper, and 1, in the next handler, returns to choosing the printer.
    connect(settings, &QPushButton::clicked, this, [this] { goTo(2); });
    buttons->addWidget(settings);
    QPushButton* other = wizard::button(t.choisirAutreImprimante(), std::nullopt, face);
    other->setObjectName(QStringLiteral("otherPrinter"));
    connect(other, &QPushButton::clicked, this, [this] { goTo(1); });
    buttons->addWidget(other);
    buttons->addStretch();
    layout->addLayout(buttons);
    return face;
}

QWidget* PrinterWizardScreen::resultFace(QWidget* parent) {
    const TextCatalog& t = Language::texts();
    // Relies on a draft in the same way failureFace does; m_testSent is likewise set only by
    // runTest after its draft check.
    const PrinterConfig draft = *m_draft;
    auto* face = new QWidget(parent);
    face->setObjectName(QStringLiteral("resultFace"));
    auto* layout = new QVBoxLayout(face);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::kWizardGap);

    const bool problem = m_testStatus && m_testStatus->hasProblem();
    auto* card = new wizard::Card(theme::kWizardCurrentPrinter, problem ? icons::Icon::Warning : icons::Icon::CheckCircle,
                                  problem ? theme::kWizardWarning : theme::kWizardSuccess, face);
    card->setObjectName(problem ? QStringLiteral("sentWithProblem") : QStringLiteral("sentFine"));
    // With no status, the subtitle separates an installed printer (transmiseSpouleur) from a
    // printer on any other connection (etatNonRenvoye).
    const QString subtitle = m_testStatus ? t.imprimanteEtat(m_testStatus->description())
                             : draft.connection() == PrinterConnection::installed ? t.transmiseSpouleur()
                                                                                : t.etatNonRenvoye();
    card->setTexts(t.pageTestEnvoyee(), subtitle);
    layout->addWidget(card);
    layout->addWidget(wizard::label(t.ticketSortiCorrectement(), wizard::TextRole::subTitle, face));

    QPushButton* yes = wizard::button(t.ouiEnregistrer(), icons::Icon::Check, face, true);
    yes->setObjectName(QStringLiteral("save"));
    // Yes goes straight to save, which checks its own conditions before storing anything.
    connect(yes, &QPushButton::clicked, this, &PrinterWizardScreen::save);
    layout->addWidget(yes);

    const std::tuple<Feedback, QString, QString> answers[] = {
        {Feedback::nothingPrinted, t.nonRienSorti(), QStringLiteral("answer-nothingPrinted")},
        {Feedback::garbled, t.nonCaracteresBizarres(), QStringLiteral("answer-garbled")},
        {Feedback::width, t.nonTropLarge(), QStringLiteral("answer-width")},
    };
    for (const auto& [answer, text, name] : answers) {
        QPushButton* button = wizard::button(text, std::nullopt, face);
        button->setObjectName(name);
        wizard::setHighlighted(button, m_feedback == answer);
        // A second click on the answer already chosen does nothing. A new answer is stored and the
        // whole step is redrawn, which adds the advice panel or changes it.
        connect(button, &QPushButton::clicked, this, [this, answer] {
            if (m_feedback == answer)
                return;
            m_feedback = answer;
            render();
        });
        layout->addWidget(button);
    }
    // The panel exists only once an answer has been given. runTest resets m_feedback to none, so
    // starting a new test removes the panel.
    if (m_feedback != Feedback::none)
        layout->addWidget(feedbackPanel(face));
    return face;
}

QWidget* PrinterWizardScreen::feedbackPanel(QWidget* parent) {
    const TextCatalog& t = Language::texts();
    const PrinterConfig draft = *m_draft;
    auto* panel = new wizard::Panel(theme::kWizardAdvice, parent);
    panel->setObjectName(QStringLiteral("advicePanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(theme::kWizardCardPadding, theme::kWizardCardPadding, theme::kWizardCardPadding,
                               theme::kWizardCardPadding);
    QString advice;
    // For nothingPrinted the advice is conseilPiloteOuType when compatibility is offered, and
    // conseilType otherwise. garbled gets conseilLangage, and width shares conseilLargeur with
    // none.
    switch (m_feedback) {
    case Feedback::nothingPrinted:
        advice = compatibilityOffered(draft) ? t.conseilPiloteOuType() : t.conseilType();
        break;
    case Feedback::garbled:
        advice = t.conseilLangage();
        break;
    case Feedback::width:
    case Feedback::none:
        advice = t.conseilLargeur();
        break;
    }
    auto* text = wizard::label(advice, wizard::TextRole::body, panel);
    text->setObjectName(QStringLiteral("adviceText"));
    layout->addWidget(text);

    auto* buttons = new QHBoxLayout;
    const auto add = [&](QPushButton* button, const QString& name, std::function<void()> action) {
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, std::move(action));
        buttons->addWidget(button);
    };
    // For example, an installed raw printer answering nothingPrinted gets tryOtherType, tryDriver
    // and otherPrinter. The same printer answering width gets only tryOtherWidth. A network
    // printer answering garbled gets tryOtherType alone. Each action tests a changed copy of this
    // snapshot.
    const bool offerType = typeOffered(draft) && m_feedback != Feedback::width;
    const bool offerCompatibility = compatibilityOffered(draft) && m_feedback != Feedback::width;
    if (offerType)
        add(wizard::button(t.essayerLangage(label(otherType(draft))), std::nullopt, panel, true),
            QStringLiteral("tryOtherType"),
            [this, draft] { runTest(draft.copyWith({.language = otherType(draft)})); });
    if (offerCompatibility)
        add(wizard::button(t.essayerCompatibilitePilote(), std::nullopt, panel), QStringLiteral("tryDriver"),
            [this, draft] { runTest(draft.copyWith({.printMode = InstalledPrintMode::driver})); });
    if (m_feedback == Feedback::nothingPrinted)
        add(wizard::button(t.choisirAutreImprimante(), std::nullopt, panel), QStringLiteral("otherPrinter"),
            [this] { goTo(1); });
    if (m_feedback == Feedback::width)
        add(wizard::button(t.essayerPapier(otherWidth(draft)), std::nullopt, panel, true),
            QStringLiteral("tryOtherWidth"), [this, draft] { runTest(draft.copyWith({.paperMm = otherWidth(draft)})); });
    buttons->addStretch();
    layout->addLayout(buttons);
    return panel;
}

// When given a config, it becomes the draft first, so a remedy both changes the draft and tests
// it. Nothing happens without a draft or once the wizard has closed. Otherwise the screen moves to
// the test step with every earlier outcome cleared, shows the running face, and prints a copy of
// the draft.
QCoro::Task<> PrinterWizardScreen::runTest(std::optional<PrinterConfig> config) {
    if (config)
        m_draft = config;
    if (!m_draft || m_closed)
        co_return;
    const PrinterConfig tested = *m_draft;
    // Each call increments the counter. For example, if test A takes n and a retry B takes n+1,
    // then when A's print returns, current() is false for A, and only B's outcome reaches the
    // screen.
    const quint64 mine = ++m_testGeneration;
    m_step = 3;
    m_testRunning = true;
    m_testSent = false;
    m_testError.reset();
    m_testStatus.reset();
    m_feedback = Feedback::none;
    render();

    // The screen can be destroyed while the print is awaited, in which case the QPointer becomes
    // null. That is why every access after the await goes through self.
    QPointer<PrinterWizardScreen> self(this);
    // A test page queued behind an earlier one of this wizard must not let the earlier outcome stand
    // for the newer draft: only the newest test is shown.
    const auto current = [self, mine] { return self && !self->m_closed && self->m_testGeneration == mine; };
    std::optional<PrinterStatus> status;
    std::optional<QString> error;
    // Any exception from starting or awaiting the print becomes a message for the failure face. A
    // print that returns an empty status still counts as sent.
    try {
        QCoro::Task<std::optional<PrinterStatus>> task = m_dependencies.printService.printTestPage(tested);
        status = co_await std::move(task);
    } catch (...) {
        error = errorMessage(std::current_exception());
    }
    // A closed, destroyed or superseded run leaves everything as the newer state set it, including
    // the running flag of the newer test.
    if (!current())
        co_return;
    // An error leads to the failure face; otherwise the result face shows whatever status came
    // back, possibly none.
    if (error) {
        self->m_testError = error;
    } else {
        self->m_testSent = true;
        self->m_testStatus = status;
    }
    self->m_testRunning = false;
    self->render();
}

// Saves only on an open wizard, after a test page was sent and while no test is running. A save
// that throws shows its message and returns without closing; a successful save closes the wizard
// with the draft.
void PrinterWizardScreen::save() {
    if (!m_draft || !m_testSent || m_testRunning || m_closed)
        return;
    try {
        m_dependencies.save(*m_draft);
    } catch (...) {
        showMessage(errorMessage(std::current_exception()));
        return;
    }
    close(m_draft);
}

} // namespace brevalo
