// The idle counter on the manual clock. The dashboard's tests count its steps by hand; these check
// what they cannot: that the clock's timer counts them, and what stops it.
#include "services/idle_counter.h"
#include "support/manual_clock.h"

#include <QTest>

using namespace std::chrono_literals;

namespace brevalo {

class IdleCounterTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 7), QTime(9, 0)));
        m_delay = 1min;
        m_changes = 0;
        m_counter = std::make_unique<IdleCounter>(
            m_clock, IdleCounter::Hooks{.screensaverDelay = [this] { return m_delay; },
                                        .changed = [this] { ++m_changes; }});
    }

    void cleanup() { m_counter.reset(); }

    void theClockCountsAStepEveryFifteenSeconds() {
        m_counter->start();
        m_clock->advance(44s);
        QCOMPARE(m_counter->inactivity(), 30s);
        QVERIFY(!m_counter->screensaverDue());
        m_clock->advance(16s);
        QCOMPARE(m_counter->inactivity(), 60s);
        QVERIFY(m_counter->screensaverDue());
        QCOMPARE(m_changes, 1);
        // Due already: the next steps change nothing.
        m_clock->advance(30s);
        QCOMPARE(m_changes, 1);
    }

    void stoppedItCountsNoMore() {
        m_counter->start();
        m_clock->advance(15s);
        m_counter->stop();
        QCOMPARE(m_clock->activeTimers(), 0);
        m_clock->advance(10min);
        QCOMPARE(m_counter->inactivity(), 15s);
        QVERIFY(!m_counter->screensaverDue());
    }

    // A longer delay from the settings takes the screensaver away at the next step.
    void aLongerDelayTakesTheScreensaverAway() {
        m_counter->start();
        m_clock->advance(1min);
        QVERIFY(m_counter->screensaverDue());
        m_delay = 2min;
        m_clock->advance(15s);
        QVERIFY(!m_counter->screensaverDue());
        QCOMPARE(m_changes, 2);
        m_clock->advance(45s);
        QVERIFY(m_counter->screensaverDue());
    }

    void resetStartsTheCountAgain() {
        m_counter->start();
        m_clock->advance(1min);
        QVERIFY(m_counter->screensaverDue());
        m_counter->reset();
        QCOMPARE(m_counter->inactivity(), 0s);
        QVERIFY(!m_counter->screensaverDue());
        QCOMPARE(m_changes, 2);
        // Nothing to undo: no change to announce.
        m_counter->reset();
        QCOMPARE(m_changes, 2);
    }

private:
    std::shared_ptr<ManualClock> m_clock;
    std::unique_ptr<IdleCounter> m_counter;
    std::optional<std::chrono::minutes> m_delay;
    int m_changes = 0;
};

} // namespace brevalo

QTEST_GUILESS_MAIN(brevalo::IdleCounterTest)
#include "tst_idle_counter.moc"
