#pragma once

#include "models/brevalo_order.h"
#include "models/shop_info.h"
#include "services/brevalo_api.h"
#include "services/clock.h"
#include "services/desk_settings.h"
#include "services/print_job.h"
#include "services/print_ledger.h"
#include "services/printer_follower.h"
#include "services/printing/held_print_job.h"
#include "services/printing/printer_service.h"
#include "services/printing/printer_status.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

namespace brevalo {

// Prints every new order of today once, by itself, and tells the shop: the automatic-printing run,
// the ticket of one order (a staff reprint too), the tickets under way, the printed marks the shop
// has not taken yet, and the ledger that keeps all of it across restarts.
//
// It reads the desk it prints for at each step rather than keeping copies: the settings, the
// shop's information and the shop client may all change while a ticket prints. Its tasks may
// outlive it: after each wait they touch it only when it still exists.
class AutoPrinter : public QObject {
    Q_OBJECT

public:
    // How the printer reads the desk; each answer is the desk's state at the moment it is asked.
    struct Desk {
        std::function<const DeskSettings&()> settings;
        std::function<const std::optional<ShopInfo>&()> shopInfo;
        // The shop client of the moment, or null while the shop is not configured.
        std::function<BrevaloApi*()> shop;
        // The desk's printer was found again at another address; `lost` is the one it replaces.
        std::function<void(const PrinterConfig& lost, const PrinterConfig& found)> printerMoved = {};
        // Whether this desk may print automatically now, asked once per run; none lets it.
        std::function<QCoro::Task<bool>()> mayPrint = {};
    };

    // A ticket printed this long after the desk first saw its order's print request says so.
    static constexpr std::chrono::minutes kLateAfter{10};
    // An order of today another desk leaves unprinted this long raises the alarm here.
    static constexpr std::chrono::minutes kOtherDeskSilence{3};

    AutoPrinter(Desk desk, std::shared_ptr<Clock> clock, PrinterService printerService,
                QObject* parent = nullptr);

    // Reads the record of printed tickets kept in `file`, so that what was printed before a
    // restart is not printed again; see PrintLedger::open.
    void openLedger(const QString& file);
    // Why the record of printed tickets is not kept as it should be; none when it is.
    const std::optional<PrintLedger::Problem>& ledgerProblem() const { return m_ledger.problem(); }
    // Forgets what the ledger holds of days other than `keptDays` and no longer guards anything.
    void prune(const QStringList& keptDays) { m_ledger.prune(keptDays); }

    // An order the desk must print: not printed, linked to a shop order, not in a state the shop
    // leaves out.
    bool isToHandle(const BrevaloOrder& order) const;
    // Records the orders of a list from the shop as seen; true when one of them is to handle and
    // its print request was never seen before.
    bool recordSeen(const QList<BrevaloOrder>& todays);
    // The order's ticket was printed here and the shop has not recorded its printed mark yet.
    bool hasPendingMark(qint64 id) const { return m_ledger.hasPendingMark(id); }

    // The last automatic-printing failure or printer warning, ready to show; else the notice that
    // the printer moved, until the staff dismiss it.
    const std::optional<QString>& error() const { return m_error ? m_error : m_movedNotice; }
    void clearError() {
        m_error.reset();
        m_movedNotice.reset();
    }
    // Today's orders that automatic printing should have printed and has not, while a failure
    // stands: the printer unreachable or in fault, a ticket held in the print queue, a ticket the
    // printer took while reporting a problem (it may not have come out). Orders simply waiting
    // behind a ticket that prints are not among them.
    struct Unprinted {
        // Why, ready to show ("paper out").
        QString reason;
        // By order id, lowest first: the order's reference.
        QMap<qint64, QString> orders;

        bool operator==(const Unprinted&) const = default;
    };
    // None while printing goes well. Set at the end of each run; an order leaves it as soon as its
    // ticket comes out.
    const std::optional<Unprinted>& unprinted() const { return m_unprinted; }

    // A run is under way (it may outlast the refresh that started it).
    bool running() const { return m_running; }
    // Ids of the orders whose ticket is being printed now.
    QSet<qint64> printingIds() const { return {m_jobs.keyBegin(), m_jobs.keyEnd()}; }

    // Starts a run over today's orders without waiting for it, unless one is under way.
    void start(QList<BrevaloOrder> todays);
    // One run: sends the pending printed marks again, then prints today's orders that need a
    // ticket, oldest first, and stops at the first failure until the next run.
    QCoro::Task<> run(QList<BrevaloOrder> todays);
    // Prints the order's ticket again, whatever its printed flag, and tells the shop. While a ticket
    // of the order is already under way, waits for it instead and gives its outcome: one press, one
    // ticket, even when a run had just started the same one.
    QCoro::Task<std::optional<PrinterStatus>> reprint(BrevaloOrder order);

    // Stops for good: a run under way ends before its next ticket, and nothing more is announced.
    void dispose() { m_disposed = true; }

signals:
    // The tickets under way or the error changed.
    void changed();
    // The order's ticket came out.
    void printed(qint64 id);
    // A run printed `count` tickets late, the oldest of their orders received at `since`.
    void lateTicketsPrinted(int count, const QDateTime& since);

private:
    // The tickets a run printed late.
    struct CatchUp {
        int late = 0;
        QDateTime since;
    };

    bool shouldPrint(const BrevaloOrder& order) const;
    static void sortOldestFirst(QList<BrevaloOrder>& orders);
    std::optional<QDateTime> receivedLate(const BrevaloOrder& order) const;
    void reportCatchUp(const CatchUp& catchUp);
    QCoro::Task<std::optional<PrinterStatus>>
    printOrder(BrevaloOrder order, std::optional<QDateTime> receivedLate = std::nullopt);
    void logMarkSent(qint64 id);
    void logMarkRefused(qint64 id, const QString& error);
    QCoro::Task<> followHeldTickets();
    struct HeldTicketOfToday {
        HeldPrintJob job;
        QString reference;
    };
    std::optional<HeldTicketOfToday> firstHeldTicket(const QList<BrevaloOrder>& todays) const;
    QCoro::Task<> retryPendingMarks(QList<BrevaloOrder> todays);
    void noteUnprinted(const QList<BrevaloOrder>& todays, std::optional<QString> reason);
    void noteLeftByOtherDesk(const QList<BrevaloOrder>& todays);
    void noteTicketTaken(const BrevaloOrder& order, const std::optional<PrinterStatus>& status);
    void noteTicketOut(qint64 id);
    void adoptMovedPrinter(const PrinterConfig& lost, const PrinterConfig& found);
    void notify();

    Desk m_desk;
    std::shared_ptr<Clock> m_clock;
    PrinterService m_printerService;
    PrintLedger m_ledger;
    PrinterFollower m_follower;
    // The ticket under way for each order being printed.
    QHash<qint64, std::shared_ptr<PrintJob>> m_jobs;
    // Print keys of held tickets whose queue could not be asked last time, so that the log tells
    // when that starts and ends rather than at every run.
    QSet<QString> m_unansweredHeld;
    // The error each pending mark was last refused with, so that a mark refused run after run is
    // logged when that starts, changes and ends.
    QHash<qint64, QString> m_refusedMarks;
    std::optional<QString> m_error;
    std::optional<QString> m_movedNotice;
    std::optional<Unprinted> m_unprinted;
    // Tickets the printer took while reporting a problem, since the last that came out cleanly.
    std::optional<Unprinted> m_takenWithProblem;
    bool m_running = false;
    bool m_disposed = false;
};

} // namespace brevalo
