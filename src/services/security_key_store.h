#pragma once

#include <chrono>
#include <QCoroTask>
#include <QString>

class QSettings;

namespace brevalo {

// The shop module's security key in the platform's credential store (the Secret Service on Linux,
// the user's credential vault on Windows), under the service "Brevalo" and the entry "security_key".
// The settings screen writes it there and the order desk reads it from there; older installations
// kept it in the preferences under "securityKey", which both read when the store holds no key.
class SecurityKeyStore {
public:
    // What a read of the store found.
    struct Reading {
        enum class Outcome {
            stored,
            // The store answered that it holds no key.
            notStored,
            // The store did not answer, failed, or holds the key in a locked keyring (as after an
            // automatic log-in, until someone types the keyring's password).
            unreadable,
        };
        Outcome outcome = Outcome::notStored;
        // The key when stored; empty otherwise.
        QString key;
        // Why there is no key, in English, for the log.
        QString problem;
    };

    static QString service() { return QStringLiteral("Brevalo"); }
    static QString entry() { return QStringLiteral("security_key"); }

    // A store that never answers (a locked keyring waiting for a password prompt, a stuck service)
    // stops being waited for after this.
    static constexpr std::chrono::milliseconds kDefaultLimit{std::chrono::seconds(5)};

    // The stored key, or why there is none. Never throws.
    static QCoro::Task<Reading> read(std::chrono::milliseconds limit = kDefaultLimit);
    // Stores the key; an empty key removes the entry. Throws DeskError with the store's own
    // reason, worded in the current language (its English text goes to the log), when it refuses
    // or does not answer within `limit`.
    static QCoro::Task<> write(QString key, std::chrono::milliseconds limit = kDefaultLimit);
    // Saves the key as the settings do: writes it to the store (an empty key removes it), then
    // removes the older "securityKey" preference, so that the key never stays in the preferences
    // file once the store holds it. When the store refuses, throws as write does and leaves the
    // preference alone: it is then the only copy of the key.
    static QCoro::Task<> save(QString key, QSettings& preferences,
                              std::chrono::milliseconds limit = kDefaultLimit);
    // The preference under which earlier installations kept the key.
    static QString olderPreference() { return QStringLiteral("securityKey"); }

private:
    SecurityKeyStore() = delete;
};

} // namespace brevalo
