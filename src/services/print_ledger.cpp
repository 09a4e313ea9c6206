/*
 * Keeps the record of which tickets were printed, are held in a printer queue, or were first seen,
 * in memory and in an SQLite file through LedgerDatabase. A ticket is named by its print key, so a
 * new print request for the same order counts as a new ticket. open loads the file once;
 * afterwards each record call updates memory and writes through write, which on any exception
 * drops the file and carries on in memory only, remembering the problem. Recency runs on the
 * clock's steady time, while the file stores wall-clock milliseconds converted back at load.
 */
#include "services/print_ledger.h"

#include "services/ledger_database.h"

#include <algorithm>
#include <exception>
#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcLedger, "brevalo.ledger")

namespace brevalo {
namespace {

using namespace std::chrono_literals;

// The guard window never falls below this, however short the refresh interval.
constexpr std::chrono::milliseconds kMinGuardWindow = 60s;

const QString kFileName = QStringLiteral("print-ledger.sqlite");

} // namespace

// Order 42 with order date D and request time T gives "42|D|T"; a new print request changes T, so
// the same order may print again.
QString PrintLedger::printKey(const BrevaloOrder& order) {
    return QStringLiteral("%1|%2|%3")
        .arg(QString::number(order.id()), order.orderDate(), order.printRequestedAt());
}

// Twice the refresh interval, floored at 60 s: a 10 s interval gives 60 s, a 45 s interval gives
// 90 s.
std::chrono::milliseconds PrintLedger::guardWindow(std::chrono::seconds refreshInterval) {
    return std::max<std::chrono::milliseconds>(2 * refreshInterval, kMinGuardWindow);
}

PrintLedger::PrintLedger(std::shared_ptr<Clock> clock)
    : m_clock(std::move(clock)) {}

PrintLedger::~PrintLedger() = default;

QString PrintLedger::defaultFile() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(kFileName);
}

// The first ten characters of the order date, its YYYY-MM-DD part when it starts with one; a
// shorter date is returned whole.
QString PrintLedger::dayOf(const BrevaloOrder& order) {
    return order.orderDate().left(10);
}

qint64 PrintLedger::wallNow() const {
    return m_clock->now().toMSecsSinceEpoch();
}

void PrintLedger::open(const QString& file) {
    // Any earlier database is closed first; if opening or loading throws, the ledger stays in
    // memory only with an Unusable problem.
    m_database.reset();
    try {
        m_database = std::make_unique<LedgerDatabase>(file);
        // The damaged file was swapped for a replacement: the problem is remembered, and loading
        // goes on with the replacement.
        if (const auto& aside = m_database->movedAside()) {
            qCWarning(lcLedger).noquote()
                << QStringLiteral("Print ledger %1 was damaged: a new one is started, the damaged file moved "
                                  "aside to %2")
                       .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(*aside));
            m_problem = Problem{Problem::Kind::MovedAside, file, *aside};
        }
        load();
    } catch (const std::exception& error) {
        giveUp(file, QString::fromUtf8(error.what()));
    }
}

// Rebuilds the maps from the file. An unsent row with a queue job id becomes a held ticket,
// followed not reprinted; an unsent row without one is skipped, so its ticket prints again; a sent
// row counts as printed. Wall ages become steady times: a ticket sent 30 s before load is stored
// at steady-now minus 30 s.
void PrintLedger::load() {
    const std::chrono::milliseconds steadyNow = m_clock->steady();
    const qint64 wall = wallNow();
    for (const LedgerDatabase::Print& print : m_database->prints()) {
        if (!print.sentAt && print.jobId) {
            const HeldPrintJob job{print.jobQueue, *print.jobId, PrintHold::notPrintedYet};
            qCInfo(lcLedger).noquote()
                << QStringLiteral(
                       "Ticket of order %1 (print key %2) is held in %3: it is followed, not printed again")
                       .arg(print.orderId)
                       .arg(print.printKey, job.logName());
            // Clamped at zero, so a start time ahead of the computer's clock counts as just
            // started.
            const std::chrono::milliseconds age(std::max<qint64>(0, wall - print.startedAt));
            m_held.insert(print.printKey, Held{Entry{print.orderId, print.day, steadyNow - age}, job});
            continue;
        }
        if (!print.sentAt) {
            qCInfo(lcLedger).noquote()
                << QStringLiteral("Ticket of order %1 (print key %2) was under way when the desk stopped: "
                                  "it is printed again")
                       .arg(print.orderId)
                       .arg(print.printKey);
            continue;
        }
        // Times in the file are the computer's; the guard window runs on the steady clock. A print
        // dated in the future (the clock was set back) counts as just printed.
        const std::chrono::milliseconds age(std::max<qint64>(0, wall - *print.sentAt));
        m_printed.insert(print.printKey, Entry{print.orderId, print.day, steadyNow - age});
    }
    m_pendingMarks = m_database->pendingMarks();
    for (const LedgerDatabase::Sighting& sighting : m_database->sightings())
        m_firstSeen.insert(sighting.printKey, FirstSeen{sighting.orderId, sighting.day, sighting.seenAt});
    // Runs after the loop, which has already taken from the unsent rows all it keeps.
    m_database->removeUnsent();
}

// Does nothing once the file is gone; a std::exception from the change ends use of the file, while
// the memory state the caller updates stays as it is.
template <typename Change> void PrintLedger::write(Change change) {
    if (!m_database)
        return;
    try {
        change(*m_database);
    } catch (const std::exception& error) {
        giveUp(m_database->file(), QString::fromUtf8(error.what()));
    }
}

// From here write does nothing until open is called again; this problem replaces any earlier one,
// a MovedAside included.
void PrintLedger::giveUp(QString file, const QString& error) {
    // `file` may be the database's own, gone with it.
    m_database.reset();
    qCWarning(lcLedger).noquote()
        << QStringLiteral("Print ledger %1 cannot be used: %2; the record of prints is kept in memory only")
               .arg(QDir::toNativeSeparators(file), error);
    m_problem = Problem{Problem::Kind::Unusable, file, error};
}

// Writes only to the file: a start with no later sent or held record is what load treats as an
// interrupted print to do again.
void PrintLedger::recordStarted(const BrevaloOrder& order) {
    write([&](LedgerDatabase& database) {
        database.recordStarted(
            {printKey(order), order.id(), dayOf(order), wallNow(), std::nullopt, QString(), std::nullopt});
    });
}

void PrintLedger::recordPrinted(const BrevaloOrder& order) {
    recordSent(printKey(order), order.id(), dayOf(order));
}

// Marks the ticket printed now in the file and in memory, stops following it as held, and adds the
// order id to the pending marks only once, however many of its tickets print.
void PrintLedger::recordSent(const QString& key, qint64 orderId, const QString& day) {
    write([&](LedgerDatabase& database) {
        const qint64 now = wallNow();
        database.recordSent({key, orderId, day, now, now, QString(), std::nullopt});
    });
    m_printed.insert(key, Entry{orderId, day, m_clock->steady()});
    m_held.remove(key);
    if (!m_pendingMarks.contains(orderId))
        m_pendingMarks.append(orderId);
}

// The held time is the steady now, so a ticket held for a day no longer kept is pruned like a
// printed one.
void PrintLedger::recordHeld(const BrevaloOrder& order, const HeldPrintJob& job) {
    const QString key = printKey(order);
    write([&](LedgerDatabase& database) { database.recordHeld(key, job.queue, job.id); });
    m_held.insert(key, Held{Entry{order.id(), dayOf(order), m_clock->steady()}, job});
}

std::optional<HeldPrintJob> PrintLedger::heldJob(const BrevaloOrder& order) const {
    const auto held = m_held.constFind(printKey(order));
    if (held == m_held.cend())
        return std::nullopt;
    return held->job;
}

QList<PrintLedger::HeldTicket> PrintLedger::heldTickets() const {
    QList<HeldTicket> tickets;
    for (auto held = m_held.cbegin(); held != m_held.cend(); ++held)
        tickets.append({held.key(), held->entry.orderId, held->job});
    // Oldest order first, as the run prints them.
    std::sort(tickets.begin(), tickets.end(),
              [](const HeldTicket& a, const HeldTicket& b) { return a.orderId < b.orderId; });
    return tickets;
}

// Memory only; an unknown key is ignored.
void PrintLedger::updateHold(const QString& printKey, PrintHold hold) {
    if (const auto held = m_held.find(printKey); held != m_held.end())
        held->job.hold = hold;
}

// An unknown key records nothing, so a job reported after it was forgotten or pruned leaves no
// print behind.
void PrintLedger::heldTicketPrinted(const QString& printKey) {
    const auto found = m_held.constFind(printKey);
    if (found == m_held.cend())
        return;
    // A copy: recording the print removes the entry.
    const Held held = *found;
    recordSent(printKey, held.entry.orderId, held.entry.day);
}

// The file is written only when the key was held, so a repeated call writes nothing.
void PrintLedger::forgetHeld(const QString& printKey) {
    if (m_held.remove(printKey) > 0)
        write([&](LedgerDatabase& database) { database.removeHeld(printKey); });
}

bool PrintLedger::hasPrinted(const BrevaloOrder& order) const {
    return m_printed.contains(printKey(order));
}

// Steady time keeps clock changes from stretching or shortening the window; a print exactly the
// window's length ago no longer counts, the comparison being strict.
bool PrintLedger::printedRecently(const BrevaloOrder& order, std::chrono::milliseconds guardWindow) const {
    const auto printed = m_printed.constFind(printKey(order));
    return printed != m_printed.cend() && m_clock->steady() - printed->at < guardWindow;
}

// Once the shop has been told, the pending mark goes exactly as a forgotten one does.
void PrintLedger::markSent(qint64 id) {
    forgetMark(id);
}

void PrintLedger::forgetMark(qint64 id) {
    if (m_pendingMarks.removeAll(id) > 0)
        write([id](LedgerDatabase& database) { database.removeMark(id); });
}

// Memory only: seen entries are not loaded from the file, so after a restart every order is unseen
// again, while its first-seen time survives.
bool PrintLedger::hasSeen(const BrevaloOrder& order) const {
    return m_seen.contains(printKey(order));
}

// The seen entry keeps its first steady time; the first sighting is written to the file only once
// per key.
void PrintLedger::recordSeen(const BrevaloOrder& order) {
    const QString key = printKey(order);
    if (!m_seen.contains(key))
        m_seen.insert(key, Entry{order.id(), dayOf(order), m_clock->steady()});
    if (m_firstSeen.contains(key))
        return;
    const FirstSeen first{order.id(), dayOf(order), wallNow()};
    m_firstSeen.insert(key, first);
    write([&](LedgerDatabase& database) {
        database.recordSighting({key, first.orderId, first.day, first.at});
    });
}

std::optional<QDateTime> PrintLedger::firstSeenAt(const BrevaloOrder& order) const {
    const auto first = m_firstSeen.constFind(printKey(order));
    if (first == m_firstSeen.cend())
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(first->at);
}

// An entry goes only when it is both older than kLongestGuardWindow and of a day missing from
// keptDays, so a ticket of a dropped day stays until that window has passed.
void PrintLedger::prune(const QStringList& keptDays) {
    const std::chrono::milliseconds before = m_clock->steady() - kLongestGuardWindow;
    const auto stale = [&](const Entry& entry) {
        return entry.at <= before && !keptDays.contains(entry.day);
    };
    for (auto entry = m_printed.begin(); entry != m_printed.end();)
        entry = stale(*entry) ? m_printed.erase(entry) : std::next(entry);
    for (auto entry = m_seen.begin(); entry != m_seen.end();)
        entry = stale(*entry) ? m_seen.erase(entry) : std::next(entry);
    // First-seen times are wall-clock milliseconds, so their cutoff uses the wall clock rather
    // than the steady one.
    const qint64 wallBefore = wallNow() - kLongestGuardWindow.count();
    for (auto first = m_firstSeen.begin(); first != m_firstSeen.end();)
        first = first->at <= wallBefore && !keptDays.contains(first->day) ? m_firstSeen.erase(first)
                                                                          : std::next(first);
    // A ticket held for a day gone is no longer followed; its job, left queued, may still come out.
    for (auto held = m_held.begin(); held != m_held.end();)
        held = stale(held->entry) ? m_held.erase(held) : std::next(held);
    // A mark is pending for the order's latest print; with no print left it belongs to nothing.
    m_pendingMarks.removeIf([this](qint64 id) {
        return std::none_of(m_printed.cbegin(), m_printed.cend(),
                            [id](const Entry& entry) { return entry.orderId == id; });
    });
    // The file is pruned in one call with the same kept days and wall-clock cutoff, after memory.
    write([&](LedgerDatabase& database) { database.prune(keptDays, wallBefore); });
}

} // namespace brevalo
