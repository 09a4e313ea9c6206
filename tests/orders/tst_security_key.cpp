// The security key from the platform's credential store, read by the desk. Each case needs its own
// surroundings, which CTest gives it (see CMakeLists.txt): a real Secret Service on a private bus,
// no session bus at all, or a private bus whose Secret Service never answers. Run elsewhere, a
// case skips itself.

#include "support/desk_fixture.h"
#include "l10n/language.h"
#include "services/security_key_store.h"
#include "support/demo_shop_process.h"
#include "support/secret_service.h"
#include "support/task_outcome.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

bool environmentIs(const char* name) {
    return qEnvironmentVariableIntValue(name) == 1;
}

// Owns the Secret Service's name and takes every call without ever answering, as a keyring
// stuck behind a password prompt does.
class SilentSecretService : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        ++calls;
        qInfo("Secret Service call left unanswered: %s.%s", qPrintable(message.interface()),
              qPrintable(message.member()));
        return true;
    }
    int calls = 0;
};

} // namespace

Q_DECLARE_METATYPE(SecurityKeyStore::Reading::Outcome)

class SecurityKeyTest : public DeskTest {
    Q_OBJECT

private slots:
    void storedKeyServesBeforeTheOlderPreference();
    void withoutStoredKeyTheOlderPreferenceServes();
    void unreachableStoreReadsAsNoKey();
    void silentStoreIsGivenUpOn();
    void keyMissingAtStartIsReadAgainEachInterval_data();
    void keyMissingAtStartIsReadAgainEachInterval();

private:
    // A desk reading the key from the real credential store.
    void startDeskOnTheStore();
};

void SecurityKeyTest::startDeskOnTheStore() {
    OrdersControllerDependencies dependencies = testDependencies(m_clock, m_sounds);
    dependencies.readSecurityKey = OrdersControllerDependencies().readSecurityKey;
    m_desk = std::make_unique<OrdersController>(std::move(dependencies));
    m_watch = std::make_unique<DeskWatch>(*m_desk);
    const auto started = follow(m_desk->init());
    QTRY_VERIFY_WITH_TIMEOUT(started->done, kWaitMs);
    QVERIFY(!started->error);
}

void SecurityKeyTest::storedKeyServesBeforeTheOlderPreference() {
    BREVALO_SKIP_WITHOUT_SECRET_SERVICE();
    QCOMPARE(failureOf(SecurityKeyStore::write(m_shop->key())), QStringLiteral("<no error>"));
    QCOMPARE(outcomeOf(SecurityKeyStore::read()).value->key, m_shop->key());

    // The older preference holds a key the shop refuses: it must not be the one used.
    writePreferences({{"baseUrl", m_shop->shopUrl()}, {"securityKey", "old-and-wrong"}});
    startDeskOnTheStore();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_desk->shopConfigured());
    QCOMPARE(m_desk->shopError(), std::nullopt);
    QVERIFY(m_desk->shopInfo());
    const QJsonObject request = m_shop->requests().first().toObject();
    QCOMPARE(request.value("params").toObject().value("key").toString(), m_shop->key());
}

void SecurityKeyTest::withoutStoredKeyTheOlderPreferenceServes() {
    BREVALO_SKIP_WITHOUT_SECRET_SERVICE();
    QCOMPARE(failureOf(SecurityKeyStore::write(QStringLiteral("removed soon"))),
             QStringLiteral("<no error>"));
    // An empty key removes the entry.
    QCOMPARE(failureOf(SecurityKeyStore::write(QString())), QStringLiteral("<no error>"));
    QCOMPARE(outcomeOf(SecurityKeyStore::read()).value->outcome, SecurityKeyStore::Reading::Outcome::notStored);

    writePreferences(shopPreferences(*m_shop));
    startDeskOnTheStore();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_desk->shopInfo());
    QCOMPARE(m_desk->shopError(), std::nullopt);
}

void SecurityKeyTest::unreachableStoreReadsAsNoKey() {
    if (!environmentIs("BREVALO_TEST_NO_SESSION_BUS"))
        QSKIP("needs to run without a session bus");
    QVERIFY(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    // No limit to hide behind: the store itself must say that it cannot be reached.
    const auto read = follow(SecurityKeyStore::read(std::chrono::hours(1)));
    QTRY_VERIFY_WITH_TIMEOUT(read->done, kWaitMs);
    QCOMPARE(read->value->outcome, SecurityKeyStore::Reading::Outcome::unreadable);
    QVERIFY(failureOf(SecurityKeyStore::write(QStringLiteral("x"), std::chrono::hours(1))) !=
            QStringLiteral("<no error>"));

    writePreferences(shopPreferences(*m_shop));
    startDeskOnTheStore();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_desk->shopInfo());
    QCOMPARE(m_desk->shopError(), std::nullopt);
}

void SecurityKeyTest::silentStoreIsGivenUpOn() {
    if (!environmentIs("BREVALO_TEST_SILENT_STORE"))
        QSKIP("needs a private session bus with no Secret Service on it");
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(bus.isConnected());
    SilentSecretService service;
    QVERIFY(bus.registerVirtualObject(QStringLiteral("/"), &service, QDBusConnection::SubPath));
    QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.secrets")));

    const auto read = follow(SecurityKeyStore::read(300ms));
    QTRY_VERIFY_WITH_TIMEOUT(read->done, kWaitMs);
    QCOMPARE(read->value->outcome, SecurityKeyStore::Reading::Outcome::unreadable);
    QVERIFY(service.calls > 0);
    // The settings show why the key was not saved in the staff's language, whatever QtKeychain says.
    Language::apply(QStringLiteral("fr"));
    QCOMPARE(failureOf(SecurityKeyStore::write(QStringLiteral("x"), 300ms)),
             QStringLiteral("il n'a pas répondu"));
    Language::apply(QStringLiteral("en"));

    bus.unregisterService(QStringLiteral("org.freedesktop.secrets"));
    bus.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
}

void SecurityKeyTest::keyMissingAtStartIsReadAgainEachInterval_data() {
    QTest::addColumn<SecurityKeyStore::Reading::Outcome>("before");
    QTest::addColumn<bool>("waitingForKey");
    QTest::newRow("keyring still locked") << SecurityKeyStore::Reading::Outcome::unreadable << true;
    // Stored later by another session: nothing to wait for as far as the desk knew.
    QTest::newRow("none stored yet") << SecurityKeyStore::Reading::Outcome::notStored << false;
}

void SecurityKeyTest::keyMissingAtStartIsReadAgainEachInterval() {
    QFETCH(SecurityKeyStore::Reading::Outcome, before);
    QFETCH(bool, waitingForKey);
    writePreferences({{DeskSettings::kShopUrlKey, m_shop->shopUrl()}});
    m_shop->addOrders({todayOrder(2)});
    auto reads = std::make_shared<int>(0);
    auto answer = std::make_shared<SecurityKeyStore::Reading>(SecurityKeyStore::Reading{.outcome = before, .key = {}, .problem = {}});
    OrdersControllerDependencies dependencies = testDependencies(m_clock, m_sounds);
    dependencies.readSecurityKey = [reads, answer]() -> QCoro::Task<SecurityKeyStore::Reading> {
        ++*reads;
        co_return *answer;
    };
    m_desk = std::make_unique<OrdersController>(std::move(dependencies));
    m_watch = std::make_unique<DeskWatch>(*m_desk);
    const auto started = follow(m_desk->init());
    QTRY_VERIFY_WITH_TIMEOUT(started->done, kWaitMs);
    QVERIFY(!m_desk->shopConfigured());
    QCOMPARE(m_desk->waitingForKey(), waitingForKey);
    QCOMPARE(*reads, 1);

    // Never more often than the refresh interval.
    const std::chrono::seconds interval(m_desk->refreshIntervalSeconds());
    m_clock->advance(interval - 1s);
    QCOMPARE(*reads, 1);
    m_clock->advance(1s);
    QTRY_COMPARE_WITH_TIMEOUT(*reads, 2, kWaitMs);
    QVERIFY(!m_desk->shopConfigured());
    QVERIFY(m_shop->requests().isEmpty());

    *answer = {.outcome = SecurityKeyStore::Reading::Outcome::stored, .key = m_shop->key(), .problem = {}};
    m_clock->advance(interval);
    QTRY_VERIFY_WITH_TIMEOUT(m_desk->shopConfigured() && m_desk->printedCount() == 1, kWaitMs);
    QVERIFY(!m_desk->waitingForKey());
    QCOMPARE(*reads, 3);
}

QTEST_MAIN(SecurityKeyTest)

#include "tst_security_key.moc"
