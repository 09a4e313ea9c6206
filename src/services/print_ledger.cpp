#include "services/print_ledger.h"

#include <algorithm>

namespace brevalo {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kMinGuardWindow = 60s;

} // namespace

QString PrintLedger::printKey(const BrevaloOrder& order) {
    return QStringLiteral("%1|%2|%3")
        .arg(QString::number(order.id()), order.orderDate(), order.printRequestedAt());
}

std::chrono::milliseconds PrintLedger::guardWindow(std::chrono::seconds refreshInterval) {
    return std::max<std::chrono::milliseconds>(2 * refreshInterval, kMinGuardWindow);
}

void PrintLedger::recordPrinted(const BrevaloOrder& order, std::chrono::milliseconds at) {
    m_printedAt.insert(printKey(order), at);
    if (!m_pendingMarks.contains(order.id()))
        m_pendingMarks.append(order.id());
}

bool PrintLedger::hasPrinted(const BrevaloOrder& order) const {
    return m_printedAt.contains(printKey(order));
}

bool PrintLedger::printedRecently(const BrevaloOrder& order, std::chrono::milliseconds now,
                                  std::chrono::milliseconds guardWindow) const {
    const auto printedAt = m_printedAt.constFind(printKey(order));
    return printedAt != m_printedAt.cend() && now - *printedAt < guardWindow;
}

void PrintLedger::markSent(qint64 id) {
    m_pendingMarks.removeAll(id);
}

void PrintLedger::forgetMark(qint64 id) {
    m_pendingMarks.removeAll(id);
}

bool PrintLedger::hasSeen(const BrevaloOrder& order) const {
    return m_seenKeys.contains(printKey(order));
}

void PrintLedger::recordSeen(const BrevaloOrder& order) {
    m_seenKeys.insert(printKey(order));
}

} // namespace brevalo
