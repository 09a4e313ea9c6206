/*
 * Runs the virtual printer as its own process and talks to it over TCP on localhost. Tickets are
 * encoded with the real ESC/POS and Star encoders and sent over a socket. The PNG written for each
 * job is then read back and checked dot by dot against the ticket, using the same luminance
 * threshold. The helpers build repeatable test tickets, send and read socket bytes within the
 * process's default wait, and query status. Each test starts its own printer, so tests share no
 * state; faults, states and drain rates are changed through the process object while a connection
 * is open.
 */
#include "services/printing/encoders.h"
#include "support_printer/virtual_printer_process.h"

#include <memory>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using namespace brevalo;

namespace {

// Every socket wait in these tests uses the process's default wait, passed as the plain
// millisecond count Qt's wait calls take.
constexpr int kWaitMs = static_cast<int>(VirtualPrinterProcess::kDefaultWait.count());

// Pixels of every colour, so that both sides of the luminance threshold turn up all over the image.
RenderedTicket colourfulTicket(int width, int height) {
    RenderedTicket ticket;
    ticket.width = width;
    ticket.height = height;
    // Four bytes per pixel; the sizes are multiplied as size_t so a large ticket cannot overflow
    // int.
    ticket.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // A fixed seed makes every call with the same size return the same pixels, so a ticket can be
    // rebuilt for comparison.
    std::uint32_t seed = 12345;
    for (std::size_t index = 0; index < ticket.rgba.size(); index += 4) {
        // One linear congruential step; unsigned arithmetic wraps modulo 2^32, and the top three
        // bytes of each new value become red, green and blue.
        seed = seed * 1664525u + 1013904223u;
        ticket.rgba[index] = static_cast<std::uint8_t>(seed >> 24);
        ticket.rgba[index + 1] = static_cast<std::uint8_t>(seed >> 16);
        ticket.rgba[index + 2] = static_cast<std::uint8_t>(seed >> 8);
        // Alpha is always 255.
        ticket.rgba[index + 3] = 255;
    }
    return ticket;
}

bool printsBlack(const RenderedTicket& ticket, int x, int y) {
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(ticket.width) + static_cast<std::size_t>(x)) *
        4;
    // Weighted sum of red, green and blue in thousandths, truncated. For (200, 100, 50) it is
    // (59800 + 58700 + 5700) / 1000 = 124, below 160, so that dot prints black. The largest
    // possible result is 255.
    const unsigned luminance =
        (ticket.rgba[at] * 299u + ticket.rgba[at + 1] * 587u + ticket.rgba[at + 2] * 114u) / 1000u;
    return luminance < 160u;
}

const TicketEncoder& encoderFor(const QString& language) {
    // Function-local statics: each encoder is built once, on first use, and shared by every later
    // call.
    static const EscPosEncoder escPos;
    static const StarGraphicEncoder star;
    // Any name other than "escpos" selects the Star encoder.
    return language == u"escpos" ? static_cast<const TicketEncoder&>(escPos) : star;
}

QByteArray encode(const QString& language, const RenderedTicket& ticket) {
    const std::vector<std::uint8_t> job = encoderFor(language).encode(ticket);
    // The job vector is copied into a QByteArray so it can be written to a QTcpSocket.
    return QByteArray(reinterpret_cast<const char*>(job.data()), static_cast<qsizetype>(job.size()));
}

std::unique_ptr<VirtualPrinterProcess> startPrinter(const QStringList& arguments = {}) {
    auto printer = std::make_unique<VirtualPrinterProcess>();
    // A failed start only logs the reason. The printer is still returned, and the test then fails
    // on a zero port or on connecting.
    if (!printer->start(arguments))
        qWarning("%s", qPrintable(printer->errorString()));
    return printer;
}

bool connectTo(QTcpSocket& socket, const VirtualPrinterProcess& printer) {
    socket.connectToHost(QHostAddress::LocalHost, printer.port());
    // Returns false on a refusal as well as on a timeout; a caller that must tell them apart reads
    // socket.error().
    return socket.waitForConnected(kWaitMs);
}

// Hands every byte to the system; false when the connection failed on the way.
bool sendAll(QTcpSocket& socket, const QByteArray& bytes) {
    // write() reports how many bytes it buffered, and anything less than all of them counts as
    // failure.
    if (socket.write(bytes) != bytes.size())
        return false;
    // An empty write buffer means the bytes left the socket, not that the printer has read them,
    // so tests still wait for the job or diagnostic afterwards.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kWaitMs))
            return false;
    }
    return true;
}

QByteArray readExactly(QTcpSocket& socket, qint64 count) {
    // Keeps waiting while fewer than count bytes have arrived. On a timeout it stops and returns
    // what is there, so the result can be shorter than asked and callers check its size.
    while (socket.bytesAvailable() < count) {
        if (!socket.waitForReadyRead(kWaitMs))
            break;
    }
    return socket.read(count);
}

// Sends the language's status query and reads its whole reply; a Star reply says its own length.
QByteArray queryStatus(QTcpSocket& socket, const QString& language) {
    if (language == u"escpos") {
        // The ESC/POS query bytes go out in one write, and the reply is read as exactly three
        // bytes.
        if (!sendAll(socket, QByteArray("\x10\x04\x01\x10\x04\x02\x10\x04\x04", 9)))
            return {};
        return readExactly(socket, 3);
    }
    if (!sendAll(socket, QByteArray("\x1b\x06\x01", 3)))
        return {};
    // The first Star byte is a header; if nothing arrives, the result is empty.
    QByteArray reply = readExactly(socket, 1);
    if (reply.isEmpty())
        return {};
    const auto header = static_cast<unsigned>(static_cast<std::uint8_t>(reply[0]));
    // The reply length comes from the header's bits: bits 1 to 3 give 0 to 7, and bit 5 adds 8.
    // For header 35 (binary 100011) that is 1 + 8 = 9, the length the status test expects.
    const unsigned announced = ((header >> 1) & 7u) + ((header >> 2) & 8u);
    // The header byte already read counts toward the announced length, so one byte fewer is read.
    return reply + readExactly(socket, static_cast<qint64>(announced) - 1);
}

std::optional<PrinterStatus> parse(const QString& language, const QByteArray& reply) {
    // The reply's bytes are passed as a pointer and a length; an empty reply becomes a zero-length
    // range.
    return encoderFor(language).parseStatus(
        {reinterpret_cast<const std::uint8_t*>(reply.constData()), static_cast<std::size_t>(reply.size())});
}

// Compares a job image with the ticket after the threshold: `rows` rows, the last of them holding only
// its first `lastRowDots` dots (the rest white), and white beyond the ticket's width.
void compareWithTicket(const QString& path, const RenderedTicket& ticket, int rows, int lastRowDots) {
    QImage image;
    QVERIFY2(image.load(path), qPrintable(path));
    // Converting to 8-bit grey gives one byte per dot, whatever format the PNG was saved in.
    image = image.convertToFormat(QImage::Format_Grayscale8);
    // The image is as wide as whole bytes of dots. When the ticket width is not a multiple of 8,
    // such as 380, the columns past the ticket's width are expected to be white.
    QCOMPARE(image.width(), static_cast<int>(TicketEncoder::bytesPerRow(ticket.width) * 8));
    QCOMPARE(image.height(), rows);
    for (int y = 0; y < rows; ++y) {
        const uchar* line = image.constScanLine(y);
        // Only the last row is cut to lastRowDots; every earlier row is expected at full ticket
        // width. With 101 rows and 240 dots, rows 0 to 99 are whole and row 100 follows the ticket
        // only in its first 240 columns.
        const int printed = y == rows - 1 ? lastRowDots : ticket.width;
        for (int x = 0; x < image.width(); ++x) {
            const bool black = x < printed && printsBlack(ticket, x, y);
            // A dot counts as black below grey 128. The first mismatch fails with its coordinates
            // and ends the check.
            if ((line[x] < 128) != black)
                QFAIL(qPrintable(QStringLiteral("dot (%1, %2) of %3 should be %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(path, black ? QStringLiteral("black") : QStringLiteral("white"))));
        }
    }
}

// Shared _data for tests that run once per language; the column is named "language" so their
// QFETCH finds it.
void addLanguageColumn() {
    QTest::addColumn<QString>("language");
    QTest::newRow("ESC/POS") << QStringLiteral("escpos");
    QTest::newRow("Star") << QStringLiteral("star");
}

} // namespace

// Qt Test runs each private slot as one test. A slot ending in _data fills a table, and its
// namesake runs once for each row, reading the values with QFETCH.
class TestVirtualPrinter : public QObject {
    Q_OBJECT

private slots:
    void printsEveryDotOfAnEncodedTicket_data();
    void printsEveryDotOfAnEncodedTicket();
    void severalJobsOnOneConnectionMakeOneImageEach();
    void jobCutShortBySenderIsWrittenAsIncomplete_data();
    void jobCutShortBySenderIsWrittenAsIncomplete();
    void bytesNotUnderstoodAreReportedWithTheirOffset();
    void answersStatusQueriesFromItsState_data();
    void answersStatusQueriesFromItsState();
    void startsInTheStateGivenOnItsCommandLine();
    void refuseTurnsConnectionsAwayUntilSwitchedOff_data();
    void refuseTurnsConnectionsAwayUntilSwitchedOff();
    void silentStatusPrintsButNeverAnswers_data();
    void silentStatusPrintsButNeverAnswers();
    void closeMidJobDropsConnectionAndKeepsWhatArrived_data();
    void closeMidJobDropsConnectionAndKeepsWhatArrived();
    void slowDrainHoldsJobBackWithoutLosingIt();
    void chaosGivesEveryConnectionItsMishapUntilSwitchedOff();
    void speaksOnlyItsLanguage_data();
    void speaksOnlyItsLanguage();
};

void TestVirtualPrinter::printsEveryDotOfAnEncodedTicket_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    QTest::newRow("ESC/POS, 58 mm") << QStringLiteral("escpos") << 384 << 300;
    QTest::newRow("ESC/POS, 80 mm") << QStringLiteral("escpos") << 576 << 300;
    // 380 is not a multiple of 8, so the image is wider than the ticket and the extra columns must
    // print white.
    QTest::newRow("ESC/POS, 380 dots, white padding") << QStringLiteral("escpos") << 380 << 40;
    QTest::newRow("Star, 58 mm") << QStringLiteral("star") << 384 << 300;
    QTest::newRow("Star, 80 mm") << QStringLiteral("star") << 576 << 300;
    QTest::newRow("Star, 380 dots, white padding") << QStringLiteral("star") << 380 << 40;
}

void TestVirtualPrinter::printsEveryDotOfAnEncodedTicket() {
    QFETCH(QString, language);
    QFETCH(int, width);
    QFETCH(int, height);
    // Each test gets a fresh printer process, so job numbering starts again at 0001.
    const auto printer = startPrinter();
    // A zero port means the process did not start; checking it here gives a clear failure before
    // connecting.
    QVERIFY(printer->port() != 0);
    const RenderedTicket ticket = colourfulTicket(width, height);

    QTcpSocket socket;
    QVERIFY(connectTo(socket, *printer));
    QVERIFY(sendAll(socket, encode(language, ticket)));

    QVERIFY(printer->waitForJobs(1));
    const QString path = printer->jobFiles().constFirst();
    // The file name carries the job's sequence number and the language it was decoded as.
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("job-0001-%1.png").arg(language));
    compareWithTicket(path, ticket, height, width);
    // No diagnostics means every byte of the job was understood.
    QVERIFY2(printer->diagnostics().isEmpty(), qPrintable(printer->diagnostics().join(u'\n')));
}

void TestVirtualPrinter::severalJobsOnOneConnectionMakeOneImageEach() {
    const auto printer = startPrinter();
    // Different widths and heights, so a misread job boundary would distort the later images.
    const RenderedTicket first = colourfulTicket(384, 20);
    const RenderedTicket second = colourfulTicket(576, 30);
    const RenderedTicket third = colourfulTicket(384, 270);

    QTcpSocket socket;
    QVERIFY(connectTo(socket, *printer));
    // Three jobs in two languages go in one stream on one connection; the printer has to find
    // where each job ends and switch languages between them.
    QVERIFY(sendAll(socket, encode(QStringLiteral("escpos"), first) + encode(QStringLiteral("star"), second) +
                                encode(QStringLiteral("escpos"), third)));

    QVERIFY(printer->waitForJobs(3));
    // The "jobs" command replies with the count as text.
    QCOMPARE(printer->command(QStringLiteral("jobs")), QStringLiteral("3"));
    const QStringList files = printer->jobFiles();
    // Files come in arrival order, numbered 0001 to 0003.
    QCOMPARE(QFileInfo(files[0]).fileName(), QStringLiteral("job-0001-escpos.png"));
    QCOMPARE(QFileInfo(files[1]).fileName(), QStringLiteral("job-0002-star.png"));
    QCOMPARE(QFileInfo(files[2]).fileName(), QStringLiteral("job-0003-escpos.png"));
    compareWithTicket(files[0], first, 20, 384);
    compareWithTicket(files[1], second, 30, 576);
    compareWithTicket(files[2], third, 270, 384);
}

void TestVirtualPrinter::jobCutShortBySenderIsWrittenAsIncomplete_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("bytesSent");

    // 100 whole rows of 72 bytes, then 30 bytes of the next.
    QTest::newRow("ESC/POS, in a band") << QStringLiteral("escpos") << 2 + 8 + 100 * 72 + 30;
    // Both prefixes stop 30 bytes into row 101, which is why the check below expects 101 rows with
    // 30 × 8 = 240 dots in the last one.
    QTest::newRow("Star, in a raster line") << QStringLiteral("star") << 10 + 100 * 75 + 3 + 30;
}

void TestVirtualPrinter::jobCutShortBySenderIsWrittenAsIncomplete() {
    QFETCH(QString, language);
    QFETCH(int, bytesSent);
    const auto printer = startPrinter();
    const RenderedTicket ticket = colourfulTicket(576, 300);

    QTcpSocket socket;
    QVERIFY(connectTo(socket, *printer));
    // first(bytesSent) keeps only the leading bytes; the rest of the job is never sent.
    QVERIFY(sendAll(socket, encode(language, ticket).first(bytesSent)));
    // Closing the connection mid-job is what makes the printer write out the partial job.
    socket.disconnectFromHost();

    QVERIFY(printer->waitForJobs(1));
    const QString path = printer->jobFiles().constFirst();
    // A job cut short gets -incomplete in its file name.
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("job-0001-%1-incomplete.png").arg(language));
    compareWithTicket(path, ticket, 101, 30 * 8);
}

void TestVirtualPrinter::bytesNotUnderstoodAreReportedWithTheirOffset() {
    const auto printer = startPrinter();
    // A 16 × 2 ticket keeps the job short enough for offsets to be counted by hand.
    const RenderedTicket ticket = colourfulTicket(16, 2);
    QByteArray job = encode(QStringLiteral("escpos"), ticket);
    job.insert(2, "AB");               // text between ESC @ and the band
    job.insert(2 + 2 + 8 + 4, '\x01'); // a stray byte after the band's four bytes of rows

    QTcpSocket socket;
    QVERIFY(connectTo(socket, *printer));
    QVERIFY(sendAll(socket, job));

    QVERIFY(printer->waitForJobs(1));
    // Offsets count bytes of the stream as sent, inserts included: the stray byte sits at 2 + 2 +
    // 8 + 4 = 16, and 'A' and 'B' appear as hex 41 42.
    QVERIFY(printer->waitForDiagnostic(QStringLiteral("offset 2: 2 byte(s) not understood: 41 42")));
    QVERIFY(printer->waitForDiagnostic(QStringLiteral("offset 16: 1 byte(s) not understood: 01")));
    // Unknown bytes are skipped and reported, and the job around them still prints whole.
    QCOMPARE(QFileInfo(printer->jobFiles().constFirst()).fileName(), QStringLiteral("job-0001-escpos.png"));
    compareWithTicket(printer->jobFiles().constFirst(), ticket, 2, 16);
}

void TestVirtualPrinter::answersStatusQueriesFromItsState_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("offline");
    QTest::addColumn<bool>("coverOpen");
    QTest::addColumn<bool>("paperOut");
    QTest::addColumn<bool>("paperNearEnd");

    for (const char* language : {"escpos", "star"}) {
        const QString name = QString::fromLatin1(language);
        // Ten rows, five states for each language; the four expected flags follow the state's
        // name.
        QTest::addRow("%s, ready", language) << name << "ready" << false << false << false << false;
        QTest::addRow("%s, paper near end", language)
            << name << "paper-near-end" << false << false << false << true;
        // A printer stops, so goes off line, when its cover opens or its paper runs out.
        QTest::addRow("%s, cover open", language) << name << "cover-open" << true << true << false << false;
        // An empty roll also reports its paper as near the end.
        QTest::addRow("%s, paper out", language) << name << "paper-out" << true << false << true << true;
        QTest::addRow("%s, off line", language) << name << "offline" << true << false << false << false;
    }
}

void TestVirtualPrinter::answersStatusQueriesFromItsState() {
    QFETCH(QString, language);
    QFETCH(QString, state);
    QFETCH(bool, offline);
    QFETCH(bool, coverOpen);
    QFETCH(bool, paperOut);
    QFETCH(bool, paperNearEnd);
    const auto printer = startPrinter();
    // The state is set before connecting, so the first query already sees it.
    QVERIFY(printer->setState(state));

    QTcpSocket socket;
    QVERIFY(connectTo(socket, *printer));
    const QByteArray reply = queryStatus(socket, language);

    if (language == u"star") {
        // The header announces 9 bytes; a reader that trusts it must find them all.
        QCOMPARE(reply.size(), 9);
        QCOMPARE(static_cast<std::uint8_t>(reply[0]), std::uint8_t{35});
    } else {
        // The ESC/POS reply has no header; its length is fixed at three bytes.
        QCOMPARE(reply.size(), 3);
    }
    // The test's own encoder parses the reply, so the printer and the parser must agree on its
    // layout.
    const std::optional<PrinterStatus> status = parse(language, reply);
    QVERIFY(status.has_value());
    // The extra parentheses keep the braced initializer's commas out of the QCOMPARE macro's
    // argument list.
    QCOMPARE(*status, (PrinterStatus{offline, coverOpen, paperOut, paperNearEnd}));
}

void TestVirtualPrinter::startsInTheStateGivenOnItsCommandLine() {
    // --state sets the state at start-up, with no command sent afterwards.
    const auto printer = startPrinter({QStringLiteral("--state"), QStringLiteral("paper-near-end")});

    QTcpSocket socket;
    QVERIFY(connectTo(socket, *printer));
    const std::optional<PrinterStatus> status =
        parse(QStringLiteral("escpos"), queryStatus(socket, QStringLiteral("escpos")));

    QVERIFY(status.has_value());
    // Only paper-near-end is set, so the printer still reports itself on line.
    QCOMPARE(*status, (PrinterStatus{false, false, false, true}));
}

void TestVirtualPrinter::refuseTurnsConnectionsAwayUntilSwitchedOff_data() {
    QTest::addColumn<bool>("fromCommandLine");
    QTest::newRow("set while running") << false;
    QTest::newRow("given on the command line") << true;
}

void TestVirtualPrinter::refuseTurnsConnectionsAwayUntilSwitchedOff() {
    QFETCH(bool, fromCommandLine);
    // Runs twice: once with the fault given at start-up, once with it set by command after the
    // port is known.
    const auto printer = fromCommandLine ? startPrinter({QStringLiteral("--fault"), QStringLiteral("refuse")})
                                         : startPrinter();
    // The port must be known even under refuse, because the later connection goes to the same
    // port.
    QVERIFY(printer->port() != 0);
    if (!fromCommandLine)
        QVERIFY(printer->setFault(QStringLiteral("refuse")));

    QTcpSocket refused;
    QVERIFY(!connectTo(refused, *printer));
    // Refused, not timed out: the printer turns the connection away rather than ignoring it.
    QCOMPARE(refused.error(), QAbstractSocket::ConnectionRefusedError);

    // Clearing the fault must open the same port to new connections.
    QVERIFY(printer->setFault(QStringLiteral("none")));
    QTcpSocket accepted;
    QVERIFY(connectTo(accepted, *printer));
    QVERIFY(sendAll(accepted, encode(QStringLiteral("escpos"), colourfulTicket(384, 10))));
    // A printed job shows the new connection is served normally.
    QVERIFY(printer->waitForJobs(1));
}

void TestVirtualPrinter::silentStatusPrintsButNeverAnswers_data() {
    addLanguageColumn();
}

void TestVirtualPrinter::silentStatusPrintsButNeverAnswers() {
    QFETCH(QString, language);
    const auto printer = startPrinter();
    QVERIFY(printer->setFault(QStringLiteral("silent-status")));
    const RenderedTicket ticket = colourfulTicket(384, 20);
    // The same raw query bytes that queryStatus sends.
    const QByteArray query = language == u"escpos" ? QByteArray("\x10\x04\x01\x10\x04\x02\x10\x04\x04", 9)
                                                   : QByteArray("\x1b\x06\x01", 3);

    QTcpSocket socket;
    QVERIFY(connectTo(socket, *printer));
    // Query and job go in one write, so the query reaches the printer before the job.
    QVERIFY(sendAll(socket, query + encode(language, ticket)));
    // The job behind the query was printed, so the query has been read.
    QVERIFY(printer->waitForJobs(1));
    compareWithTicket(printer->jobFiles().constFirst(), ticket, 20, 384);

    // A reply to the first query would come first on the connection and say "ready".
    QVERIFY(printer->setState(QStringLiteral("cover-open")));
    // With the fault cleared, the next query on the same connection must be answered.
    QVERIFY(printer->setFault(QStringLiteral("none")));
    const std::optional<PrinterStatus> status = parse(language, queryStatus(socket, language));
    QVERIFY(status.has_value());
    QVERIFY(status->coverOpen);
}

void TestVirtualPrinter::closeMidJobDropsConnectionAndKeepsWhatArrived_data() {
    addLanguageColumn();
}

void TestVirtualPrinter::closeMidJobDropsConnectionAndKeepsWhatArrived() {
    QFETCH(QString, language);
    const auto printer = startPrinter();
    QVERIFY(printer->setFault(QStringLiteral("close-mid-job")));
    const RenderedTicket ticket = colourfulTicket(576, 300);

    QTcpSocket socket;
    // The spy exists before connecting, so a disconnect during any later wait is recorded.
    QSignalSpy disconnected(&socket, &QTcpSocket::disconnected);
    QVERIFY(connectTo(socket, *printer));
    // A plain write, not sendAll: the printer closes the connection mid-job, which would make
    // waiting for the buffer to drain fail.
    socket.write(encode(language, ticket));

    // The disconnect may already have been seen during an earlier wait; otherwise the test waits
    // for it.
    QVERIFY(!disconnected.isEmpty() || disconnected.wait(kWaitMs));
    QVERIFY(printer->waitForJobs(1));
    const QString path = printer->jobFiles().constFirst();
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("job-0001-%1-incomplete.png").arg(language));
    QImage image;
    QVERIFY(image.load(path));
    // Fewer rows than the ticket show the job really was cut short.
    QVERIFY(image.height() < ticket.height);
    // Every kept row is compared at full width, so the image must hold only whole rows.
    compareWithTicket(path, ticket, image.height(), ticket.width);
}

void TestVirtualPrinter::slowDrainHoldsJobBackWithoutLosingIt() {
    const auto printer = startPrinter();
    // The rate is set first, so the slow-drain fault starts reading at 20 bytes a second.
    QVERIFY(printer->setDrainRate(20));
    QVERIFY(printer->setFault(QStringLiteral("slow-drain")));
    const RenderedTicket ticket = colourfulTicket(384, 100);
    const QByteArray job = encode(QStringLiteral("escpos"), ticket);

    QTcpSocket socket;
    QVERIFY(connectTo(socket, *printer));
    QVERIFY(sendAll(socket, job));

    // Once it has begun, at 20 bytes a second, the printer has read only a sliver of the 4.8 kB job.
    QVERIFY(printer->waitForDiagnostic(QStringLiteral("reading slowly, 20 bytes a second")));
    // The "received" command reports, as text, how many bytes have been read so far.
    QVERIFY(printer->command(QStringLiteral("received")).toLongLong() < job.size());
    // No job is finished while the printer is still waiting for the rest.
    QCOMPARE(printer->command(QStringLiteral("jobs")), QStringLiteral("0"));

    // Faster, but still in pieces that cut rows and commands apart.
    QVERIFY(printer->setDrainRate(19999));
    QVERIFY(printer->waitForJobs(1));
    compareWithTicket(printer->jobFiles().constFirst(), ticket, 100, 384);
    // Every byte sent was read exactly once across the pieces.
    QCOMPARE(printer->command(QStringLiteral("received")).toLongLong(), job.size());
}

void TestVirtualPrinter::chaosGivesEveryConnectionItsMishapUntilSwitchedOff() {
    // A share of 1 gives every connection a mishap, and a fixed seed makes the sequence of mishaps
    // the same on every run.
    const auto printer = startPrinter({QStringLiteral("--chaos"), QStringLiteral("1"),
                                       QStringLiteral("--chaos-seed"), QStringLiteral("7")});
    const QByteArray job = encode(QStringLiteral("escpos"), colourfulTicket(384, 4));
    int accepted = 0;
    for (int attempt = 0; attempt < 12; ++attempt) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, printer->port());
        // A refusal played just before closes the port for a moment.
        if (!socket.waitForConnected(kWaitMs))
            continue;
        ++accepted;
        // The results are ignored, because a mishap may drop, stall or close the connection.
        sendAll(socket, job);
        // Gives the printer up to 200 ms to reply before the connection is torn down.
        socket.waitForReadyRead(200);
        // abort() drops the connection at once and discards unsent bytes.
        socket.abort();
    }

    // With a share of 1, every connection the printer took met one mishap.
    const QStringList report = printer->command(QStringLiteral("chaos")).split(u' ');
    int played = 0;
    // Adds every second field of the report, from the fourth field on.
    for (qsizetype i = 3; i < report.size(); i += 2)
        played += report.at(i).toInt();
    QCOMPARE(report.value(0), QStringLiteral("share"));
    QCOMPARE(played, accepted);
    // Each mishap also leaves a diagnostic containing "(chaos".
    QVERIFY(printer->waitForDiagnostic(QStringLiteral("(chaos")));

    // After "chaos off", the command answers ok and later connections are left alone.
    QCOMPARE(printer->command(QStringLiteral("chaos off")), QStringLiteral("ok"));
    // Every later connection behaves: it prints and answers "ready".
    for (int connection = 0; connection < 5; ++connection) {
        QTcpSocket socket;
        QVERIFY(connectTo(socket, *printer));
        QVERIFY(sendAll(socket, job));
        // The status query follows the job on the same connection, so a reply also shows the job's
        // bytes did not stall it.
        const std::optional<PrinterStatus> status =
            parse(QStringLiteral("escpos"), queryStatus(socket, QStringLiteral("escpos")));
        QVERIFY(status.has_value());
        QVERIFY(!status->coverOpen && !status->offline);
    }
}

void TestVirtualPrinter::speaksOnlyItsLanguage_data() {
    QTest::addColumn<QString>("speaks");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("printed");
    QTest::newRow("ESC/POS printer, ESC/POS job") << "escpos" << "escpos" << "escpos";
    // A printer set to one language turns a job in the other language into a "text" image instead
    // of decoding it.
    QTest::newRow("ESC/POS printer, Star job") << "escpos" << "star" << "text";
    QTest::newRow("Star printer, Star job") << "star" << "star" << "star";
    QTest::newRow("Star printer, ESC/POS job") << "star" << "escpos" << "text";
}

void TestVirtualPrinter::speaksOnlyItsLanguage() {
    QFETCH(QString, speaks);
    QFETCH(QString, sent);
    QFETCH(QString, printed);
    // --language fixes which language the printer decodes.
    const auto printer = startPrinter({QStringLiteral("--language"), speaks});
    const RenderedTicket ticket = colourfulTicket(384, 60);
    {
        QTcpSocket socket;
        QVERIFY(connectTo(socket, *printer));
        QVERIFY(sendAll(socket, encode(sent, ticket)));
        socket.disconnectFromHost();
        QVERIFY(printer->waitForJobs(1));
    }
    const QString path = printer->jobFiles().constFirst();
    // The file name shows how the printer read the job: in its own language, or as text.
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("job-0001-%1.png").arg(printed));
    if (printed != u"text") {
        compareWithTicket(path, ticket, 60, 384);
        return;
    }
    // The other language's bytes come out as lines of characters across the paper, not as the ticket.
    QImage image;
    QVERIFY(image.load(path));
    // Text is laid out across 576 dots whatever the job's width, and its height does not follow
    // the ticket's 60 rows.
    QCOMPARE(image.width(), 576);
    QVERIFY(image.height() != 60);
    image = image.convertToFormat(QImage::Format_Grayscale8);
    int black = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            black += image.constScanLine(y)[x] < 128 ? 1 : 0;
    // Some characters printed, so the text image is not blank.
    QVERIFY(black > 0);
    QVERIFY(printer->waitForDiagnostic(QStringLiteral("not understood")));
}

// Generates a main() that runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestVirtualPrinter)

#include "tst_virtual_printer.moc"
