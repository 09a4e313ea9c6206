// The chime on a computer with no audio output at all: run with PULSE_SERVER pointing nowhere (see
// CMakeLists.txt), where Qt finds no output. The play must fail there, for the desk to log it,
// rather than pretend to play a sound nobody hears.

#include "l10n/language.h"
#include "services/alert_sound_service.h"
#include "support/task_outcome.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTest>

using namespace brevalo;

class TestAlertSoundNoOutput : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Language::apply(QStringLiteral("en")); }

    // The settings' sound test shows the failure to the staff, in their language.
    void withoutAudioOutputTheChimeFailsAndTheProgramGoesOn_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("en") << "en" << "no audio output on this computer";
        QTest::newRow("fr") << "fr" << "aucune sortie audio sur cet ordinateur";
        QTest::newRow("es") << "es" << "ninguna salida de audio en este equipo";
    }

    void withoutAudioOutputTheChimeFailsAndTheProgramGoesOn() {
        QFETCH(QString, language);
        QFETCH(QString, message);
        if (!QMediaDevices::audioOutputs().isEmpty())
            QSKIP("this computer has an audio output");
        Language::apply(language);
        AlertSoundService sound;
        for (int attempt = 0; attempt < 2; ++attempt) {
            const Outcome<void> outcome = outcomeOf(sound.play());
            QVERIFY(outcome.done);
            QCOMPARE(outcome.error, std::optional<QString>(message));
        }
    }
};

QTEST_MAIN(TestAlertSoundNoOutput)
#include "tst_alert_sound_no_output.moc"
