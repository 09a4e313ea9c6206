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
    , m_printerService(std::move(printerService))
    , m_ledger(clock)
    , m_follower(m_printerService, clock) {}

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
            co_return;
        }
    }

    QList<BrevaloOrder> candidates;
    std::copy_if(todays.cbegin(), todays.cend(), std::back_inserter(candidates),
                 [this](const BrevaloOrder& order) { return shouldPrint(order); });
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const BrevaloOrder& a, const BrevaloOrder& b) { return a.id() < b.id(); });

    // A held ticket comes out first once the printer is ready: the orders after it wait behind it
    // rather than pile up in the print queue, and the staff sees why.
    if (std::optional<QString> notice = heldTicketNotice(todays)) {
        if (m_error != notice) {
            m_error = std::move(notice);
            notify();
        }
        co_return;
    }
    if (candidates.isEmpty()) {
        // Nothing left to print: an earlier failure notice no longer applies.
        if (m_error) {
            m_error.reset();
            notify();
        }
        co_return;
    }
    // The dashboard says that no printer is configured; the orders wait for one.
    if (!m_desk.settings().printer)
        co_return;

    for (const BrevaloOrder& order : std::as_const(candidates)) {
        if (!m_desk.settings().autoPrintEnabled || m_disposed)
            co_return;
        // A reprint or an earlier ticket of this run may have printed it meanwhile.
        if (!shouldPrint(order))
            continue;
        try {
            co_await printOrder(order);
        } catch (...) {
            if (!self)
                co_return;
            // The orders after this one wait for the next run, which starts again from the lowest id.
            const std::exception_ptr failure = std::current_exception();
            if (const std::optional<HeldPrintJob> held = heldJobOf(failure))
                m_error = held->ticketMessage(order.ticket().orderReference());
            else
                m_error = Language::texts().impressionCommandeEchouee(
                    order.ticket().orderReference(), withoutFinalFullStop(errorMessage(failure)));
            notify();
            co_return;
        }
        if (!self)
            co_return;
    }
}

// ---- One ticket

QCoro::Task<std::optional<PrinterStatus>> AutoPrinter::printOrder(BrevaloOrder order) {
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
            OrderTicketBuilder::build(order, shop ? shop->shopName() : kDefaultShopName);
        PrinterFollower::Moved moved = [self](const PrinterConfig& lost, const PrinterConfig& found) {
            if (self)
                self->adoptMovedPrinter(lost, found);
        };
        status = co_await m_follower.printLines(config, lines, m_desk.settings().refreshInterval,
                                                std::move(moved));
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
        if (self)
            m_ledger.markSent(id);
    } catch (...) {
        // The order keeps showing printed here; the mark is sent again at the next run.
        qCInfo(lcOrders).noquote() << QStringLiteral("Printed mark of order %1 not recorded: %2")
                                          .arg(id)
                                          .arg(errorMessage(std::current_exception()));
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

// What the staff is told of the first held ticket of an order still to print today, if there is one.
std::optional<QString> AutoPrinter::heldTicketNotice(const QList<BrevaloOrder>& todays) const {
    for (const PrintLedger::HeldTicket& held : m_ledger.heldTickets()) {
        const auto order = std::find_if(todays.cbegin(), todays.cend(), [&](const BrevaloOrder& candidate) {
            return PrintLedger::printKey(candidate) == held.printKey;
        });
        if (order != todays.cend() && isToHandle(*order))
            return held.job.ticketMessage(order->ticket().orderReference());
    }
    return std::nullopt;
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
            continue;
        }
        // The shop asked for the ticket again since it was printed here (a new print key): the mark
        // belonged to the earlier ticket, and sent now it would tell the shop that the new request
        // was printed before its ticket is. The new request is printed and marked on its own.
        if (!m_ledger.hasPrinted(*order)) {
            m_ledger.forgetMark(id);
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
        } catch (...) {
            if (!self)
                co_return;
        }
    }
}

} // namespace brevalo
