// The chime on a computer with no audio output at all: run with PULSE_SERVER pointing nowhere (see
// CMakeLists.txt), where Qt finds no output. The play must fail there, for the desk to log it,
// rather than pretend to play a sound nobody hears.

#include "services/alert_sound_service.h"
#include "support/task_outcome.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTest>

using namespace brevalo;

class TestAlertSoundNoOutput : public QObject {
    Q_OBJECT

private slots:
    void withoutAudioOutputTheChimeFailsAndTheProgramGoesOn() {
        if (!QMediaDevices::audioOutputs().isEmpty())
            QSKIP("this computer has an audio output");
        AlertSoundService sound;
        for (int attempt = 0; attempt < 2; ++attempt) {
            const Outcome<void> outcome = outcomeOf(sound.playNewOrder());
            QVERIFY(outcome.done);
            QCOMPARE(outcome.error,
                     std::optional<QString>(QStringLiteral("no audio output on this computer")));
        }
    }
};

QTEST_MAIN(TestAlertSoundNoOutput)
#include "tst_alert_sound_no_output.moc"
