/*
 * Loads and saves the desk's preferences. read() first awaits the security key and then reads
 * every preference from one QSettings. Durations are clamped to their bounds, and the key falls
 * back to the one kept in the older preference. readStored() returns the raw values for an editing
 * screen. write() stores only the fields a Changes sets, and fails loudly when the file cannot be
 * written.
 */
#include "services/desk_settings.h"

#include "l10n/desk_error.h"
#include "l10n/language.h"
#include "l10n/text_catalog.h"
#include "models/printer_config_store.h"
#include "services/security_key_store.h"

#include <algorithm>
#include <QSettings>
#include <utility>

namespace brevalo {
namespace {

// A duration preference stored as an integer count of its unit: its default when absent or
// unreadable, within its bounds.
template <typename Duration>
Duration boundedDuration(const QSettings& preferences, const QString& key, Duration fallback, Duration low,
                         Duration high) {
    // toInt fails for a missing value, for text that is not an integer, and for a number beyond
    // int. In each case the fallback is used, and the fallback is then clamped as well.
    bool ok = false;
    const int stored = preferences.value(key).toInt(&ok);
    // Worked through for the refresh interval: "5" becomes 10 s, "7200" becomes 3600 s, and "abc"
    // becomes 30 s.
    return std::clamp(ok ? Duration(stored) : fallback, low, high);
}

} // namespace

// The key is awaited before the QSettings object is opened, so the preferences are not held open
// across the wait.
QCoro::Task<DeskSettings> DeskSettings::read(KeyReader readSecurityKey) {
    // The credential store is the only wait: it comes first, so that the preferences are read at
    // one moment, just before the desk applies them.
    SecurityKeyStore::Reading key = co_await readSecurityKey();

    const QSettings preferences;
    const Stored stored = readStored(preferences);
    DeskSettings settings;
    settings.printer = stored.printer;
    settings.autoPrintEnabled = stored.autoPrintEnabled;
    settings.soundEnabled = stored.soundEnabled;
    settings.refreshInterval = boundedDuration(preferences, kRefreshIntervalKey, kDefaultRefreshInterval,
                                               kMinRefreshInterval, kMaxRefreshInterval);
    settings.screensaverEnabled = stored.screensaverEnabled;
    settings.screensaverDelay = boundedDuration(preferences, kScreensaverDelayKey, kDefaultScreensaverDelay,
                                                kMinScreensaverDelay, kMaxScreensaverDelay);
    settings.alarmEnabled = stored.alarmEnabled;
    settings.repeatSound = stored.repeatSound;
    settings.shopUrl = stored.shopUrl;
    // Called last, so the older key from the same reading of the preferences is the one used as
    // fallback.
    settings.takeKey(std::move(key), stored.olderSecurityKey);
    co_return settings;
}

void DeskSettings::takeKey(SecurityKeyStore::Reading reading, QString olderKey) {
    // The store's key wins whenever it is non-empty. The older preference is used only when the
    // store gave nothing.
    securityKey = reading.key.isEmpty() ? std::move(olderKey) : std::move(reading.key);
    const bool none = securityKey.isEmpty();
    // Only "unreadable" marks the key as possibly coming later, and only when the older preference
    // had none either.
    securityKeyUnreadable = none && reading.outcome == SecurityKeyStore::Reading::Outcome::unreadable;
    // The problem text is dropped as soon as either source yields a key.
    securityKeyProblem = none ? std::move(reading.problem) : QString();
}

void DeskSettings::write(QSettings& preferences, const Changes& changes) {
    if (changes.shopUrl)
        preferences.setValue(kShopUrlKey, *changes.shopUrl);
    if (changes.autoPrintEnabled)
        preferences.setValue(kAutoPrintKey, *changes.autoPrintEnabled);
    if (changes.soundEnabled)
        preferences.setValue(kSoundKey, *changes.soundEnabled);
    if (changes.refreshInterval)
        preferences.setValue(kRefreshIntervalKey, qint64(changes.refreshInterval->count()));
    if (changes.screensaverEnabled)
        preferences.setValue(kScreensaverKey, *changes.screensaverEnabled);
    if (changes.screensaverDelay)
        preferences.setValue(kScreensaverDelayKey, qint64(changes.screensaverDelay->count()));
    if (changes.alarmEnabled)
        preferences.setValue(kAlarmKey, *changes.alarmEnabled);
    if (changes.repeatSound)
        preferences.setValue(kRepeatSoundKey, *changes.repeatSound);
    // Without sync() a failed write would not show in status() until later, or never.
    preferences.sync();
    if (preferences.status() != QSettings::NoError)
        throw DeskError(Language::texts().enregistrementImpossible(preferences.fileName()));
}

void DeskSettings::write(const Changes& changes) {
    QSettings preferences;
    write(preferences, changes);
}

DeskSettings::Stored DeskSettings::readStored(const QSettings& preferences) {
    // Read first because it is the default of repeatSound: with automatic printing off, the repeat
    // defaults to on.
    const bool autoPrintEnabled = preferences.value(kAutoPrintKey, true).toBool();
    // The numbers are returned as the stored text, without clamping, so the editing screen shows
    // exactly what is in the file.
    return Stored{
        .shopUrl = preferences.value(kShopUrlKey).toString(),
        .olderSecurityKey = preferences.value(SecurityKeyStore::olderPreference()).toString(),
        .autoPrintEnabled = autoPrintEnabled,
        .soundEnabled = preferences.value(kSoundKey, true).toBool(),
        .refreshSeconds =
            preferences.value(kRefreshIntervalKey, qint64(kDefaultRefreshInterval.count())).toString(),
        .screensaverEnabled = preferences.value(kScreensaverKey, true).toBool(),
        .screensaverMinutes =
            preferences.value(kScreensaverDelayKey, qint64(kDefaultScreensaverDelay.count())).toString(),
        .alarmEnabled = preferences.value(kAlarmKey, true).toBool(),
        .repeatSound = preferences.value(kRepeatSoundKey, !autoPrintEnabled).toBool(),
        .printer = PrinterConfigStore::read(preferences),
    };
}

} // namespace brevalo
