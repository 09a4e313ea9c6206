/*
 * Decides which desk of one shop prints orders automatically, from the claims other desks
 * announce. judgeClaim keeps the printing peers of this shop other than this instance, takes the
 * newest of them by isNewerClaim, and weighs it against this desk's own claim. takeoverSince gives
 * a claim time newer than every claim seen, and shopFingerprint gives the shared shop value that
 * claims are matched on.
 */
#include "services/printing_claim.h"

#include <algorithm>
#include <QCryptographicHash>
#include <tuple>

namespace brevalo {
namespace {

// The desks other than this one that print the same shop's orders now.
QList<DeskClaim> rivalsOf(const QList<DeskClaim>& peers, const QString& shop, const QString& instance) {
    QList<DeskClaim> rivals;
    for (const DeskClaim& peer : peers) {
        if (peer.printing && peer.shop == shop && peer.instance != instance)
            rivals.append(peer);
    }
    return rivals;
}

// max_element with the arguments swapped in the comparison yields the newest claim; an empty list
// gives nullopt.
std::optional<DeskClaim> newestOf(const QList<DeskClaim>& claims) {
    const auto newest =
        std::max_element(claims.cbegin(), claims.cend(),
                         [](const DeskClaim& a, const DeskClaim& b) { return isNewerClaim(b, a); });
    if (newest == claims.cend())
        return std::nullopt;
    return *newest;
}

} // namespace

bool isNewerClaim(const DeskClaim& a, const DeskClaim& b) {
    // The tuples compare the start time first, then name, then instance; two claims with the same
    // start time and names "a" and "b" make "b" the newer.
    return std::tie(a.since, a.name, a.instance) > std::tie(b.since, b.name, b.instance);
}

ClaimVerdict judgeClaim(const OwnDesk& own, const QList<DeskClaim>& peers, qint64 now) {
    const QList<DeskClaim> rivals = rivalsOf(peers, own.shop, own.instance);
    const std::optional<DeskClaim> newest = newestOf(rivals);
    ClaimVerdict verdict;
    if (newest)
        verdict.printingDesk = newest->name;
    // A desk that is disabled or has no shop never claims, though it still reports which desk
    // prints.
    if (!own.autoPrintEnabled || own.shop.isEmpty())
        return verdict;

    // Without a claim, this desk takes one at `now` only when no rival prints; otherwise it waits
    // and holds none.
    if (!own.since) {
        if (!newest) {
            verdict.since = now;
            verdict.mayPrint = true;
        }
        return verdict;
    }
    const DeskClaim mine{
        .shop = own.shop, .name = own.name, .printing = true, .since = *own.since, .instance = own.instance};
    // A newer rival wins, so this desk drops its claim and leaves `since` empty.
    if (newest && isNewerClaim(*newest, mine))
        return verdict;
    verdict.since = own.since;
    // Holding the newest claim, it keeps it but prints only once every older rival has stopped.
    verdict.mayPrint = rivals.isEmpty();
    return verdict;
}

qint64 takeoverSince(const QList<DeskClaim>& peers, const QString& shop, qint64 now) {
    qint64 since = now;
    for (const DeskClaim& peer : peers) {
        if (peer.printing && peer.shop == shop)
            since = std::max(since, peer.since + 1);
    }
    return since;
}

QString shopFingerprint(const QString& shopAddress) {
    return QString::fromLatin1(
        QCryptographicHash::hash(shopAddress.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace brevalo
