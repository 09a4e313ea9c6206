// Steps 3 and 4 of the printer wizard: the type and paper of the chosen printer, the test page and
// the staff's verdict with its advice.

#include "screens/printer_wizard_test_pages.h"

#include "components/icons.h"
#include "components/progress_ring.h"
#include "components/theme.h"
#include "l10n/language.h"
#include "screens/printer_wizard_parts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace brevalo {
namespace {

using Feedback = PrinterWizard::Feedback;
using Remedy = PrinterWizard::Remedy;

// A choice of step 3: a radio button with its title, and the line under it.
QRadioButton* typeChoice(QVBoxLayout* layout, QWidget* parent, QLabel*& line) {
    // Leaves both texts empty and hands the hint label back through `line`, so updateFrom can fill
    // the title and the line in place on every refresh through setTypeTexts. The radio button and
    // its line are added to the layout one after the other, so each hint sits directly under its
    // own choice.
    auto* choice = new QRadioButton(parent);
    choice->setFont(theme::pixelFont(parent, theme::kBaseFontSize, true));
    layout->addWidget(choice);
    line = wizard::label(QString(), wizard::TextRole::hint, parent);
    line->setContentsMargins(26, 0, 0, 0);
    layout->addWidget(line);
    return choice;
}

// The title becomes both the visible text and the accessible name, and the explanation becomes
// both the accessible description and the line under the button, so a screen reader hears the same
// words the staff see.
void setTypeTexts(QRadioButton* choice, QLabel* line, const QString& title, const QString& text) {
    choice->setText(title);
    choice->setAccessibleName(title);
    choice->setAccessibleDescription(text);
    line->setText(text);
}

// The column of a face: no margins of its own, the wizard's gaps.
QVBoxLayout* faceLayout(QWidget* face) {
    // FailureFace and ResultFace use this column; RunningFace builds its own layout with the
    // default margins.
    auto* layout = new QVBoxLayout(face);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::kWizardGap);
    return layout;
}

} // namespace

// ---- Step 3: type and paper

SettingsPage::SettingsPage(QWidget* parent)
    : QWidget(parent) {
    // Every control of step 3 is built here once, with empty texts. updateFrom later fills in the
    // texts, the checks and the visibility, so the constructor only sets object names and wires
    // signals that carry the staff's presses upward without touching the model.
    QVBoxLayout* layout = wizard::stepLayout(this);
    m_heading = wizard::label(QString(), wizard::TextRole::title, this);
    m_heading->setObjectName(QStringLiteral("draftName"));
    layout->addWidget(m_heading);

    m_typeHeading = wizard::label(QString(), wizard::TextRole::subTitle, this);
    layout->addWidget(m_typeHeading);
    m_typeHint = wizard::label(QString(), wizard::TextRole::hint, this);
    layout->addWidget(m_typeHint);
    // The group keeps the two radio buttons exclusive. It is parented to the page, so it lives as
    // long as the page does.
    auto* types = new QButtonGroup(this);
    m_escPos = typeChoice(layout, this, m_escPosLine);
    m_star = typeChoice(layout, this, m_starLine);
    for (const auto& [language, choice] : {std::pair{PrinterLanguage::escPos, m_escPos},
                                           std::pair{PrinterLanguage::starGraphic, m_star}}) {
        types->addButton(choice);
        choice->setObjectName(language == PrinterLanguage::escPos ? QStringLiteral("type-escpos")
                                                                  : QStringLiteral("type-star"));
        // Each lambda captures its own language, so a click emits languageChosen with escPos or
        // starGraphic. clicked fires only on a user press, never on setChecked, so the checks that
        // updateFrom makes do not echo back as choices.
        connect(choice, &QRadioButton::clicked, this, [this, language] { emit languageChosen(language); });
    }

    m_paperHeading = wizard::label(QString(), wizard::TextRole::subTitle, this);
    layout->addWidget(m_paperHeading);
    // Zero spacing and a stretch of 1 for each segment place the two paper buttons edge to edge at
    // equal widths.
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    auto* widths = new QButtonGroup(this);
    // The wide width comes first, so the list order is the left-to-right order of the segments.
    // Each segment gets the icon for its width and an object name made of "paper-" followed by the
    // millimetre value.
    for (const int mm : {PrinterWizard::kWidePaperMm, PrinterWizard::kNarrowPaperMm}) {
        QPushButton* segment = wizard::button(
            QString(), mm == PrinterWizard::kWidePaperMm ? icons::Icon::ReceiptLong : icons::Icon::ReceiptShort, this);
        segment->setObjectName(QStringLiteral("paper-%1").arg(mm));
        // The segments are checkable, and the exclusive group leaves only one of them checked at a
        // time. A click emits paperChosen with the width captured by that segment.
        segment->setCheckable(true);
        widths->addButton(segment);
        connect(segment, &QPushButton::clicked, this, [this, mm] { emit paperChosen(mm); });
        // The conditional assignment that follows stores the wide segment in m_wide and the other
        // in m_narrow, so updateFrom can tell them apart again.
        segments->addWidget(segment, 1);
        (mm == PrinterWizard::kWidePaperMm ? m_wide : m_narrow) = segment;
    }
    layout->addLayout(segments);

    m_compatibility = new QCheckBox(this);
    m_compatibility->setObjectName(QStringLiteral("compatibilityMode"));
    // clicked passes the box's new checked state straight on as compatibilityChanged(on). Like the
    // other controls, it stays silent when updateFrom sets the check.
    connect(m_compatibility, &QCheckBox::clicked, this, &SettingsPage::compatibilityChanged);
    layout->addWidget(m_compatibility);
    m_compatibilityLine = wizard::label(QString(), wizard::TextRole::hint, this);
    layout->addWidget(m_compatibilityLine);

    // Print comes last, followed by a stretch that pushes the whole column to the top. Its clicks
    // go out as printTest.
    m_print = wizard::button(QString(), icons::Icon::Printer, this, true);
    m_print->setObjectName(QStringLiteral("printTestPage"));
    connect(m_print, &QPushButton::clicked, this, &SettingsPage::printTest);
    layout->addWidget(m_print);
    layout->addStretch();
}

// When the model has no draft, this returns without changing anything, so the last texts stay on
// screen. Otherwise every text is read again from Language::texts() on each call, so the page
// follows the current catalog after any refresh.
void SettingsPage::updateFrom(const PrinterWizard& wizard) {
    if (!wizard.draft())
        return;
    const TextCatalog& t = Language::texts();
    const PrinterConfig& draft = *wizard.draft();
    m_heading->setText(draft.name());

    const bool typeOffered = wizard.typeOffered();
    m_typeHeading->setText(t.typeImprimante());
    m_typeHint->setText(t.typePropose());
    setTypeTexts(m_escPos, m_escPosLine, t.typeEscPosTitre(), t.typeEscPosTexte());
    // Checking the button for the draft's language makes the exclusive group uncheck the other
    // one. Any language other than escPos checks the Star button.
    setTypeTexts(m_star, m_starLine, t.typeStarTitre(), t.typeStarTexte());
    (draft.language() == PrinterLanguage::escPos ? m_escPos : m_star)->setChecked(true);
    // The six parts of the type section are hidden, not removed, when the model does not offer the
    // type. The radio buttons stay in their group and keep their checked state.
    for (QWidget* part : std::initializer_list<QWidget*>{m_typeHeading, m_typeHint, m_escPos, m_escPosLine, m_star,
                                                        m_starLine})
        part->setVisible(typeOffered);

    m_paperHeading->setText(t.largeurPapier());
    for (QPushButton* segment : {m_wide, m_narrow}) {
        // Each segment's width is recovered from which member it is. The segment whose constant
        // equals draft.paperMm() is checked and highlighted.
        const int mm = segment == m_wide ? PrinterWizard::kWidePaperMm : PrinterWizard::kNarrowPaperMm;
        wizard::setButtonText(segment, t.papierMm(mm));
        segment->setChecked(draft.paperMm() == mm);
        wizard::setHighlighted(segment, draft.paperMm() == mm);
    }

    // The driver checkbox and its line appear only for an installed printer. The check mirrors
    // printMode == driver, so checked means driver mode and unchecked means any other mode.
    const bool installed = draft.connection() == PrinterConnection::installed;
    m_compatibility->setText(t.modeCompatibilite());
    m_compatibility->setAccessibleName(t.modeCompatibilite());
    m_compatibility->setAccessibleDescription(t.modeCompatibiliteTexte());
    m_compatibility->setChecked(draft.printMode() == InstalledPrintMode::driver);
    m_compatibility->setVisible(installed);
    m_compatibilityLine->setText(t.modeCompatibiliteTexte());
    m_compatibilityLine->setVisible(installed);

    wizard::setButtonText(m_print, t.imprimerPageTest());
}

// ---- Step 4: test

RunningFace::RunningFace(QWidget* parent)
    : QWidget(parent) {
    // The face holds only the progress ring and one line. The line's text is set in updateFrom
    // rather than here, so it follows the current catalog.
    setObjectName(QStringLiteral("runningFace"));
    auto* layout = new QVBoxLayout(this);
    layout->addSpacing(40);
    layout->addWidget(new ProgressRing(theme::kWizardSpinner, theme::kLoadingRingStroke, theme::kPrimary, this), 0,
                      Qt::AlignHCenter);
    m_line = wizard::label(QString(), wizard::TextRole::body, this);
    m_line->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_line);
}

// This ignores the model: the running face shows the same line for every test.
void RunningFace::updateFrom(const PrinterWizard&) {
    m_line->setText(Language::texts().impressionPageTest());
}

// All four buttons are always built, and updateFrom shows or hides only the compatibility one.
// Retry and changeSettings forward as signals of their own, while compatibility and otherPrinter
// both emit remedy with the matching Remedy.
FailureFace::FailureFace(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("failureFace"));
    QVBoxLayout* layout = faceLayout(this);
    m_card = new wizard::Card(theme::kWizardErrorCard, icons::Icon::Error, theme::kWizardErrorIcon, this);
    layout->addWidget(m_card);
    m_hint = wizard::label(QString(), wizard::TextRole::hint, this);
    layout->addWidget(m_hint);

    auto* buttons = new QHBoxLayout;
    m_retry = wizard::button(QString(), icons::Icon::Refresh, this, true);
    m_retry->setObjectName(QStringLiteral("retry"));
    connect(m_retry, &QPushButton::clicked, this, &FailureFace::retry);
    buttons->addWidget(m_retry);
    m_compatibility = wizard::button(QString(), std::nullopt, this);
    m_compatibility->setObjectName(QStringLiteral("tryCompatibility"));
    connect(m_compatibility, &QPushButton::clicked, this, [this] { emit remedy(Remedy::compatibility); });
    buttons->addWidget(m_compatibility);
    m_settings = wizard::button(QString(), std::nullopt, this);
    m_settings->setObjectName(QStringLiteral("changeSettings"));
    connect(m_settings, &QPushButton::clicked, this, &FailureFace::changeSettings);
    buttons->addWidget(m_settings);
    m_otherPrinter = wizard::button(QString(), std::nullopt, this);
    m_otherPrinter->setObjectName(QStringLiteral("otherPrinter"));
    connect(m_otherPrinter, &QPushButton::clicked, this, [this] { emit remedy(Remedy::otherPrinter); });
    buttons->addWidget(m_otherPrinter);
    buttons->addStretch();
    layout->addLayout(buttons);
}

void FailureFace::updateFrom(const PrinterWizard& wizard) {
    if (!wizard.draft())
        return;
    const TextCatalog& t = Language::texts();
    const PrinterConnection connection = wizard.draft()->connection();
    // A missing test error leaves the card's second text empty.
    m_card->setTexts(t.pageTestNonEnvoyee(), wizard.testError().value_or(QString()));
    // The hint follows the draft's connection: installed shows verifierWindows, network shows
    // verifierReseau, and any other kind shows verifierBluetooth.
    m_hint->setText(connection == PrinterConnection::installed ? t.verifierWindows()
                    : connection == PrinterConnection::network ? t.verifierReseau()
                                                               : t.verifierBluetooth());
    wizard::setButtonText(m_retry, t.reessayer());
    wizard::setButtonText(m_compatibility, t.essayerModeCompatibilite());
    // Only the compatibility button depends on the model; the other three are always visible.
    m_compatibility->setVisible(wizard.compatibilityOffered());
    wizard::setButtonText(m_settings, t.modifierReglages());
    wizard::setButtonText(m_otherPrinter, t.choisirAutreImprimante());
}

// Builds the yes button, the three answer buttons and the advice panel with all four remedy
// buttons. updateFrom then changes only texts, highlights and visibility, and finds each button
// again through the m_answers and m_remedies pairs.
ResultFace::ResultFace(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("resultFace"));
    QVBoxLayout* layout = faceLayout(this);
    m_card = new wizard::Card(theme::kWizardCurrentPrinter, icons::Icon::CheckCircle, theme::kWizardSuccess, this);
    layout->addWidget(m_card);
    m_question = wizard::label(QString(), wizard::TextRole::subTitle, this);
    layout->addWidget(m_question);

    m_yes = wizard::button(QString(), icons::Icon::Check, this, true);
    m_yes->setObjectName(QStringLiteral("save"));
    connect(m_yes, &QPushButton::clicked, this, &ResultFace::yes);
    layout->addWidget(m_yes);
    // Each answer button emits answered with its own Feedback. The pair stored in m_answers keeps
    // the Feedback next to its button, so updateFrom can highlight the one the model holds.
    for (const auto& [answer, name] : {std::pair{Feedback::nothingPrinted, "answer-nothingPrinted"},
                                       std::pair{Feedback::garbled, "answer-garbled"},
                                       std::pair{Feedback::width, "answer-width"}}) {
        QPushButton* button = wizard::button(QString(), std::nullopt, this);
        button->setObjectName(QLatin1String(name));
        connect(button, &QPushButton::clicked, this, [this, answer] { emit answered(answer); });
        layout->addWidget(button);
        m_answers.append({answer, button});
    }

    m_advice = new wizard::Panel(theme::kWizardAdvice, this);
    m_advice->setObjectName(QStringLiteral("advicePanel"));
    auto* advice = new QVBoxLayout(m_advice);
    advice->setContentsMargins(theme::kWizardCardPadding, theme::kWizardCardPadding, theme::kWizardCardPadding,
                               theme::kWizardCardPadding);
    m_adviceText = wizard::label(QString(), wizard::TextRole::body, m_advice);
    m_adviceText->setObjectName(QStringLiteral("adviceText"));
    advice->addWidget(m_adviceText);
    auto* buttons = new QHBoxLayout;
    // The third element of each tuple goes to wizard::button as its fourth argument, and it is
    // true only for otherType and otherWidth. Inside the lambda the call is written this->remedy
    // because the captured binding named remedy hides the signal.
    for (const auto& [remedy, name, prominent] :
         {std::tuple{Remedy::otherType, "tryOtherType", true}, std::tuple{Remedy::compatibility, "tryDriver", false},
          std::tuple{Remedy::otherPrinter, "otherPrinter", false},
          std::tuple{Remedy::otherWidth, "tryOtherWidth", true}}) {
        QPushButton* button = wizard::button(QString(), std::nullopt, m_advice, prominent);
        button->setObjectName(QLatin1String(name));
        connect(button, &QPushButton::clicked, this, [this, remedy] { emit this->remedy(remedy); });
        buttons->addWidget(button);
        m_remedies.append({remedy, button});
    }
    buttons->addStretch();
    advice->addLayout(buttons);
    layout->addWidget(m_advice);
}

// Returns early without a draft, as the other faces do. The card reflects the test status: when
// hasProblem() is true, the icon, colour and object name switch to their warning forms.
void ResultFace::updateFrom(const PrinterWizard& wizard) {
    if (!wizard.draft())
        return;
    const TextCatalog& t = Language::texts();
    const PrinterConfig& draft = *wizard.draft();
    const std::optional<PrinterStatus>& status = wizard.testStatus();

    const bool problem = status && status->hasProblem();
    m_card->setIcon(problem ? icons::Icon::Warning : icons::Icon::CheckCircle,
                    problem ? theme::kWizardWarning : theme::kWizardSuccess);
    m_card->setObjectName(problem ? QStringLiteral("sentWithProblem") : QStringLiteral("sentFine"));
    // With no status, the subtitle separates an installed printer (transmiseSpouleur) from any
    // other connection (etatNonRenvoye).
    m_card->setTexts(t.pageTestEnvoyee(), status ? t.imprimanteEtat(status->description())
                                          : draft.connection() == PrinterConnection::installed ? t.transmiseSpouleur()
                                                                                              : t.etatNonRenvoye());
    m_question->setText(t.ticketSortiCorrectement());
    wizard::setButtonText(m_yes, t.ouiEnregistrer());
    for (const auto& [answer, button] : std::as_const(m_answers)) {
        wizard::setButtonText(button, answer == Feedback::nothingPrinted ? t.nonRienSorti()
                                      : answer == Feedback::garbled      ? t.nonCaracteresBizarres()
                                                                         : t.nonTropLarge());
        // The button matching feedback() is highlighted. When the model holds none of the three
        // answers, no button is highlighted.
        wizard::setHighlighted(button, wizard.feedback() == answer);
    }

    // The panel's content first: shown with the panel, a control that goes at once would be laid out.
    const std::optional<PrinterWizard::Advice> advice = wizard.advice();
    // With no advice, the width text is written anyway, but the panel is hidden at the end, so
    // that text is never seen.
    switch (advice ? advice->text : PrinterWizard::AdviceText::width) {
    case PrinterWizard::AdviceText::driverOrType:
        m_adviceText->setText(t.conseilPiloteOuType());
        break;
    case PrinterWizard::AdviceText::type:
        m_adviceText->setText(t.conseilType());
        break;
    case PrinterWizard::AdviceText::language:
        m_adviceText->setText(t.conseilLangage());
        break;
    case PrinterWizard::AdviceText::width:
        m_adviceText->setText(t.conseilLargeur());
        break;
    }
    // Every remedy button's text is refreshed, and then the button is shown only if the advice
    // lists its remedy. For example, advice with {otherType, compatibility} shows those two and
    // hides otherPrinter and otherWidth. The otherType text names the language other than the
    // draft's, and the otherWidth text names otherPaper of the draft's width.
    for (const auto& [remedy, button] : std::as_const(m_remedies)) {
        switch (remedy) {
        case Remedy::otherType:
            wizard::setButtonText(button, t.essayerLangage(label(PrinterWizard::otherLanguage(draft.language()))));
            break;
        case Remedy::compatibility:
            wizard::setButtonText(button, t.essayerCompatibilitePilote());
            break;
        case Remedy::otherPrinter:
            wizard::setButtonText(button, t.choisirAutreImprimante());
            break;
        case Remedy::otherWidth:
            wizard::setButtonText(button, t.essayerPapier(PrinterWizard::otherPaper(draft.paperMm())));
            break;
        }
        button->setVisible(advice && advice->remedies.contains(remedy));
    }
    // The panel disappears whenever there is no advice, whatever state its buttons were left in.
    m_advice->setVisible(advice.has_value());
}

} // namespace brevalo
