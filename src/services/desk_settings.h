#pragma once

#include "models/printer_config.h"
#include "services/security_key_store.h"

#include <chrono>
#include <functional>
#include <optional>
#include <QCoroTask>
#include <QSettings>
#include <QString>

namespace brevalo {

// What the order desk takes from the preferences and the credential store. The defaults are those
// of a desk whose preferences are empty.
struct DeskSettings {
    static constexpr std::chrono::seconds kDefaultRefreshInterval{30};
    static constexpr std::chrono::minutes kDefaultScreensaverDelay{5};
    static constexpr std::chrono::seconds kMinRefreshInterval{10};
    static constexpr std::chrono::seconds kMaxRefreshInterval{3600};
    static constexpr std::chrono::minutes kMinScreensaverDelay{1};
    static constexpr std::chrono::minutes kMaxScreensaverDelay{120};

    // The preference keys the settings are stored under.
    static inline const QString kShopUrlKey = QStringLiteral("baseUrl");
    static inline const QString kAutoPrintKey = QStringLiteral("auto_print_enabled");
    static inline const QString kSoundKey = QStringLiteral("new_order_sound_enabled");
    static inline const QString kRefreshIntervalKey = QStringLiteral("refresh_interval_seconds");
    static inline const QString kScreensaverKey = QStringLiteral("screensaver_enabled");
    static inline const QString kScreensaverDelayKey = QStringLiteral("screensaver_minutes");
    static inline const QString kAlarmKey = QStringLiteral("alarm_enabled");
    static inline const QString kRepeatSoundKey = QStringLiteral("new_order_sound_repeat");

    // None when no printer is configured.
    std::optional<PrinterConfig> printer;
    bool autoPrintEnabled = true;
    bool soundEnabled = true;
    // Between 10 seconds and an hour.
    std::chrono::seconds refreshInterval = kDefaultRefreshInterval;
    bool screensaverEnabled = true;
    // Between 1 and 120 minutes.
    std::chrono::minutes screensaverDelay = kDefaultScreensaverDelay;
    // The alarm while an order cannot print or the shop does not answer.
    bool alarmEnabled = true;
    // With automatic printing off, the new-order sound rings again until someone touches the desk.
    // Never chosen, it is on exactly when automatic printing is off.
    bool repeatSound = false;
    QString shopUrl;
    // Empty when neither the credential store nor the older preference holds one.
    QString securityKey;
    // The key is empty because the credential store could not be read (locked, absent, silent),
    // not because none is stored: it may come once the store answers.
    bool securityKeyUnreadable = false;
    // Why there is no key, in English, for the log; empty when there is one.
    QString securityKeyProblem;

    // Takes the key of `reading`, else `olderKey` (the one earlier installations kept in the
    // preferences), and notes why there is none when neither holds one.
    void takeKey(SecurityKeyStore::Reading reading, QString olderKey = {});

    using KeyReader = std::function<QCoro::Task<SecurityKeyStore::Reading>()>;
    // Reads the key with `readSecurityKey` (which never throws), then the application's default
    // preferences. A stored value that is missing or unreadable takes its default; a number out of
    // its bounds takes the nearest bound.
    static QCoro::Task<DeskSettings> read(KeyReader readSecurityKey);

    // The preferences a write stores; a field left empty keeps what is stored. The key and the
    // printer have stores of their own (SecurityKeyStore, PrinterConfigStore).
    struct Changes {
        std::optional<QString> shopUrl = std::nullopt;
        std::optional<bool> autoPrintEnabled = std::nullopt;
        std::optional<bool> soundEnabled = std::nullopt;
        std::optional<std::chrono::seconds> refreshInterval = std::nullopt;
        std::optional<bool> screensaverEnabled = std::nullopt;
        std::optional<std::chrono::minutes> screensaverDelay = std::nullopt;
        std::optional<bool> alarmEnabled = std::nullopt;
        std::optional<bool> repeatSound = std::nullopt;
    };

    // Stores `changes` in `preferences` and flushes them to the file; throws DeskError, naming the
    // file, when it cannot be written.
    static void write(QSettings& preferences, const Changes& changes);
    // write on the application's default preferences.
    static void write(const Changes& changes);

    // The preferences as they stand in the store, for a screen that shows them to be edited: the
    // numbers as stored, not corrected, and the older preference's key, if any.
    struct Stored {
        QString shopUrl;
        QString olderSecurityKey;
        bool autoPrintEnabled = true;
        bool soundEnabled = true;
        QString refreshSeconds;
        bool screensaverEnabled = true;
        QString screensaverMinutes;
        bool alarmEnabled = true;
        bool repeatSound = false;
        std::optional<PrinterConfig> printer;
    };
    static Stored readStored(const QSettings& preferences);
};

} // namespace brevalo
