#pragma once

#include <optional>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace brevalo {

// A failure of the ledger file, with SQLite's own words: the file is left as it was.
class LedgerFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The print ledger's file: one SQLite database, journal in WAL mode, each change committed before
// the call returns, so that a desk stopped at any moment finds a true record when it starts again;
// a ticket sent to the printer is on the disk itself before the call returns, so that a power cut
// does not undo it. Every statement is prepared, with its values bound. Throws LedgerFileError on
// any failure.
class LedgerDatabase {
public:
    // One print key's ticket: the job was started at `startedAt`, and reached the printer at
    // `sentAt` when that is known. Times are milliseconds since the epoch.
    struct Print {
        QString printKey;
        qint64 orderId = 0;
        // The order's day, YYYY-MM-DD.
        QString day;
        qint64 startedAt = 0;
        std::optional<qint64> sentAt;
        // The job of the computer's print queue that holds the ticket, while it does: its queue and
        // the job's id there.
        QString jobQueue;
        std::optional<int> jobId;
    };

    // Opens the file, creating it (and no folder) when missing. A file that is not a database, or a
    // damaged one, is moved aside under a name saying so and a new file takes its place; movedAside
    // then names where it went.
    explicit LedgerDatabase(const QString& file);
    ~LedgerDatabase();
    LedgerDatabase(const LedgerDatabase&) = delete;
    LedgerDatabase& operator=(const LedgerDatabase&) = delete;

    const QString& file() const { return m_file; }
    const std::optional<QString>& movedAside() const { return m_movedAside; }

    // When this desk first saw a print key in a list from the shop, in milliseconds since the epoch.
    struct Sighting {
        QString printKey;
        qint64 orderId = 0;
        QString day;
        qint64 seenAt = 0;
    };

    QList<Print> prints() const;
    QList<Sighting> sightings() const;
    // Order ids whose printed mark has not reached the shop, oldest first.
    QList<qint64> pendingMarks() const;

    // A ticket job of the print key starts. A key whose ticket reached the printer before stays so:
    // that ticket came out whatever becomes of this one.
    void recordStarted(const Print& print);
    // The print key's ticket reached the printer at `print.sentAt`; the order's mark is pending from
    // now on, keeping its place when it was pending already.
    void recordSent(const Print& print);
    // The print key's ticket is held in job `jobId` of the print queue `queue`: it may still come
    // out, so it is not started again while the job lives, whatever happens to the desk.
    void recordHeld(const QString& printKey, const QString& queue, int jobId);
    // The print key's ticket is no longer held in a print queue.
    void removeHeld(const QString& printKey);
    // The print key was seen for the first time; a key seen before keeps its first time.
    void recordSighting(const Sighting& sighting);
    // The order's pending mark reached the shop or no longer applies.
    void removeMark(qint64 orderId);
    // Forgets the jobs started and never known to reach the printer, except those a print queue
    // holds.
    void removeUnsent();
    // Forgets the prints of the days not in `keptDays` sent (or started) at `before` or earlier,
    // with their marks, and the print keys of those days first seen at `before` or earlier.
    void prune(const QStringList& keptDays, qint64 before);

private:
    void openFile();
    void prepareSchema();
    // Runs `change` as one transaction that is on the disk itself when it returns.
    template <typename Change> void durably(Change change);
    void moveAside();
    void close();

    QString m_file;
    QString m_connection;
    QSqlDatabase m_database;
    std::optional<QString> m_movedAside;
};

} // namespace brevalo
