/*
 * Locks and unlocks the default Secret Service collection over the session D-Bus. Both public
 * functions look up the collection behind the "default" alias, act on it, and then confirm the
 * result by reading its Locked property, so a reply alone is not taken as success. Unlocking opens
 * a plain session and passes the keyring daemon's internal interface a secret built from an
 * environment variable.
 */
#include "support/keyring_lock.h"

#include <optional>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

namespace brevalo {
namespace {

const QString kService = QStringLiteral("org.freedesktop.secrets");
const QString kServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString kServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");

std::optional<QDBusObjectPath> defaultCollection() {
    const QDBusReply<QDBusObjectPath> alias = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        kService, kServicePath, kServiceInterface, QStringLiteral("ReadAlias"))
                                                                                 << QStringLiteral("default"));
    // The Secret Service answers "/" for an alias that names no collection.
    if (!alias.isValid() || alias.value().path() == QStringLiteral("/"))
        return std::nullopt;
    return alias.value();
}

bool isLocked(const QDBusObjectPath& collection) {
    QDBusMessage get = QDBusMessage::createMethodCall(kService, collection.path(),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    const QDBusReply<QDBusVariant> locked = QDBusConnection::sessionBus().call(get);
    // A failed or malformed property read counts as not locked.
    return locked.isValid() && locked.value().variant().toBool();
}

} // namespace

bool lockKeyring() {
    const std::optional<QDBusObjectPath> collection = defaultCollection();
    if (!collection)
        return false;
    QDBusMessage lock = QDBusMessage::createMethodCall(kService, kServicePath, kServiceInterface, QStringLiteral("Lock"));
    // Lock takes a list of object paths; only the default collection is given.
    lock << QVariant::fromValue(QList<QDBusObjectPath>{*collection});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(lock);
    return reply.type() == QDBusMessage::ReplyMessage && isLocked(*collection);
}

bool unlockKeyring() {
    // GNOME Keyring's own interface for a session that knows the password: it unlocks without the
    // prompt a Secret Service client would get, and without restarting the daemon under the bus.
    const std::optional<QDBusObjectPath> collection = defaultCollection();
    if (!collection)
        return false;
    QDBusMessage open =
        QDBusMessage::createMethodCall(kService, kServicePath, kServiceInterface, QStringLiteral("OpenSession"));
    // The "plain" algorithm needs no key exchange, so its input is an empty variant and secrets
    // travel unencrypted in this session.
    open << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
    const QDBusMessage opened = QDBusConnection::sessionBus().call(open);
    // OpenSession returns the algorithm's output and then the session path; the secret must name
    // that second value.
    if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() != 2)
        return false;
    const auto session = qvariant_cast<QDBusObjectPath>(opened.arguments().at(1));

    QDBusArgument secret;
    // The secret is a Secret Service Secret structure: session path, empty parameters, the
    // password bytes from the environment, and its content type.
    secret.beginStructure();
    secret << session << QByteArray() << qgetenv("BREVALO_TEST_KEYRING_PASSWORD") << QStringLiteral("text/plain");
    secret.endStructure();
    QDBusMessage unlock = QDBusMessage::createMethodCall(
        kService, kServicePath, QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
        QStringLiteral("UnlockWithMasterPassword"));
    unlock << QVariant::fromValue(*collection) << QVariant::fromValue(secret);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(unlock);
    return reply.type() == QDBusMessage::ReplyMessage && !isLocked(*collection);
}

} // namespace brevalo
