// Which desk of a shop prints automatically, without a network: the claims other desks announce,
// and the shop's fingerprint they are compared by. The announcements themselves travel in
// tst_two_desks, inside namespaces.

#include "services/brevalo_api.h"
#include "services/desk_peers.h"
#include "services/desk_presence.h"
#include "services/printing_claim.h"
#include "support/manual_clock.h"

#include <QCoroTask>
#include <QTest>

using namespace brevalo;

// QTest data columns need these types registered as metatypes.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(OwnDesk)
Q_DECLARE_METATYPE(DeskClaim)

namespace {

// Fingerprints of two different shops, and a fixed "now" in epoch seconds, so every verdict is
// reproducible.
const QString kShop = shopFingerprint(QStringLiteral("https://shop.example/index.php"));
const QString kOtherShop = shopFingerprint(QStringLiteral("https://other.example/index.php"));
constexpr qint64 kNow = 1'800'000'000;

// Another desk's claim. Its `since` is forced to 0 when it does not print, and its instance equals
// its name.
DeskClaim desk(const QString& name, bool printing, qint64 since = 0, const QString& shop = kShop) {
    return {
        .shop = shop, .name = name, .printing = printing, .since = printing ? since : 0, .instance = name};
}

// This desk as COUNTER-1 of `kShop`. An empty `since` means it has not claimed yet.
OwnDesk counter1(std::optional<qint64> since, bool autoPrintEnabled = true) {
    return {.shop = kShop,
            .name = QStringLiteral("COUNTER-1"),
            .instance = QStringLiteral("COUNTER-1"),
            .autoPrintEnabled = autoPrintEnabled,
            .since = since};
}

// One desk's side of a link that carries announcements only when the test says so, as two desks
// that claim in the same moment have not heard each other yet.
class LinkedPresence final : public DeskPresence {
public:
    explicit LinkedPresence(QString instance)
        : m_instance(std::move(instance)) {}

    // The claim is only stored, stamped with this side's instance; the other desk sees nothing
    // until `deliver`.
    void announce(const DeskClaim& claim) override {
        m_waiting = claim;
        m_waiting->instance = m_instance;
    }
    // What this desk hears is the other side's last delivered announcement, or nothing before the
    // first delivery.
    QList<DeskClaim> peers() const override {
        return other && other->m_heard ? QList<DeskClaim>{*other->m_heard} : QList<DeskClaim>{};
    }
    QString instance() const override { return m_instance; }
    // Always reports that it has already looked around, so a desk never waits for a first look.
    bool lookedAround() const override { return true; }

    // The last announcement reaches the other desk.
    void deliver() {
        // Makes this side's last announcement visible to the other desk and tells it that its
        // peers changed. `other` must be set before this is called.
        m_heard = m_waiting;
        emit other->peersChanged();
    }

    LinkedPresence* other = nullptr;

private:
    QString m_instance;
    std::optional<DeskClaim> m_waiting;
    std::optional<DeskClaim> m_heard;
};

} // namespace

class PrintingClaimTest : public QObject {
    Q_OBJECT

private slots:
    void whoPrints_data();
    void whoPrints();
    void takeoverIsNewerThanEveryClaimSeen();
    void twoDesksClaimingAtOnceAgreeOnOne();
    void twoDesksStartingTogetherNeverBothPrint();
    void shopIsKnownByItsAddressWithoutTheKey_data();
    void shopIsKnownByItsAddressWithoutTheKey();
};

// Each row gives this desk, the claims it hears, the `since` it should keep (empty when it holds
// no claim), whether it may print and which other desk prints.
void PrintingClaimTest::whoPrints_data() {
    QTest::addColumn<OwnDesk>("own");
    QTest::addColumn<QList<DeskClaim>>("peers");
    QTest::addColumn<std::optional<qint64>>("since");
    QTest::addColumn<bool>("mayPrint");
    QTest::addColumn<std::optional<QString>>("printingDesk");

    const std::optional<QString> none;
    const std::optional<QString> counter2 = QStringLiteral("COUNTER-2");
    // Ten minutes before `kNow`, a claim made earlier that this desk may still be holding.
    const qint64 earlier = kNow - 600;

    // A desk with no claim and nobody else printing claims at `kNow` and prints at once.
    QTest::newRow("alone: claims and prints")
        << counter1(std::nullopt) << QList<DeskClaim>{} << std::optional(kNow) << true << none;
    QTest::newRow("another desk prints the shop: held")
        << counter1(std::nullopt) << QList{desk("COUNTER-2", true, earlier)} << std::optional<qint64>()
        << false << counter2;
    QTest::newRow("another desk of the shop does not print")
        << counter1(std::nullopt) << QList{desk("COUNTER-2", false)} << std::optional(kNow) << true << none;
    QTest::newRow("a desk printing another shop")
        << counter1(std::nullopt) << QList{desk("COUNTER-2", true, earlier, kOtherShop)}
        << std::optional(kNow) << true << none;
    // A peer with an empty shop fingerprint is not of this shop, so it does not stop the claim.
    QTest::newRow("a desk of no shop yet")
        << counter1(std::nullopt) << QList{desk("COUNTER-2", true, earlier, QString())} << std::optional(kNow)
        << true << none;
    // The newer claim wins. This desk keeps its claim from `earlier` over COUNTER-2's `earlier -
    // 1`, but does not print while COUNTER-2 still says it prints.
    QTest::newRow("keeps its claim over an older one, waiting for it to let go")
        << counter1(earlier) << QList{desk("COUNTER-2", true, earlier - 1)} << std::optional(earlier) << false
        << counter2;
    QTest::newRow("keeps printing once the older one let go")
        << counter1(earlier) << QList{desk("COUNTER-2", false)} << std::optional(earlier) << true << none;
    QTest::newRow("a newer claim: stops") << counter1(earlier) << QList{desk("COUNTER-2", true, earlier + 1)}
                                          << std::optional<qint64>() << false << counter2;
    // On equal seconds the names decide. COUNTER-2 sorts after COUNTER-1 and wins, while against
    // COUNTER-0 this desk keeps its claim but waits, since COUNTER-0 still prints.
    QTest::newRow("same second: the name after wins")
        << counter1(earlier) << QList{desk("COUNTER-2", true, earlier)} << std::optional<qint64>() << false
        << counter2;
    QTest::newRow("same second: the name before gives way")
        << counter1(earlier) << QList{desk("COUNTER-0", true, earlier)} << std::optional(earlier) << false
        << std::optional<QString>(QStringLiteral("COUNTER-0"));
    // Among several printing peers the one with the newest `since` (`earlier + 5`) is named, and a
    // peer that does not print is ignored.
    QTest::newRow("the newest of several prints")
        << counter1(std::nullopt)
        << QList{desk("COUNTER-2", true, earlier), desk("COUNTER-3", true, earlier + 5),
                 desk("COUNTER-4", false)}
        << std::optional<qint64>() << false << std::optional<QString>(QStringLiteral("COUNTER-3"));
    QTest::newRow("the printing desk gone: takes over")
        << counter1(std::nullopt) << QList<DeskClaim>{} << std::optional(kNow) << true << none;
    // A claim carrying this desk's own instance is its own announcement heard back, so it is
    // ignored.
    QTest::newRow("its own announcement seen back is not another desk")
        << counter1(earlier) << QList{desk("COUNTER-1", true, earlier)} << std::optional(earlier) << true
        << none;
    // With automatic printing off, the desk drops its claim but still names the desk that prints.
    QTest::newRow("automatic printing off: no claim, still says who prints")
        << counter1(earlier, false) << QList{desk("COUNTER-2", true, earlier - 1)} << std::optional<qint64>()
        << false << counter2;
}

void PrintingClaimTest::whoPrints() {
    QFETCH(OwnDesk, own);
    QFETCH(QList<DeskClaim>, peers);
    const ClaimVerdict verdict = judgeClaim(own, peers, kNow);
    // QTEST compares with the column of the same name in the current row.
    QTEST(verdict.since, "since");
    QTEST(verdict.mayPrint, "mayPrint");
    QTEST(verdict.printingDesk, "printingDesk");
}

void PrintingClaimTest::takeoverIsNewerThanEveryClaimSeen() {
    // The desk printing now has a clock ahead of this one's.
    const QList<DeskClaim> peers{desk("COUNTER-2", true, kNow + 30),
                                 desk("COUNTER-3", true, kNow + 90, kOtherShop)};
    // The takeover time is one second past the newest claim of this shop when that claim is ahead
    // of the clock. Here kNow + 30 gives kNow + 31, while the other shop's kNow + 90 is ignored.
    const qint64 since = takeoverSince(peers, kShop, kNow);
    QCOMPARE(since, kNow + 31);
    const ClaimVerdict mine = judgeClaim(counter1(since), peers, kNow);
    QCOMPARE(mine.since, std::optional(since));
    // Seen from COUNTER-2, the takeover claim is newer, so COUNTER-2 gives up its own claim.
    const ClaimVerdict theirs = judgeClaim({.shop = kShop,
                                            .name = "COUNTER-2",
                                            .instance = "COUNTER-2",
                                            .autoPrintEnabled = true,
                                            .since = kNow + 30},
                                           {desk("COUNTER-1", true, since)}, kNow);
    QCOMPARE(theirs.since, std::optional<qint64>());
    // With no claims heard, the takeover time is simply now.
    QCOMPARE(takeoverSince({}, kShop, kNow), kNow);
}

// Two desks started in the same second, each having claimed before it saw the other: whatever
// order they look in, exactly one keeps its claim, and it prints once the other let go.
void PrintingClaimTest::twoDesksClaimingAtOnceAgreeOnOne() {
    // Two computers of one host name differ by their announcements' names.
    for (const QString& name : {QStringLiteral("COUNTER-1"), QStringLiteral("COUNTER-2")}) {
        // The first pass gives both desks the same name but different instances; the second gives
        // them different names.
        OwnDesk a = counter1(kNow);
        OwnDesk b{.shop = kShop,
                  .name = name,
                  .instance = name + QStringLiteral(" #2"),
                  .autoPrintEnabled = true,
                  .since = kNow};
        const DeskClaim claimA{
            .shop = kShop, .name = a.name, .printing = true, .since = kNow, .instance = a.instance};
        const DeskClaim claimB{
            .shop = kShop, .name = b.name, .printing = true, .since = kNow, .instance = b.instance};
        const ClaimVerdict first = judgeClaim(a, {claimB}, kNow);
        const ClaimVerdict second = judgeClaim(b, {claimA}, kNow);
        // Both claims share a second, so exactly one desk may keep its `since`. Neither prints
        // yet, because each still hears the other printing.
        QCOMPARE(first.since.has_value() + second.since.has_value(), 1);
        QVERIFY(!first.mayPrint && !second.mayPrint);

        // The loser's next announcement says it no longer prints: the winner prints.
        OwnDesk winner = first.since ? a : b;
        const DeskClaim loserLetGo =
            first.since
                ? DeskClaim{.shop = kShop,
                            .name = b.name,
                            .printing = false,
                            .since = 0,
                            .instance = b.instance}
                : DeskClaim{
                      .shop = kShop, .name = a.name, .printing = false, .since = 0, .instance = a.instance};
        // Thirty seconds later, hearing only the loser's release, the winner may print.
        QVERIFY(judgeClaim(winner, {loserLetGo}, kNow + 30).mayPrint);
    }
}

// Both desks claim before either hears the other: neither prints on its claim until the other has
// had time to answer, then only one goes on.
void PrintingClaimTest::twoDesksStartingTogetherNeverBothPrint() {
    const QString shop = QStringLiteral("https://shop.example/index.php");
    // A shared manual clock, so both desks judge their claims at the same second.
    const auto clock = std::make_shared<ManualClock>(QDateTime::fromSecsSinceEpoch(kNow));
    // Each presence is linked to the other before DeskPeers takes ownership. The raw pointers stay
    // valid for as long as `one` and `two` live, so `deliver` can still be called through them.
    auto first = std::make_unique<LinkedPresence>(QStringLiteral("COUNTER-1"));
    auto second = std::make_unique<LinkedPresence>(QStringLiteral("COUNTER-2"));
    LinkedPresence* linkOne = first.get();
    LinkedPresence* linkTwo = second.get();
    linkOne->other = linkTwo;
    linkTwo->other = linkOne;
    DeskPeers one(std::move(first), clock, QStringLiteral("COUNTER-1"));
    DeskPeers two(std::move(second), clock, QStringLiteral("COUNTER-2"));
    one.setShop(shop, true);
    two.setShop(shop, true);

    // Both requests start before any delivery, so each desk claims without having heard the other.
    QCoro::Task<bool> oneAsks = one.mayPrint();
    QCoro::Task<bool> twoAsks = two.mayPrint();
    linkOne->deliver();
    linkTwo->deliver();
    const bool onePrints = QCoro::waitFor(std::move(oneAsks));
    const bool twoPrints = QCoro::waitFor(std::move(twoAsks));
    // Only the first round has been delivered, so at most one of the two may print.
    QVERIFY(!(onePrints && twoPrints));

    // Each hears the other's answer; at the next refresh exactly one prints.
    linkOne->deliver();
    linkTwo->deliver();
    const bool oneThen = QCoro::waitFor(one.mayPrint());
    const bool twoThen = QCoro::waitFor(two.mayPrint());
    QCOMPARE(int(oneThen) + int(twoThen), 1);
}

// The same shop typed four ways, some with a different key; all must give one shop address.
void PrintingClaimTest::shopIsKnownByItsAddressWithoutTheKey_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key");
    QTest::newRow("bare host") << "shop.example"
                               << "KEY1";
    QTest::newRow("scheme and slash") << "https://shop.example/"
                                      << "KEY1";
    QTest::newRow("index.php, another key") << "https://shop.example/index.php"
                                            << "KEY2";
    QTest::newRow("spaces around") << "  https://shop.example  "
                                   << "KEY1";
}

void PrintingClaimTest::shopIsKnownByItsAddressWithoutTheKey() {
    QFETCH(QString, typed);
    QFETCH(QString, key);
    // The address is compared with a reference built from the bare https host. It must never
    // contain the key, and it must differ for another host with the same key.
    const BrevaloApi api(typed, key);
    const BrevaloApi reference(QStringLiteral("https://shop.example"), QStringLiteral("KEY1"));
    QCOMPARE(api.shopAddress(), reference.shopAddress());
    QVERIFY(!api.shopAddress().contains(key));
    QVERIFY(api.shopAddress() != BrevaloApi(QStringLiteral("https://other.example"), key).shopAddress());
}

// Runs without a GUI; the presences are driven by hand and never by a network.
QTEST_GUILESS_MAIN(PrintingClaimTest)
#include "tst_printing_claim.moc"
