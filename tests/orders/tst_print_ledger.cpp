// The desk's record of its prints: print keys, the guard window and the marks still to send, in
// memory and in its file across restarts, its pruning, and the files it cannot use.

#include "models/brevalo_order.h"
#include "services/print_ledger.h"
#include "support/manual_clock.h"

#include <chrono>
#include <csignal>
#include <memory>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>

using namespace brevalo;
using namespace std::chrono_literals;

// Registers `BrevaloOrder` with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(BrevaloOrder)

namespace {

// Base fields: id, `id_order` = 1000 + id, a fixed date and `printed` 0. Each entry of `more`
// replaces the base field of the same key, e.g. `order(1, {{"printed", 1}})` has `printed` 1.
BrevaloOrder order(qint64 id, const QJsonObject& more = {}) {
    QJsonObject fields{
        {"id", id}, {"id_order", 1000 + id}, {"order_date", "2026-03-07 10:00:00"}, {"printed", 0}};
    for (auto field = more.begin(); field != more.end(); ++field)
        fields.insert(field.key(), field.value());
    return BrevaloOrder::fromJson(fields);
}

// The order after the shop asked for its ticket again.
BrevaloOrder printRequestedAgain(qint64 id) {
    // Of the fields the tests vary, this is the one that yields a new print key (see the rows of
    // `onlyANewPrintRequestMakesANewPrintKey`).
    return order(id, {{"print_requested_at", "2026-03-07 10:30:00"}});
}

// The default start is on the same day as every order's `order_date` from `order`.
std::shared_ptr<ManualClock> clockAt(const QDateTime& start = QDateTime({2026, 3, 7}, QTime(10, 0))) {
    return std::make_shared<ManualClock>(start);
}

// A ledger file whose header and first page are sound and whose later pages are overwritten: only
// a check of the whole file finds the damage before the desk relies on it.
QByteArray ledgerWithDamagedPages() {
    // The temporary folder is deleted when the function returns, so the file is read into memory
    // before then.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("ledger.sqlite"));
    {
        PrintLedger ledger(clockAt());
        ledger.open(file);
        // 400 orders make the file grow past the eight pages the data row requires.
        for (qint64 id = 1; id <= 400; ++id) {
            ledger.recordSeen(order(id));
            ledger.recordPrinted(order(id));
        }
    }
    QFile written(file);
    if (!written.open(QIODevice::ReadOnly))
        return {};
    QByteArray content = written.readAll();
    // Page size the damage pattern is laid out on.
    constexpr qsizetype kPage = 4096;
    // From page 2, every other page gets bytes 100..299 overwritten, e.g. offsets 8292..8491 on
    // page 2. Pages 0 and 1 stay intact.
    for (qsizetype page = 2; page * kPage < content.size(); page += 2)
        content.replace(page * kPage + 100, 200, QByteArray(200, '\x5a'));
    return content;
}

// The warning the ledger logs when it cannot use its file.
const QRegularExpression kUnusableLine(QStringLiteral("^Print ledger .+ cannot be used: .+"));

} // namespace

// `init` runs before each test function and each data row, so every row gets a fresh folder, file
// path and clock.
class PrintLedgerTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void guardWindowHoldsBackTheSamePrintKey_data();
    void guardWindowHoldsBackTheSamePrintKey();
    void onlyANewPrintRequestMakesANewPrintKey_data();
    void onlyANewPrintRequestMakesANewPrintKey();
    void pendingMarksKeepThePrintOrder_data();
    void pendingMarksKeepThePrintOrder();

    void fileKeepsPrintsAndMarksAcrossRestarts();
    void ticketUnderWayAtTheStopIsPrintedAgain();
    void heldTicketIsFollowedAcrossRestartsUntilItsJobEnds();
    void fileOfAnEarlierVersionIsReadAndKeepsHeldTickets();
    void firstSightingOfEachPrintRequestOutlivesRestarts();
    void pruningForgetsOnlyOldPrintsOfDaysNoLongerShown_data();
    void pruningForgetsOnlyOldPrintsOfDaysNoLongerShown();
    void unusableFileLeavesTheRecordInMemory_data();
    void unusableFileLeavesTheRecordInMemory();
    void fileWrittenFullKeepsTheRecordInMemory();

private:
    // Each test's own ledger file, and the computer's clock when it starts.
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_file;
    std::shared_ptr<ManualClock> m_clock;
};

// Each row starts with an empty folder, so no row sees another's ledger file.
void PrintLedgerTest::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    // Stops the test before any path is taken from a folder that could not be made.
    QVERIFY(m_folder->isValid());
    m_file = m_folder->filePath(QStringLiteral("ledger.sqlite"));
    m_clock = clockAt();
}

// The rows fit a window of twice the interval, but never under 60 s: 10 -> 60, 30 -> 60, 45 -> 90,
// 3600 -> 7200.
void PrintLedgerTest::guardWindowHoldsBackTheSamePrintKey_data() {
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("window");
    QTest::newRow("10 s interval, at least a minute") << 10 << 60;
    QTest::newRow("30 s interval") << 30 << 60;
    QTest::newRow("45 s interval") << 45 << 90;
    QTest::newRow("hour interval") << 3600 << 7200;
}

void PrintLedgerTest::guardWindowHoldsBackTheSamePrintKey() {
    QFETCH(int, interval);
    QFETCH(int, window);
    const std::chrono::milliseconds guard = PrintLedger::guardWindow(std::chrono::seconds(interval));
    const auto clock = clockAt();
    PrintLedger ledger(clock);
    // An order never printed is never within the window.
    QVERIFY(!ledger.printedRecently(order(1), guard));

    ledger.recordPrinted(order(1));

    QVERIFY(ledger.printedRecently(order(1), guard));
    // One millisecond before the window ends it still holds, and at its exact end it does not. For
    // the 45 s row, 89.999 s is held and 90 s is not.
    clock->advance(std::chrono::seconds(window) - 1ms);
    QVERIFY(ledger.printedRecently(order(1), guard));
    clock->advance(1ms);
    QVERIFY(!ledger.printedRecently(order(1), guard));
    // Printed all the same, however long ago: a pending mark still belongs to this ticket.
    QVERIFY(ledger.hasPrinted(order(1)));
}

// Only a new print request or a different id changes the key; the shop's printed flag, the state
// and `ready_sent` do not.
void PrintLedgerTest::onlyANewPrintRequestMakesANewPrintKey_data() {
    QTest::addColumn<BrevaloOrder>("later");
    QTest::addColumn<bool>("samePrintKey");
    QTest::newRow("reported printed by the shop") << order(1, {{"printed", 1}}) << true;
    QTest::newRow("moved to another state") << order(1, {{"state_id", 6}}) << true;
    QTest::newRow("ready e-mail sent") << order(1, {{"ready_sent", "2026-03-07 11:00:00"}}) << true;
    QTest::newRow("asked to print again") << printRequestedAgain(1) << false;
    QTest::newRow("another order") << order(2) << false;
}

void PrintLedgerTest::onlyANewPrintRequestMakesANewPrintKey() {
    QFETCH(BrevaloOrder, later);
    QFETCH(bool, samePrintKey);
    // A ledger that is never opened records in memory only.
    PrintLedger ledger(clockAt());
    ledger.recordSeen(order(1));
    ledger.recordPrinted(order(1));

    QCOMPARE(ledger.hasSeen(later), samePrintKey);
    QCOMPARE(ledger.hasPrinted(later), samePrintKey);
    // Checked at the same instant as the print, so a 60 s window holds only when the key matches.
    QCOMPARE(ledger.printedRecently(later, 60s), samePrintKey);
}

void PrintLedgerTest::pendingMarksKeepThePrintOrder_data() {
    // Steps "print ID", "print ID again" (after a new print request), "sent ID" (the shop took the
    // mark) and "forget ID" (the mark no longer applies).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<qint64>>("pending");
    QTest::newRow("in the order printed, not by id")
        << QStringList{"print 7", "print 3", "print 5"} << QList<qint64>{7, 3, 5};
    QTest::newRow("a mark acknowledged")
        << QStringList{"print 7", "print 3", "print 5", "sent 3"} << QList<qint64>{7, 5};
    QTest::newRow("a mark made moot") << QStringList{"print 7", "print 3", "forget 7"} << QList<qint64>{3};
    QTest::newRow("a new request keeps its place")
        << QStringList{"print 7", "print 3", "print 7 again"} << QList<qint64>{7, 3};
    QTest::newRow("a new request after the mark went")
        << QStringList{"print 7", "print 3", "sent 7", "print 7 again"} << QList<qint64>{3, 7};
    QTest::newRow("an unknown id changes nothing")
        << QStringList{"print 7", "sent 4", "forget 5"} << QList<qint64>{7};
}

// Each step advances the clock 1 s, so every record has its own time.
void PrintLedgerTest::pendingMarksKeepThePrintOrder() {
    QFETCH(QStringList, steps);
    QFETCH(QList<qint64>, pending);
    // Kept in a file and read back by a second ledger, as a desk started again reads it.
    const auto clock = m_clock;
    PrintLedger ledger(clock);
    ledger.open(m_file);
    for (const QString& step : std::as_const(steps)) {
        const QStringList words = step.split(u' ');
        // The second word is the id; a third word (`again`) selects the reprinted order.
        const qint64 id = words.at(1).toLongLong();
        clock->advance(1s);
        if (words.at(0) == u"print")
            ledger.recordPrinted(words.size() > 2 ? printRequestedAgain(id) : order(id));
        else if (words.at(0) == u"sent")
            ledger.markSent(id);
        else
            ledger.forgetMark(id);
    }
    // A second ledger opens the same file while the first is still open, and must read it without
    // a problem.
    PrintLedger restarted(clock);
    restarted.open(m_file);
    QCOMPARE(restarted.problem().has_value(), false);

    // Writer and reader must agree on the pending order and on membership; id 4 is never printed.
    for (const PrintLedger* read : {&ledger, &restarted}) {
        QCOMPARE(read->pendingMarks(), pending);
        for (const qint64 id : {3, 4, 5, 7})
            QCOMPARE(read->hasPendingMark(id), pending.contains(id));
    }
}

void PrintLedgerTest::fileKeepsPrintsAndMarksAcrossRestarts() {
    // Order 1 is printed at the start and order 2 20 s later; only 2's mark is acknowledged, so 1
    // stays pending.
    const auto clock = m_clock;
    {
        PrintLedger ledger(clock);
        ledger.open(m_file);
        ledger.recordStarted(order(1));
        ledger.recordPrinted(order(1));
        clock->advance(20s);
        ledger.recordStarted(order(2));
        ledger.recordPrinted(order(2));
        ledger.markSent(2);
    }
    // The desk comes back 30 s later, on a steady clock that started again from nothing.
    auto later = std::make_shared<ManualClock>(clock->now().addSecs(30));
    PrintLedger restarted(later);
    restarted.open(m_file);

    QVERIFY(restarted.hasPrinted(order(1)));
    QVERIFY(restarted.hasPrinted(order(2)));
    // A new print request is a different key that was never printed.
    QVERIFY(!restarted.hasPrinted(printRequestedAgain(1)));
    QCOMPARE(restarted.pendingMarks(), QList<qint64>{1});
    // Printed 50 s and 30 s before: a minute's guard window still holds both, for what is left of it.
    QVERIFY(restarted.printedRecently(order(1), 60s));
    QVERIFY(restarted.printedRecently(order(2), 60s));
    // Ten more seconds: 1 is now 60 s old and outside the window, while 2 at 40 s is inside. Ages
    // carry across the restart.
    later->advance(10s);
    QVERIFY(!restarted.printedRecently(order(1), 60s));
    QVERIFY(restarted.printedRecently(order(2), 60s));
}

void PrintLedgerTest::ticketUnderWayAtTheStopIsPrintedAgain() {
    const auto clock = m_clock;
    {
        PrintLedger ledger(clock);
        ledger.open(m_file);
        ledger.recordStarted(order(1));
        ledger.recordPrinted(order(1));
        // The first ticket of 1 is complete and acknowledged before the two new starts.
        ledger.markSent(1);
        // Stopped while these two were at the printer: 1 printed again at the staff's request, and
        // 2 for the first time.
        ledger.recordStarted(order(1));
        ledger.recordStarted(order(2));
    }
    PrintLedger restarted(clock);
    restarted.open(m_file);

    // The earlier ticket of 1 came out whatever became of the second; of 2, nothing is known.
    QVERIFY(restarted.hasPrinted(order(1)));
    // Started but never recorded as printed counts as not printed.
    QVERIFY(!restarted.hasPrinted(order(2)));
    // Unfinished starts add no marks, and 1's mark was already sent.
    QVERIFY(restarted.pendingMarks().isEmpty());
}

void PrintLedgerTest::heldTicketIsFollowedAcrossRestartsUntilItsJobEnds() {
    // The job expected back for order 3: 14 + 3 gives id 17.
    const HeldPrintJob job3{QStringLiteral("Counter"), 17, PrintHold::paperOut};
    {
        PrintLedger ledger(m_clock);
        ledger.open(m_file);
        // 3 stays held; the job of 4 ended unprinted, the one of 5 came out.
        for (const qint64 id : {3, 4, 5}) {
            ledger.recordStarted(order(id));
            // Job ids 17, 18 and 19 for orders 3, 4 and 5.
            ledger.recordHeld(order(id),
                              {QStringLiteral("Counter"), static_cast<int>(14 + id), PrintHold::paperOut});
        }
        // A held job that ends unprinted leaves order 4 not printed.
        ledger.forgetHeld(PrintLedger::printKey(order(4)));
        // A held ticket that comes out counts as printed, is no longer held and leaves a pending
        // mark (checked after the restart).
        ledger.heldTicketPrinted(PrintLedger::printKey(order(5)));
        QVERIFY(!ledger.heldJob(order(5)));
    }
    // An hour later the held job is still followed; time alone does not drop it.
    m_clock->advance(1h);
    PrintLedger restarted(m_clock);
    restarted.open(m_file);

    const std::optional<HeldPrintJob> held = restarted.heldJob(order(3));
    QVERIFY(held);
    QCOMPARE(held->queue, job3.queue);
    QCOMPARE(held->id, job3.id);
    QVERIFY(!restarted.hasPrinted(order(3)));
    // The held job belongs to the print key, so a new request for 3 has none.
    QVERIFY(!restarted.heldJob(printRequestedAgain(3)));
    QCOMPARE(restarted.heldTickets().size(), 1);
    QVERIFY(!restarted.heldJob(order(4)));
    QVERIFY(!restarted.hasPrinted(order(4)));
    QVERIFY(restarted.hasPrinted(order(5)));
    QCOMPARE(restarted.pendingMarks(), QList<qint64>{5});

    // The held job ends unprinted and the order is printed again: its new job is a start like any.
    restarted.forgetHeld(PrintLedger::printKey(order(3)));
    // Once the hold is forgotten, a new start is treated like any other start.
    restarted.recordStarted(order(3));
    PrintLedger again(m_clock);
    again.open(m_file);
    // After the restart nothing is held, and 3 is not printed because its new job never finished.
    QVERIFY(again.heldTickets().isEmpty());
    QVERIFY(!again.hasPrinted(order(3)));
}

void PrintLedgerTest::fileOfAnEarlierVersionIsReadAndKeepsHeldTickets() {
    {
        // A separately named connection builds the older file, with only `prints` and
        // `pending_marks` tables. The inner scope destroys the database and query handles before
        // `removeDatabase` drops the connection.
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
        database.setDatabaseName(m_file);
        QVERIFY(database.open());
        QSqlQuery query(database);
        // Time 30 s before now, in milliseconds since the epoch, used as both start and send time.
        const qint64 sent = m_clock->now().addSecs(-30).toMSecsSinceEpoch();
        // Row 1 was started and sent, while row 2's `sent_at` is NULL; 1 also has a pending mark.
        for (const QString& statement :
             {QStringLiteral("CREATE TABLE prints (print_key TEXT PRIMARY KEY, order_id INTEGER NOT NULL, "
                             "day TEXT NOT NULL, started_at INTEGER NOT NULL, sent_at INTEGER)"),
              QStringLiteral(
                  "CREATE TABLE pending_marks (order_id INTEGER PRIMARY KEY, position INTEGER NOT NULL)"),
              QStringLiteral("INSERT INTO prints VALUES ('%1', 1, '2026-03-07', %2, %2)")
                  .arg(PrintLedger::printKey(order(1)))
                  .arg(sent),
              QStringLiteral("INSERT INTO prints VALUES ('%1', 2, '2026-03-07', %2, NULL)")
                  .arg(PrintLedger::printKey(order(2)))
                  .arg(sent),
              QStringLiteral("INSERT INTO pending_marks VALUES (1, 1)")})
            QVERIFY2(query.exec(statement), qPrintable(statement));
        query.finish();
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("earlier"));
    {
        PrintLedger ledger(m_clock);
        ledger.open(m_file);
        // The older file opens with no problem. A sent row counts as printed 30 s ago, a NULL
        // `sent_at` as not printed, and the mark is kept.
        QVERIFY(!ledger.problem());
        QVERIFY(ledger.printedRecently(order(1), 60s));
        QVERIFY(!ledger.hasPrinted(order(2)));
        QCOMPARE(ledger.pendingMarks(), QList<qint64>{1});
        // Held jobs and sightings written into the older file must be read back after a restart.
        ledger.recordStarted(order(2));
        ledger.recordHeld(order(2), {QStringLiteral("Counter"), 8, PrintHold::queueStopped});
        ledger.recordSeen(order(3));
    }
    PrintLedger restarted(m_clock);
    restarted.open(m_file);
    QVERIFY(!restarted.problem());
    QVERIFY(restarted.hasPrinted(order(1)));
    // `value_or` turns a missing job into a failed compare instead of an exception.
    QCOMPARE(restarted.heldJob(order(2)).value_or(HeldPrintJob{}).id, 8);
    QCOMPARE(restarted.firstSeenAt(order(3)), std::optional<QDateTime>(m_clock->now()));
}

void PrintLedgerTest::firstSightingOfEachPrintRequestOutlivesRestarts() {
    const QDateTime first = m_clock->now();
    {
        PrintLedger ledger(m_clock);
        ledger.open(m_file);
        QVERIFY(!ledger.firstSeenAt(order(1)));
        ledger.recordSeen(order(1));
        m_clock->advance(5min);
        // A second sighting 5 min later leaves the first time unchanged.
        ledger.recordSeen(order(1));
        QCOMPARE(ledger.firstSeenAt(order(1)), std::optional<QDateTime>(first));
    }
    m_clock->advance(20min);
    PrintLedger restarted(m_clock);
    restarted.open(m_file);
    // Seen again after the restart, the order keeps its first time; announced again, as after any
    // restart.
    QVERIFY(!restarted.hasSeen(order(1)));
    restarted.recordSeen(order(1));
    QCOMPARE(restarted.firstSeenAt(order(1)), std::optional<QDateTime>(first));
    // The shop's new request for a ticket is a new sighting.
    QVERIFY(!restarted.firstSeenAt(printRequestedAgain(1)));
    restarted.recordSeen(printRequestedAgain(1));
    QCOMPARE(restarted.firstSeenAt(printRequestedAgain(1)), std::optional<QDateTime>(m_clock->now()));
}

void PrintLedgerTest::pruningForgetsOnlyOldPrintsOfDaysNoLongerShown_data() {
    QTest::addColumn<QStringList>("keptDays");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("kept");
    // The longest guard window, in seconds, is the age limit for prints of days no longer listed.
    const int longest = int(std::chrono::duration_cast<std::chrono::seconds>(PrintLedger::kLongestGuardWindow).count());
    // The order's day is 2026-03-07. A print is kept when its day is listed, or when it is younger
    // than the longest window: one second under is kept, exactly the limit is forgotten.
    QTest::newRow("day still shown, old") << QStringList{"2026-03-07"} << longest * 10 << true;
    QTest::newRow("day selected in the calendar, old")
        << QStringList{"2026-03-08", "2026-03-07"} << longest * 10 << true;
    QTest::newRow("day gone, within the longest guard window") << QStringList{"2026-03-08"} << longest - 1 << true;
    QTest::newRow("day gone, past the longest guard window") << QStringList{"2026-03-08"} << longest << false;
}

void PrintLedgerTest::pruningForgetsOnlyOldPrintsOfDaysNoLongerShown() {
    QFETCH(QStringList, keptDays);
    QFETCH(int, ageSeconds);
    QFETCH(bool, kept);
    const auto clock = m_clock;
    PrintLedger ledger(clock);
    ledger.open(m_file);
    // Seen, started and printed, which also leaves a pending mark for id 1.
    ledger.recordSeen(order(1));
    ledger.recordStarted(order(1));
    ledger.recordPrinted(order(1));
    clock->advance(std::chrono::seconds(ageSeconds));

    ledger.prune(keptDays);
    PrintLedger restarted(clock);
    restarted.open(m_file);

    // Pruning drops the print, the sighting, the mark and the first time together, both in memory
    // and in the file.
    QCOMPARE(ledger.hasPrinted(order(1)), kept);
    QCOMPARE(ledger.hasSeen(order(1)), kept);
    QCOMPARE(ledger.hasPendingMark(1), kept);
    QCOMPARE(ledger.firstSeenAt(order(1)).has_value(), kept);
    QCOMPARE(restarted.hasPrinted(order(1)), kept);
    QCOMPARE(restarted.hasPendingMark(1), kept);
    QCOMPARE(restarted.firstSeenAt(order(1)).has_value(), kept);
}

void PrintLedgerTest::unusableFileLeavesTheRecordInMemory_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("folderInItsPlace");
    QTest::addColumn<bool>("movedAside");
    // A folder in place of the file leaves it unusable where it is. The other three contents are
    // moved aside and replaced.
    QTest::newRow("a folder in its place") << QByteArray() << true << false;
    QTest::newRow("a file of garbage") << QByteArray(8192, '\x5a') << false << true;
    // A 16-byte SQLite header followed by filler makes one 4096-byte page that is no usable
    // database.
    QTest::newRow("a damaged database") << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xff')
                                        << false << true;
    // Built when the data is set up; more than eight pages ensure several damaged pages.
    const QByteArray damagedPages = ledgerWithDamagedPages();
    QVERIFY(damagedPages.size() > 8 * 4096);
    QTest::newRow("a database with damaged pages") << damagedPages << false << true;
}

void PrintLedgerTest::unusableFileLeavesTheRecordInMemory() {
    QFETCH(QByteArray, content);
    QFETCH(bool, folderInItsPlace);
    QFETCH(bool, movedAside);
    if (folderInItsPlace) {
        // A folder made at the file's own path.
        QVERIFY(QDir().mkdir(m_file));
    } else {
        QFile garbage(m_file);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(content);
    }
    const auto clock = m_clock;
    PrintLedger ledger(clock);
    // Each case expects exactly one warning of its own kind on open.
    if (!movedAside)
        QTest::ignoreMessage(QtWarningMsg, kUnusableLine);
    else
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Print ledger .+ was damaged: .+ moved aside to .+")));
    ledger.open(m_file);

    QVERIFY(ledger.problem());
    // The problem names the path that was opened and the kind of failure.
    QCOMPARE(ledger.problem()->file, m_file);
    QCOMPARE(ledger.problem()->kind,
             movedAside ? PrintLedger::Problem::Kind::MovedAside : PrintLedger::Problem::Kind::Unusable);
    // With or without a usable file, recording in memory still works: the print is recent and its
    // mark pending.
    ledger.recordPrinted(order(1));
    QVERIFY(ledger.printedRecently(order(1), 60s));
    QCOMPARE(ledger.pendingMarks(), QList<qint64>{1});

    // A second ledger on the same path: a folder is unusable again, while a moved-aside file was
    // replaced by a fresh one that kept order 1.
    PrintLedger restarted(clock);
    if (!movedAside)
        QTest::ignoreMessage(QtWarningMsg, kUnusableLine);
    restarted.open(m_file);
    // A damaged file is kept, aside, for whoever wants to look at it; its replacement works.
    QCOMPARE(restarted.hasPrinted(order(1)), movedAside);
    if (movedAside) {
        QVERIFY(!restarted.problem());
        // The problem's detail gives the path of the moved-aside copy, whose bytes are unchanged.
        QFile aside(ledger.problem()->detail);
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), content);
    }
}

void PrintLedgerTest::fileWrittenFullKeepsTheRecordInMemory() {
    const auto clock = m_clock;
    PrintLedger ledger(clock);
    ledger.open(m_file);
    // This one write lands while the file can still grow.
    ledger.recordPrinted(order(1));
    QVERIFY(!ledger.problem());

    // No file of this process may grow any more, as on a full disk; the signal the kernel sends for
    // it would end the process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit full = previous;
    // A soft limit of zero makes any write that would extend a file fail.
    full.rlim_cur = 0;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &full), 0);
    // One line for the first failure, and none for the writes after it.
    QTest::ignoreMessage(QtWarningMsg, kUnusableLine);
    // The first matching warning is consumed by `ignoreMessage`; any further one fails the test.
    QTest::failOnWarning(kUnusableLine);
    // Every record and the mark sent for 2 come after the limit.
    for (qint64 id = 2; id <= 4; ++id)
        ledger.recordPrinted(order(id));
    ledger.markSent(2);
    // Limits are restored before the checks, so later file work in the test is unaffected.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(ledger.problem());
    QCOMPARE(ledger.problem()->kind, PrintLedger::Problem::Kind::Unusable);
    // All four prints stay recent in memory. The pending marks are 1, 3 and 4, because 2's mark
    // was sent even though the file could not be written.
    for (qint64 id = 1; id <= 4; ++id)
        QVERIFY(ledger.printedRecently(order(id), 60s));
    QCOMPARE(ledger.pendingMarks(), (QList<qint64>{1, 3, 4}));
}

QTEST_GUILESS_MAIN(PrintLedgerTest)

#include "tst_print_ledger.moc"
