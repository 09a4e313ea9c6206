#include "services/security_key_store.h"

#include "l10n/desk_error.h"
#include "l10n/language.h"
#include "services/wakeup.h"

#include <memory>
#include <optional>
#include <QCoreApplication>
#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QLoggingCategory>
#include <QMap>
#include <QSettings>
#include <qt6keychain/keychain.h>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcKeyStore, "brevalo.keystore")

namespace brevalo {
namespace {

// How one credential store job ended.
struct JobEnd {
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString text;
};

// Why the store did not keep the key, as the staff read it: QtKeychain's own text is English and
// written for developers, so it goes to the log only.
QString refusalReason(QKeychain::Error error) {
    const TextCatalog& texts = Language::texts();
    switch (error) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return texts.coffreAbsent();
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return texts.coffreAccesRefuse();
    default:
        return texts.coffreInjoignable();
    }
}

// Carries the end of one job to the coroutine that waits for it. It belongs to that coroutine: when
// the wait gives up first, the job's late end finds nobody listening.
class JobWatch : public QObject {
    Q_OBJECT

public:
    explicit JobWatch(QKeychain::Job& job) {
        connect(&job, &QKeychain::Job::finished, this, [this](QKeychain::Job* finished) {
            JobEnd end{finished->error(), finished->errorString(), {}};
            if (const auto* read = qobject_cast<const QKeychain::ReadPasswordJob*>(finished))
                end.text = read->textData();
            m_end = std::move(end);
            emit ended();
        });
    }

    const std::optional<JobEnd>& end() const { return m_end; }

signals:
    void ended();

private:
    std::optional<JobEnd> m_end;
};

// Starts the job and waits for its end, at most `limit`; nothing when the store did not answer.
// The job deletes itself once it ends; one that never ends goes with the application object.
QCoro::Task<std::optional<JobEnd>> run(QKeychain::Job* job, std::chrono::milliseconds limit) {
    const auto watch = std::make_unique<JobWatch>(*job);
    job->setAutoDelete(true);
    job->start();
    if (!watch->end())
        co_await qCoro(watch.get(), &JobWatch::ended, limit);
    co_return watch->end();
}

// Where the session's Secret Service holds the desk's key, asked before QtKeychain reads it:
// QtKeychain asks a locked keyring to unlock, which opens a password prompt on the counter at every
// refresh (or, with no display, makes GNOME Keyring give up). Asked with the attributes QtKeychain
// stores the key under.
enum class KeyPlace {
    lockedKeyring,
    // Unlocked, absent, or a store that is not a Secret Service: QtKeychain says which.
    readable,
    silentStore,
};

QCoro::Task<KeyPlace> keyPlace(std::chrono::milliseconds limit) {
#ifdef Q_OS_LINUX
    QDBusMessage search = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    const QMap<QString, QString> attributes{{QStringLiteral("user"), SecurityKeyStore::entry()},
                                            {QStringLiteral("server"), SecurityKeyStore::service()}};
    static const QMetaType attributesType = qDBusRegisterMetaType<QMap<QString, QString>>();
    Q_UNUSED(attributesType);
    search << QVariant::fromValue(attributes);
    const auto watcher = std::make_unique<QDBusPendingCallWatcher>(
        QDBusConnection::sessionBus().asyncCall(search, static_cast<int>(limit.count())));
    if (!watcher->isFinished()) {
        Wakeup answered(limit);
        answered.wakeOn(watcher.get(), &QDBusPendingCallWatcher::finished);
        co_await answered.wait();
    }
    if (!watcher->isFinished())
        co_return KeyPlace::silentStore;
    const QDBusMessage reply = watcher->reply();
    if (reply.type() == QDBusMessage::ErrorMessage &&
        reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.NoReply"))
        co_return KeyPlace::silentStore;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        co_return KeyPlace::readable;
    const auto unlocked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0));
    const auto locked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1));
    co_return unlocked.isEmpty() && !locked.isEmpty() ? KeyPlace::lockedKeyring : KeyPlace::readable;
#else
    Q_UNUSED(limit);
    co_return KeyPlace::readable;
#endif
}

} // namespace

QCoro::Task<SecurityKeyStore::Reading> SecurityKeyStore::read(std::chrono::milliseconds limit) {
    const QString silent = QStringLiteral("the credential store did not answer within %1 ms").arg(limit.count());
    const KeyPlace place = co_await keyPlace(limit);
    std::optional<JobEnd> end;
    if (place == KeyPlace::readable) {
        auto* job = new QKeychain::ReadPasswordJob(service(), QCoreApplication::instance());
        job->setKey(entry());
        end = co_await run(job, limit);
    }
    Reading reading;
    if (place == KeyPlace::lockedKeyring) {
        reading = {Reading::Outcome::unreadable, {}, QStringLiteral("the keyring holding it is locked")};
    } else if (!end) {
        reading = {Reading::Outcome::unreadable, {}, silent};
    } else if (end->error == QKeychain::EntryNotFound) {
        reading = {Reading::Outcome::notStored, {}, QStringLiteral("none is stored")};
    } else if (end->error != QKeychain::NoError) {
        reading = {Reading::Outcome::unreadable, {},
                   QStringLiteral("the credential store is unavailable (error %1: %2)")
                       .arg(static_cast<int>(end->error))
                       .arg(end->errorString)};
    } else {
        reading = {Reading::Outcome::stored, end->text, {}};
    }
    // Read again at every refresh while it fails: the reader logs what matters once.
    if (!reading.problem.isEmpty())
        qCDebug(lcKeyStore).noquote() << "No security key read:" << reading.problem;
    co_return reading;
}

QCoro::Task<> SecurityKeyStore::write(QString key, std::chrono::milliseconds limit) {
    QKeychain::Job* job = nullptr;
    if (key.isEmpty()) {
        job = new QKeychain::DeletePasswordJob(service(), QCoreApplication::instance());
    } else {
        auto* writeJob = new QKeychain::WritePasswordJob(service(), QCoreApplication::instance());
        writeJob->setTextData(key);
        job = writeJob;
    }
    job->setKey(entry());
    const std::optional<JobEnd> end = co_await run(job, limit);
    if (!end) {
        qCWarning(lcKeyStore).noquote()
            << QStringLiteral("Credential store did not answer within %1 ms; the key is not saved")
                   .arg(limit.count());
        throw DeskError(Language::texts().coffreSansReponse());
    }
    // Removing a key that is not there leaves the store as asked.
    if (end->error == QKeychain::NoError || (key.isEmpty() && end->error == QKeychain::EntryNotFound))
        co_return;
    qCWarning(lcKeyStore).noquote() << QStringLiteral("Credential store refused the key (error %1: %2)")
                                           .arg(static_cast<int>(end->error))
                                           .arg(end->errorString);
    throw DeskError(refusalReason(end->error));
}

QCoro::Task<> SecurityKeyStore::save(QString key, QSettings& preferences, std::chrono::milliseconds limit) {
    co_await write(std::move(key), limit);
    // Only once the store holds the key: removing the older copy first would lose the key when the
    // store refuses it.
    preferences.remove(olderPreference());
    preferences.sync();
}

} // namespace brevalo

#include "security_key_store.moc"
