// When the watchdog starts a crashed desk again: after a wait that doubles with each crash in a
// row, never after the fifth, and a row that a good run of the desk ends.

#include "services/restart_policy.h"

#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

class RestartPolicyTest : public QObject {
    Q_OBJECT

private slots:
    void waitDoublesUntilTheWatchdogGivesUp_data();
    void waitDoublesUntilTheWatchdogGivesUp();
};

void RestartPolicyTest::waitDoublesUntilTheWatchdogGivesUp_data() {
    // How long the desk ran before each crash, in seconds; the wait before the next start, in
    // seconds, -1 for none.
    QTest::addColumn<QList<int>>("ranFor");
    QTest::addColumn<QList<int>>("waits");
    QTest::newRow("five crashes at start") << QList<int>{2, 2, 2, 2, 2} << QList<int>{1, 2, 4, 8, -1};
    QTest::newRow("crashes after a while")
        << QList<int>{120, 300, 30, 500, 599} << QList<int>{1, 2, 4, 8, -1};
    QTest::newRow("ten minutes of work start a new row")
        << QList<int>{2, 2, 2, 600, 2, 2, 2} << QList<int>{1, 2, 4, 1, 2, 4, 8};
    QTest::newRow("a good run before the first crash") << QList<int>{86400, 1} << QList<int>{1, 2};
}

void RestartPolicyTest::waitDoublesUntilTheWatchdogGivesUp() {
    QFETCH(QList<int>, ranFor);
    QFETCH(QList<int>, waits);
    RestartPolicy policy;
    QList<int> given;
    for (const int seconds : ranFor) {
        const std::optional<std::chrono::milliseconds> wait =
            policy.afterCrash(std::chrono::seconds(seconds));
        given << (wait ? int(std::chrono::duration_cast<std::chrono::seconds>(*wait).count()) : -1);
    }
    QCOMPARE(given, waits);
}

QTEST_GUILESS_MAIN(RestartPolicyTest)
#include "tst_restart_policy.moc"
