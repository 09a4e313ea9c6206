#include "services/ledger_database.h"

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace brevalo {
namespace {

// SQLite's result codes for a file that is not a database, or one whose pages are damaged.
const QString kNotADatabase = QStringLiteral("26");
const QString kCorrupt = QStringLiteral("11");

QString describe(const QSqlError& error) {
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return error.nativeErrorCode().isEmpty() ? text
                                             : QStringLiteral("%1 (SQLite %2)").arg(text, error.nativeErrorCode());
}

bool isDamage(const QSqlError& error) {
    return error.nativeErrorCode() == kNotADatabase || error.nativeErrorCode() == kCorrupt;
}

// A statement's failure, carrying SQLite's error so that the caller can tell damage from the rest.
class StatementError : public LedgerFileError {
public:
    explicit StatementError(const QSqlError& error)
        : LedgerFileError(describe(error).toStdString())
        , damaged(isDamage(error)) {}
    bool damaged;
};

// Runs one prepared statement with its values bound in order; throws StatementError.
QSqlQuery run(const QSqlDatabase& database, const QString& statement, const QVariantList& values = {}) {
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        throw StatementError(query.lastError());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw StatementError(query.lastError());
    return query;
}

// Commits what `change` does as one transaction, or nothing of it.
template <typename Change> void inTransaction(QSqlDatabase& database, Change change) {
    if (!database.transaction())
        throw StatementError(database.lastError());
    try {
        change();
    } catch (...) {
        database.rollback();
        throw;
    }
    if (!database.commit()) {
        const QSqlError error = database.lastError();
        database.rollback();
        throw StatementError(error);
    }
}

} // namespace

LedgerDatabase::LedgerDatabase(const QString& file)
    : m_file(file)
    , m_connection(QStringLiteral("print-ledger-%1").arg(quintptr(this))) {
    try {
        openFile();
    } catch (const StatementError& error) {
        if (!error.damaged) {
            close();
            throw;
        }
        moveAside();
        openFile();
    }
}

LedgerDatabase::~LedgerDatabase() {
    close();
}

void LedgerDatabase::openFile() {
    m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_database.setDatabaseName(m_file);
    if (!m_database.open())
        throw StatementError(m_database.lastError());
    // SQLite opens lazily: the first statement is the one that finds a file of garbage.
    QSqlQuery check = run(m_database, QStringLiteral("PRAGMA quick_check"));
    if (check.next() && check.value(0).toString() != QLatin1String("ok")) {
        QSqlError damage(QString(), check.value(0).toString(), QSqlError::StatementError, kCorrupt);
        throw StatementError(damage);
    }
    check.finish();
    QSqlQuery journal = run(m_database, QStringLiteral("PRAGMA journal_mode=WAL"));
    if (!journal.next() || journal.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        throw LedgerFileError("the journal cannot be switched to WAL mode");
    journal.finish();
    // In WAL mode a commit is in the file system before the call returns, whatever becomes of the
    // process; only recordSent waits for the disk as well (see there).
    run(m_database, QStringLiteral("PRAGMA synchronous=NORMAL"));
    prepareSchema();
}

void LedgerDatabase::prepareSchema() {
    inTransaction(m_database, [this] {
        run(m_database, QStringLiteral("CREATE TABLE IF NOT EXISTS prints ("
                                       "print_key TEXT PRIMARY KEY, order_id INTEGER NOT NULL, "
                                       "day TEXT NOT NULL, started_at INTEGER NOT NULL, sent_at INTEGER)"));
        run(m_database, QStringLiteral("CREATE TABLE IF NOT EXISTS pending_marks ("
                                       "order_id INTEGER PRIMARY KEY, position INTEGER NOT NULL)"));
        // Added after the first files were written; created in those when they are opened, it starts
        // empty there: the orders listed before count as first seen at their next refresh.
        run(m_database, QStringLiteral("CREATE TABLE IF NOT EXISTS sightings ("
                                       "print_key TEXT PRIMARY KEY, order_id INTEGER NOT NULL, "
                                       "day TEXT NOT NULL, seen_at INTEGER NOT NULL)"));
        // Files written before tickets could be held in a print queue lack the held job's columns;
        // their rows read as holding none.
        QStringList columns;
        QSqlQuery info = run(m_database, QStringLiteral("PRAGMA table_info(prints)"));
        while (info.next())
            columns.append(info.value(1).toString());
        info.finish();
        if (!columns.contains(QLatin1String("job_queue")))
            run(m_database, QStringLiteral("ALTER TABLE prints ADD COLUMN job_queue TEXT"));
        if (!columns.contains(QLatin1String("job_id")))
            run(m_database, QStringLiteral("ALTER TABLE prints ADD COLUMN job_id INTEGER"));
    });
}

void LedgerDatabase::moveAside() {
    close();
    const QString aside = QStringLiteral("%1.damaged-%2")
                              .arg(m_file, QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    if (!QFile::rename(m_file, aside))
        throw LedgerFileError(QStringLiteral("damaged, and it cannot be moved aside to %1").arg(aside).toStdString());
    // The journal beside it belongs to the damaged file, not to the new one.
    for (const QString& companion : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFile::exists(m_file + companion))
            QFile::rename(m_file + companion, aside + companion);
    }
    m_movedAside = aside;
}

void LedgerDatabase::close() {
    if (m_database.isOpen())
        m_database.close();
    m_database = QSqlDatabase();
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::removeDatabase(m_connection);
}

QList<LedgerDatabase::Print> LedgerDatabase::prints() const {
    QSqlQuery query =
        run(m_database, QStringLiteral("SELECT print_key, order_id, day, started_at, sent_at, job_queue, "
                                       "job_id FROM prints ORDER BY started_at"));
    QList<Print> prints;
    while (query.next()) {
        Print print{query.value(0).toString(),
                    query.value(1).toLongLong(),
                    query.value(2).toString(),
                    query.value(3).toLongLong(),
                    std::nullopt,
                    query.value(5).toString(),
                    std::nullopt};
        if (!query.value(4).isNull())
            print.sentAt = query.value(4).toLongLong();
        if (!query.value(6).isNull())
            print.jobId = query.value(6).toInt();
        prints.append(print);
    }
    return prints;
}

QList<LedgerDatabase::Sighting> LedgerDatabase::sightings() const {
    QSqlQuery query =
        run(m_database,
            QStringLiteral("SELECT print_key, order_id, day, seen_at FROM sightings ORDER BY seen_at"));
    QList<Sighting> sightings;
    while (query.next())
        sightings.append({query.value(0).toString(), query.value(1).toLongLong(), query.value(2).toString(),
                          query.value(3).toLongLong()});
    return sightings;
}

void LedgerDatabase::recordSighting(const Sighting& sighting) {
    run(m_database,
        QStringLiteral(
            "INSERT OR IGNORE INTO sightings (print_key, order_id, day, seen_at) VALUES (?, ?, ?, ?)"),
        {sighting.printKey, sighting.orderId, sighting.day, sighting.seenAt});
}

QList<qint64> LedgerDatabase::pendingMarks() const {
    QSqlQuery query = run(m_database, QStringLiteral("SELECT order_id FROM pending_marks ORDER BY position"));
    QList<qint64> ids;
    while (query.next())
        ids.append(query.value(0).toLongLong());
    return ids;
}

void LedgerDatabase::recordStarted(const Print& print) {
    run(m_database,
        QStringLiteral("INSERT INTO prints (print_key, order_id, day, started_at) VALUES (?, ?, ?, ?) "
                       "ON CONFLICT (print_key) DO UPDATE SET started_at = excluded.started_at, "
                       "job_queue = NULL, job_id = NULL"),
        {print.printKey, print.orderId, print.day, print.startedAt});
}

template <typename Change> void LedgerDatabase::durably(Change change) {
    run(m_database, QStringLiteral("PRAGMA synchronous=FULL"));
    const auto relaxed = qScopeGuard([this] {
        try {
            run(m_database, QStringLiteral("PRAGMA synchronous=NORMAL"));
        } catch (const LedgerFileError&) {
            // The next commit fails the same way, and says so.
        }
    });
    inTransaction(m_database, change);
}

void LedgerDatabase::recordSent(const Print& print) {
    // The one record that holds back a second ticket, so the one that must outlive a power cut: its
    // commit waits until the disk has it, and with it every commit before (a held job's record is
    // kept the same way). The others may be lost to a power cut without harm: a job start lost prints
    // the ticket again, as the start does itself, and a mark removal lost sends the mark again.
    durably([&] {
        run(m_database,
            QStringLiteral("INSERT INTO prints (print_key, order_id, day, started_at, sent_at) VALUES (?, ?, ?, ?, ?) "
                           "ON CONFLICT (print_key) DO UPDATE SET sent_at = excluded.sent_at"),
            {print.printKey, print.orderId, print.day, print.startedAt, print.sentAt.value_or(print.startedAt)});
        run(m_database,
            QStringLiteral("INSERT OR IGNORE INTO pending_marks (order_id, position) "
                           "VALUES (?, (SELECT IFNULL(MAX(position), 0) + 1 FROM pending_marks))"),
            {print.orderId});
    });
}

void LedgerDatabase::recordHeld(const QString& printKey, const QString& queue, int jobId) {
    // Lost to a power cut, it would let a restarted desk send the ticket again beside the held one.
    durably([&] {
        run(m_database, QStringLiteral("UPDATE prints SET job_queue = ?, job_id = ? WHERE print_key = ?"),
            {queue, jobId, printKey});
    });
}

void LedgerDatabase::removeHeld(const QString& printKey) {
    run(m_database, QStringLiteral("UPDATE prints SET job_queue = NULL, job_id = NULL WHERE print_key = ?"),
        {printKey});
}

void LedgerDatabase::removeMark(qint64 orderId) {
    run(m_database, QStringLiteral("DELETE FROM pending_marks WHERE order_id = ?"), {orderId});
}

void LedgerDatabase::removeUnsent() {
    run(m_database, QStringLiteral("DELETE FROM prints WHERE sent_at IS NULL AND job_id IS NULL"));
}

void LedgerDatabase::prune(const QStringList& keptDays, qint64 before) {
    QStringList stale;
    QSqlQuery query =
        run(m_database, QStringLiteral("SELECT print_key, day FROM prints WHERE COALESCE(sent_at, started_at) <= ?"),
            {before});
    while (query.next()) {
        if (!keptDays.contains(query.value(1).toString()))
            stale.append(query.value(0).toString());
    }
    query.finish();
    QStringList staleSightings;
    QSqlQuery seen =
        run(m_database, QStringLiteral("SELECT print_key, day FROM sightings WHERE seen_at <= ?"), {before});
    while (seen.next()) {
        if (!keptDays.contains(seen.value(1).toString()))
            staleSightings.append(seen.value(0).toString());
    }
    seen.finish();
    if (stale.isEmpty() && staleSightings.isEmpty())
        return;
    inTransaction(m_database, [&] {
        for (const QString& key : std::as_const(stale))
            run(m_database, QStringLiteral("DELETE FROM prints WHERE print_key = ?"), {key});
        run(m_database, QStringLiteral("DELETE FROM pending_marks WHERE order_id NOT IN "
                                       "(SELECT order_id FROM prints)"));
        for (const QString& key : std::as_const(staleSightings))
            run(m_database, QStringLiteral("DELETE FROM sightings WHERE print_key = ?"), {key});
    });
}

} // namespace brevalo
