#pragma once

#include "models/brevalo_order.h"
#include "services/clock.h"
#include "services/desk_settings.h"
#include "services/printing/held_print_job.h"

#include <chrono>
#include <memory>
#include <optional>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace brevalo {

class LedgerDatabase;

// What this desk printed, under which print key and when, and which printed marks have not reached
// the shop yet. An order's print key changes when the shop asks for its ticket again, so each
// request is printed and marked on its own.
//
// Held in memory and, once open() found its file usable, in that file too: every change is written
// before the call returns, and a desk started again reads it back, so that a restart or a crash
// prints nothing twice. A file that fails leaves the record in memory for the rest of the run.
class PrintLedger {
public:
    // Why the ledger's file is not what the desk would want; the staff is told once.
    struct Problem {
        enum class Kind { Unusable, MovedAside };
        Kind kind;
        QString file;
        // SQLite's error for an unusable file; where the damaged file went for one moved aside.
        QString detail;
    };

    // The order's id, order date and the time the shop last asked for its ticket.
    static QString printKey(const BrevaloOrder& order);
    // How long after a print the same print key is not printed again while the shop still lists it
    // unprinted, so that a shop whose list lags behind the marks it took brings no second ticket:
    // two refresh intervals, and never under a minute.
    static std::chrono::milliseconds guardWindow(std::chrono::seconds refreshInterval);
    // The guard window of the longest refresh interval: what is older no longer guards anything.
    static constexpr std::chrono::milliseconds kLongestGuardWindow = 2 * DeskSettings::kMaxRefreshInterval;

    explicit PrintLedger(std::shared_ptr<Clock> clock);
    ~PrintLedger();
    PrintLedger(const PrintLedger&) = delete;
    PrintLedger& operator=(const PrintLedger&) = delete;

    // The ledger file in the application data folder.
    static QString defaultFile();
    // Reads the record kept in `file` (created when missing) and keeps it there from now on. A
    // ticket whose job started but was never known to reach the printer is forgotten, so printed
    // again: whether paper came out cannot be known, and a missed order costs more than a duplicate.
    void open(const QString& file);
    const std::optional<Problem>& problem() const { return m_problem; }

    // A ticket job for the order starts now.
    void recordStarted(const BrevaloOrder& order);
    // The order's ticket came out now; its printed mark is pending until markSent or forgetMark.
    // An order whose mark was already pending keeps its place among the pending marks.
    void recordPrinted(const BrevaloOrder& order);
    // This desk printed the order under its current print key, however long ago.
    bool hasPrinted(const BrevaloOrder& order) const;
    // This desk printed the order under its current print key less than `guardWindow` ago.
    bool printedRecently(const BrevaloOrder& order, std::chrono::milliseconds guardWindow) const;

    // A ticket a print queue holds: the order is not printed again while its job lives.
    struct HeldTicket {
        QString printKey;
        qint64 orderId = 0;
        HeldPrintJob job;
    };
    // The order's ticket, started here, is held in `job` of a print queue. Kept in the file, so that
    // a desk started again follows the job instead of printing the order again.
    void recordHeld(const BrevaloOrder& order, const HeldPrintJob& job);
    // The job holding the order's ticket under its current print key, if one does.
    std::optional<HeldPrintJob> heldJob(const BrevaloOrder& order) const;
    QList<HeldTicket> heldTickets() const;
    // Why the held ticket's job waits, as its queue last said; in memory only.
    void updateHold(const QString& printKey, PrintHold hold);
    // The held ticket came out now: it counts as printed here from now on, as after recordPrinted.
    void heldTicketPrinted(const QString& printKey);
    // The held ticket's job ended without printing: the order is to print again.
    void forgetHeld(const QString& printKey);

    // Ids of the orders printed here whose mark has not reached the shop, in the order printed.
    QList<qint64> pendingMarks() const { return m_pendingMarks; }
    bool hasPendingMark(qint64 id) const { return m_pendingMarks.contains(id); }
    // The shop recorded the order's printed mark.
    void markSent(qint64 id);
    // The order's pending mark no longer applies: the shop reports the order printed, asked for a
    // new ticket, no longer lists it, or there is no shop to tell.
    void forgetMark(qint64 id);

    // The order's print key was in a list from the shop before, whatever the order's state then.
    bool hasSeen(const BrevaloOrder& order) const;
    void recordSeen(const BrevaloOrder& order);
    // When this desk, or one before it on the same file, first saw the order's print key in a list
    // from the shop, on the computer's clock; none before recordSeen.
    std::optional<QDateTime> firstSeenAt(const BrevaloOrder& order) const;

    // Forgets the print keys of orders of no day in `keptDays` printed or seen longer ago than the
    // longest guard window, with their pending marks.
    void prune(const QStringList& keptDays);
    // Print keys held in memory, printed or seen.
    qsizetype size() const { return m_printed.size() + m_seen.size(); }

private:
    struct Entry {
        qint64 orderId = 0;
        QString day;
        // On the clock's steady time.
        std::chrono::milliseconds at{};
    };

    struct Held {
        Entry entry;
        HeldPrintJob job;
    };

    struct FirstSeen {
        qint64 orderId = 0;
        QString day;
        // On the computer's clock, in milliseconds since the epoch: it outlives the run.
        qint64 at = 0;
    };

    static QString dayOf(const BrevaloOrder& order);
    void recordSent(const QString& key, qint64 orderId, const QString& day);
    qint64 wallNow() const;
    void load();
    // Runs `change` on the file when there is one; a failure leaves the ledger in memory only.
    template <typename Change> void write(Change change);
    void giveUp(QString file, const QString& error);

    std::shared_ptr<Clock> m_clock;
    // Print key -> when it was printed here.
    QHash<QString, Entry> m_printed;
    QList<qint64> m_pendingMarks;
    // Print key -> the job holding its ticket, and when it was started.
    QHash<QString, Held> m_held;
    // Print key -> when it was first seen by this run, which announces it once.
    QHash<QString, Entry> m_seen;
    // Print key -> when it was first seen by any run on this file, in milliseconds since the epoch:
    // a ticket printed long after it tells so.
    QHash<QString, FirstSeen> m_firstSeen;
    std::unique_ptr<LedgerDatabase> m_database;
    std::optional<Problem> m_problem;
};

} // namespace brevalo
