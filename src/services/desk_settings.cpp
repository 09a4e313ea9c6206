#include "services/desk_settings.h"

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
    bool ok = false;
    const int stored = preferences.value(key).toInt(&ok);
    return std::clamp(ok ? Duration(stored) : fallback, low, high);
}

} // namespace

QCoro::Task<DeskSettings> DeskSettings::read(std::function<QCoro::Task<QString>()> readSecurityKey) {
    // The credential store is the only wait: it comes first, so that the preferences are read at
    // one moment, just before the desk applies them.
    QString key = co_await readSecurityKey();

    const QSettings preferences;
    DeskSettings settings;
    settings.printer = PrinterConfigStore::read(preferences);
    settings.autoPrintEnabled = preferences.value(kAutoPrintKey, true).toBool();
    settings.soundEnabled = preferences.value(kSoundKey, true).toBool();
    settings.refreshInterval =
        boundedDuration(preferences, kRefreshIntervalKey, kDefaultRefreshInterval,
                        DeskSettings::kMinRefreshInterval, DeskSettings::kMaxRefreshInterval);
    settings.screensaverEnabled = preferences.value(kScreensaverKey, true).toBool();
    settings.screensaverDelay =
        boundedDuration(preferences, kScreensaverDelayKey, kDefaultScreensaverDelay,
                        DeskSettings::kMinScreensaverDelay, DeskSettings::kMaxScreensaverDelay);
    settings.shopUrl = preferences.value(kShopUrlKey).toString();
    // Earlier installations kept the key in the preferences.
    if (key.isEmpty())
        key = preferences.value(SecurityKeyStore::olderPreference()).toString();
    settings.securityKey = std::move(key);
    co_return settings;
}

} // namespace brevalo
