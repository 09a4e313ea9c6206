#pragma once

#include "models/brevalo_order.h"

#include <chrono>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace brevalo {

// What this desk printed, under which print key and when, and which printed marks have not reached
// the shop yet. An order's print key changes when the shop asks for its ticket again, so each
// request is printed and marked on its own. Times are on the clock's steady time.
//
// Every change of state is one call, so that the ledger can be kept elsewhere than in memory.
class PrintLedger {
public:
    // The order's id, order date and the time the shop last asked for its ticket.
    static QString printKey(const BrevaloOrder& order);
    // How long after a print the same print key is not printed again while the shop still lists it
    // unprinted, so that a shop whose list lags behind the marks it took brings no second ticket:
    // two refresh intervals, and never under a minute.
    static std::chrono::milliseconds guardWindow(std::chrono::seconds refreshInterval);

    // The order's ticket came out at `at`; its printed mark is pending until markSent or forgetMark.
    // An order whose mark was already pending keeps its place among the pending marks.
    void recordPrinted(const BrevaloOrder& order, std::chrono::milliseconds at);
    // This desk printed the order under its current print key, however long ago.
    bool hasPrinted(const BrevaloOrder& order) const;
    // This desk printed the order under its current print key less than `guardWindow` before `now`.
    bool printedRecently(const BrevaloOrder& order, std::chrono::milliseconds now,
                         std::chrono::milliseconds guardWindow) const;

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

private:
    // Print key -> when it was printed here.
    QHash<QString, std::chrono::milliseconds> m_printedAt;
    QList<qint64> m_pendingMarks;
    QSet<QString> m_seenKeys;
};

} // namespace brevalo
