#include "services/auto_printer.h"

#include "l10n/desk_error.h"
#include "l10n/language.h"
#include "l10n/text_catalog.h"
#include "services/detached_task.h"
#include "services/error_message.h"
#include "services/order_ticket_builder.h"
#include "services/orders_log.h"
#include "services/wakeup.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <QPointer>
#include <QScopeGuard>
#include <utility>

namespace brevalo {
namespace {

// The shop name printed before any shop information has arrived.
const QString kDefaultShopName = QStringLiteral("Brevalo");

// An error that ends its own sentence, for a message that goes on after it ("…network. Will try
// again…" rather than "…network.. Will try again…"). An ellipsis is kept.
QString withoutFinalFullStop(QString text) {
    if (text.endsWith(u'.') && !text.endsWith(QStringLiteral("..")))
        text.chop(1);
    return text;
}

// The job a print queue holds, when that is how printing ended. (One handler per try block: GCC 12
// mishandles a coroutine's exception that a second handler follows.)
std::optional<HeldPrintJob> heldJobOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const PrintJobHeld& held) {
        return held.job();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

AutoPrinter::AutoPrinter(Desk desk, std::shared_ptr<Clock> clock, PrinterService printerService,
                         QObject* parent)
    : QObject(parent)
    , m_desk(std::move(desk))
    , m_clock(clock)
    , m_printerService(std::move(printerService))
    , m_ledger(clock)
    , m_follower(m_printerService, clock) {
    connect(this, &AutoPrinter::printed, this, &AutoPrinter::noteTicketOut);
}

void AutoPrinter::openLedger(const QString& file) {
    m_ledger.open(file);
}

void AutoPrinter::notify() {
    if (!m_disposed)
        emit changed();
}

// ---- Which orders to print

bool AutoPrinter::isToHandle(const BrevaloOrder& order) const {
    if (order.printed() || order.idOrder() < 1)
        return false;
    const std::optional<ShopInfo>& shop = m_desk.shopInfo();
    return !shop || !shop->excludedStates().contains(order.stateId());
}

bool AutoPrinter::recordSeen(const QList<BrevaloOrder>& todays) {
    const bool fresh = std::any_of(todays.cbegin(), todays.cend(), [this](const BrevaloOrder& order) {
        return isToHandle(order) && !m_ledger.hasSeen(order);
    });
    for (const BrevaloOrder& order : todays)
        m_ledger.recordSeen(order);
    return fresh;
}

bool AutoPrinter::shouldPrint(const BrevaloOrder& order) const {
    // A ticket under way (a reprint, or this run's own) reaches the ledger only once printed; one
    // held in the print queue may still come out.
    if (!isToHandle(order) || m_jobs.contains(order.id()) || m_ledger.heldJob(order))
        return false;
    return !m_ledger.printedRecently(order, PrintLedger::guardWindow(m_desk.settings().refreshInterval));
}

// By the time the shop gives each order, then by id: the module's entry ids follow the order in
// which it recorded the orders, which need not be the order the customers placed them in.
void AutoPrinter::sortOldestFirst(QList<BrevaloOrder>& orders) {
    // The shop writes its times YYYY-MM-DD HH:MM:SS, so that their texts sort as the times do.
    std::stable_sort(orders.begin(), orders.end(), [](const BrevaloOrder& a, const BrevaloOrder& b) {
        if (a.orderDate() != b.orderDate())
            return a.orderDate() < b.orderDate();
        return a.id() < b.id();
    });
}

// When the desk first saw the order's print request, if that was longer ago than kLateAfter.
std::optional<QDateTime> AutoPrinter::receivedLate(const BrevaloOrder& order) const {
    const std::optional<QDateTime> seen = m_ledger.firstSeenAt(order);
    if (!seen || seen->msecsTo(m_clock->now()) <= std::chrono::milliseconds(kLateAfter).count())
        return std::nullopt;
    return seen;
}

void AutoPrinter::reportCatchUp(const CatchUp& catchUp) {
    if (catchUp.late == 0 || m_disposed)
        return;
    qCInfo(lcOrders).noquote() << QStringLiteral("%1 tickets printed late, the oldest order received at %2")
                                      .arg(catchUp.late)
                                      .arg(catchUp.since.toString(Qt::ISODate));
    emit lateTicketsPrinted(catchUp.late, catchUp.since);
}

// ---- The run

void AutoPrinter::start(QList<BrevaloOrder> todays) {
    if (m_running)
        return;
    // Printing goes on after the refresh that asked for it; the next refresh does not wait for it.
    startDetached(run(std::move(todays)), lcOrders(), QStringLiteral("Automatic printing stopped"));
}

QCoro::Task<> AutoPrinter::run(QList<BrevaloOrder> todays) {
    if (m_running)
        co_return;
    m_running = true;
    const QPointer<AutoPrinter> self(this);
    const auto finished = qScopeGuard([self] {
        if (self)
            self->m_running = false;
    });

    co_await followHeldTickets();
    if (!self)
        co_return;
    const QList<qint64> pendingBefore = m_ledger.pendingMarks();
    co_await retryPendingMarks(todays);
    if (!self)
        co_return;
    // Tickets printed here whose mark had not reached the shop when it answered this list: its
    // unprinted flag is out of date, whether the mark is still failing or just got through above,
    // and however long ago the ticket came out. A new print request gives a new print key.
    for (BrevaloOrder& order : todays) {
        if (pendingBefore.contains(order.id()) && !order.printed() && m_ledger.hasPrinted(order))
            order = order.copyWith({.printed = true});
    }

    // Another desk of the shop may print its orders; the marks of tickets printed here still go.
    if (m_desk.mayPrint) {
        const bool mayPrint = co_await m_desk.mayPrint();
        if (!self)
            co_return;
        if (!mayPrint) {
            // A failure of this desk's last ticket is no longer the desk's to retry.
            if (m_error) {
                m_error.reset();
                notify();
            }
            noteLeftByOtherDesk(todays);
            co_return;
        }
    }

    QList<BrevaloOrder> candidates;
    std::copy_if(todays.cbegin(), todays.cend(), std::back_inserter(candidates),
                 [this](const BrevaloOrder& order) { return shouldPrint(order); });
    sortOldestFirst(candidates);

    // A held ticket comes out first once the printer is ready: the orders after it wait behind it
    // rather than pile up in the print queue, and the staff sees why.
    if (const std::optional<HeldTicketOfToday> held = firstHeldTicket(todays)) {
        if (std::optional<QString> notice = held->job.ticketMessage(held->reference); m_error != notice) {
            m_error = std::move(notice);
            notify();
        }
        noteUnprinted(todays, held->job.description());
        co_return;
    }
    if (candidates.isEmpty()) {
        // Nothing left to print: an earlier failure notice no longer applies.
        if (m_error) {
            m_error.reset();
            notify();
        }
        noteUnprinted(todays, std::nullopt);
        co_return;
    }
    // The dashboard says that no printer is configured; the orders wait for one.
    if (!m_desk.settings().printer) {
        noteUnprinted(todays, std::nullopt);
        co_return;
    }

    // Told once the run ends, however it ends: the staff read one message for the whole catch-up.
    CatchUp catchUp;
    const auto caughtUp = qScopeGuard([self, &catchUp] {
        if (self)
            self->reportCatchUp(catchUp);
    });
    for (const BrevaloOrder& order : std::as_const(candidates)) {
        if (!m_desk.settings().autoPrintEnabled || m_disposed)
            co_return;
        // A reprint or an earlier ticket of this run may have printed it meanwhile.
        if (!shouldPrint(order))
            continue;
        const std::optional<QDateTime> late = receivedLate(order);
        try {
            co_await printOrder(order, late);
            if (late && self) {
                ++catchUp.late;
                if (!catchUp.since.isValid() || *late < catchUp.since)
                    catchUp.since = *late;
            }
        } catch (...) {
            if (!self)
                co_return;
            // The orders after this one wait for the next run, which starts again from the oldest.
            const std::exception_ptr failure = std::current_exception();
            const std::optional<HeldPrintJob> held = heldJobOf(failure);
            const QString reason = held ? held->description() : withoutFinalFullStop(errorMessage(failure));
            if (held)
                m_error = held->ticketMessage(order.ticket().orderReference());
            else
                m_error = Language::texts().impressionCommandeEchouee(order.ticket().orderReference(), reason);
            notify();
            noteUnprinted(todays, reason);
            co_return;
        }
        if (!self)
            co_return;
    }
    noteUnprinted(todays, std::nullopt);
}

// ---- One ticket

QCoro::Task<std::optional<PrinterStatus>> AutoPrinter::printOrder(BrevaloOrder order,
                                                                  std::optional<QDateTime> receivedLate) {
    if (!m_desk.settings().printer)
        throw DeskError(Language::texts().aucuneImprimante());
    // One press while the ticket waits in the print queue would bring a second one with it.
    if (const std::optional<HeldPrintJob> held = m_ledger.heldJob(order))
        throw PrintJobHeld(*held);

    const QPointer<AutoPrinter> self(this);
    const PrinterConfig config = *m_desk.settings().printer;
    const qint64 id = order.id();
    const auto job = std::make_shared<PrintJob>(PrintLedger::printKey(order));
    m_jobs.insert(id, job);
    // Whatever way this ends, those waiting for the ticket learn of it, and the order no longer
    // shows printing.
    const auto ended = qScopeGuard([self, job, id] {
        if (!job->hasEnded())
            job->fail(QString());
        if (self && self->m_jobs.value(id) == job) {
            self->m_jobs.remove(id);
            self->notify();
        }
    });
    notify();

    std::optional<PrinterStatus> status;
    try {
        m_ledger.recordStarted(order);
        const std::optional<ShopInfo>& shop = m_desk.shopInfo();
        const QList<TicketLine> lines =
            OrderTicketBuilder::build(order, shop ? shop->shopName() : kDefaultShopName, receivedLate);
        PrinterFollower::Moved moved = [self](const PrinterConfig& lost, const PrinterConfig& found) {
            if (self)
                self->adoptMovedPrinter(lost, found);
        };
        QString ticketName =
            QStringLiteral("Ticket of order %1 (#%2)").arg(id).arg(order.ticket().orderReference());
        if (receivedLate)
            ticketName += QStringLiteral(", late, received at ") + receivedLate->toString(Qt::ISODate);
        status = co_await m_follower.printLines(config, lines, m_desk.settings().refreshInterval,
                                                std::move(moved), std::move(ticketName));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (const std::optional<HeldPrintJob> held = heldJobOf(failure); held && self) {
            qCWarning(lcOrders).noquote()
                << QStringLiteral("Ticket of order %1 held in %2: followed until it comes out")
                       .arg(id)
                       .arg(held->logName());
            m_ledger.recordHeld(order, *held);
        }
        job->fail(errorMessage(failure));
        throw;
    }
    if (!self) {
        job->succeed(status);
        co_return status;
    }

    m_ledger.recordPrinted(order);
    job->succeed(status);
    emit printed(id);
    noteTicketTaken(order, status);
    if (status && status->hasProblem())
        m_error =
            Language::texts().ticketEnvoyeVerifiez(order.ticket().orderReference(), status->description());
    else
        m_error.reset();

    BrevaloApi* shop = m_desk.shop();
    if (!shop) {
        m_ledger.forgetMark(id);
        co_return status;
    }
    try {
        co_await shop->markPrinted(id);
        if (self) {
            m_ledger.markSent(id);
            logMarkSent(id);
        }
    } catch (...) {
        // The order keeps showing printed here; the mark is sent again at the next run.
        if (self)
            logMarkRefused(id, errorMessage(std::current_exception()));
    }
    co_return status;
}

QCoro::Task<std::optional<PrinterStatus>> AutoPrinter::reprint(BrevaloOrder order) {
    const QPointer<AutoPrinter> self(this);
    const QString key = PrintLedger::printKey(order);
    for (;;) {
        // Only the same print request's ticket still under way is waited for. Another request's is
        // not this ticket, and one that has ended, though still in the registry while its printed
        // mark is sent, came out before this press: in either case this press prints.
        const std::shared_ptr<PrintJob> running = m_jobs.value(order.id());
        if (!running || running->printKey() != key || running->hasEnded())
            break;
        Wakeup ended;
        ended.wakeOn(running.get(), &PrintJob::ended);
        co_await ended.wait();
        if (running->printed())
            co_return running->status();
        if (!self)
            throw DeskError(running->error());
    }
    co_return co_await printOrder(std::move(order));
}

void AutoPrinter::adoptMovedPrinter(const PrinterConfig& lost, const PrinterConfig& found) {
    if (m_desk.printerMoved)
        m_desk.printerMoved(lost, found);
    m_movedNotice = Language::texts().imprimanteDeplacee(lost.networkLocation(), found.networkLocation());
    notify();
}

// ---- Tickets held in the print queue

// A held ticket that came out counts as printed (its mark goes to the shop with the pending ones);
// one whose job ended unprinted, cancelled in the queue or gone with it, is printed again as after
// any failure; one still waiting keeps its order from being printed again.
QCoro::Task<> AutoPrinter::followHeldTickets() {
    const QPointer<AutoPrinter> self(this);
    for (const PrintLedger::HeldTicket& held : m_ledger.heldTickets()) {
        const HeldJobState state = co_await m_printerService.heldJobState(held.job);
        if (!self || m_disposed)
            co_return;
        const QString ticket =
            QStringLiteral("Ticket of order %1 held in %2").arg(held.orderId).arg(held.job.logName());
        if (state.progress == HeldJobState::Progress::unknown) {
            if (!m_unansweredHeld.contains(held.printKey))
                qCWarning(lcOrders).noquote()
                    << ticket << "cannot be followed for now (" + state.reasons + ")";
            m_unansweredHeld.insert(held.printKey);
            continue;
        }
        if (m_unansweredHeld.remove(held.printKey))
            qCInfo(lcOrders).noquote() << ticket << "is followed again";
        switch (state.progress) {
        case HeldJobState::Progress::printed:
            qCInfo(lcOrders).noquote() << ticket << "came out";
            m_ledger.heldTicketPrinted(held.printKey);
            emit printed(held.orderId);
            break;
        case HeldJobState::Progress::endedUnprinted:
            qCWarning(lcOrders).noquote()
                << ticket << "ended unprinted (" + state.reasons + "): it is printed again";
            m_ledger.forgetHeld(held.printKey);
            break;
        case HeldJobState::Progress::waiting:
            if (state.hold != held.job.hold)
                qCInfo(lcOrders).noquote() << ticket << "still waits (" + state.reasons + ")";
            m_ledger.updateHold(held.printKey, state.hold);
            break;
        case HeldJobState::Progress::unknown:
            break;
        }
    }
}

// The first held ticket of an order still to print today, if there is one.
std::optional<AutoPrinter::HeldTicketOfToday> AutoPrinter::firstHeldTicket(const QList<BrevaloOrder>& todays) const {
    for (const PrintLedger::HeldTicket& held : m_ledger.heldTickets()) {
        const auto order = std::find_if(todays.cbegin(), todays.cend(), [&](const BrevaloOrder& candidate) {
            return PrintLedger::printKey(candidate) == held.printKey;
        });
        if (order != todays.cend() && isToHandle(*order))
            return HeldTicketOfToday{held.job, order->ticket().orderReference()};
    }
    return std::nullopt;
}

// ---- Orders not printed, for the alarm

// At the end of a run: with `reason`, every order of today still to print and not printed, whether
// it failed or waits behind the one that did; the tickets the printer took while reporting a
// problem in any case.
void AutoPrinter::noteUnprinted(const QList<BrevaloOrder>& todays, std::optional<QString> reason) {
    QSet<qint64> ofToday;
    for (const BrevaloOrder& order : todays)
        ofToday.insert(order.id());
    if (m_takenWithProblem) {
        for (auto order = m_takenWithProblem->orders.begin(); order != m_takenWithProblem->orders.end();)
            order = ofToday.contains(order.key()) ? std::next(order) : m_takenWithProblem->orders.erase(order);
        if (m_takenWithProblem->orders.isEmpty())
            m_takenWithProblem.reset();
    }

    std::optional<Unprinted> unprinted;
    if (reason) {
        Unprinted failed{.reason = std::move(*reason), .orders = {}};
        for (const BrevaloOrder& order : todays) {
            if (isToHandle(order) && !m_ledger.hasPrinted(order) && !m_jobs.contains(order.id()))
                failed.orders.insert(order.id(), order.ticket().orderReference());
        }
        if (!failed.orders.isEmpty())
            unprinted = std::move(failed);
    }
    if (m_takenWithProblem) {
        if (!unprinted)
            unprinted = m_takenWithProblem;
        else
            unprinted->orders.insert(m_takenWithProblem->orders);
    }
    if (unprinted != m_unprinted) {
        m_unprinted = std::move(unprinted);
        notify();
    }
}

// While another desk prints the shop's orders, an order it leaves unprinted for long calls for the
// staff here: that desk may have lost its printer, or its computer may be off without a word on the
// network. This desk does not print it by itself, which could print it twice.
void AutoPrinter::noteLeftByOtherDesk(const QList<BrevaloOrder>& todays) {
    QList<BrevaloOrder> waitingLong;
    for (const BrevaloOrder& order : todays) {
        const std::optional<QDateTime> seen = m_ledger.firstSeenAt(order);
        if (seen && isToHandle(order) &&
            seen->msecsTo(m_clock->now()) > std::chrono::milliseconds(kOtherDeskSilence).count())
            waitingLong.append(order);
    }
    noteUnprinted(waitingLong, waitingLong.isEmpty()
                                   ? std::nullopt
                                   : std::optional(Language::texts().autrePosteNImprimePas()));
}

// A ticket the printer took: one taken while it reports a problem may not have come out; one taken
// cleanly shows the printer works again.
void AutoPrinter::noteTicketTaken(const BrevaloOrder& order, const std::optional<PrinterStatus>& status) {
    if (!status || !status->hasProblem()) {
        if (m_takenWithProblem) {
            for (const qint64 id : m_takenWithProblem->orders.keys())
                noteTicketOut(id);
            m_takenWithProblem.reset();
        }
        return;
    }
    if (!m_takenWithProblem)
        m_takenWithProblem = Unprinted{};
    m_takenWithProblem->reason = status->description();
    m_takenWithProblem->orders.insert(order.id(), order.ticket().orderReference());
    if (!m_unprinted)
        m_unprinted = Unprinted{.reason = status->description(), .orders = {}};
    m_unprinted->orders.insert(order.id(), order.ticket().orderReference());
    notify();
}

void AutoPrinter::noteTicketOut(qint64 id) {
    if (!m_unprinted || !m_unprinted->orders.remove(id))
        return;
    if (m_unprinted->orders.isEmpty())
        m_unprinted.reset();
    notify();
}

// ---- Printed marks

QCoro::Task<> AutoPrinter::retryPendingMarks(QList<BrevaloOrder> todays) {
    if (!m_desk.shop())
        co_return;
    const QPointer<AutoPrinter> self(this);
    const QList<qint64> pending = m_ledger.pendingMarks();
    for (const qint64 id : pending) {
        const auto order = std::find_if(todays.cbegin(), todays.cend(),
                                        [id](const BrevaloOrder& candidate) { return candidate.id() == id; });
        if (order == todays.cend() || order->printed()) {
            m_ledger.forgetMark(id);
            m_refusedMarks.remove(id);
            continue;
        }
        // The shop asked for the ticket again since it was printed here (a new print key): the mark
        // belonged to the earlier ticket, and sent now it would tell the shop that the new request
        // was printed before its ticket is. The new request is printed and marked on its own.
        if (!m_ledger.hasPrinted(*order)) {
            m_ledger.forgetMark(id);
            m_refusedMarks.remove(id);
            continue;
        }
        BrevaloApi* shop = m_desk.shop();
        if (!shop)
            co_return;
        try {
            co_await shop->markPrinted(id);
            if (!self)
                co_return;
            m_ledger.markSent(id);
            logMarkSent(id);
        } catch (...) {
            if (!self)
                co_return;
            logMarkRefused(id, errorMessage(std::current_exception()));
        }
    }
}

void AutoPrinter::logMarkSent(qint64 id) {
    const bool wasRefused = m_refusedMarks.remove(id) > 0;
    qCInfo(lcOrders).noquote() << QStringLiteral("Printed mark of order %1 sent to the shop%2")
                                      .arg(id)
                                      .arg(wasRefused ? QStringLiteral(" at last") : QString());
}

void AutoPrinter::logMarkRefused(qint64 id, const QString& error) {
    if (m_refusedMarks.value(id) == error)
        return;
    m_refusedMarks.insert(id, error);
    qCWarning(lcOrders).noquote()
        << QStringLiteral("Printed mark of order %1 not recorded by the shop: %2; sent again at each run")
               .arg(id)
               .arg(error);
}

} // namespace brevalo
