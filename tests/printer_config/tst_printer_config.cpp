/*
 * Checks PrinterConfig from the outside. It reads a configuration from a JSON object, with a
 * fallback for each field that is missing or of the wrong kind, and writes it back as compact JSON
 * text in a fixed key order. It copies a configuration with chosen fields replaced, and renders
 * the one-line summary and the enumeration labels in the current language. Each data-driven slot
 * pairs a _data function that builds rows with a body that fetches them. The language tests change
 * a global setting, so cleanup puts back the locale recorded by initTestCase after every row.
 */
#include "models/printer_config.h"
#include "l10n/language.h"

#include <optional>
#include <QJsonDocument>
#include <QTest>

namespace brevalo {
// Lets QCOMPARE show both configurations when they differ.
char* toString(const PrinterConfig& config) {
    // QTest deletes the returned string after printing it, so it must be a heap copy made by
    // qstrdup, not the buffer of the temporary QByteArray. The JSON text is used because it shows
    // every stored field.
    return qstrdup(config.toJsonText().constData());
}
} // namespace brevalo

using namespace brevalo;
using namespace Qt::StringLiterals;

// QTest::addColumn and QFETCH can only carry types known to the meta-type system, so both the
// configuration and its Changes struct are declared here.
Q_DECLARE_METATYPE(brevalo::PrinterConfig)
Q_DECLARE_METATYPE(brevalo::PrinterConfig::Changes)

namespace {

// A fixture typo aborts the run instead of handing fromJson an empty object, which could match
// rows that expect every fallback and pass by accident.
QJsonObject jsonObject(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("Bad fixture JSON: %s", text.constData());
    return document.object();
}

// Port 9100, 80 mm paper and raw mode are the same values fromJson falls back to, so the summary
// and key-order tests can rely on this one constant.
const PrinterConfig kNetwork(PrinterConnection::network, QStringLiteral("Caisse"),
                             QStringLiteral("192.168.1.50"), 9100, PrinterLanguage::escPos, 80,
                             InstalledPrintMode::raw);

} // namespace

class PrinterConfigTest : public QObject {
    Q_OBJECT

    QString m_initialLanguage;

private slots:
    // Records the locale in force before any test, so it can be restored later.
    void initTestCase() { m_initialLanguage = Language::texts().localeName; }
    // Runs after each test function and each data row, so a language applied by one summary or
    // label row never reaches the next one.
    void cleanup() { Language::apply(m_initialLanguage); }

    void fromJsonReadsFieldsWithFallbacks_data();
    void fromJsonReadsFieldsWithFallbacks();
    void storedTextListsKeysInOrder();
    void jsonRoundTripKeepsEveryField_data();
    void jsonRoundTripKeepsEveryField();
    void copyWithReplacesOnlyGivenFields_data();
    void copyWithReplacesOnlyGivenFields();
    void summaryInCurrentLanguage_data();
    void summaryInCurrentLanguage();
    void labelsInCurrentLanguage_data();
    void labelsInCurrentLanguage();
};

// The port rows show that only a whole JSON number is kept. Text, fractions, null, values beyond
// int and huge reals all give 9100. Only 58 survives for paper: every other value, including 57,
// 58.5, 112 and the text "58", gives 80.
void PrinterConfigTest::fromJsonReadsFieldsWithFallbacks_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<PrinterConfig>("expected");

    // Builds the configuration expected from the shared head fixture, varying only port and paper.
    const auto network = [](int port, int paperMm) {
        return PrinterConfig(PrinterConnection::network, QStringLiteral("Caisse"), QStringLiteral("10.0.0.9"),
                             port, PrinterLanguage::escPos, paperMm, InstalledPrintMode::raw);
    };
    // The head has no language or windows_mode, so rows built on it also check the escPos and raw
    // fallbacks.
    const QByteArray head = R"("connection":"network","name":"Caisse","address":"10.0.0.9")";
    const auto withPort = [&](const QByteArray& port) { return "{" + head + ",\"port\":" + port + "}"; };
    const auto withPaper = [&](const QByteArray& paper) {
        return "{" + head + ",\"port\":9100,\"paper_mm\":" + paper + "}";
    };

    // The stored name "windows" reads as PrinterConnection::installed, so the JSON name and the
    // enumerator differ.
    QTest::newRow("complete windows driver")
        << QByteArray(R"({"connection":"windows","name":"EPSON TM-T20","address":"EPSON TM-T20 Receipt",)"
                      R"("port":9100,"language":"starGraphic","paper_mm":58,"windows_mode":"driver"})")
        << PrinterConfig(PrinterConnection::installed, QStringLiteral("EPSON TM-T20"),
                         QStringLiteral("EPSON TM-T20 Receipt"), 9100, PrinterLanguage::starGraphic, 58,
                         InstalledPrintMode::driver);
    // With no keys at all, connection falls back to bluetooth and name and address become null
    // strings.
    QTest::newRow("empty object takes every fallback")
        << QByteArray("{}") << PrinterConfig(PrinterConnection::bluetooth, QString(), QString());

    QTest::newRow("port 515 stays") << withPort("515") << network(515, 80);
    QTest::newRow("port as text falls back") << withPort("\"515\"") << network(9100, 80);
    QTest::newRow("port 9100 as text falls back") << withPort("\"9100\"") << network(9100, 80);
    // 9100.0 is a whole number stored as a real, and it is accepted like 9100.
    QTest::newRow("port 9100.0") << withPort("9100.0") << network(9100, 80);
    QTest::newRow("port with a fraction falls back") << withPort("515.5") << network(9100, 80);
    QTest::newRow("port null falls back") << withPort("null") << network(9100, 80);
    // 4294967811 is 4294967296 + 515, so cutting it to 32 bits would give 515. Expecting 9100
    // proves the value is rejected rather than wrapped.
    QTest::newRow("port beyond int range is not truncated") << withPort("4294967811") << network(9100, 80);
    QTest::newRow("port huge real falls back") << withPort("1e300") << network(9100, 80);
    QTest::newRow("port missing") << QByteArray("{" + head + "}") << network(9100, 80);

    QTest::newRow("paper 58") << withPaper("58") << network(9100, 58);
    QTest::newRow("paper 58.0") << withPaper("58.0") << network(9100, 58);
    // Only 58 is taken from the file. Any other width, even a near one like 57, gives the 80 mm
    // fallback.
    QTest::newRow("paper 57 gives 80") << withPaper("57") << network(9100, 80);
    QTest::newRow("paper 58.5 gives 80") << withPaper("58.5") << network(9100, 80);
    QTest::newRow("paper 80") << withPaper("80") << network(9100, 80);
    QTest::newRow("paper 58 as text gives 80") << withPaper("\"58\"") << network(9100, 80);
    QTest::newRow("paper 112 gives 80") << withPaper("112") << network(9100, 80);

    // Unknown connection values give bluetooth, and unknown language or windows_mode values give
    // their fallbacks, while name and address are kept.
    const PrinterConfig foreignFallbacks(PrinterConnection::bluetooth, QStringLiteral("P"),
                                         QStringLiteral("A"));
    QTest::newRow("unknown enumeration names")
        << QByteArray(
               R"({"connection":"usb","name":"P","address":"A","language":"zpl","windows_mode":"gdi"})")
        << foreignFallbacks;
    // Enumeration names are matched as exact text, so a change of case is treated like an unknown
    // name.
    QTest::newRow("enumeration names are case-sensitive")
        << QByteArray(R"({"connection":"Network","name":"P","address":"A","language":"StarGraphic",)"
                      R"("windows_mode":"DRIVER"})")
        << foreignFallbacks;
    // Numbers are not read as enumerator indexes, even when they are in range.
    QTest::newRow("enumerations as numbers")
        << QByteArray(R"({"connection":1,"name":"P","address":"A","language":0,"windows_mode":1})")
        << foreignFallbacks;
    QTest::newRow("enumerations null")
        << QByteArray(R"({"connection":null,"name":"P","address":"A","language":null,"windows_mode":null})")
        << foreignFallbacks;

    // A JSON null gives a null QString, not the text "null".
    QTest::newRow("name and address null")
        << QByteArray(R"({"connection":"network","name":null,"address":null})")
        << PrinterConfig(PrinterConnection::network, QString(), QString());
    // fromJson lowercases mac_address, so the expected value holds lowercase hex digits.
    QTest::newRow("hardware address in capitals")
        << QByteArray(R"({"connection":"network","name":"P","address":"A","mac_address":"02:00:0A:51:01:3B"})")
        << PrinterConfig(PrinterConnection::network, QStringLiteral("P"), QStringLiteral("A"), 9100,
                         PrinterLanguage::escPos, 80, InstalledPrintMode::raw, QStringLiteral("02:00:0a:51:01:3b"));
    // Unlike port, name and address are converted to text from other JSON kinds: 42 becomes "42"
    // and true becomes "true".
    QTest::newRow("name and address not text are converted")
        << QByteArray(R"({"connection":"network","name":42,"address":true})")
        << PrinterConfig(PrinterConnection::network, QStringLiteral("42"), QStringLiteral("true"));
}

void PrinterConfigTest::fromJsonReadsFieldsWithFallbacks() {
    QFETCH(QByteArray, json);
    QFETCH(PrinterConfig, expected);
    // Relies on PrinterConfig equality, which covers every field, including the hardware address
    // and service name.
    QCOMPARE(PrinterConfig::fromJson(jsonObject(json)), expected);
}

void PrinterConfigTest::storedTextListsKeysInOrder() {
    // QJsonObject keeps keys sorted, so this order (connection, name, address, ...) shows that
    // toJsonText writes the keys itself. With no hardware address or service name, both optional
    // keys are left out entirely.
    QCOMPARE(kNetwork.toJsonText(),
             QByteArray(R"({"connection":"network","name":"Caisse","address":"192.168.1.50","port":9100,)"
                        R"("language":"escPos","paper_mm":80,"windows_mode":"raw"})"));
    // The hand-ordered text must still parse to exactly the object that toJson builds.
    QCOMPARE(QJsonDocument::fromJson(kNetwork.toJsonText()).object(), kNetwork.toJson());

    // What recognises the printer after a move comes after the keys every desk knows.
    const PrinterConfig recognised = kNetwork.copyWith(
        {.hardwareAddress = QStringLiteral("02:00:0a:51:01:32"), .serviceName = QStringLiteral("Caisse TM-T20")});
    QCOMPARE(recognised.toJsonText(),
             QByteArray(R"({"connection":"network","name":"Caisse","address":"192.168.1.50","port":9100,)"
                        R"("language":"escPos","paper_mm":80,"windows_mode":"raw",)"
                        R"("mac_address":"02:00:0a:51:01:32","dns_sd_name":"Caisse TM-T20"})"));
}

// The rows cover a non-default port, both enumerations and both print modes. They also cover
// quotes, backslashes, a newline and non-ASCII characters that toJsonText has to escape, and each
// optional identity field alone and together.
void PrinterConfigTest::jsonRoundTripKeepsEveryField_data() {
    QTest::addColumn<PrinterConfig>("config");
    QTest::newRow("network on another port") << PrinterConfig(
        PrinterConnection::network, QStringLiteral("Cuisine"), QStringLiteral("printer.local"), 9101,
        PrinterLanguage::starGraphic, 58, InstalledPrintMode::raw);
    QTest::newRow("bluetooth star") << PrinterConfig(PrinterConnection::bluetooth, QStringLiteral("TSP143"),
                                                     QStringLiteral("00:11:62:AA:BB:CC"), 9100,
                                                     PrinterLanguage::starGraphic, 80, InstalledPrintMode::raw);
    QTest::newRow("windows driver, name needing escapes") << PrinterConfig(
        PrinterConnection::installed, QStringLiteral("Caisse \"1\" \\ Réserve — €"),
        QStringLiteral("\\\\SERVEUR\\Ticket\n"), 9100, PrinterLanguage::escPos, 58, InstalledPrintMode::driver);
    QTest::newRow("network known by its DNS-SD name only") << PrinterConfig(
        PrinterConnection::network, QStringLiteral("Bar"), QStringLiteral("10.0.0.8"), 9100,
        PrinterLanguage::escPos, 80, InstalledPrintMode::raw, QString(), QStringLiteral("Bar \"TM\" ☕"));
    QTest::newRow("network known by both") << PrinterConfig(
        PrinterConnection::network, QStringLiteral("Bar"), QStringLiteral("10.0.0.8"), 9100,
        PrinterLanguage::escPos, 80, InstalledPrintMode::raw, QStringLiteral("02:00:0a:51:01:32"),
        QStringLiteral("Bar"));
}

void PrinterConfigTest::jsonRoundTripKeepsEveryField() {
    QFETCH(PrinterConfig, config);
    // The second comparison goes through the text form. It catches escaping faults in toJsonText
    // that the object route cannot see.
    QCOMPARE(PrinterConfig::fromJson(config.toJson()), config);
    QCOMPARE(PrinterConfig::fromJson(jsonObject(config.toJsonText())), config);
}

// Each row pairs a Changes value with the copy expected from the fixed source in
// copyWithReplacesOnlyGivenFields. Members left unset must keep the source's value.
void PrinterConfigTest::copyWithReplacesOnlyGivenFields_data() {
    QTest::addColumn<PrinterConfig::Changes>("changes");
    QTest::addColumn<PrinterConfig>("expected");

    // A non-default port shows whether the copy keeps it.
    const auto windowsOn9101 = [](PrinterLanguage language, int paperMm, InstalledPrintMode mode) {
        return PrinterConfig(PrinterConnection::installed, QStringLiteral("Ticket"), QStringLiteral("POS-80"),
                             9101, language, paperMm, mode);
    };
    // An empty Changes must give a copy equal to the source.
    QTest::newRow("nothing") << PrinterConfig::Changes{}
                             << windowsOn9101(PrinterLanguage::escPos, 80, InstalledPrintMode::raw);
    QTest::newRow("paper only") << PrinterConfig::Changes{.paperMm = 58}
                                << windowsOn9101(PrinterLanguage::escPos, 58, InstalledPrintMode::raw);
    QTest::newRow("language only") << PrinterConfig::Changes{.language = PrinterLanguage::starGraphic}
                                   << windowsOn9101(PrinterLanguage::starGraphic, 80, InstalledPrintMode::raw);
    QTest::newRow("mode only") << PrinterConfig::Changes{.printMode = InstalledPrintMode::driver}
                               << windowsOn9101(PrinterLanguage::escPos, 80, InstalledPrintMode::driver);
    // Positional initialisation relies on the first three members of Changes being language, paper
    // width and print mode, in that order.
    QTest::newRow("all three") << PrinterConfig::Changes{PrinterLanguage::starGraphic, 58,
                                                         InstalledPrintMode::driver}
                               << windowsOn9101(PrinterLanguage::starGraphic, 58, InstalledPrintMode::driver);
    // Name, address and port can be replaced while connection stays installed, so copyWith does
    // not tie address to connection type.
    QTest::newRow("moved, named by its address")
        << PrinterConfig::Changes{.name = QStringLiteral("10.0.0.9"), .address = QStringLiteral("10.0.0.9"), .port = 9102}
        << PrinterConfig(PrinterConnection::installed, QStringLiteral("10.0.0.9"), QStringLiteral("10.0.0.9"), 9102,
                         PrinterLanguage::escPos, 80, InstalledPrintMode::raw);
    // Setting the identity fields leaves the seven stored fields as they were.
    QTest::newRow("identity")
        << PrinterConfig::Changes{.hardwareAddress = QStringLiteral("02:00:0a:51:01:32"),
                                  .serviceName = QStringLiteral("Ticket")}
        << PrinterConfig(PrinterConnection::installed, QStringLiteral("Ticket"), QStringLiteral("POS-80"), 9101,
                         PrinterLanguage::escPos, 80, InstalledPrintMode::raw, QStringLiteral("02:00:0a:51:01:32"),
                         QStringLiteral("Ticket"));
}

void PrinterConfigTest::copyWithReplacesOnlyGivenFields() {
    QFETCH(PrinterConfig::Changes, changes);
    QFETCH(PrinterConfig, expected);
    const PrinterConfig source(PrinterConnection::installed, QStringLiteral("Ticket"), QStringLiteral("POS-80"),
                               9101, PrinterLanguage::escPos, 80, InstalledPrintMode::raw);
    QCOMPARE(source.copyWith(changes), expected);
}

// Each summary joins parts with " · ": the connection label, then the address (with :port only
// when the port is not 9100) or the print system, then the language or driver, then the paper
// width.
void PrinterConfigTest::summaryInCurrentLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<PrinterConfig>("config");
    QTest::addColumn<QString>("expected");

    const PrinterConfig network9101(PrinterConnection::network, QStringLiteral("Caisse"),
                                    QStringLiteral("192.168.1.50"), 9101, PrinterLanguage::escPos, 80,
                                    InstalledPrintMode::raw);
    const PrinterConfig windowsRaw(PrinterConnection::installed, QStringLiteral("Ticket"),
                                   QStringLiteral("POS-58"), 9100, PrinterLanguage::escPos, 58,
                                   InstalledPrintMode::raw);
    // The copy switches to STAR, but driver mode puts the driver label in place of the language,
    // so STAR never shows in its summary.
    const PrinterConfig windowsDriver = windowsRaw.copyWith(
        {.language = PrinterLanguage::starGraphic, .paperMm = 80, .printMode = InstalledPrintMode::driver});
    // The port and the Windows mode mean nothing for a Bluetooth printer.
    const PrinterConfig bluetooth(PrinterConnection::bluetooth, QStringLiteral("TSP143"),
                                  QStringLiteral("00:11:62:AA:BB:CC"), 9101, PrinterLanguage::starGraphic, 58,
                                  InstalledPrintMode::driver);
    // A network printer in driver mode still names its own language.
    const PrinterConfig networkDriver = kNetwork.copyWith({.printMode = InstalledPrintMode::driver});

    QTest::newRow("fr network default port")
        << u"fr"_s << kNetwork << u"Réseau · 192.168.1.50 · ESC/POS · 80 mm"_s;
    QTest::newRow("es network other port")
        << u"es"_s << network9101 << u"Red · 192.168.1.50:9101 · ESC/POS · 80 mm"_s;
    QTest::newRow("en network other port")
        << u"en"_s << network9101 << u"Network · 192.168.1.50:9101 · ESC/POS · 80 mm"_s;
    // The print system and the driver as the desk built for this platform names them.
#ifdef Q_OS_WIN
    const QString system = u"Windows"_s;
    const QString driverFr = u"pilote Windows"_s, driverEs = u"controlador de Windows"_s,
                  driverEn = u"Windows driver"_s;
#else
    const QString system = u"CUPS"_s;
    const QString driverFr = u"pilote de l'imprimante"_s, driverEs = u"controlador de la impresora"_s,
                  driverEn = u"printer driver"_s;
#endif
    // For an installed printer the print system takes the address's place, so POS-58 never
    // appears.
    QTest::newRow("fr windows raw")
        << u"fr"_s << windowsRaw << u"Installée sur ce PC · "_s + system + u" · ESC/POS · 58 mm"_s;
    QTest::newRow("es windows raw")
        << u"es"_s << windowsRaw << u"Instalada en este PC · "_s + system + u" · ESC/POS · 58 mm"_s;
    QTest::newRow("en windows raw")
        << u"en"_s << windowsRaw << u"Installed on this PC · "_s + system + u" · ESC/POS · 58 mm"_s;
    QTest::newRow("fr windows driver")
        << u"fr"_s << windowsDriver << u"Installée sur ce PC · "_s + system + u" · "_s + driverFr + u" · 80 mm"_s;
    QTest::newRow("es windows driver")
        << u"es"_s << windowsDriver << u"Instalada en este PC · "_s + system + u" · "_s + driverEs + u" · 80 mm"_s;
    QTest::newRow("en windows driver")
        << u"en"_s << windowsDriver << u"Installed on this PC · "_s + system + u" · "_s + driverEn + u" · 80 mm"_s;
    // Port 9101 and driver mode are both ignored for Bluetooth, and the address is shown as
    // stored.
    QTest::newRow("en bluetooth") << u"en"_s << bluetooth
                                  << u"Bluetooth · 00:11:62:AA:BB:CC · STAR · 58 mm"_s;
    // Driver mode only changes the summary of installed printers.
    QTest::newRow("fr network driver mode ignored")
        << u"fr"_s << networkDriver << u"Réseau · 192.168.1.50 · ESC/POS · 80 mm"_s;
}

void PrinterConfigTest::summaryInCurrentLanguage() {
    QFETCH(QString, language);
    QFETCH(PrinterConfig, config);
    QFETCH(QString, expected);
    // Language::apply switches the global texts used by summary(). cleanup restores them
    // afterwards.
    Language::apply(language);
    QCOMPARE(config.summary(), expected);
}

void PrinterConfigTest::labelsInCurrentLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("expected");
    // Values are listed in the order built by labelsInCurrentLanguage. "Bluetooth" and the STAR
    // label are the same in every language.
    QTest::newRow("fr") << u"fr"_s
                        << QStringList{u"Bluetooth"_s, u"Réseau"_s, u"Installée sur ce PC"_s,
                                       u"STAR (TSP100…)"_s, u"Epson et compatibles (ESC/POS)"_s};
    QTest::newRow("es") << u"es"_s
                        << QStringList{u"Bluetooth"_s, u"Red"_s, u"Instalada en este PC"_s,
                                       u"STAR (TSP100…)"_s, u"Epson y compatibles (ESC/POS)"_s};
    QTest::newRow("en") << u"en"_s
                        << QStringList{u"Bluetooth"_s, u"Network"_s, u"Installed on this PC"_s,
                                       u"STAR (TSP100…)"_s, u"Epson and compatible (ESC/POS)"_s};
}

void PrinterConfigTest::labelsInCurrentLanguage() {
    QFETCH(QString, language);
    QFETCH(QStringList, expected);
    Language::apply(language);
    // label is overloaded for both PrinterConnection and PrinterLanguage.
    const QStringList labels{label(PrinterConnection::bluetooth), label(PrinterConnection::network),
                             label(PrinterConnection::installed), label(PrinterLanguage::starGraphic),
                             label(PrinterLanguage::escPos)};
    QCOMPARE(labels, expected);
}

// Creates a QCoreApplication without a GUI and runs every private slot above.
QTEST_GUILESS_MAIN(PrinterConfigTest)
#include "tst_printer_config.moc"
