/*
 * Reads the printer configuration from QSettings and writes it back in the current layout only.
 * read tries the JSON text first; missing, unparseable or address-less content gives none there
 * and lets the older Bluetooth Star keys decide. save writes the text, deletes the older keys so a
 * later read never falls back to them, and syncs to learn whether the write succeeded.
 */
#include "models/printer_config_store.h"

#include "l10n/desk_error.h"
#include "l10n/language.h"

#include <QLoggingCategory>
#include <QJsonDocument>
#include <QJsonParseError>
#include <stdexcept>

namespace brevalo {
namespace {

Q_LOGGING_CATEGORY(lcPreferences, "brevalo.preferences")

const QString kConfigKey = QStringLiteral("printer_config");
const QString kStarAddressKey = QStringLiteral("star_printer_address");
const QString kStarNameKey = QStringLiteral("star_printer_name");

// Name given to an older-layout printer that was saved without one.
const QString kStarDefaultName = QStringLiteral("Imprimante STAR");

std::optional<PrinterConfig> readCurrentLayout(const QSettings& preferences) {
    const QByteArray text = preferences.value(kConfigKey).toString().toUtf8();
    // A missing or empty text gives none without a warning; only unparseable text or a non-object
    // is logged, with the file, size and reason.
    if (text.isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        const QString reason = error.error != QJsonParseError::NoError ? error.errorString()
                                                                       : QStringLiteral("not a JSON object");
        qCWarning(lcPreferences).noquote() << QStringLiteral("Printer configuration unreadable in %1 (%2 bytes, %3), "
                                               "trying the older keys")
                                    .arg(preferences.fileName())
                                    .arg(text.size())
                                    .arg(reason);
        return std::nullopt;
    }
    // fromJson never fails, so the address decides whether the configuration is usable: an object
    // without one gives none, and the older keys are tried.
    PrinterConfig config = PrinterConfig::fromJson(document.object());
    if (config.address().isEmpty())
        return std::nullopt;
    return config;
}

std::optional<PrinterConfig> readOlderLayout(const QSettings& preferences) {
    const QString address = preferences.value(kStarAddressKey).toString();
    if (address.isEmpty())
        return std::nullopt;
    // A stored but empty name stays empty; only a missing key takes the default name.
    const QString name =
        preferences.contains(kStarNameKey) ? preferences.value(kStarNameKey).toString() : kStarDefaultName;
    // The older layout is rebuilt as a Bluetooth printer in Star graphic mode on 80 mm paper.
    return PrinterConfig(PrinterConnection::bluetooth, name, address, PrinterConfig::kDefaultPort,
                         PrinterLanguage::starGraphic, 80, InstalledPrintMode::raw);
}

} // namespace

std::optional<PrinterConfig> PrinterConfigStore::read(const QSettings& preferences) {
    if (auto config = readCurrentLayout(preferences))
        return config;
    return readOlderLayout(preferences);
}

std::optional<PrinterConfig> PrinterConfigStore::load() {
    // QSettings built without arguments uses the application's organisation and name, which have
    // to be set before load or save runs.
    const QSettings preferences;
    return read(preferences);
}

void PrinterConfigStore::save(const PrinterConfig& config) {
    QSettings preferences;
    save(preferences, config);
}

void PrinterConfigStore::save(QSettings& preferences, const PrinterConfig& config) {
    preferences.setValue(kConfigKey, QString::fromUtf8(config.toJsonText()));
    preferences.remove(kStarAddressKey);
    preferences.remove(kStarNameKey);
    // QSettings writes lazily: only sync reveals whether the store took the change.
    preferences.sync();
    // A status other than NoError after sync is logged with the file and raised as DeskError.
    if (preferences.status() != QSettings::NoError) {
        qCWarning(lcPreferences).noquote() << "Printer configuration not saved to" << preferences.fileName() << "status"
                             << preferences.status();
        throw DeskError(
            Language::texts().enregistrementImprimanteImpossible(preferences.fileName()));
    }
}

} // namespace brevalo
