/*
 * Builds the desk's settings screen: a centred column of cards for the shop link, the behaviour
 * switches, the language and the printer, with a save button, all inside a scroll area above a
 * message bar. Each switch writes its own setting as soon as it is clicked. The shop fields are
 * written only by save, which runs from the button or from Return in any text field. The
 * constructor shows defaults, then starts load as a detached task, which fills the fields from
 * QSettings and the credential store, sets m_loaded and emits loaded. The tests and the printer
 * wizard also run as detached coroutines, and the tests and save keep a QPointer so their results
 * are dropped if the screen is destroyed during an await.
 */
#include "screens/settings_screen.h"

#include "components/desk_log.h"
#include "components/icon_button.h"
#include "components/message_bar.h"
#include "components/no_overscroll_scroll_area.h"
#include "components/screen_title_bar.h"
#include "components/theme.h"
#include "components/toggle_switch.h"
#include "l10n/language.h"
#include "models/printer_config_store.h"
#include "models/shop_info.h"
#include "screens/other_desk_notice.h"
#include "screens/setup_parts.h"
#include "services/alert_sound_service.h"
#include "services/autostart.h"
#include "services/brevalo_api.h"
#include "services/desk_settings.h"
#include "services/detached_task.h"
#include "services/error_message.h"
#include "services/settings_input.h"

#include <memory>
#include <QComboBox>
#include <QEvent>
#include <QToolButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QVBoxLayout>

namespace brevalo {
namespace {

// Each language in its own words, in the order they are offered.
const std::pair<const char*, const char*> kLanguages[] = {
    {"fr", "Français"}, {"en", "English"}, {"es", "Español"}};

// Caps the column width so that on wide windows the cards stay centred in the horizontal layout
// instead of stretching across it.
constexpr int kColumnMaxWidth = 720;

// Default player used when Services supplies none; the unique_ptr frees the service when the
// coroutine finishes, whether play completes or throws.
QCoro::Task<> playNewOrderSound() {
    // The service lives in this task, so the screen may go while the sound plays.
    const auto sound = std::make_unique<AlertSoundService>();
    co_await sound->play();
}

} // namespace

// Widgets are built in reading order. The toggles start checked and start-with-computer shows the
// real autostart state, so the screen shows plausible values until load replaces them.
SettingsScreen::SettingsScreen(Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services)) {
    // An empty playSound falls back to the default player, so testSound has something to call; a
    // caller can supply its own instead.
    if (!m_services.playSound)
        m_services.playSound = playNewOrderSound;

    m_titleBar = new ScreenTitleBar(this);
    // The returned layout is the one that receives the scroll area, placed below the title bar.
    auto* layout = layOutUnderTitleBar(this, QStringLiteral("settingsScreen"), m_titleBar);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("setupContent"));
    auto* centred = new QHBoxLayout(content);
    centred->setContentsMargins(16, 20, 16, 120);
    auto* column = new QVBoxLayout;
    column->setSpacing(12);
    auto* columnHolder = new QWidget(content);
    columnHolder->setMaximumWidth(kColumnMaxWidth);
    // The column is created without a parent and is handed to columnHolder here, which takes
    // ownership of it.
    columnHolder->setLayout(column);
    column->setContentsMargins(0, 0, 0, 0);
    centred->addWidget(columnHolder);

    // Shop
    m_shopHeading = sectionHeading(columnHolder);
    column->addWidget(m_shopHeading);
    auto* shopCard = new SetupCard(columnHolder);
    m_url = new LabelledField(shopCard);
    m_url->edit()->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    m_key = new LabelledField(shopCard);
    // Password echo together with the sensitive and hidden-text hints keeps the key masked and out
    // of on-screen keyboard prediction and capitalisation.
    m_key->edit()->setEchoMode(QLineEdit::Password);
    m_key->edit()->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase |
                                       Qt::ImhHiddenText);
    m_refresh = new LabelledField(shopCard);
    m_refresh->edit()->setInputMethodHints(Qt::ImhDigitsOnly);
    m_shopTest = new IconButton(icons::Icon::Store, theme::kPrimary, shopCard);
    m_shopTest->setObjectName(QStringLiteral("outlinedButton"));
    shopCard->content()->addWidget(m_url);
    shopCard->content()->addWidget(m_key);
    shopCard->content()->addWidget(m_refresh);
    // Left alignment keeps the test button at its natural width rather than filling the card.
    shopCard->content()->addWidget(m_shopTest, 0, Qt::AlignLeft);
    column->addWidget(shopCard);

    // Switches
    auto* switches = new SetupCard(columnHolder);
    m_autoPrint = new SwitchRow(switches);
    // The notice gets the desk service, and its printing-allowed state is driven by the auto-print
    // toggle through the toggled connection below.
    m_otherDesk = new OtherDeskNotice(m_services.desk, switches);
    m_alarm = new SwitchRow(switches);
    m_sound = new SwitchRow(switches);
    m_repeatSound = new SwitchRow(switches);
    m_soundTest = new IconButton(icons::Icon::Speaker, theme::kPrimary, switches);
    m_soundTest->setObjectName(QStringLiteral("textButton"));
    m_screensaver = new SwitchRow(switches);
    m_minutes = new LabelledField(switches);
    m_minutes->edit()->setInputMethodHints(Qt::ImhDigitsOnly);
    m_startWithComputer = new SwitchRow(switches);
    switches->content()->addWidget(m_autoPrint);
    switches->content()->addWidget(m_otherDesk);
    switches->content()->addWidget(m_alarm);
    switches->addDivider();
    switches->content()->addWidget(m_sound);
    switches->content()->addWidget(m_repeatSound);
    switches->content()->addWidget(m_soundTest, 0, Qt::AlignRight);
    switches->addDivider();
    switches->content()->addWidget(m_screensaver);
    switches->content()->addWidget(m_minutes);
    switches->addDivider();
    switches->content()->addWidget(m_startWithComputer);
    column->addWidget(switches);

    // Language
    auto* languageCard = new SetupCard(columnHolder);
    m_languageLabel = new QLabel(languageCard);
    m_languageLabel->setObjectName(QStringLiteral("fieldLabel"));
    m_language = new QComboBox(languageCard);
    m_language->setObjectName(QStringLiteral("languageList"));
    for (const auto& [code, name] : kLanguages)
        m_language->addItem(QString::fromUtf8(name), QString::fromLatin1(code));
    m_languageLabel->setBuddy(m_language);
    languageCard->content()->addWidget(m_languageLabel);
    languageCard->content()->addWidget(m_language);
    column->addWidget(languageCard);

    m_save = new QPushButton(columnHolder);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setDefault(true);
    column->addWidget(m_save);

    // Printer
    m_printerHeading = sectionHeading(columnHolder);
    column->addSpacing(12);
    column->addWidget(m_printerHeading);
    m_printerCard = new PrinterCard(columnHolder);
    auto* printerButtons = new QHBoxLayout;
    m_wizard = new IconButton(icons::Icon::Wand, theme::kPrimary, m_printerCard);
    m_wizard->setObjectName(QStringLiteral("outlinedButton"));
    m_printerCheck = new IconButton(icons::Icon::Signal, theme::kPrimary, m_printerCard);
    m_printerCheck->setObjectName(QStringLiteral("outlinedButton"));
    printerButtons->addWidget(m_wizard);
    printerButtons->addWidget(m_printerCheck);
    printerButtons->addStretch();
    m_printerCard->content()->addLayout(printerButtons);
    column->addWidget(m_printerCard);
    column->addStretch();

    m_scroll = new NoOverscrollScrollArea(content, this);
    layout->addWidget(m_scroll, 1);
    m_messageBar = new MessageBar(this);

    // Behaviour
    m_autoPrint->toggle()->setChecked(true);
    m_sound->toggle()->setChecked(true);
    m_alarm->toggle()->setChecked(true);
    m_screensaver->toggle()->setChecked(true);
    m_startWithComputer->toggle()->setChecked(Autostart::isEnabled());
    connect(m_autoPrint->toggle(), &ToggleSwitch::clicked, this,
            [this](bool on) {
                // Writes only this switch, at once; a write failure is reported in the message bar
                // and the switch keeps its new position.
                store({.autoPrintEnabled = on});
                // Never chosen, repeating the sound follows automatic printing: it shows what applies.
                if (!QSettings().contains(DeskSettings::kRepeatSoundKey))
                    m_repeatSound->toggle()->setChecked(!on);
            });
    // Because toggled also fires for programmatic changes, the value set by load reaches the
    // notice as well.
    connect(m_autoPrint->toggle(), &ToggleSwitch::toggled, m_otherDesk, &OtherDeskNotice::setPrintingAllowed);
    connect(m_otherDesk, &OtherDeskNotice::printingMoved, this,
            [this](const QString& desk) { showMessage(Language::texts().impressionBientotIci(desk)); });
    connect(m_sound->toggle(), &ToggleSwitch::clicked, this,
            [this](bool on) { store({.soundEnabled = on}); });
    connect(m_alarm->toggle(), &ToggleSwitch::clicked, this, [this](bool on) { store({.alarmEnabled = on}); });
    connect(m_repeatSound->toggle(), &ToggleSwitch::clicked, this,
            [this](bool on) { store({.repeatSound = on}); });
    connect(m_screensaver->toggle(), &ToggleSwitch::clicked, this,
            [this](bool on) { store({.screensaverEnabled = on}); });
    // Hides the minutes field while the screensaver is off, for both clicks and load.
    connect(m_screensaver->toggle(), &ToggleSwitch::toggled, m_minutes, &QWidget::setVisible);
    connect(m_startWithComputer->toggle(), &ToggleSwitch::clicked, this,
            [this](bool on) { setStartWithComputer(on); });
    // activated fires only for a user choice, not for the setCurrentIndex calls in load,
    // setLanguage or changeEvent, so those never save the language again.
    connect(m_language, &QComboBox::activated, this,
            [this](int index) { setLanguage(m_language->itemData(index).toString()); });
    connect(m_save, &QPushButton::clicked, this, [this] { startSave(); });
    connect(m_shopTest, &QPushButton::clicked, this,
            [this] { startDetached(testShop(), lcDesk(), QStringLiteral("Shop test ended")); });
    connect(m_soundTest, &QPushButton::clicked, this,
            [this] { startDetached(testSound(), lcDesk(), QStringLiteral("Sound test ended")); });
    connect(m_printerCheck, &QPushButton::clicked, this,
            [this] { startDetached(checkPrinter(), lcDesk(), QStringLiteral("Printer check ended")); });
    connect(m_wizard, &QPushButton::clicked, this,
            [this] { startDetached(openWizard(), lcDesk(), QStringLiteral("Printer wizard ended")); });
    // Return in any of the four text fields saves, exactly as the save button does.
    for (QLineEdit* field : {m_url->edit(), m_key->edit(), m_refresh->edit(), m_minutes->edit()})
        connect(field, &QLineEdit::returnPressed, this, [this] { startSave(); });

    // Keyboard order: top to bottom, as the screen reads.
    QWidget* order[] = {m_titleBar->backButton(), m_scroll, m_url->edit(),        m_key->edit(),
                        m_refresh->edit(),        m_shopTest,           m_autoPrint->toggle(),
                        m_otherDesk->printHereButton(), m_alarm->toggle(),        m_sound->toggle(),    m_repeatSound->toggle(),
                        m_soundTest,              m_screensaver->toggle(),
                        m_minutes->edit(),        m_startWithComputer->toggle(), m_language,
                        m_save,                   m_wizard,             m_printerCheck};
    // Chains each neighbouring pair, so tabbing follows the array from the back button down to the
    // printer check.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Texts and the empty printer card exist before load runs, and load later replaces them
    // asynchronously.
    retranslate();
    showPrinter();
    startDetached(load(), lcDesk(), QStringLiteral("Settings not loaded"));
}

// These accessors expose the inner editors, rows and switches of the composite rows.
QLineEdit* SettingsScreen::urlField() const { return m_url->edit(); }
QLineEdit* SettingsScreen::keyField() const { return m_key->edit(); }
QLineEdit* SettingsScreen::refreshField() const { return m_refresh->edit(); }
QLineEdit* SettingsScreen::minutesField() const { return m_minutes->edit(); }
QWidget* SettingsScreen::minutesRow() const { return m_minutes; }
ToggleSwitch* SettingsScreen::autoPrintSwitch() const { return m_autoPrint->toggle(); }
ToggleSwitch* SettingsScreen::soundSwitch() const { return m_sound->toggle(); }
ToggleSwitch* SettingsScreen::alarmSwitch() const { return m_alarm->toggle(); }
ToggleSwitch* SettingsScreen::repeatSoundSwitch() const { return m_repeatSound->toggle(); }
ToggleSwitch* SettingsScreen::screensaverSwitch() const { return m_screensaver->toggle(); }
ToggleSwitch* SettingsScreen::startWithComputerSwitch() const { return m_startWithComputer->toggle(); }

// ---- Loading

QCoro::Task<> SettingsScreen::load() {
    // The key-store read is awaited, so the screen may be gone when it resumes; the guard stops
    // any widget access after that.
    QPointer<SettingsScreen> self(this);
    const SecurityKeyStore::Reading key = co_await SecurityKeyStore::read(m_services.keyStoreLimit);
    if (!self)
        co_return;
    const QSettings preferences;
    const DeskSettings::Stored stored = DeskSettings::readStored(preferences);
    m_url->edit()->setText(stored.shopUrl);
    // The key from the credential store wins, and only when it is empty does the older key kept in
    // preferences fill the field.
    m_key->edit()->setText(key.key.isEmpty() ? stored.olderSecurityKey : key.key);
    // Set only when nothing at all can be shown and the store reported the key unreadable. It
    // switches the key help text and lets save keep the stored key while the field stays empty.
    m_keyUnreadable =
        m_key->edit()->text().isEmpty() && key.outcome == SecurityKeyStore::Reading::Outcome::unreadable;
    // Run again so the key field's help text matches the new m_keyUnreadable.
    retranslate();
    // Shown as stored, without correction: Save corrects.
    m_refresh->edit()->setText(stored.refreshSeconds);
    m_autoPrint->toggle()->setChecked(stored.autoPrintEnabled);
    m_sound->toggle()->setChecked(stored.soundEnabled);
    m_alarm->toggle()->setChecked(stored.alarmEnabled);
    m_repeatSound->toggle()->setChecked(stored.repeatSound);
    m_screensaver->toggle()->setChecked(stored.screensaverEnabled);
    // Set directly as well, since setChecked emits toggled only when the state actually changes.
    m_minutes->setVisible(stored.screensaverEnabled);
    m_minutes->edit()->setText(stored.screensaverMinutes);
    // findData returns -1 for a code not in kLanguages, which leaves the combo with no selection.
    m_language->setCurrentIndex(m_language->findData(Language::read(preferences)));
    m_printer = stored.printer;
    showPrinter();
    // m_loaded is set only once every field is filled, just before loaded is emitted.
    m_loaded = true;
    emit loaded();
}

// ---- Save, switches, language

QCoro::Task<> SettingsScreen::save() {
    QPointer<SettingsScreen> self(this);
    const settings_input::ShopLink link = settings_input::shopLinkToStore(m_url->edit()->text(), m_key->edit()->text());
    // Both numbers come back corrected from the typed text, and these corrected values are what
    // gets written and shown back at the end.
    const int refresh = settings_input::refreshSeconds(m_refresh->edit()->text());
    const int minutes = settings_input::screensaverMinutes(m_minutes->edit()->text());

    // A key that could not be read is still stored: an empty field then means "keep it", unless
    // the staff type one. The key goes only to the credential store; the URL stored has it taken
    // out, so a store that refuses the key still lets the other settings be saved.
    QSettings preferences;
    std::optional<QString> keyRefusal;
    // The key save is skipped only when the key was unreadable and the field is still empty. If
    // the staff typed a key, or the key was readable, it is saved, even when empty.
    if (!(m_keyUnreadable && link.key.isEmpty())) {
        try {
            co_await SecurityKeyStore::save(link.key, preferences, m_services.keyStoreLimit);
        } catch (...) {
            // The refusal is kept rather than rethrown, so the other settings below are still
            // written.
            keyRefusal = errorMessage(std::current_exception());
        }
    }
    try {
        DeskSettings::write(preferences, {.shopUrl = link.url,
                                          .refreshInterval = std::chrono::seconds(refresh),
                                          .screensaverDelay = std::chrono::minutes(minutes)});
    } catch (...) {
        const QString message = errorMessage(std::current_exception());
        // The key save may have been awaited, so the message is shown only if the screen still
        // exists.
        if (self)
            self->showMessage(message, true);
        co_return;
    }
    if (!self)
        co_return;
    // On a refused key, the URL field shows the stored URL without the key and the key field keeps
    // what was typed. The error replaces the success message and the numbers are not shown back.
    if (keyRefusal) {
        m_url->edit()->setText(link.url);
        showMessage(Language::texts().cleNonEnregistree(*keyRefusal), true);
        co_return;
    }
    // The flag stays only while the field is still empty; saving a typed key clears it.
    m_keyUnreadable = m_keyUnreadable && link.key.isEmpty();
    retranslate();
    // What was stored, shown back: the URL without its key, which now sits in the key field.
    m_url->edit()->setText(link.url);
    m_key->edit()->setText(link.key);
    m_refresh->edit()->setText(QString::number(refresh));
    m_minutes->edit()->setText(QString::number(minutes));
    m_messageBar->queueMessage(Language::texts().parametresEnregistres());
}

void SettingsScreen::startSave() {
    // Both the save button and Return in a text field arrive here and start the same detached
    // save.
    startDetached(save(), lcDesk(), QStringLiteral("Settings not saved"));
}

// Writes synchronously; any exception becomes an error in the message bar instead of escaping the
// slot.
void SettingsScreen::store(const DeskSettings::Changes& changes) {
    try {
        DeskSettings::write(changes);
    } catch (...) {
        showMessage(errorMessage(std::current_exception()), true);
    }
}

void SettingsScreen::setStartWithComputer(bool value) {
    try {
        Autostart::setEnabled(value);
    } catch (...) {
        showMessage(errorMessage(std::current_exception()), true);
    }
    // Re-reads the real state, so after a failure the switch shows what actually applies and not
    // what was clicked.
    m_startWithComputer->toggle()->setChecked(Autostart::isEnabled());
}

void SettingsScreen::setLanguage(const QString& code) {
    // Compares with the first two letters of the current locale name, so a locale named fr_FR
    // matches the code fr; an empty code or the current language does nothing.
    if (code.isEmpty() || code == Language::current().name().left(2))
        return;
    // Keeps the combo on the chosen code before Language::save is called.
    m_language->setCurrentIndex(m_language->findData(code));
    Language::save(code);
}

// ---- Tests of the shop, the sound and the printer

QString SettingsScreen::shopTestMessage(const ShopInfo& info) {
    const auto& t = Language::texts();
    QString extra;
    // The replace removes a space that would be left in front of a full stop in the formatted
    // module text.
    if (!info.moduleName().isEmpty())
        extra += t.moduleServeur(info.moduleName(), info.moduleVersion()).replace(QStringLiteral(" ."), QStringLiteral("."));
    if (!info.moduleActive())
        extra += t.moduleDesactive();
    if (!info.openingHours())
        extra += t.heuresOuvertureDesactivees();
    // The connection line comes first, then any module or opening-hours notes, then the closing
    // reminder.
    return t.connecteA(info.shopName(), info.serverDate(), info.serverTime()) + extra + t.pensezEnregistrer();
}

QCoro::Task<> SettingsScreen::testShop() {
    QPointer<SettingsScreen> self(this);
    m_shopTest->setBusy(true);
    // Declared outside the try so the client can be closed after both success and failure.
    std::unique_ptr<BrevaloApi> api;
    QString message;
    try {
        // As typed, unsaved and untrimmed: the client tidies them and says what is missing.
        api = std::make_unique<BrevaloApi>(m_url->edit()->text(), m_key->edit()->text());
        const ShopInfo info = co_await api->fetchInfo();
        message = shopTestMessage(info);
    } catch (...) {
        message = Language::texts().erreurBoutique(errorMessage(std::current_exception()));
    }
    // Closed whether or not the screen still exists, because api is owned by this task.
    if (api)
        api->close();
    if (!self)
        co_return;
    // The busy state and the message are touched only while the screen is alive.
    m_shopTest->setBusy(false);
    showMessage(message);
}

QCoro::Task<> SettingsScreen::testSound() {
    QPointer<SettingsScreen> self(this);
    m_soundTest->setBusy(true);
    // The copy lives in the coroutine frame, so the player survives even if the screen goes away
    // during playback.
    const std::function<QCoro::Task<>()> play = m_services.playSound;
    std::optional<QString> failure;
    try {
        co_await play();
    } catch (...) {
        failure = Language::texts().erreurSon(errorMessage(std::current_exception()));
    }
    if (!self)
        co_return;
    m_soundTest->setBusy(false);
    // A successful play shows no message, only a failure does.
    if (failure)
        showMessage(*failure);
}

QCoro::Task<> SettingsScreen::checkPrinter() {
    // With no printer there is nothing to check, and showPrinter keeps the button hidden in that
    // case.
    if (!m_printer)
        co_return;
    QPointer<SettingsScreen> self(this);
    // The printer and the service are copied before the await, so the check does not read members
    // of a screen that may be gone.
    const PrinterConfig printer = *m_printer;
    // The service's job carries what it needs, and this copy lives in the task.
    const PrinterService service = m_services.printerService;
    m_printerCheck->setBusy(true);
    QString message;
    try {
        const std::optional<PrinterStatus> status = co_await service.checkConnection(printer);
        const auto& t = Language::texts();
        // With a status, its description is shown; without one, an installed printer and a printer
        // with no status each get their own message.
        if (status)
            message = t.connexionOk(status->description());
        else if (printer.connection() == PrinterConnection::installed)
            message = t.joignableWindows();
        else
            message = t.joignableSansEtat();
    } catch (...) {
        message = Language::texts().connexionImpossible(errorMessage(std::current_exception()));
    }
    if (!self)
        co_return;
    m_printerCheck->setBusy(false);
    showMessage(message);
}

QCoro::Task<> SettingsScreen::openWizard() {
    // The wizard starts from the current printer, and an empty result means nothing was saved, so
    // the screen stays as it was.
    const std::optional<PrinterConfig> saved = co_await changePrinter(m_services.printerSetup, this, m_printer);
    if (!saved)
        co_return;
    m_printer = saved;
    showPrinter();
    showMessage(Language::texts().imprimanteEnregistree(saved->name()));
}

// ---- Drawing

void SettingsScreen::showMessage(const QString& text, bool error) {
    // Errors and notices both go to the single message bar, and error selects its error style.
    m_messageBar->showMessage(text, error);
}

void SettingsScreen::showPrinter() {
    const auto& t = Language::texts();
    // The card receives both texts for the case where no printer is configured.
    m_printerCard->show(m_printer, t.aucuneImprimanteConfiguree(), t.imprimanteReseauOuPc());
    m_wizard->setText(m_printer ? t.changerImprimante() : t.configurerImprimante());
    m_wizard->setAccessibleName(m_wizard->text());
    // The check button shows only when a printer exists, which matches the early return in
    // checkPrinter.
    m_printerCheck->setVisible(m_printer.has_value());
}

void SettingsScreen::retranslate() {
    const auto& t = Language::texts();
    m_titleBar->setTitle(t.configuration());
    // The scrolling column takes the keyboard for scrolling: it reads as the screen it holds.
    m_scroll->setAccessibleName(t.configuration());
    m_shopHeading->setText(t.sectionBoutique());
    m_url->setTexts(t.urlBoutique(), t.aideUrl());
    // The key help depends on m_keyUnreadable, which is why load and save call retranslate again
    // after changing it.
    m_key->setTexts(t.cleSecurite(), m_keyUnreadable ? t.aideCleIllisible() : t.aideCle());
    m_refresh->setTexts(t.actualisationSecondes(), t.aideActualisation());
    m_autoPrint->setTexts(t.impressionAuto(), t.impressionAutoDetail());
    m_sound->setTexts(t.sonNouvelleCommande(), t.sonNouvelleCommandeDetail());
    m_alarm->setTexts(t.alarmeImpression(), t.alarmeImpressionDetail());
    m_repeatSound->setTexts(t.sonRepete(), t.sonRepeteDetail());
    m_screensaver->setTexts(t.ecranVeille(), t.ecranVeilleDetail());
    m_minutes->setTexts(t.veilleApres(), t.aideVeille());
    m_startWithComputer->setTexts(t.demarrerAvecOrdinateur(), t.demarrerAvecOrdinateurDetail());
    m_languageLabel->setText(t.langue());
    m_language->setAccessibleName(t.langue());
    m_printerHeading->setText(t.sectionImprimante());
    // Each button's accessible name is set to its visible text, so screen readers follow the
    // language.
    const std::pair<QPushButton*, QString> buttons[] = {
        {m_shopTest, t.testerBoutique()}, {m_soundTest, t.testerSon()},
        {m_save, t.enregistrer()},         {m_printerCheck, t.testerLaConnexion()}};
    for (const auto& [button, text] : buttons) {
        button->setText(text);
        button->setAccessibleName(text);
    }
    // The wizard button's text depends both on the language and on whether a printer exists, so it
    // is redrawn here too.
    showPrinter();
}

void SettingsScreen::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // After any language change, the combo is moved to the language now in force.
        m_language->setCurrentIndex(m_language->findData(Language::current().name().left(2)));
    }
    // Every event, including LanguageChange, still reaches QWidget's own handling.
    QWidget::changeEvent(event);
}

} // namespace brevalo
