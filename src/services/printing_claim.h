#pragma once

#include <optional>
#include <QList>
#include <QString>

namespace brevalo {

// What a desk tells the other desks of the local network about itself. The module cannot tell two
// desks apart, so desks of one shop agree among themselves which one prints automatically.
struct DeskClaim {
    // Fingerprint of the shop's address as the desk uses it (shopFingerprint); never the key.
    QString shop;
    // The computer's host name, as the staff know it.
    QString name;
    // Prints the shop's orders automatically now.
    bool printing = false;
    // When it began printing automatically, in UTC seconds; 0 when it does not.
    qint64 since = 0;
    // Its announcement's name, unique on the link even when two computers share a host name.
    QString instance;
};

// True when `a` is the more recent claim of the two. Claims made in the same second are ordered by
// name, then by announcement, so that every desk comes to the same answer.
bool isNewerClaim(const DeskClaim& a, const DeskClaim& b);

// This desk, as the rule needs it.
struct OwnDesk {
    QString shop;
    QString name;
    QString instance;
    bool autoPrintEnabled = true;
    // Since when this desk holds the right to print, if it does.
    std::optional<qint64> since;
};

// The outcome of the rule for this desk.
struct ClaimVerdict {
    // Since when this desk holds the right to print from now on; none when it does not.
    std::optional<qint64> since;
    // It may print its next tickets.
    bool mayPrint = false;
    // The other desk that prints the shop's orders, when there is one.
    std::optional<QString> printingDesk;
};

// Who prints: the most recent claim among the desks of one shop that print automatically. A desk
// without a claim makes one when no other desk of its shop prints; one that sees a more recent
// claim gives its own up; and one holding the most recent claim starts printing only once the
// desks with older claims have let go, so that no order is printed by both during the handover.
ClaimVerdict judgeClaim(const OwnDesk& own, const QList<DeskClaim>& peers, qint64 now);

// The claim that takes the printing over from every desk seen now: at least `now`, and more recent
// than any of theirs even when the clocks of the desks differ.
qint64 takeoverSince(const QList<DeskClaim>& peers, const QString& shop, qint64 now);

// The hex SHA-256 of the shop's address, which desks of one shop have in common and which reveals
// neither the address nor the key.
QString shopFingerprint(const QString& shopAddress);

} // namespace brevalo
