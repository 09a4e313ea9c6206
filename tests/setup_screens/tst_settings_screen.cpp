// The settings screen against the demo shop, the virtual printer and a real Secret Service.

#include "components/icon_button.h"
#include "components/message_bar.h"
#include "components/screen_stack.h"
#include "components/theme.h"
#include "components/toggle_switch.h"
#include "l10n/language.h"
#include "models/printer_config_store.h"
#include "screens/settings_screen.h"
#include "screens/setup_parts.h"
#include "services/autostart.h"
#include "services/brevalo_api.h"
#include "services/desk_settings.h"
#include "setup_screens/recording_driver_printer.h"
#include "support/desk_fixture.h"
#include "support/keyring_lock.h"
#include "support/secret_service.h"
#include "support/task_outcome.h"
#include "support_printer/virtual_printer_process.h"

#include <algorithm>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

using namespace brevalo;

// init gives each test row fresh preferences and a cleared key store. The row then opens its own
// screen stack with open(), which cleanup destroys. Tests drive the screen only through its
// widgets and read the results back from QSettings, the key store or files under the temporary
// home.
class SettingsScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before any QSettings is built, so every preferences read and write lands inside
    // m_home.
    void initTestCase();
    void init();
    void cleanup();

    void savedNumbersAreCorrected_data();
    void savedNumbersAreCorrected();
    void switchesAreStoredAtOnce_data();
    void switchesAreStoredAtOnce();
    void repeatedSoundFollowsAutomaticPrintingUntilChosen();
    void hiddenMinutesAreStillSaved();
    void urlIsStoredTrimmedAndWithoutItsKey_data();
    void urlIsStoredTrimmedAndWithoutItsKey();
    void savedLinkReachesTheShop();
    void olderKeyMovesToTheCredentialStore();
    void languageIsAppliedWhenChosen();
    void shopTestSaysWhatTheShopAnswered_data();
    void shopTestSaysWhatTheShopAnswered();
    void shopTestFailures_data();
    void shopTestFailures();
    void printerCheckResults_data();
    void printerCheckResults();
    void wizardResultIsShown_data();
    void wizardResultIsShown();
    void autostartEntryIsWrittenAndRemoved_data();
    void autostartEntryIsWrittenAndRemoved();
    void autostartSwitchShowsWhatIsThereWhenTheEntryCannotChange_data();
    void autostartSwitchShowsWhatIsThereWhenTheEntryCannotChange();

    void keyOfALockedKeyringIsKeptBySave();

    // Run without any session bus: the credential store cannot be reached.
    void unreachableStoreStillSavesTheRest();

private:
    void open(SettingsServices services = {});
    void type(QLineEdit* field, const QString& text);
    void press(QAbstractButton* button);
    QString preferencesFile() const;
    void waitForMessage();

    // Lives for the whole run; every XDG path set in initTestCase points inside it, and it is
    // removed when the test object is destroyed.
    QTemporaryDir m_home;
    // Stays null in the run without a session bus, where init returns before starting the shop.
    std::unique_ptr<DemoShopProcess> m_shop;
    // Owns the window and therefore the screen; resetting it destroys both, which is why m_screen
    // is a QPointer.
    std::unique_ptr<ScreenStack> m_stack;
    QPointer<SettingsScreen> m_screen;
};

void SettingsScreenTest::initTestCase() {
    QVERIFY(m_home.isValid());
    // Preferences, the autostart entry and the installed desktop entry all in the test's own home.
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
    // Where an installed desktop entry is looked for; the autostart test places one under
    // system/applications here.
    qputenv("XDG_DATA_DIRS", m_home.filePath(QStringLiteral("system")).toUtf8());
    // The organization and application names select the preferences file that every bare
    // QSettings() in the tests opens.
    QCoreApplication::setOrganizationName(QStringLiteral("Talvenor"));
    QCoreApplication::setApplicationName(QStringLiteral("Brevalo"));
    theme::apply(*qApp);
}

void SettingsScreenTest::init() {
    // Reset to English on each row, because the language test switches the application to Spanish
    // and the expected messages are in English.
    Language::apply(QStringLiteral("en"));
    // Empty preferences, so every row starts from the screen's defaults.
    writePreferences({});
    // Without a session bus, neither the shop process nor the key store is prepared; the
    // unreachable-store test runs in that mode.
    if (qEnvironmentVariableIsSet("BREVALO_TEST_NO_SESSION_BUS"))
        return;
    m_shop = std::make_unique<DemoShopProcess>(shopArguments());
    QVERIFY(m_shop->start());
    // Writing an empty key clears whatever an earlier row stored; the row fails if the store
    // cannot be written.
    QVERIFY(!outcomeOf(SecurityKeyStore::write(QString())).error);
}

void SettingsScreenTest::cleanup() {
    // Destroying the stack closes the screen before its shop process stops; removing the autostart
    // entry makes the next row start with that switch off.
    m_stack.reset();
    m_shop.reset();
    QFile::remove(Autostart::entryPath());
}

void SettingsScreenTest::open(SettingsServices services) {
    m_stack = std::make_unique<ScreenStack>();
    // A placeholder page underneath lets the settings screen be popped, as the switch test does to
    // leave it.
    m_stack->push(new QWidget);
    m_screen = new SettingsScreen(std::move(services));
    m_stack->push(m_screen);
    m_stack->resize(800, 1000);
    // As the application shell does: a change of language reaches the window at once.
    connect(&Language::notifications(), &Language::currentChanged, m_stack.get(), [this] {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(m_stack.get(), &change);
    });
    m_stack->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_stack.get()));
    // The screen loads its values asynchronously; every test waits for that, up to kWaitMs, before
    // touching a field.
    QTRY_VERIFY_WITH_TIMEOUT(m_screen->isLoaded(), kWaitMs);
}

// Select-all and Delete clear the field through real keystrokes, so an empty text leaves it empty;
// keyClicks then types as a user would, firing the field's editing signals.
void SettingsScreenTest::type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// The visibility and enabled check fails the row at this point, because a click on a hidden or
// disabled button does nothing and the test would carry on with nothing changed.
void SettingsScreenTest::press(QAbstractButton* button) {
    QVERIFY(button->isVisible() && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// sync flushes pending writes so the raw file shows what is stored; an absent or unreadable file
// gives an empty string.
QString SettingsScreenTest::preferencesFile() const {
    QSettings preferences;
    preferences.sync();
    QFile file(preferences.fileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The message bar appears when an asynchronous save or check finishes, so the tests use it as the
// signal that the action is done.
void SettingsScreenTest::waitForMessage() {
    QTRY_VERIFY_WITH_TIMEOUT(m_screen->messageBar()->isVisible(), kWaitMs);
}

// ---- Save

void SettingsScreenTest::savedNumbersAreCorrected_data() {
    // minutes selects the screensaver field; otherwise the refresh field is used.
    QTest::addColumn<bool>("minutes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    // Refresh seconds are held between 10 and 3600. Text that is not a number, or is empty, stores
    // 30, and surrounding spaces are ignored.
    QTest::newRow("refresh not a number") << false << "abc" << 30;
    QTest::newRow("refresh below") << false << "5" << 10;
    QTest::newRow("refresh above") << false << "4000" << 3600;
    QTest::newRow("refresh with spaces") << false << " 45 " << 45;
    QTest::newRow("refresh empty") << false << "" << 30;
    // Screensaver minutes are held between 1 and 120; empty text and a decimal such as 2.5 both
    // store 5.
    QTest::newRow("minutes zero") << true << "0" << 1;
    QTest::newRow("minutes above") << true << "500" << 120;
    QTest::newRow("minutes empty") << true << "" << 5;
    QTest::newRow("minutes decimal") << true << "2.5" << 5;
}

void SettingsScreenTest::savedNumbersAreCorrected() {
    QFETCH(bool, minutes);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    open();
    QLineEdit* field = minutes ? m_screen->minutesField() : m_screen->refreshField();
    type(field, typed);
    press(m_screen->saveButton());
    waitForMessage();
    QCOMPARE(m_screen->messageBar()->text(), QStringLiteral("Settings saved"));
    QVERIFY(!m_screen->messageBar()->isError());
    const QString key =
        minutes ? QStringLiteral("screensaver_minutes") : QStringLiteral("refresh_interval_seconds");
    QCOMPARE(QSettings().value(key).toInt(), stored);
    // The field is rewritten with the corrected value, so it shows what was stored.
    QCOMPARE(field->text(), QString::number(stored));
}

void SettingsScreenTest::switchesAreStoredAtOnce_data() {
    QTest::addColumn<QString>("key");
    // All four switches are on when the preferences are empty.
    QTest::newRow("automatic printing") << "auto_print_enabled";
    QTest::newRow("new order sound") << "new_order_sound_enabled";
    QTest::newRow("screensaver") << "screensaver_enabled";
    QTest::newRow("alarm") << "alarm_enabled";
}

void SettingsScreenTest::switchesAreStoredAtOnce() {
    QFETCH(QString, key);
    open();
    const QMap<QString, ToggleSwitch*> switches{{"auto_print_enabled", m_screen->autoPrintSwitch()},
                                                {"new_order_sound_enabled", m_screen->soundSwitch()},
                                                {"screensaver_enabled", m_screen->screensaverSwitch()},
                                                {"alarm_enabled", m_screen->alarmSwitch()}};
    ToggleSwitch* toggle = switches.value(key);
    QVERIFY(toggle->isChecked());
    press(toggle);
    QVERIFY(!toggle->isChecked());
    // Stored without Save, and still so once the screen is left.
    QCOMPARE(QSettings().value(key), QVariant(false));
    m_stack->pop();
    QCOMPARE(QSettings().value(key), QVariant(false));
    // Storing a switch writes only that key, not the rest of the form, such as the shop URL.
    QVERIFY(!QSettings().contains(QStringLiteral("baseUrl")));
}

void SettingsScreenTest::repeatedSoundFollowsAutomaticPrintingUntilChosen() {
    open();
    ToggleSwitch* repeat = m_screen->repeatSoundSwitch();
    // With automatic printing on by default, the repeat switch starts off; until the user chooses,
    // it shows the opposite of automatic printing.
    QVERIFY(!repeat->isChecked());
    press(m_screen->autoPrintSwitch());
    QVERIFY(repeat->isChecked());
    // Following automatic printing is not a choice, so nothing is stored under the repeat key.
    QVERIFY(!QSettings().contains(QStringLiteral("new_order_sound_repeat")));

    // Once chosen, it stays as chosen.
    press(repeat);
    // A press on the repeat switch is a choice and is stored at once, here as false.
    QCOMPARE(QSettings().value(QStringLiteral("new_order_sound_repeat")), QVariant(false));
    press(m_screen->autoPrintSwitch());
    press(m_screen->autoPrintSwitch());
    // Automatic printing goes on and then off again, which before the choice would have turned
    // repeat on; it now stays off.
    QVERIFY(!repeat->isChecked());
    // DeskSettings reads the stored choice back as false.
    QCOMPARE(DeskSettings::readStored(QSettings()).repeatSound, false);
}

void SettingsScreenTest::hiddenMinutesAreStillSaved() {
    open();
    type(m_screen->minutesField(), QStringLiteral("12"));
    press(m_screen->screensaverSwitch());
    // Turning the screensaver off hides the minutes row, but the value typed there is still saved.
    QVERIFY(!m_screen->minutesRow()->isVisible());
    press(m_screen->saveButton());
    waitForMessage();
    QCOMPARE(QSettings().value(QStringLiteral("screensaver_minutes")).toInt(), 12);
}

void SettingsScreenTest::urlIsStoredTrimmedAndWithoutItsKey_data() {
    QTest::addColumn<QString>("typedUrl");
    QTest::addColumn<QString>("typedKey");
    QTest::addColumn<QString>("storedUrl");
    QTest::addColumn<QString>("storedKey");
    // Spaces around both fields are trimmed before storing.
    QTest::newRow("spaces around") << "  https://shop.test/  "
                                   << " k1 "
                                   << "https://shop.test/"
                                   << "k1";
    // A key query item is taken out of the URL and becomes the stored key.
    QTest::newRow("key in the URL") << "https://shop.test/?key=url-key"
                                    << ""
                                    << "https://shop.test/"
                                    << "url-key";
    // Other query items keep their order, and the key is percent-decoded: url%2Bkey becomes
    // url+key.
    QTest::newRow("key among other items") << "https://shop.test/sub/?lang=fr&key=url%2Bkey&x=1"
                                           << ""
                                           << "https://shop.test/sub/?lang=fr&x=1"
                                           << "url+key";
    // A key typed in the field takes precedence over one in the URL, which is still removed from
    // it.
    QTest::newRow("the field's key wins") << "https://shop.test/?key=url-key"
                                          << "field-key"
                                          << "https://shop.test/"
                                          << "field-key";
    QTest::newRow("no key at all") << "https://shop.test/"
                                   << ""
                                   << "https://shop.test/"
                                   << "";
}

void SettingsScreenTest::urlIsStoredTrimmedAndWithoutItsKey() {
    QFETCH(QString, typedUrl);
    QFETCH(QString, typedKey);
    QFETCH(QString, storedUrl);
    QFETCH(QString, storedKey);
    open();
    type(m_screen->urlField(), typedUrl);
    type(m_screen->keyField(), typedKey);
    press(m_screen->saveButton());
    waitForMessage();
    QCOMPARE(m_screen->messageBar()->text(), QStringLiteral("Settings saved"));
    QCOMPARE(QSettings().value(QStringLiteral("baseUrl")).toString(), storedUrl);
    // The key is read back from the credential store, not from the preferences.
    QCOMPARE(outcomeOf(SecurityKeyStore::read()).value->key, storedKey);
    // The key is nowhere in the preferences file.
    const QString file = preferencesFile();
    QVERIFY(!file.contains(QStringLiteral("securityKey")));
    // An empty stored key is not searched for, because every file contains the empty string.
    if (!storedKey.isEmpty())
        QVERIFY2(!file.contains(storedKey) && !file.contains(QStringLiteral("url-key")), qPrintable(file));
    // The field is rewritten with the cleaned URL.
    QCOMPARE(m_screen->urlField()->text(), storedUrl);
}

void SettingsScreenTest::savedLinkReachesTheShop() {
    open();
    QUrl url(m_shop->shopUrl());
    // The whole link with the key as its query goes into the URL field; the key field stays empty.
    url.setQuery(QStringLiteral("key=") + m_shop->key());
    type(m_screen->urlField(), url.toString());
    press(m_screen->saveButton());
    waitForMessage();
    // DeskSettings::read is given a reader for the key store, so it returns the stored URL and key
    // combined.
    const auto settings = outcomeOf(DeskSettings::read([] { return SecurityKeyStore::read(); })).value;
    QVERIFY(settings);
    QVERIFY(!settings->shopUrl.contains(m_shop->key()));
    QCOMPARE(settings->securityKey, m_shop->key());
    BrevaloApi api(settings->shopUrl, settings->securityKey);
    // A real request with those values must succeed against the shop, which shows the cleaned URL
    // still reaches it.
    QVERIFY(outcomeOf(api.fetchInfo()).value);
}

void SettingsScreenTest::olderKeyMovesToTheCredentialStore() {
    // The key is placed in plain preferences rather than in the credential store.
    writePreferences({{QStringLiteral("baseUrl"), m_shop->shopUrl()},
                      {QStringLiteral("securityKey"), QStringLiteral("older-key")}});
    open();
    QCOMPARE(m_screen->keyField()->text(), QStringLiteral("older-key"));
    // It is shown masked in the field, so a save carries it.
    QCOMPARE(m_screen->keyField()->echoMode(), QLineEdit::Password);
    press(m_screen->saveButton());
    waitForMessage();
    QCOMPARE(outcomeOf(SecurityKeyStore::read()).value->key, QStringLiteral("older-key"));
    QVERIFY(!QSettings().contains(QStringLiteral("securityKey")));
    // Saving moves it: the store holds the key, and neither the securityKey entry nor its value
    // remains in the preferences file.
    QVERIFY(!preferencesFile().contains(QStringLiteral("older-key")));
}

void SettingsScreenTest::languageIsAppliedWhenChosen() {
    writePreferences({{QStringLiteral("language"), QStringLiteral("en")}});
    open();
    QComboBox* list = m_screen->languageList();
    // Languages are listed in a fixed order, each in its own name.
    QCOMPARE(list->itemText(0), QStringLiteral("Français"));
    QCOMPARE(list->itemText(1), QStringLiteral("English"));
    QCOMPARE(list->itemText(2), QStringLiteral("Español"));
    type(m_screen->refreshField(), QStringLiteral("77"));
    list->setFocus();
    // English is at index 1, so Down selects index 2, Spanish; the choice is stored and applied at
    // once, without Save.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(QSettings().value(QStringLiteral("language")).toString(), QStringLiteral("es"));
    QCOMPARE(Language::texts().localeName, QStringLiteral("es"));
    // The Save button is retranslated through the LanguageChange event that open() forwards to the
    // stack.
    QCOMPARE(m_screen->saveButton()->text(), QStringLiteral("Guardar"));
    // The typed text stays, unsaved.
    QCOMPARE(m_screen->refreshField()->text(), QStringLiteral("77"));
    // Retranslation keeps the field's unsaved text and does not save it.
    QVERIFY(!QSettings().contains(QStringLiteral("refresh_interval_seconds")));
}

// ---- Shop test

void SettingsScreenTest::shopTestSaysWhatTheShopAnswered_data() {
    // These fields are merged into the shop's reply; the test adds shop_name and, when missing,
    // module_active.
    QTest::addColumn<QJsonObject>("shop");
    QTest::addColumn<QString>("extra");
    QTest::newRow("module named and versioned")
        << QJsonObject{{"module_name", "brevalo"}, {"module_version", "2.1.0"}} << " Module: brevalo 2.1.0.";
    QTest::newRow("no version") << QJsonObject{{"module_name", "brevalo"}, {"module_version", ""}}
                                << " Module: brevalo.";
    // Without a module name, no module part is added, even when a version is given.
    QTest::newRow("no module name") << QJsonObject{{"module_name", ""}, {"module_version", "2.1.0"}} << "";
    // A disabled module adds a warning instead of the module part.
    QTest::newRow("module disabled") << QJsonObject{{"module_name", ""}, {"module_active", false}}
                                     << " Warning: the module is disabled in PrestaShop.";
    QTest::newRow("opening hours off")
        << QJsonObject{{"module_name", "brevalo"}, {"module_version", "2.1.0"}, {"opening_hours", false}}
        << " Module: brevalo 2.1.0. Opening hours disabled: orders without a pickup time.";
}

void SettingsScreenTest::shopTestSaysWhatTheShopAnswered() {
    QFETCH(QJsonObject, shop);
    QFETCH(QString, extra);
    shop.insert(QStringLiteral("shop_name"), QStringLiteral("Chez Test"));
    // module_active defaults to true, so only the disabled row reports a disabled module.
    if (!shop.contains(QStringLiteral("module_active")))
        shop.insert(QStringLiteral("module_active"), true);
    m_shop->setShop(shop);
    open();
    type(m_screen->urlField(), m_shop->shopUrl());
    type(m_screen->keyField(), m_shop->key());
    press(m_screen->shopTestButton());
    // While the request runs, the button shows it is busy and cannot be pressed again.
    QVERIFY(m_screen->shopTestButton()->isBusy());
    QVERIFY(!m_screen->shopTestButton()->isEnabled());
    waitForMessage();
    QVERIFY(!m_screen->shopTestButton()->isBusy());
    const QString message = m_screen->messageBar()->text();
    // The server date comes from the shop, and the time may or may not include seconds; extra is
    // escaped so its dots and parentheses match literally.
    const QRegularExpression expected(QStringLiteral("^Connected to Chez Test \\(server date: 2026-03-07 "
                                                     "\\d\\d:\\d\\d(:\\d\\d)?\\)\\.%1 Remember to save\\.$")
                                          .arg(QRegularExpression::escape(extra)));
    QVERIFY2(expected.match(message).hasMatch(), qPrintable(message));
    // Tried, not saved.
    QVERIFY(!QSettings().contains(QStringLiteral("baseUrl")));
}

void SettingsScreenTest::shopTestFailures_data() {
    QTest::addColumn<bool>("withUrl");
    QTest::addColumn<QString>("expected");
    // The expected messages come from the current language's text table, after the section name
    // "Shop: ".
    QTest::newRow("empty URL") << false
                               << QStringLiteral("Shop: ") + Language::texts().urlBoutiqueNonConfiguree();
    QTest::newRow("no key anywhere") << true
                                     << QStringLiteral("Shop: ") + Language::texts().cleNonConfiguree();
}

// init stored an empty key and the key field stays empty, so the row with a URL fails because the
// key is missing.
void SettingsScreenTest::shopTestFailures() {
    QFETCH(bool, withUrl);
    QFETCH(QString, expected);
    open();
    if (withUrl)
        type(m_screen->urlField(), m_shop->shopUrl());
    press(m_screen->shopTestButton());
    waitForMessage();
    QCOMPARE(m_screen->messageBar()->text(), expected);
    // After a failure, the button can be pressed again.
    QVERIFY(m_screen->shopTestButton()->isEnabled());
}

// ---- Printer

void SettingsScreenTest::printerCheckResults_data() {
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("expected");
    // Each row names a fault mode of the virtual printer, except windows, which selects an
    // installed printer driven by the recording driver.
    QTest::newRow("a status") << "ready"
                              << "Connection OK — " + Language::texts().prete();
    QTest::newRow("no status reply") << "silent-status"
                                     << "Printer reachable (no status reply).";
    QTest::newRow("installed printer") << "windows"
                                       << "Printer reachable (CUPS).";
    // Only the prefix is compared, because the rest is the connection error text.
    QTest::newRow("unreachable") << "refuse"
                                 << "Connection failed: ";
}

void SettingsScreenTest::printerCheckResults() {
    QFETCH(QString, printer);
    QFETCH(QString, expected);
    VirtualPrinterProcess virtualPrinter;
    SettingsServices services;
    // Shared with the printer service, so after the check the test can read what the driver was
    // asked.
    const auto driver = std::make_shared<RecordingDriverPrinter>();
    if (printer == QLatin1String("windows")) {
        writePreferences({}, installedPrinter());
        // The default network transport is kept, and installed printers go through the recording
        // driver.
        services.printerService = PrinterService(&PrinterService::defaultTransport, driver);
    } else {
        // The ready printer runs with no arguments; every other row passes its name after --fault.
        QVERIFY2(virtualPrinter.start(printer == QLatin1String("ready") ? QStringList{}
                                                                        : QStringList{"--fault", printer}),
                 qPrintable(virtualPrinter.errorString()));
        // The preferences point at the port the virtual printer listens on.
        writePreferences({}, networkPrinter(virtualPrinter.port()));
    }
    open(std::move(services));
    press(m_screen->printerCheckButton());
    // The driver's check is synchronous: only a network check is seen under way.
    if (printer != QLatin1String("windows"))
        QVERIFY(m_screen->printerCheckButton()->isBusy());
    waitForMessage();
    QVERIFY(m_screen->messageBar()->text().startsWith(expected));
    // The test requires a message that is not an error on every row, the failed connection
    // included.
    QVERIFY(!m_screen->messageBar()->isError());
    QVERIFY(m_screen->printerCheckButton()->isEnabled());
    if (printer == QLatin1String("windows"))
        QCOMPARE(driver->checked, QStringList{"Counter"});
}

void SettingsScreenTest::wizardResultIsShown_data() {
    QTest::addColumn<bool>("saved");
    QTest::newRow("printer saved") << true;
    QTest::newRow("wizard left") << false;
}

void SettingsScreenTest::wizardResultIsShown() {
    QFETCH(bool, saved);
    const PrinterConfig chosen = networkPrinter(9100);
    // Set to a value first, so the later check for nullopt shows that the wizard ran and was given
    // no current printer.
    std::optional<PrinterConfig> starting = PrinterConfig(PrinterConnection::bluetooth, "x", "x");
    SettingsServices services;
    services.printerSetup =
        [&](QWidget*, std::optional<PrinterConfig> from) -> QCoro::Task<std::optional<PrinterConfig>> {
        starting = from;
        co_return saved ? std::optional<PrinterConfig>(chosen) : std::nullopt;
    };
    open(std::move(services));
    QCOMPARE(m_screen->printerCard()->title(), QStringLiteral("No printer configured"));
    QCOMPARE(m_screen->wizardButton()->text(), QStringLiteral("Set up a printer"));
    // With no printer configured there is nothing to check, so the check button is hidden.
    QVERIFY(!m_screen->printerCheckButton()->isVisible());
    press(m_screen->wizardButton());
    // Waits until the screen has called the setup service.
    QTRY_VERIFY(!starting);
    // One more pass of events lets the screen apply the wizard's result before it is inspected.
    QCoreApplication::processEvents();
    if (!saved) {
        // Leaving the wizard changes nothing and shows no message.
        QVERIFY(!m_screen->messageBar()->isVisible());
        QCOMPARE(m_screen->printerCard()->title(), QStringLiteral("No printer configured"));
        return;
    }
    QCOMPARE(m_screen->printerCard()->title(), chosen.name());
    QCOMPARE(m_screen->printerCard()->subtitle(), chosen.summary());
    QCOMPARE(m_screen->wizardButton()->text(), QStringLiteral("Change printer"));
    QVERIFY(m_screen->printerCheckButton()->isVisible());
    QCOMPARE(m_screen->messageBar()->text(), QStringLiteral("Printer \"%1\" saved").arg(chosen.name()));
}

// ---- Start with this computer

void SettingsScreenTest::autostartEntryIsWrittenAndRemoved_data() {
    QTest::addColumn<bool>("installed");
    QTest::newRow("installed desktop entry") << true;
    QTest::newRow("not installed") << false;
}

void SettingsScreenTest::autostartEntryIsWrittenAndRemoved() {
    QFETCH(bool, installed);
    // The installed desktop entry is looked for under the XDG_DATA_DIRS set in initTestCase; it is
    // removed first so each row decides whether it exists.
    const QString installedEntry = m_home.filePath(QStringLiteral("system/applications/brevalo.desktop"));
    QFile::remove(installedEntry);
    if (installed) {
        QVERIFY(QDir().mkpath(QFileInfo(installedEntry).absolutePath()));
        // The project's own desktop entry, found through the source directory the build defines.
        QVERIFY(QFile::copy(QStringLiteral(BREVALO_SOURCE_DIR "/assets/brevalo.desktop"), installedEntry));
    }
    open();
    ToggleSwitch* toggle = m_screen->startWithComputerSwitch();
    // With no entry in the autostart folder, the switch starts off.
    QVERIFY(!toggle->isChecked());
    press(toggle);
    QVERIFY(toggle->isChecked());
    const QString entryPath = m_home.filePath(QStringLiteral("config/autostart/brevalo.desktop"));
    QFile entry(entryPath);
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    entry.close();
    // With an installed entry, Exec uses the plain command name; without one, it uses the quoted
    // absolute path of the running executable.
    QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]")));
    // Under the desk's watchdog, which starts it again after a crash.
    if (installed)
        QVERIFY2(text.contains(QStringLiteral("\nExec=brevalo --watchdog\n")), qPrintable(text));
    else
        QVERIFY2(text.contains(QStringLiteral("\nExec=\"%1\" --watchdog\n")
                                   .arg(QCoreApplication::applicationFilePath())),
                 qPrintable(text));
    // A new screen reads the switch from the entry.
    m_stack.reset();
    open();
    QVERIFY(m_screen->startWithComputerSwitch()->isChecked());
    press(m_screen->startWithComputerSwitch());
    // Turning the switch off deletes the entry file.
    QVERIFY(!QFile::exists(entryPath));
    QVERIFY(!m_screen->startWithComputerSwitch()->isChecked());
}

// The switch says what the next session will do, not what was asked: a shop that believes the desk
// starts by itself would find nothing printed the next morning.
void SettingsScreenTest::autostartSwitchShowsWhatIsThereWhenTheEntryCannotChange_data() {
    QTest::addColumn<bool>("enabled");
    // A file where the autostart folder should be: the entry cannot be written.
    QTest::newRow("cannot be added") << false;
    // A folder with something in it where the entry is: it cannot be removed.
    QTest::newRow("cannot be removed") << true;
}

void SettingsScreenTest::autostartSwitchShowsWhatIsThereWhenTheEntryCannotChange() {
    QFETCH(bool, enabled);
    const QString entryPath = Autostart::entryPath();
    const QString folder = QFileInfo(entryPath).absolutePath();
    // Whatever happens, the blocking folder or file is removed so later rows can write the entry
    // again.
    const auto restore = qScopeGuard([&] {
        QDir(entryPath).removeRecursively();
        QFile::remove(folder);
    });
    if (enabled) {
        // The entry path becomes a folder holding a file, so the switch starts on and cannot be
        // turned off.
        QVERIFY(QDir().mkpath(entryPath + QStringLiteral("/kept")));
    } else {
        // The autostart folder is replaced by an empty regular file of the same name, so no entry
        // can be created inside it.
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
        QFile blocker(folder);
        // Opening for writing creates the empty file; it is closed when blocker goes out of scope.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    open();
    ToggleSwitch* toggle = m_screen->startWithComputerSwitch();
    // The starting state reflects the disk: a folder at the entry path counts as an entry.
    QCOMPARE(toggle->isChecked(), enabled);
    press(toggle);
    // After the failed change, the switch keeps the state that is on disk, and the error names the
    // blocking path with native separators.
    QCOMPARE(toggle->isChecked(), enabled);
    QVERIFY(m_screen->messageBar()->isVisible());
    QVERIFY(m_screen->messageBar()->isError());
    QCOMPARE(m_screen->messageBar()->text(), Language::texts().demarrageAutoImpossible(
                                                 QDir::toNativeSeparators(enabled ? entryPath : folder)));
}

// ---- A credential store that cannot be read, or none

void SettingsScreenTest::keyOfALockedKeyringIsKeptBySave() {
    // Needs a running Secret Service and is skipped otherwise.
    BREVALO_SKIP_WITHOUT_SECRET_SERVICE();
    QVERIFY(!outcomeOf(SecurityKeyStore::write(QStringLiteral("stored-key"))).error);
    writePreferences({{DeskSettings::kShopUrlKey, m_shop->shopUrl()}});
    // The keyring is locked after writing, so the key exists but cannot be read when the screen
    // opens.
    QVERIFY(lockKeyring());
    // The later tests need the keyring open, whatever happens here.
    const auto unlockAtTheEnd = qScopeGuard([] { unlockKeyring(); });
    open();
    // An unreadable key leaves the field empty, and a visible label explains why.
    QCOMPARE(m_screen->keyField()->text(), QString());
    const QList<QLabel*> labels = m_screen->findChildren<QLabel*>();
    QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel* label) {
        return label->isVisible() &&
               label->text().startsWith(QStringLiteral("The stored key cannot be read right now"));
    }));

    // Someone types the keyring's password while the screen is open, then saves another change.
    QVERIFY(unlockKeyring());
    type(m_screen->refreshField(), QStringLiteral("45"));
    // Saving with the key field empty must not erase the key that could not be read when the
    // screen loaded.
    press(m_screen->saveButton());
    waitForMessage();
    QCOMPARE(m_screen->messageBar()->text(), QStringLiteral("Settings saved"));
    QCOMPARE(QSettings().value(DeskSettings::kRefreshIntervalKey).toInt(), 45);
    // The refresh change is saved and the stored key survives.
    QCOMPARE(outcomeOf(SecurityKeyStore::read()).value->key, QStringLiteral("stored-key"));
}

void SettingsScreenTest::unreachableStoreStillSavesTheRest() {
    // Runs only in the mode without a session bus, marked by the environment variable, and is
    // skipped in the normal run.
    if (!qEnvironmentVariableIsSet("BREVALO_TEST_NO_SESSION_BUS"))
        QSKIP("runs without a session bus");
    SettingsServices services;
    // Caps how long the screen waits for the credential store at two seconds.
    services.keyStoreLimit = std::chrono::seconds(2);
    open(std::move(services));
    // A key sits both in the URL and in the field; neither may reach the preferences file.
    type(m_screen->urlField(), QStringLiteral("https://shop.test/?key=in-url-key"));
    type(m_screen->keyField(), QStringLiteral("typed-key"));
    type(m_screen->refreshField(), QStringLiteral("60"));
    press(m_screen->saveButton());
    waitForMessage();
    QVERIFY2(m_screen->messageBar()->text().startsWith(
                 QStringLiteral("Security key not saved: the credential store cannot keep it (")),
             qPrintable(m_screen->messageBar()->text()));
    // What to install.
    QVERIFY(m_screen->messageBar()->text().contains(QStringLiteral("(package gnome-keyring)")));
    QVERIFY(m_screen->messageBar()->isError());
    // The key is nowhere in the preferences, the rest is there.
    const QString file = preferencesFile();
    QVERIFY2(!file.contains(QStringLiteral("typed-key")) && !file.contains(QStringLiteral("in-url-key")),
             qPrintable(file));
    // The URL is stored without its key query, and the refresh change is saved even though the key
    // was not.
    QCOMPARE(QSettings().value(DeskSettings::kShopUrlKey).toString(), QStringLiteral("https://shop.test/"));
    QCOMPARE(QSettings().value(DeskSettings::kRefreshIntervalKey).toInt(), 60);
}

// Creates the QApplication the screens need and runs every private slot in declaration order.
QTEST_MAIN(SettingsScreenTest)
#include "tst_settings_screen.moc"
