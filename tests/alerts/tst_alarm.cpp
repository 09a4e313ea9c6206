/*
 * Checks Alarm's timing rules on a manual clock. Each data row is a script of timed events that
 * play() replays in order of time. play() records the second at which each soundDue and
 * backToNormal is emitted. The expected seconds pin down the 30 s repeat, the 120 s shop grace,
 * the 300 s snooze and how two causes combine. countsWhatStands checks the getters behind the band
 * instead of the sounds.
 */
#include "services/alarm.h"
#include "support/manual_clock.h"

#include <chrono>
#include <algorithm>
#include <functional>
#include <memory>
#include <QTest>

using namespace std::chrono_literals;
using brevalo::Alarm;
using brevalo::ManualClock;

namespace {

// Failures are dated kToday; moving the alarm to kTomorrow makes them yesterday's, which the
// day-change row expects to lower the alarm.
const QString kToday = QStringLiteral("2026-03-14");
const QString kTomorrow = QStringLiteral("2026-03-15");

// Something that happens to the alarm, `at` seconds after the start.
struct Event {
    int at;
    std::function<void(Alarm&)> act;
};
using Script = QList<Event>;

Alarm::PrintFailure failure(QStringList orders, QString reason = QStringLiteral("paper out")) {
    return {.day = kToday, .reason = std::move(reason), .orders = std::move(orders)};
}

Event printFails(int at, QStringList orders = {QStringLiteral("XKBKNABJK")}) {
    return {at, [orders](Alarm& alarm) { alarm.setPrintFailure(failure(orders)); }};
}
Event printed(int at) {
    return {at, [](Alarm& alarm) { alarm.setPrintFailure(std::nullopt); }};
}
// A refresh fails every 30 s from `from` to `to`, then one succeeds at `to` (when given).
QList<Event> shopDown(int from, std::optional<int> to, int until) {
    QList<Event> events;
    // shopDown(0, 200, 300) gives failures at 0, 30, …, 180 and a success at 200. With no `to`,
    // failures run up to, but not including, `until`.
    for (int at = from; at < to.value_or(until); at += 30)
        events.append({at, [](Alarm& alarm) { alarm.shopFailed(QStringLiteral("Network unreachable")); }});
    if (to)
        events.append({*to, [](Alarm& alarm) { alarm.shopReached(); }});
    return events;
}
Event silence(int at) {
    return {at, [](Alarm& alarm) { alarm.silence(); }};
}
Event settings(int at, Alarm::Settings settings) {
    return {at, [settings](Alarm& alarm) { alarm.setSettings(settings); }};
}
Event dayChanges(int at) {
    return {at, [](Alarm& alarm) { alarm.setToday(kTomorrow); }};
}
Event newOrders(int at) {
    return {at, [](Alarm& alarm) { alarm.newOrders(); }};
}
Event touched(int at) {
    return {at, [](Alarm& alarm) { alarm.touched(); }};
}

// Each sets only the named fields; the others keep Alarm::Settings' defaults.
constexpr Alarm::Settings kAutoPrintOff{.autoPrint = false};
constexpr Alarm::Settings kAutoPrintOffRepeating{.autoPrint = false, .repeatChime = true};
constexpr Alarm::Settings kSwitchedOff{.enabled = false};

// What a script gave: when each sound was asked for, in seconds from the start.
struct Heard {
    QList<int> alarms;
    QList<int> chimes;
    int backToNormal = 0;
};

// Sounds that fall between events are recorded at the second the clock has reached, as the rows
// expect from a single event at 0 giving alarms at 0, 30, 60 and 90.
Heard play(Alarm& alarm, ManualClock& clock, Script script, int until) {
    Heard heard;
    const auto start = clock.steady();
    const auto seconds = [&] {
        // Whole seconds, truncated, since the start of this play.
        return int(std::chrono::duration_cast<std::chrono::seconds>(clock.steady() - start).count());
    };
    // Connected for this play only.
    QObject listening;
    QObject::connect(&alarm, &Alarm::soundDue, &listening, [&](Alarm::Sound sound) {
        (sound == Alarm::Sound::alarm ? heard.alarms : heard.chimes).append(seconds());
    });
    QObject::connect(&alarm, &Alarm::backToNormal, &listening, [&] { ++heard.backToNormal; });
    // Stable, so events at the same second act in script order, as in printFails(0) + shopDown(0,
    // …).
    std::stable_sort(script.begin(), script.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
    for (const Event& event : std::as_const(script)) {
        // The events are sorted, so this step is never negative.
        clock.advance(std::chrono::seconds(event.at - seconds()));
        event.act(alarm);
    }
    clock.advance(std::chrono::seconds(until - seconds()));
    return heard;
}

} // namespace

// QTest data columns need these types registered as metatypes.
Q_DECLARE_METATYPE(Script)
Q_DECLARE_METATYPE(Alarm::Settings)

class TestAlarm : public QObject {
    Q_OBJECT

private slots:
    void rulesOnTheClock_data() {
        QTest::addColumn<Script>("script");
        QTest::addColumn<Alarm::Settings>("initial");
        QTest::addColumn<int>("until");
        QTest::addColumn<QList<int>>("alarms");
        QTest::addColumn<QList<int>>("chimes");
        QTest::addColumn<bool>("raisedAtEnd");
        QTest::addColumn<int>("backToNormal");

        const Alarm::Settings defaults;
        QTest::newRow("print failure sounds at once and every 30 s while it lasts")
            << Script{printFails(0)} << defaults << 100 << QList<int>{0, 30, 60, 90} << QList<int>{} << true
            << 0;
        QTest::newRow("ticket printed: the alarm ends with one back-to-normal")
            << Script{printFails(0), printed(45)} << defaults << 200 << QList<int>{0, 30} << QList<int>{}
            << false << 1;
        // The second failure at 10 does not restart the cycle: the next sound is still at 30.
        QTest::newRow("more orders behind the same failure do not sound again sooner")
            << Script{printFails(0), printFails(10, {QStringLiteral("A"), QStringLiteral("B")})} << defaults
            << 40 << QList<int>{0, 30} << QList<int>{} << true << 0;
        QTest::newRow("shop down for less than the grace: no alarm")
            << Script{shopDown(0, 100, 200)} << defaults << 200 << QList<int>{} << QList<int>{} << false << 0;
        // Failures from 0 pass the 120 s grace, giving alarms at 120, 150 and 180. The success at
        // 200 gives one back-to-normal.
        QTest::newRow("shop down past the grace sounds until it answers")
            << Script{shopDown(0, 200, 300)} << defaults << 300 << QList<int>{120, 150, 180} << QList<int>{}
            << false << 1;
        // Silenced at 10 for 300 s: the alarm sounds again at 310, then 30 s later at 340.
        QTest::newRow("silenced, cause still there after the snooze: sounds again")
            << Script{printFails(0), silence(10)} << defaults << 350 << QList<int>{0, 310, 340}
            << QList<int>{} << true << 0;
        QTest::newRow("silenced, cause cleared during the snooze")
            << Script{printFails(0), silence(10), printed(100)} << defaults << 400 << QList<int>{0}
            << QList<int>{} << false << 1;
        // The shop passes its grace at 120 while the print failure still stands, so the 30 s beat
        // runs on unbroken to 150.
        QTest::newRow("two causes: one clearing leaves the alarm to the other")
            << (Script{printFails(0), printed(130)} + shopDown(0, std::nullopt, 160)) << defaults << 160
            << QList<int>{0, 30, 60, 90, 120, 150} << QList<int>{} << true << 0;
        // Silence at 5; shop failures from 10 pass the grace at 130, which ends the silence and
        // sounds at 130 and 160.
        QTest::newRow("a second cause ends the silence of the first")
            << (Script{printFails(0), silence(5)} + shopDown(10, std::nullopt, 170)) << defaults << 170
            << QList<int>{0, 130, 160} << QList<int>{} << true << 0;
        QTest::newRow("day change: yesterday's orders no longer count")
            << Script{printFails(0), dayChanges(40)} << defaults << 100 << QList<int>{0, 30} << QList<int>{}
            << false << 1;
        QTest::newRow("automatic printing off: print failures do not count")
            << Script{printFails(0)} << kAutoPrintOff << 100 << QList<int>{} << QList<int>{} << false << 0;
        QTest::newRow("automatic printing off: the shop still counts")
            << (Script{printFails(0)} + shopDown(0, std::nullopt, 130)) << kAutoPrintOff << 130
            << QList<int>{120} << QList<int>{} << true << 0;
        QTest::newRow("switched off in the settings: nothing")
            << (Script{printFails(0)} + shopDown(0, std::nullopt, 200)) << kSwitchedOff << 200 << QList<int>{}
            << QList<int>{} << false << 0;
        QTest::newRow("switched off while raised: ends without back-to-normal")
            << Script{printFails(0), settings(40, kSwitchedOff)} << defaults << 100 << QList<int>{0, 30}
            << QList<int>{} << false << 0;
        // Repeats come a minute after the orders, at 60, 120 and 180, until the touch at 200. The
        // orders at 230 give 290. No row's arrival of orders emits a chime through soundDue.
        QTest::newRow("automatic printing off: the chime rings every minute until a touch")
            << Script{newOrders(0), touched(200), newOrders(230)} << kAutoPrintOffRepeating << 300
            << QList<int>{} << QList<int>{60, 120, 180, 290} << false << 0;
        QTest::newRow("automatic printing on: the chime rings once")
            << Script{newOrders(0)} << Alarm::Settings{.repeatChime = true} << 300 << QList<int>{}
            << QList<int>{} << false << 0;
        QTest::newRow("repeat not chosen: the chime rings once")
            << Script{newOrders(0)} << kAutoPrintOff << 300 << QList<int>{} << QList<int>{} << false << 0;
        // The chime repeats due at 120 and 180 fall while the shop alarm sounds, and none is
        // heard.
        QTest::newRow("the shop's alarm and the chime do not ring over each other")
            << (Script{newOrders(60)} + shopDown(0, std::nullopt, 200)) << kAutoPrintOffRepeating << 200
            << QList<int>{120, 150, 180} << QList<int>{} << true << 0;
    }

    void rulesOnTheClock() {
        QFETCH(Script, script);
        QFETCH(Alarm::Settings, initial);
        QFETCH(int, until);
        auto clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 14), QTime(11, 0)));
        Alarm alarm(clock);
        alarm.setSettings(initial);
        alarm.setToday(kToday);
        // Settings and day are set before start(), so the rules apply from the first second.
        alarm.start();

        const Heard heard = play(alarm, *clock, script, until);
        QTEST(heard.alarms, "alarms");
        QTEST(heard.chimes, "chimes");
        QTEST(alarm.raised(), "raisedAtEnd");
        QTEST(heard.backToNormal, "backToNormal");
    }

    // What the band shows: the causes as they stand, and until when the sound is off.
    void countsWhatStands() {
        auto clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 14), QTime(11, 0)));
        Alarm alarm(clock);
        alarm.setToday(kToday);
        alarm.start();
        alarm.setPrintFailure(failure({QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("offline")));
        QVERIFY(alarm.printFailure() ==
                failure({QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("offline")));
        QVERIFY(!alarm.shopError());

        alarm.shopFailed(QStringLiteral("Network unreachable"));
        // One grace's time after the first failure, the shop error starts to count.
        clock->advance(Alarm::kShopGrace);
        QVERIFY(alarm.shopError());
        QCOMPARE(*alarm.shopError(), QStringLiteral("Network unreachable"));
        // The failure is counted from the first shopFailed, at the clock's start, not from when
        // the grace ran out.
        QCOMPARE(alarm.shopFailingSince(), QDateTime(QDate(2026, 3, 14), QTime(11, 0)));

        alarm.silence();
        QVERIFY(alarm.silenced());
        // Silenced two minutes after the start (the grace), so the sound is off until five minutes
        // later.
        QCOMPARE(alarm.silencedUntil().value_or(QDateTime()), QDateTime(QDate(2026, 3, 14), QTime(11, 7)));
        alarm.setPrintFailure(std::nullopt);
        alarm.shopReached();
        // With both causes cleared, the alarm drops and its silence goes with it.
        QVERIFY(!alarm.raised());
        QVERIFY(!alarm.silenced());
        // Only a raised alarm can be silenced: the next one sounds at once.
        alarm.silence();
        QVERIFY(!alarm.silenced());
    }
};

// A QCoreApplication is enough; no GUI is needed.
QTEST_GUILESS_MAIN(TestAlarm)
#include "tst_alarm.moc"
