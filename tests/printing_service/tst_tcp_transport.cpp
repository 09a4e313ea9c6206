#include "full_backlog_listener.h"
#include "l10n/language.h"
#include "services/printing/transports/bluetooth_transport.h"
#include "services/printing/transports/tcp_transport.h"
#include "support/task_outcome.h"

#include <memory>
#include <optional>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <sys/socket.h>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

// Long enough never to be reached by a query that is meant to return as soon as its reply is complete:
// such a query that waited for its deadline instead would hold the test until it is killed.
constexpr std::chrono::milliseconds kNever = 10min;
constexpr std::chrono::milliseconds kShortWait = 200ms;

// How a scripted printer leaves the connection once it has what it waits for.
enum class PrinterEnd {
    // Closes in order (FIN) after reading everything it was sent.
    orderlyClose,
    // Closes its sending side in order (FIN) and reads nothing more.
    halfClose,
    // Resets the connection (RST) after reading what it waited for.
    reset,
    // Resets the connection with everything it was sent still unread.
    resetUnread,
};

// Small enough that a printer that stops reading leaves most of a job unacknowledged.
constexpr int kPrinterBuffer = 8192;

// The printer end of a loopback connection, played by the test: it records what it receives and, once
// a whole request has arrived, sends the scripted reply chunks, each on a later turn of the event loop.
class ScriptedPrinter : public QObject {
public:
    ScriptedPrinter() {
        m_server.listen(QHostAddress::LocalHost, 0);
        // Accepted connections take the listening socket's receive buffer.
        ::setsockopt(static_cast<int>(m_server.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &kPrinterBuffer,
                     sizeof(kPrinterBuffer));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_peer = m_server.nextPendingConnection();
            m_peer->setReadBufferSize(kPrinterBuffer);
            connect(m_peer, &QIODevice::readyRead, this, [this] {
                if (!m_pacing.isActive())
                    onData();
            });
            if (!m_greeting.isEmpty())
                m_peer->write(m_greeting);
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    // Bytes sent as soon as a client connects, before it asks anything.
    void greetWith(QByteArray bytes) { m_greeting = std::move(bytes); }
    // The reply to the next request of `requestLength` bytes.
    void answer(qsizetype requestLength, QList<QByteArray> chunks, bool thenClose = false) {
        m_requestLength = requestLength;
        m_chunks = std::move(chunks);
        m_closeAfterAnswer = thenClose;
    }
    // Leaves the connection, unanswered, once `requestLength` bytes have arrived (or, for a reset
    // with everything unread, are waiting to be read).
    void endAfter(qsizetype requestLength, PrinterEnd end) {
        m_requestLength = requestLength;
        m_end = end;
    }
    // Reads no more than `bytes` at each `interval`, as a printer that prints as it goes, and
    // nothing once it holds `readAtMost` bytes, as one that ran out of paper; it never answers.
    void readSlowly(qsizetype bytes, std::chrono::milliseconds interval, qsizetype readAtMost) {
        connect(&m_pacing, &QTimer::timeout, this, [this, bytes, readAtMost] {
            if (m_peer)
                m_received += m_peer->read(std::min(bytes, readAtMost - m_received.size()));
        });
        m_pacing.start(interval);
    }
    const QByteArray& received() const { return m_received; }
    bool peerGone() const { return !m_peer || m_peer->state() == QAbstractSocket::UnconnectedState; }
    bool hasPeer() const { return m_peer != nullptr; }

private:
    void onData() {
        if (m_end == PrinterEnd::resetUnread) {
            if (m_peer->bytesAvailable() >= m_requestLength)
                resetConnection();
            return;
        }
        if (m_requestLength == 0 && m_end)
            return;
        m_received += m_peer->read(m_requestLength > 0 ? m_requestLength - m_received.size() : m_peer->bytesAvailable());
        if (m_requestLength > 0 && m_received.size() >= m_requestLength) {
            m_requestLength = 0;
            if (!m_end)
                sendChunks(m_chunks);
            else if (*m_end == PrinterEnd::orderlyClose)
                m_peer->disconnectFromHost();
            else if (*m_end == PrinterEnd::halfClose)
                ::shutdown(static_cast<int>(m_peer->socketDescriptor()), SHUT_WR);
            else
                resetConnection();
        }
    }

    // A close with the lingering time set to zero: the system resets the connection.
    void resetConnection() {
        const linger now{1, 0};
        ::setsockopt(static_cast<int>(m_peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof(now));
        m_peer->abort();
    }

    void sendChunks(QList<QByteArray> chunks) {
        if (!m_peer)
            return;
        if (chunks.isEmpty()) {
            if (m_closeAfterAnswer)
                m_peer->disconnectFromHost();
            return;
        }
        m_peer->write(chunks.takeFirst());
        m_peer->flush();
        QTimer::singleShot(0, this, [this, chunks] { sendChunks(chunks); });
    }

    QTcpServer m_server;
    QPointer<QTcpSocket> m_peer;
    QByteArray m_greeting;
    QByteArray m_received;
    qsizetype m_requestLength = 0;
    QList<QByteArray> m_chunks;
    QTimer m_pacing;
    std::optional<PrinterEnd> m_end;
    bool m_closeAfterAnswer = false;
};

// A loopback port on which nothing listens: connections to it are refused.
quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray result;
    for (const int value : values)
        result.append(static_cast<char>(value));
    return result;
}

// A job larger than one read, and the ESC/POS status query (DLE EOT 1, 2, 4) sent after it.
const QByteArray kJob = QByteArray(200000, 'J');
const QByteArray kStatusQuery = bytes({16, 4, 1, 16, 4, 2, 16, 4, 4});

} // namespace

class TcpTransportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Language::apply(QStringLiteral("fr")); }

    void deliveryTimeoutFollowsTheJobSize_data() {
        QTest::addColumn<bool>("tcp");
        QTest::addColumn<qsizetype>("jobBytes");
        QTest::addColumn<int>("expectedMs");
        QTest::newRow("default, empty job") << false << qsizetype{0} << 3000;
        QTest::newRow("default, 9 bytes") << false << qsizetype{9} << 3000;
        QTest::newRow("default, 10 bytes") << false << qsizetype{10} << 3001;
        QTest::newRow("default, 30 000 bytes") << false << qsizetype{30000} << 6000;
        QTest::newRow("default, 144 000 bytes") << false << qsizetype{144000} << 17400;
        QTest::newRow("tcp, empty job") << true << qsizetype{0} << 2000;
        QTest::newRow("tcp, 144 000 bytes") << true << qsizetype{144000} << 2000;
    }
    void deliveryTimeoutFollowsTheJobSize() {
        QFETCH(bool, tcp);
        QFETCH(qsizetype, jobBytes);
        QFETCH(int, expectedMs);
        // The Bluetooth transport keeps the default rule of every transport.
        const std::unique_ptr<PrinterTransport> transport =
            tcp ? std::unique_ptr<PrinterTransport>(
                      std::make_unique<TcpTransport>(QStringLiteral("127.0.0.1"), 9100))
                : std::make_unique<BluetoothTransport>(QStringLiteral("00:11:22:33:44:55"));
        QCOMPARE(transport->deliveryTimeout(jobBytes), std::chrono::milliseconds(expectedMs));
    }

    void replyLengthIsExpectedOrAnnouncedByStarHeader_data() {
        QTest::addColumn<qsizetype>("expectedLength");
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<qsizetype>("needed");
        QTest::newRow("ESC/POS, nothing yet") << qsizetype{3} << QByteArray() << qsizetype{3};
        QTest::newRow("ESC/POS, part of it") << qsizetype{3} << bytes({18}) << qsizetype{3};
        QTest::newRow("Star, nothing yet") << qsizetype{0} << QByteArray() << qsizetype{1};
        QTest::newRow("Star, header 15 (0000 1111)") << qsizetype{0} << bytes({15}) << qsizetype{7};
        QTest::newRow("Star, header 0x23 (0010 0011)") << qsizetype{0} << bytes({0x23, 0}) << qsizetype{9};
        QTest::newRow("Star, header 0 still needs 7") << qsizetype{0} << bytes({0}) << qsizetype{7};
        QTest::newRow("Star, header 0xFF") << qsizetype{0} << bytes({0xFF}) << qsizetype{15};
    }
    void replyLengthIsExpectedOrAnnouncedByStarHeader() {
        QFETCH(qsizetype, expectedLength);
        QFETCH(QByteArray, received);
        QFETCH(qsizetype, needed);
        QCOMPARE(TcpTransport::neededReplyLength(expectedLength, received), needed);
    }

    void queryReturnsOnceReplyIsCompleteOrTimeIsUp_data() {
        QTest::addColumn<qsizetype>("expectedLength");
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<std::optional<QByteArray>>("expected");
        const auto never = static_cast<int>(kNever.count());
        const auto shortWait = static_cast<int>(kShortWait.count());
        QTest::newRow("E = 3, three bytes in one chunk: at once")
            << qsizetype{3} << QList<QByteArray>{bytes({18, 18, 30})} << never
            << std::optional<QByteArray>(bytes({18, 18, 30}));
        QTest::newRow("E = 3, three bytes in two chunks: at once")
            << qsizetype{3} << QList<QByteArray>{bytes({18}), bytes({18, 30})} << never
            << std::optional<QByteArray>(bytes({18, 18, 30}));
        QTest::newRow("E = 3, five bytes: all of them")
            << qsizetype{3} << QList<QByteArray>{bytes({1, 2, 3, 4, 5})} << never
            << std::optional<QByteArray>(bytes({1, 2, 3, 4, 5}));
        QTest::newRow("E = 3, two bytes then silence: the two at the time-out")
            << qsizetype{3} << QList<QByteArray>{bytes({18, 18})} << shortWait
            << std::optional<QByteArray>(bytes({18, 18}));
        QTest::newRow("E = 3, silence: nothing")
            << qsizetype{3} << QList<QByteArray>{} << shortWait << std::optional<QByteArray>();
        QTest::newRow("Star, header 0x23 and its 9 bytes: at once")
            << qsizetype{0} << QList<QByteArray>{bytes({0x23, 0, 0, 0, 0, 0, 0, 0, 0})} << never
            << std::optional<QByteArray>(bytes({0x23, 0, 0, 0, 0, 0, 0, 0, 0}));
        QTest::newRow("Star, header 15 and 7 bytes in two chunks: at once")
            << qsizetype{0} << QList<QByteArray>{bytes({15}), bytes({0, 8, 0, 0, 4, 0})} << never
            << std::optional<QByteArray>(bytes({15, 0, 8, 0, 0, 4, 0}));
        QTest::newRow("Star, header 0x23 and 6 bytes then silence: the six at the time-out")
            << qsizetype{0} << QList<QByteArray>{bytes({0x23, 0, 0, 0, 0, 0})} << shortWait
            << std::optional<QByteArray>(bytes({0x23, 0, 0, 0, 0, 0}));
    }
    void queryReturnsOnceReplyIsCompleteOrTimeIsUp() {
        QFETCH(qsizetype, expectedLength);
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(int, timeoutMs);
        QFETCH(std::optional<QByteArray>, expected);
        const QByteArray request = bytes({16, 4, 1, 16, 4, 2, 16, 4, 4});
        ScriptedPrinter printer;
        printer.answer(request.size(), chunks);
        TcpTransport transport(QStringLiteral("127.0.0.1"), printer.port());
        QVERIFY(outcomeOf(transport.open()).done);

        const auto reply =
            outcomeOf(transport.query(request, expectedLength, std::chrono::milliseconds(timeoutMs)));

        QCOMPARE(reply.error, std::nullopt);
        QCOMPARE(*reply.value, expected);
        QCOMPARE(printer.received(), request);
        QVERIFY(outcomeOf(transport.close()).done);
    }

    void unsolicitedBytesAreNotPartOfTheReply() {
        ScriptedPrinter printer;
        printer.greetWith(QByteArrayLiteral("HELLO"));
        TcpTransport transport(QStringLiteral("127.0.0.1"), printer.port());
        QVERIFY(outcomeOf(transport.open()).done);
        // The greeting was sent before this write; by the time the write has reached the printer, the
        // event loop has long delivered the greeting to the transport.
        QVERIFY(outcomeOf(transport.write(QByteArrayLiteral("job"))).done);
        QTRY_COMPARE(printer.received(), QByteArrayLiteral("job"));

        printer.answer(3, {bytes({18, 18, 18})});
        const auto reply = outcomeOf(transport.query(bytes({27, 6, 1}), 3, kNever));

        QCOMPARE(*reply.value, std::optional<QByteArray>(bytes({18, 18, 18})));
        QVERIFY(outcomeOf(transport.close()).done);
    }

    void printerLeavingBeforeTheReplyHadTheJobOnlyWhenItClosedInOrder_data() {
        QTest::addColumn<PrinterEnd>("end");
        QTest::addColumn<qsizetype>("readBeforeLeaving");
        QTest::addColumn<bool>("sent");
        const qsizetype whole = kJob.size() + kStatusQuery.size();
        QTest::newRow("orderly close after the whole job") << PrinterEnd::orderlyClose << whole << true;
        QTest::newRow("sending side closed after half the job, the rest unread")
            << PrinterEnd::halfClose << kJob.size() / 2 << false;
        QTest::newRow("reset before reading") << PrinterEnd::resetUnread << qsizetype{1} << false;
        QTest::newRow("reset after half the job") << PrinterEnd::reset << kJob.size() / 2 << false;
        QTest::newRow("reset after the whole job") << PrinterEnd::reset << whole << false;
    }
    // A printer that leaves without answering the status query took the job only when its program
    // read all of it: it closed in order with every byte acknowledged. The job then counts as sent
    // without status; in every other case it fails, so that the order is printed again.
    void printerLeavingBeforeTheReplyHadTheJobOnlyWhenItClosedInOrder() {
        QFETCH(PrinterEnd, end);
        QFETCH(qsizetype, readBeforeLeaving);
        QFETCH(bool, sent);
        ScriptedPrinter printer;
        printer.endAfter(readBeforeLeaving, end);
        TcpTransport transport(QStringLiteral("127.0.0.1"), printer.port());
        QVERIFY(outcomeOf(transport.open()).done);

        // The printer may leave while the job is still being written.
        const auto written = outcomeOf(transport.write(kJob));
        const bool delivered = !written.error && !outcomeOf(transport.query(kStatusQuery, 3, 5s)).error;

        QCOMPARE(delivered, sent);
        QVERIFY(outcomeOf(transport.close()).done);
    }

    // Without a status reply, the job counts as sent once the printer's TCP has acknowledged every
    // byte, however slowly it takes them, and fails when it stops taking them: closed at the time-out
    // instead, the connection would cut the end of the ticket off.
    void silentPrinterHadTheJobOnlyOnceItTookEveryByte_data() {
        QTest::addColumn<qsizetype>("readAtMost");
        QTest::addColumn<bool>("sent");
        const qsizetype whole = kJob.size() + kStatusQuery.size();
        QTest::newRow("slow, takes all") << whole << true;
        QTest::newRow("stops taking it halfway") << kJob.size() / 2 << false;
    }
    void silentPrinterHadTheJobOnlyOnceItTookEveryByte() {
        QFETCH(qsizetype, readAtMost);
        QFETCH(bool, sent);
        ScriptedPrinter printer;
        printer.readSlowly(kPrinterBuffer, 20ms, readAtMost);
        TcpTransport transport(QStringLiteral("127.0.0.1"), printer.port());
        QVERIFY(outcomeOf(transport.open()).done);
        QVERIFY(outcomeOf(transport.write(kJob)).done);

        const auto reply = outcomeOf(transport.query(kStatusQuery, 3, kShortWait));

        QCOMPARE(!reply.error.has_value(), sent);
        if (sent) {
            QCOMPARE(reply.value, std::optional<std::optional<QByteArray>>(std::optional<QByteArray>()));
            // What is acknowledged and not yet read waits in the printer's own buffers.
            QVERIFY(printer.received().size() >= readAtMost - 4 * kPrinterBuffer);
        }
        QVERIFY(outcomeOf(transport.close()).done);
        QTRY_COMPARE(printer.received().size(), readAtMost);
    }

    void printerAnsweringThenClosingGivesItsStatus() {
        ScriptedPrinter printer;
        printer.answer(kJob.size() + kStatusQuery.size(), {bytes({18, 18, 18})}, true);
        TcpTransport transport(QStringLiteral("127.0.0.1"), printer.port());
        QVERIFY(outcomeOf(transport.open()).done);
        QVERIFY(outcomeOf(transport.write(kJob)).done);

        const auto reply = outcomeOf(transport.query(kStatusQuery, 3, kNever));

        QCOMPARE(*reply.value, std::optional<QByteArray>(bytes({18, 18, 18})));
        QVERIFY(outcomeOf(transport.close()).done);
        QTRY_VERIFY(printer.peerGone());
    }

    void refusedConnectionGivesUnreachableMessageAndNothingToClose() {
        const quint16 port = closedPort();
        TcpTransport transport(QStringLiteral("127.0.0.1"), port);

        const auto opening = outcomeOf(transport.open());

        QCOMPARE(opening.error, Language::texts().tcpInjoignable(QStringLiteral("127.0.0.1"), port,
                                                                QStringLiteral("Connection refused")));
        QVERIFY(!transport.isOpen());
        QVERIFY(outcomeOf(transport.close()).done);
        QVERIFY(outcomeOf(transport.close()).done);
    }

    void connectionThatNeverCompletesTimesOut() {
        FullBacklogListener listener;
        QVERIFY(listener.isFull());
        TcpTransport transport(QStringLiteral("127.0.0.1"), listener.port(), 300ms);

        const auto opening = outcomeOf(transport.open());

        QCOMPARE(opening.error,
                 Language::texts().tcpDelaiDepasse(QStringLiteral("127.0.0.1"), listener.port()));
        QVERIFY(!transport.isOpen());
        QVERIFY(outcomeOf(transport.close()).done);
    }

    void useBeforeOpenIsAStateError() {
        TcpTransport transport(QStringLiteral("127.0.0.1"), 9100);
        QCOMPARE(outcomeOf(transport.write(QByteArrayLiteral("x"))).error,
                 QStringLiteral("Connexion non ouverte"));
        QCOMPARE(outcomeOf(transport.query(bytes({27, 6, 1}), 0, kShortWait)).error,
                 QStringLiteral("Connexion non ouverte"));
    }

    void closeEndsTheConnectionAndMayBeRepeated() {
        ScriptedPrinter printer;
        TcpTransport transport(QStringLiteral("127.0.0.1"), printer.port());
        QVERIFY(outcomeOf(transport.open()).done);
        QTRY_VERIFY(printer.hasPeer());

        QVERIFY(outcomeOf(transport.close()).done);

        QVERIFY(!transport.isOpen());
        QTRY_VERIFY(printer.peerGone());
        QVERIFY(outcomeOf(transport.close()).done);
        QCOMPARE(outcomeOf(transport.write(QByteArrayLiteral("x"))).error,
                 QStringLiteral("Connexion non ouverte"));
    }
};

QTEST_GUILESS_MAIN(TcpTransportTest)
#include "tst_tcp_transport.moc"
