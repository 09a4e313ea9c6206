/*
 * Tests the Bluetooth serial service and its transport on a desktop build, where the native side
 * is replaced by FakeNativeService. The fake registers a handler on the platform channel under the
 * service's channel name, records every call and answers with a scripted reply or throws a
 * scripted PlatformException. The tests check four things: the desktop refusal happens before any
 * channel call, transport calls map onto native method names and arguments, native replies and
 * errors come back as they were given, and the pure helpers that sort and flatten paired devices
 * behave as expected.
 */
#include "l10n/language.h"
#include "services/platform_exception.h"
#include "services/printing/bluetooth_spp_service.h"
#include "services/printing/transports/bluetooth_transport.h"
#include "support/task_outcome.h"

#include <QTest>
#include <QVariantList>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

// One recorded channel call: the method name and the argument map the Dart-free side sent, kept
// whole so tests can compare exact arguments.
struct ChannelCall {
    QString method;
    QVariantMap arguments;
};

// Stands in for the native Bluetooth serial service, which exists only on Android: answers the
// channel with scripted replies and notes every call.
class FakeNativeService {
public:
    // Registering in the constructor and unregistering in the destructor ties the handler's life
    // to this object, so a test without a FakeNativeService really has no handler.
    FakeNativeService() {
        PlatformChannel::registerHandler(BluetoothSppService::kChannelName,
                                         [this](QString method, QVariantMap arguments) {
                                             return handle(std::move(method), std::move(arguments));
                                         });
    }
    ~FakeNativeService() { PlatformChannel::unregisterHandler(BluetoothSppService::kChannelName); }
    // Copying is deleted because the registered lambda captures this; a copy would share a handler
    // that still points at the original.
    FakeNativeService(const FakeNativeService&) = delete;
    FakeNativeService& operator=(const FakeNativeService&) = delete;

    // One reply per method; QHash::insert replaces an earlier reply for the same method.
    void reply(const QString& method, QVariant value) { m_replies.insert(method, std::move(value)); }
    // Failures win over replies, since handle checks them first.
    void fail(const QString& method, PlatformException error) { m_failures.insert(method, std::move(error)); }
    const QList<ChannelCall>& calls() const { return m_calls; }

private:
    // The call is recorded before the failure check, so a failing call still shows up in calls();
    // the exception thrown inside the coroutine reaches whoever awaits the task.
    QCoro::Task<QVariant> handle(QString method, QVariantMap arguments) {
        m_calls.append({method, arguments});
        if (const auto failure = m_failures.constFind(method); failure != m_failures.cend())
            throw *failure;
        // A method with no scripted reply yields an invalid QVariant, which the "nothing" row of
        // emptyOrMissingReplyIsNoReply depends on.
        co_return m_replies.value(method);
    }

    QList<ChannelCall> m_calls;
    QHash<QString, QVariant> m_replies;
    QHash<QString, PlatformException> m_failures;
};

// An invalid name leaves the "name" key out entirely, giving a device with only an address.
QVariantMap device(const QVariant& name, const QString& address) {
    QVariantMap fields{{QStringLiteral("address"), address}};
    if (name.isValid())
        fields.insert(QStringLiteral("name"), name);
    return fields;
}

// QMap::value returns an empty string for a missing key, so an entry without an address
// contributes "".
QStringList addressesOf(const QList<QMap<QString, QString>>& devices) {
    QStringList addresses;
    for (const auto& found : devices)
        addresses << found.value(QStringLiteral("address"));
    return addresses;
}

} // namespace

class BluetoothTransportTest : public QObject {
    Q_OBJECT

private slots:
    // Language is global state and one test switches it, so each test is followed by a reset to
    // French.
    void cleanup() { Language::apply(QStringLiteral("fr")); }

    void desktopRefusesBeforeAnyChannelCall_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("fr") << QStringLiteral("fr")
                            << QStringLiteral("Bluetooth disponible uniquement sur Android");
        QTest::newRow("es") << QStringLiteral("es") << QStringLiteral("Bluetooth disponible solo en Android");
        QTest::newRow("en") << QStringLiteral("en")
                            << QStringLiteral("Bluetooth is available on Android only");
    }
    // The fake is installed only so that any channel call would be recorded; an empty call list
    // proves all three refusals happen before the channel is touched.
    void desktopRefusesBeforeAnyChannelCall() {
        QFETCH(QString, language);
        QFETCH(QString, message);
        Language::apply(language);
        FakeNativeService native;
        const BluetoothSppService service;
        BluetoothTransport transport(QStringLiteral("00:11:22:33:44:55"));

        QCOMPARE(outcomeOf(service.getPairedDevices()).error, message);
        QCOMPARE(outcomeOf(service.connect(QStringLiteral("00:11:22:33:44:55"))).error, message);
        QCOMPARE(outcomeOf(transport.open()).error, message);
        QVERIFY(native.calls().isEmpty());
    }

    // Exactly one call is expected, so no permission query precedes the settings request.
    void settingsAreOpenedWithoutThePermissionCheck() {
        FakeNativeService native;
        QVERIFY(outcomeOf(BluetoothSppService().openBluetoothSettings()).done);
        QCOMPARE(native.calls().size(), 1);
        QCOMPARE(native.calls().constFirst().method, QStringLiteral("openBluetoothSettings"));
    }

    // No FakeNativeService exists here, so the channel has no handler; the error text has to name
    // the method that was attempted.
    void channelWithoutNativeHandlerFails() {
        const auto outcome = outcomeOf(BluetoothSppService().openBluetoothSettings());
        QVERIFY(outcome.error);
        QVERIFY2(outcome.error->contains(QStringLiteral("openBluetoothSettings")),
                 qPrintable(*outcome.error));
    }

    // The transport is never opened, yet write, query and close go straight to sendBytes, query
    // and disconnect; three calls in all shows that none of them triggers a connect.
    void transportForwardsToTheNativeService() {
        FakeNativeService native;
        native.reply(QStringLiteral("query"), QByteArray("\x23\x00\x00", 3));
        BluetoothTransport transport(QStringLiteral("00:11:22:33:44:55"));

        QVERIFY(outcomeOf(transport.write(QByteArrayLiteral("job"))).done);
        const auto reply = outcomeOf(transport.query(QByteArray("\x1b\x06\x01", 3), 0, 2500ms));
        QVERIFY(outcomeOf(transport.close()).done);

        // The value is an optional holding the transport's own optional reply, hence the
        // dereference before comparing.
        QCOMPARE(*reply.value, std::optional<QByteArray>(QByteArray("\x23\x00\x00", 3)));
        QCOMPARE(native.calls().size(), 3);
        QCOMPARE(native.calls().at(0).method, QStringLiteral("sendBytes"));
        QCOMPARE(native.calls().at(0).arguments,
                 (QVariantMap{{QStringLiteral("bytes"), QByteArrayLiteral("job")}}));
        QCOMPARE(native.calls().at(1).method, QStringLiteral("query"));
        QCOMPARE(native.calls().at(1).arguments.value(QStringLiteral("bytes")),
                 QVariant(QByteArray("\x1b\x06\x01", 3)));
        QCOMPARE(native.calls().at(1).arguments.value(QStringLiteral("expectedLength")), QVariant(0));
        QCOMPARE(native.calls().at(2).method, QStringLiteral("disconnect"));
        QVERIFY(transport.readsStatus());
    }

    // Fractions are truncated, not rounded: 2500.9 ms travels as 2500.
    void queryTimeoutTravelsInWholeMilliseconds_data() {
        QTest::addColumn<double>("timeoutMs");
        QTest::addColumn<int>("sent");
        QTest::newRow("2.5 s") << 2500.0 << 2500;
        QTest::newRow("a fraction is cut off") << 2500.9 << 2500;
        QTest::newRow("a 30 000-byte job's delivery time-out") << 6000.0 << 6000;
    }
    // The fake has no query reply here; the test only needs the call recorded, and its timeoutMs
    // argument must be an int QVariant, not a double or a 64-bit integer.
    void queryTimeoutTravelsInWholeMilliseconds() {
        QFETCH(double, timeoutMs);
        QFETCH(int, sent);
        FakeNativeService native;
        const auto reply = outcomeOf(BluetoothSppService().query(
            QByteArray("\x1b\x06\x01", 3), 0, std::chrono::duration<double, std::milli>(timeoutMs)));
        QVERIFY(!reply.error);
        const QVariant timeout = native.calls().constFirst().arguments.value(QStringLiteral("timeoutMs"));
        QCOMPARE(timeout.metaType(), QMetaType::fromType<int>());
        QCOMPARE(timeout.toInt(), sent);
    }

    // Both an empty byte array and an invalid QVariant must read as no reply.
    void emptyOrMissingReplyIsNoReply_data() {
        QTest::addColumn<QVariant>("nativeReply");
        QTest::newRow("empty bytes") << QVariant(QByteArray());
        QTest::newRow("nothing") << QVariant();
    }
    // The outcome has a value, and that value is nullopt, so a missing reply is not reported as an
    // error.
    void emptyOrMissingReplyIsNoReply() {
        QFETCH(QVariant, nativeReply);
        FakeNativeService native;
        native.reply(QStringLiteral("query"), nativeReply);
        const auto reply = outcomeOf(BluetoothSppService().query(QByteArray("\x10\x04\x01", 3), 3, 2500ms));
        QCOMPARE(*reply.value, std::nullopt);
    }

    // With a message the error text is the message alone ("Broken pipe"); with only a code it is
    // the code; close still calls disconnect although nothing was opened.
    void nativeErrorsReachTheCallerUnchanged() {
        FakeNativeService native;
        native.fail(QStringLiteral("sendBytes"),
                    PlatformException(QStringLiteral("WRITE_FAILED"), QStringLiteral("Broken pipe")));
        native.fail(QStringLiteral("disconnect"), PlatformException(QStringLiteral("NOT_CONNECTED")));
        BluetoothTransport transport(QStringLiteral("00:11:22:33:44:55"));
        QCOMPARE(outcomeOf(transport.write(QByteArrayLiteral("job"))).error, QStringLiteral("Broken pipe"));
        QCOMPARE(outcomeOf(transport.close()).error, QStringLiteral("NOT_CONNECTED"));
    }

    // Printer-like names (B, E, G) come first in native order, then the rest in native order. The
    // plain string becomes an empty map with address "", and the nameless D counts as not a
    // printer.
    void printerLikeDevicesComeFirstInNativeOrder() {
        const QVariantList reply{device(QStringLiteral("Kitchen speaker"), QStringLiteral("A")),
                                 device(QStringLiteral("STAR TSP143IIIBI"), QStringLiteral("B")),
                                 QStringLiteral("not a device"),
                                 device(QVariant(), QStringLiteral("D")),
                                 device(QStringLiteral("Epson TM-m30"), QStringLiteral("E")),
                                 device(QStringLiteral("Phone"), QStringLiteral("F")),
                                 device(QStringLiteral("mPOS 58"), QStringLiteral("G"))};

        const auto devices = BluetoothSppService::pairedDevicesFrom(reply);

        QCOMPARE(addressesOf(devices), (QStringList{"B", "E", "G", "A", "", "D", "F"}));
        // Index 4 is the entry that was not a map, turned into an empty field map.
        QVERIFY(devices.at(4).isEmpty());
    }

    // Every field becomes text: true becomes "true", -60 becomes "-60", and an invalid value
    // becomes "" while its key is kept.
    void deviceFieldsBecomeTexts() {
        QVariantMap fields = device(QStringLiteral("TSP100"), QStringLiteral("00:11"));
        fields.insert(QStringLiteral("bonded"), true);
        fields.insert(QStringLiteral("rssi"), -60);
        fields.insert(QStringLiteral("alias"), QVariant());

        const auto devices = BluetoothSppService::pairedDevicesFrom(QVariantList{fields});

        const QMap<QString, QString> expected{
            {"name", "TSP100"}, {"address", "00:11"}, {"bonded", "true"}, {"rssi", "-60"}, {"alias", ""}};
        QCOMPARE(devices, (QList<QMap<QString, QString>>{expected}));
    }

    // Matches are substrings in any case, so "Printer" inside "Bluetooth Printer" and "POS" after
    // "MPT-II" count, while a null name never matches.
    void printerWordsMatchInAnyCase_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("printer");
        QTest::newRow("TSP in capitals") << QStringLiteral("TSP654") << true;
        QTest::newRow("Epson TM-") << QStringLiteral("TM-P20") << true;
        QTest::newRow("printer inside a word") << QStringLiteral("Bluetooth Printer") << true;
        QTest::newRow("POS") << QStringLiteral("MPT-II POS") << true;
        QTest::newRow("headphones") << QStringLiteral("WH-1000XM4") << false;
        QTest::newRow("no name") << QString() << false;
    }
    void printerWordsMatchInAnyCase() {
        QFETCH(QString, name);
        QFETCH(bool, printer);
        QCOMPARE(BluetoothSppService::looksLikePrinter(name), printer);
    }
};

// No GUI application is created, only what the event loop and QCoro waiting need.
QTEST_GUILESS_MAIN(BluetoothTransportTest)
#include "tst_bluetooth_transport.moc"
