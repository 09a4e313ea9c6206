/*
 * Maps the printer configuration to and from its stored JSON text and to its display texts.
 * Enumerations are stored by name through the Named tables, which namesOf picks by overload so
 * that valueName and readEnum share one template each. Reading goes through one reader per field
 * that falls back instead of failing. toJson builds the object, and toJsonText re-serialises it
 * key by key in kKeyOrder because QJsonObject sorts its keys; changes go through copyWith, which
 * builds a new value.
 */
#include "models/printer_config.h"

#include "l10n/language.h"

#include <array>
#include <limits>
#include <QCborValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLatin1String>
#include <QStringList>
#include <utility>

namespace brevalo {
namespace {

// The stored JSON keys; renaming one makes saved configurations read as if that field were
// missing, so it takes its fallback.
const QString kConnectionKey = QStringLiteral("connection");
const QString kNameKey = QStringLiteral("name");
const QString kAddressKey = QStringLiteral("address");
const QString kPortKey = QStringLiteral("port");
const QString kLanguageKey = QStringLiteral("language");
const QString kPaperKey = QStringLiteral("paper_mm");
const QString kPrintModeKey = QStringLiteral("windows_mode");
// Written only when known, after the others: a desk that does not know them reads the rest as before.
const QString kHardwareAddressKey = QStringLiteral("mac_address");
const QString kServiceNameKey = QStringLiteral("dns_sd_name");

// The order in which the stored text lists the keys.
const std::array<QString, 9> kKeyOrder{kConnectionKey, kNameKey,  kAddressKey,   kPortKey,
                                       kLanguageKey,   kPaperKey, kPrintModeKey, kHardwareAddressKey,
                                       kServiceNameKey};

// Only 58 is recognised as narrow paper; readPaperMm turns every other stored value into 80.
constexpr int kNarrowPaperMm = 58;
constexpr int kWidePaperMm = 80;

// Pairs an enumerator with the name it is stored under.
template <typename E> struct Named {
    E value;
    QLatin1String name;
};

// Each table lists the values in their fixed order: reading takes the first match.
constexpr std::array<Named<PrinterConnection>, 3> kConnectionNames{{
    {PrinterConnection::bluetooth, QLatin1String("bluetooth")},
    {PrinterConnection::network, QLatin1String("network")},
    {PrinterConnection::installed, QLatin1String("windows")},
}};
constexpr std::array<Named<PrinterLanguage>, 2> kLanguageNames{{
    {PrinterLanguage::starGraphic, QLatin1String("starGraphic")},
    {PrinterLanguage::escPos, QLatin1String("escPos")},
}};
constexpr std::array<Named<InstalledPrintMode>, 2> kPrintModeNames{{
    {InstalledPrintMode::raw, QLatin1String("raw")},
    {InstalledPrintMode::driver, QLatin1String("driver")},
}};

// Chosen by the argument's type only, so the templates below find the table of any of the three
// enumerations; the argument's value is ignored.
const auto& namesOf(PrinterConnection) {
    return kConnectionNames;
}
const auto& namesOf(PrinterLanguage) {
    return kLanguageNames;
}
const auto& namesOf(InstalledPrintMode) {
    return kPrintModeNames;
}

template <typename E> QString valueName(E value) {
    for (const auto& entry : namesOf(value)) {
        if (entry.value == value)
            return entry.name;
    }
    // An enumerator absent from its table is stored as an empty text, which readEnum then reads
    // back as the fallback.
    return {};
}

// The value whose name is the stored text; anything else (missing, not text, unknown name)
// gives the fallback so that one odd field does not discard a whole configuration.
template <typename E> E readEnum(const QJsonValue& stored, E fallback) {
    // A number or boolean is not accepted, even one equal to an enumerator's position.
    if (!stored.isString())
        return fallback;
    const QString text = stored.toString();
    // The fallback serves here only to select the table by its type.
    for (const auto& entry : namesOf(fallback)) {
        if (text == entry.name)
            return entry.value;
    }
    return fallback;
}

// A JSON value as one compact JSON text, escaping included.
QByteArray encoded(const QJsonValue& value) {
    // QJsonDocument serialises only arrays and objects, so the value is wrapped in a one-element
    // array and the enclosing brackets are cut off: the string a"b gives ["a\"b"], then "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Missing and null read as empty, a string as it is, any other value as its compact JSON text, so
// a stored number 5 reads as the text 5.
QString readText(const QJsonValue& stored) {
    if (stored.isUndefined() || stored.isNull())
        return {};
    if (stored.isString())
        return stored.toString();
    return QString::fromUtf8(encoded(stored));
}

// Qt keeps a JSON number with no fractional part as an integer; only those count as a port.
// An integer too large for the port field falls back too instead of being truncated.
int readPort(const QJsonValue& stored) {
    // The CBOR conversion tells an integer from a real, which QJsonValue::isDouble does not: a
    // stored 9100.5 or the text "9100" gives kDefaultPort.
    const QCborValue number = QCborValue::fromJsonValue(stored);
    if (!number.isInteger())
        return PrinterConfig::kDefaultPort;
    const qint64 port = number.toInteger();
    if (port < std::numeric_limits<int>::min() || port > std::numeric_limits<int>::max())
        return PrinterConfig::kDefaultPort;
    return static_cast<int>(port);
}

int readPaperMm(const QJsonValue& stored) {
    // Any number other than 58, the text "58" or a missing key gives 80.
    return stored.isDouble() && stored.toDouble() == kNarrowPaperMm ? kNarrowPaperMm : kWidePaperMm;
}

} // namespace

// Each value maps to its text in the current language's catalogue; the trailing return only covers
// a value outside the enumeration.
QString label(PrinterConnection connection) {
    const TextCatalog& texts = Language::texts();
    switch (connection) {
    case PrinterConnection::bluetooth:
        return texts.connexionBluetooth();
    case PrinterConnection::network:
        return texts.connexionReseau();
    case PrinterConnection::installed:
        return texts.connexionWindows();
    }
    return {};
}

QString label(PrinterLanguage language) {
    const TextCatalog& texts = Language::texts();
    switch (language) {
    case PrinterLanguage::starGraphic:
        return texts.langageStar();
    case PrinterLanguage::escPos:
        return texts.langageEscPos();
    }
    return {};
}

PrinterLanguage guessLanguage(const QString& text) {
    // Lower-cases once, so "Star TSP143" and "tsp100" both give Star graphic; any other text, the
    // empty one included, gives ESC/POS.
    const QString lower = text.toLower();
    return lower.contains(QLatin1String("star")) || lower.contains(QLatin1String("tsp"))
               ? PrinterLanguage::starGraphic
               : PrinterLanguage::escPos;
}

// No field is checked here, so a port or paper width is kept exactly as given.
PrinterConfig::PrinterConfig(PrinterConnection connection, QString name, QString address, int port,
                             PrinterLanguage language, int paperMm, InstalledPrintMode printMode,
                             QString hardwareAddress, QString serviceName)
    : m_connection(connection)
    , m_name(std::move(name))
    , m_address(std::move(address))
    , m_port(port)
    , m_language(language)
    , m_paperMm(paperMm)
    , m_printMode(printMode)
    , m_hardwareAddress(std::move(hardwareAddress))
    , m_serviceName(std::move(serviceName)) {}

PrinterConfig PrinterConfig::fromJson(const QJsonObject& json) {
    // Each key goes through its own reader with the constructor's default as fallback, and
    // connection falls back to Bluetooth; the hardware address is lower-cased, so a read
    // configuration holds it in lower case.
    return PrinterConfig(
        readEnum(json.value(kConnectionKey), PrinterConnection::bluetooth), readText(json.value(kNameKey)),
        readText(json.value(kAddressKey)), readPort(json.value(kPortKey)),
        readEnum(json.value(kLanguageKey), PrinterLanguage::escPos), readPaperMm(json.value(kPaperKey)),
        readEnum(json.value(kPrintModeKey), InstalledPrintMode::raw),
        readText(json.value(kHardwareAddressKey)).toLower(), readText(json.value(kServiceNameKey)));
}

QJsonObject PrinterConfig::toJson() const {
    // The seven fields written every time; port and paper width go in as JSON integers, which
    // readPort and readPaperMm accept back.
    QJsonObject json{
        {kConnectionKey, valueName(m_connection)},
        {kNameKey, m_name},
        {kAddressKey, m_address},
        {kPortKey, m_port},
        {kLanguageKey, valueName(m_language)},
        {kPaperKey, m_paperMm},
        {kPrintModeKey, valueName(m_printMode)},
    };
    // Empty extras are left out rather than written as empty texts; a missing key reads back as
    // empty anyway.
    if (!m_hardwareAddress.isEmpty())
        json.insert(kHardwareAddressKey, m_hardwareAddress);
    if (!m_serviceName.isEmpty())
        json.insert(kServiceNameKey, m_serviceName);
    return json;
}

QByteArray PrinterConfig::toJsonText() const {
    const QJsonObject json = toJson();
    // Each key and value is encoded on its own and joined in kKeyOrder, skipping keys the object
    // lacks; a comma goes before every entry but the first, detected by the text holding more than
    // the opening brace.
    QByteArray text("{");
    for (const QString& key : kKeyOrder) {
        if (!json.contains(key))
            continue;
        if (text.size() > 1)
            text += ',';
        text += encoded(key) + ':' + encoded(json.value(key));
    }
    return text + '}';
}

PrinterConfig PrinterConfig::copyWith(const Changes& changes) const {
    // The connection is never replaced, so changing the kind of printer takes a new PrinterConfig;
    // every other field takes the change when one is given.
    return PrinterConfig(m_connection, changes.name.value_or(m_name), changes.address.value_or(m_address),
                         changes.port.value_or(m_port), changes.language.value_or(m_language),
                         changes.paperMm.value_or(m_paperMm), changes.printMode.value_or(m_printMode),
                         changes.hardwareAddress.value_or(m_hardwareAddress),
                         changes.serviceName.value_or(m_serviceName));
}

QString PrinterConfig::networkLocation() const {
    return m_port == kDefaultPort ? m_address : m_address + u':' + QString::number(m_port);
}

QString PrinterConfig::summary() const {
    QString where;
    // Bluetooth shows the device address, network the host with its port when unusual, an
    // installed printer a fixed text for the system's printing.
    switch (m_connection) {
    case PrinterConnection::bluetooth:
        where = m_address;
        break;
    case PrinterConnection::network:
        where = networkLocation();
        break;
    case PrinterConnection::installed:
        where = Language::texts().systemeImpression();
        break;
    }

    QString how;
    // Only an installed printer in driver mode names the driver; every other case, installed in
    // raw mode included, names the command language.
    if (m_connection == PrinterConnection::installed && m_printMode == InstalledPrintMode::driver)
        how = Language::texts().piloteWindows();
    else
        how = m_language == PrinterLanguage::starGraphic ? QStringLiteral("STAR") : QStringLiteral("ESC/POS");

    // The unit follows the paper width only, so a Bluetooth Star printer on 58 mm reads label ·
    // address · STAR · 58 mm.
    const QStringList parts{label(m_connection), where, how, QString::number(m_paperMm)};
    return parts.join(u" · ") + QStringLiteral(" mm");
}

} // namespace brevalo
