/*
 * Checks PrinterConfigStore, which keeps one PrinterConfig in QSettings as JSON text under
 * printer_config and can fall back on the older star_printer_address and star_printer_name keys.
 * Each row seeds a fresh ini file with the keys it names, then calls read or save and reopens the
 * file to check it. In the rows, a printer_config that is not a JSON object with a non-empty
 * address gives way to the older address. If there is no older address, nothing is returned.
 * Saving leaves only printer_config behind. The last test points the default native preferences
 * into the temporary folder to check load and save without arguments.
 */
#include "models/printer_config_store.h"
#include "l10n/desk_error.h"
#include "l10n/language.h"

#include <optional>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

namespace brevalo {
// Lets QCOMPARE show both configurations when they differ.
char* toString(const PrinterConfig& config) {
    // QTest deletes the result, so it must be a qstrdup heap copy. The JSON text shows every
    // stored field.
    return qstrdup(config.toJsonText().constData());
}
} // namespace brevalo

using namespace brevalo;
using namespace Qt::StringLiterals;

using OptionalConfig = std::optional<PrinterConfig>;
// Both the configuration and its optional form travel through QFETCH, so both need meta-type
// declarations.
Q_DECLARE_METATYPE(brevalo::PrinterConfig)
Q_DECLARE_METATYPE(OptionalConfig)

namespace {

// These must match the keys the store uses, since the tests seed and inspect the files directly.
const QString kConfigKey = u"printer_config"_s;
const QString kStarAddressKey = u"star_printer_address"_s;
const QString kStarNameKey = u"star_printer_name"_s;

const PrinterConfig kNetwork(PrinterConnection::network, u"Caisse"_s, u"192.168.1.50"_s, 9100,
                             PrinterLanguage::escPos, 80, InstalledPrintMode::raw);

// The configuration expected from the older keys: a Bluetooth STAR printer on port 9100 with 80 mm
// paper in raw mode.
PrinterConfig olderLayout(const QString& name, const QString& address) {
    return PrinterConfig(PrinterConnection::bluetooth, name, address, 9100, PrinterLanguage::starGraphic, 80,
                         InstalledPrintMode::raw);
}

// Writes each given key (an invalid QVariant leaves it out) to the file, as a previous run would have.
void seed(const QString& path, const QVariant& config, const QVariant& starAddress,
          const QVariant& starName) {
    // An ini file at the given path, so nothing reaches the user's real preferences.
    QSettings preferences(path, QSettings::IniFormat);
    const std::pair<QString, QVariant> entries[]{
        {kConfigKey, config}, {kStarAddressKey, starAddress}, {kStarNameKey, starName}};
    for (const auto& [key, value] : entries) {
        if (value.isValid())
            preferences.setValue(key, value);
    }
    preferences.sync();
    // A failing QCOMPARE returns only from seed. The calling test goes on, but it is already
    // marked as failed.
    QCOMPARE(preferences.status(), QSettings::NoError);
}

} // namespace

class PrinterConfigStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // A new file for each row, set by init.
    QString m_path;
    QString m_initialLanguage;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readFallsBackToOlderKeysThenAbsent_data();
    void readFallsBackToOlderKeysThenAbsent();
    void saveReplacesOlderKeysAndReadsBack_data();
    void saveReplacesOlderKeysAndReadsBack();
    void saveReportsUnwritableStore();
    void loadReadsWhatSaveWroteInDefaultPreferences();
};

// Every preferences file lives in this temporary folder, which is removed with the test object.
void PrinterConfigStoreTest::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_initialLanguage = Language::texts().localeName;
}

void PrinterConfigStoreTest::init() {
    // A fresh file per test function and data row.
    static int counter = 0;
    // The counter keeps rising across functions and rows (preferences-1.conf, preferences-2.conf,
    // ...), so no row ever reads another row's keys.
    m_path = m_dir.filePath(u"preferences-%1.conf"_s.arg(++counter));
}

void PrinterConfigStoreTest::cleanup() {
    Language::apply(m_initialLanguage);
}

void PrinterConfigStoreTest::readFallsBackToOlderKeysThenAbsent_data() {
    QTest::addColumn<QVariant>("config");
    QTest::addColumn<QVariant>("starAddress");
    QTest::addColumn<QVariant>("starName");
    QTest::addColumn<OptionalConfig>("expected");

    // An invalid QVariant leaves the key out. QVariant(QString()) writes an empty value, and the
    // rows treat the two cases differently.
    const QVariant none;
    const QVariant valid = QString::fromUtf8(kNetwork.toJsonText());
    // Valid JSON with an empty address counts as no configuration, so the older keys are tried
    // next.
    const QVariant emptyAddress =
        uR"({"connection":"network","name":"Caisse","address":"","port":9100,"language":"escPos"})"_s;
    const QVariant starAddress = u"00:11:62:AA:BB:CC"_s;
    const OptionalConfig star = olderLayout(u"TSP143"_s, u"00:11:62:AA:BB:CC"_s);

    QTest::newRow("no key at all") << none << none << none << OptionalConfig();
    QTest::newRow("valid configuration") << valid << none << none << OptionalConfig(kNetwork);
    QTest::newRow("valid configuration wins over older keys")
        << valid << starAddress << QVariant(u"TSP143"_s) << OptionalConfig(kNetwork);
    QTest::newRow("configuration with empty address, no older keys")
        << emptyAddress << none << none << OptionalConfig();
    QTest::newRow("configuration with empty address, older keys")
        << emptyAddress << starAddress << QVariant(u"TSP143"_s) << star;
    QTest::newRow("configuration missing its address, older keys")
        << QVariant(uR"({"connection":"network"})"_s) << starAddress << QVariant(u"TSP143"_s) << star;
    QTest::newRow("damaged JSON, no older keys")
        << QVariant(uR"({"connection":"network",)"_s) << none << none << OptionalConfig();
    QTest::newRow("damaged JSON, older keys")
        << QVariant(u"{not json"_s) << starAddress << QVariant(u"TSP143"_s) << star;
    QTest::newRow("JSON array, older keys")
        << QVariant(uR"([{"address":"192.168.1.50"}])"_s) << starAddress << QVariant(u"TSP143"_s) << star;
    QTest::newRow("JSON text, no older keys")
        << QVariant(uR"("192.168.1.50")"_s) << none << none << OptionalConfig();
    QTest::newRow("JSON null, no older keys") << QVariant(u"null"_s) << none << none << OptionalConfig();
    QTest::newRow("empty configuration text, older keys")
        << QVariant(QString()) << starAddress << QVariant(u"TSP143"_s) << star;
    // A missing older name gives the built-in name "Imprimante STAR", while an empty one stays
    // empty. Only the key's presence matters.
    QTest::newRow("older layout without name")
        << none << starAddress << none
        << OptionalConfig(olderLayout(u"Imprimante STAR"_s, u"00:11:62:AA:BB:CC"_s));
    QTest::newRow("older layout with empty name stays empty")
        << none << starAddress << QVariant(QString())
        << OptionalConfig(olderLayout(QString(), u"00:11:62:AA:BB:CC"_s));
    // An empty older address gives no configuration, even when a name is present.
    QTest::newRow("older layout with empty address")
        << none << QVariant(QString()) << QVariant(u"TSP143"_s) << OptionalConfig();
    QTest::newRow("older name alone") << none << none << QVariant(u"TSP143"_s) << OptionalConfig();
    // Unknown enumeration names do not reject the configuration. The read keeps it with fallbacks
    // and ignores the older address.
    QTest::newRow("foreign enumeration names keep the configuration")
        << QVariant(
               uR"({"connection":"usb","name":"X","address":"A1","language":"zpl","windows_mode":"gdi"})"_s)
        << starAddress << none
        << OptionalConfig(PrinterConfig(PrinterConnection::bluetooth, u"X"_s, u"A1"_s));
}

void PrinterConfigStoreTest::readFallsBackToOlderKeysThenAbsent() {
    QFETCH(QVariant, config);
    QFETCH(QVariant, starAddress);
    QFETCH(QVariant, starName);
    QFETCH(OptionalConfig, expected);
    seed(m_path, config, starAddress, starName);

    const QSettings preferences(m_path, QSettings::IniFormat);
    // read works on a const QSettings, so it only reads the file.
    QCOMPARE(PrinterConfigStore::read(preferences), expected);
}

// Whatever was seeded, after save only printer_config may remain, holding exactly the new
// configuration's JSON text.
void PrinterConfigStoreTest::saveReplacesOlderKeysAndReadsBack_data() {
    QTest::addColumn<QVariant>("previousConfig");
    QTest::addColumn<QVariant>("starAddress");
    QTest::addColumn<QVariant>("starName");
    QTest::addColumn<PrinterConfig>("config");

    const QVariant none;
    const PrinterConfig windows(PrinterConnection::installed, u"Caisse \"2\" — Réserve"_s,
                                u"\\\\SRV\\Tickets, bas"_s, 9100, PrinterLanguage::escPos, 58,
                                InstalledPrintMode::driver);
    const PrinterConfig sameStar = olderLayout(u"TSP143"_s, u"00:11:62:AA:BB:CC"_s);

    QTest::newRow("empty store") << none << none << none << kNetwork;
    QTest::newRow("older keys of the same printer")
        << none << QVariant(u"00:11:62:AA:BB:CC"_s) << QVariant(u"TSP143"_s) << sameStar;
    QTest::newRow("older keys of a different printer")
        << none << QVariant(u"00:11:62:AA:BB:CC"_s) << QVariant(u"TSP143"_s) << kNetwork;
    QTest::newRow("older address only") << none << QVariant(u"00:11:62:AA:BB:CC"_s) << none << windows;
    QTest::newRow("damaged configuration is overwritten")
        << QVariant(u"{broken"_s) << QVariant(u"00:11:62:AA:BB:CC"_s) << none << windows;
    QTest::newRow("previous configuration is replaced")
        << QVariant(QString::fromUtf8(kNetwork.toJsonText())) << none << none << windows;
}

void PrinterConfigStoreTest::saveReplacesOlderKeysAndReadsBack() {
    QFETCH(QVariant, previousConfig);
    QFETCH(QVariant, starAddress);
    QFETCH(QVariant, starName);
    QFETCH(PrinterConfig, config);
    seed(m_path, previousConfig, starAddress, starName);

    {
        QSettings preferences(m_path, QSettings::IniFormat);
        PrinterConfigStore::save(preferences, config);
    }

    const QSettings reopened(m_path, QSettings::IniFormat);
    QVERIFY(!reopened.contains(kStarAddressKey));
    QVERIFY(!reopened.contains(kStarNameKey));
    // The value is stored as a string equal to toJsonText, not as a nested QSettings group.
    QCOMPARE(reopened.value(kConfigKey).toString(), QString::fromUtf8(config.toJsonText()));
    QCOMPARE(PrinterConfigStore::read(reopened), OptionalConfig(config));
}

void PrinterConfigStoreTest::saveReportsUnwritableStore() {
    // A regular file where the store's folder should be: not writable whoever runs the test.
    QFile blocker(m_dir.filePath(u"not-a-folder"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettings preferences(m_dir.filePath(u"not-a-folder/preferences.conf"_s), QSettings::IniFormat);

    // French is applied so the expected message can be compared word for word. cleanup restores
    // the language afterwards.
    Language::apply(u"fr"_s);
    try {
        PrinterConfigStore::save(preferences, kNetwork);
        // Reached only when save returns without throwing.
        QFAIL("save reported no error");
    } catch (const DeskError& error) {
        // The message names the settings file, so a user can find which file could not be written.
        QCOMPARE(
            error.message(),
            u"Impossible d'enregistrer l'imprimante dans les préférences (%1)"_s.arg(preferences.fileName()));
    }
}

void PrinterConfigStoreTest::loadReadsWhatSaveWroteInDefaultPreferences() {
    const QString folder = m_dir.filePath(u"config-home"_s);
    // The default preferences are in the native format, which on Linux is an ini file.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QCoreApplication::setOrganizationName(u"Talvenor"_s);
    QCoreApplication::setApplicationName(u"Brevalo"_s);
    const QString file = folder + u"/Talvenor/Brevalo.conf"_s;
    // Never touch the real preferences of whoever runs the tests.
    QCOMPARE(QSettings().fileName(), file);
    {
        // A default-constructed QSettings writes only the older address, so the first load must
        // take the fallback path.
        QSettings older;
        older.setValue(kStarAddressKey, u"00:11:62:AA:BB:CC"_s);
        older.sync();
    }
    QCOMPARE(PrinterConfigStore::load(),
             OptionalConfig(olderLayout(u"Imprimante STAR"_s, u"00:11:62:AA:BB:CC"_s)));

    // save without arguments must write to the same default preferences that load reads from.
    PrinterConfigStore::save(kNetwork);

    QCOMPARE(PrinterConfigStore::load(), OptionalConfig(kNetwork));
    // The file is opened again as ini to check what was actually written, separately from load.
    const QSettings written(file, QSettings::IniFormat);
    QVERIFY(!written.contains(kStarAddressKey));
    QCOMPARE(PrinterConfigStore::read(written), OptionalConfig(kNetwork));
}

// Creates a QCoreApplication without a GUI. The last test also sets the application's organisation
// and application names.
QTEST_GUILESS_MAIN(PrinterConfigStoreTest)
#include "tst_printer_config_store.moc"
