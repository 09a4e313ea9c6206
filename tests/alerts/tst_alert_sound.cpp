#include "services/alert_sound_service.h"
#include "support/task_outcome.h"

#include <chrono>
#include <memory>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QFile>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using brevalo::AlertSoundService;
using brevalo::Outcome;
using brevalo::follow;

namespace {

std::shared_ptr<Outcome<void>> start(AlertSoundService& service) {
    return follow(service.playNewOrder());
}

// Far longer than any of these plays should take, so reaching it means a play hung.
constexpr int kHangMs = 20000;
// Long enough that only the end of the chime can end a play waited for this long.
constexpr auto kNoLimit = std::chrono::minutes(10);

QMediaPlayer* sharedPlayer() {
    return qApp->findChild<QMediaPlayer*>(QStringLiteral("brevalo_new_order"));
}

// A WAV file of silence lasting `seconds`, 8 kHz, 8 bits, mono.
QByteArray silentWav(quint32 seconds) {
    const quint32 rate = 8000;
    const quint32 dataSize = rate * seconds;
    QByteArray wav;
    auto u32 = [&wav](quint32 value) {
        for (int shift = 0; shift < 32; shift += 8)
            wav.append(char((value >> shift) & 0xFFu));
    };
    auto u16 = [&wav](quint16 value) {
        wav.append(char(value & 0xFFu));
        wav.append(char(value >> 8));
    };
    wav.append("RIFF");
    u32(36 + dataSize);
    wav.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate); // bytes per second
    u16(1);    // block alignment
    u16(8);    // bits per sample
    wav.append("data");
    u32(dataSize);
    wav.append(QByteArray(int(dataSize), char(0x80))); // unsigned 8-bit silence
    return wav;
}

} // namespace

class TestAlertSound : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Without an output the player never reports the end: the point of these tests is a real play.
        QVERIFY2(!QMediaDevices::audioOutputs().isEmpty(),
                 "no audio output: run through tests/support_audio/with-pulseaudio");
    }

    void chimePlaysToItsEndAndAgain() {
        AlertSoundService service(AlertSoundService::defaultSound(), kNoLimit);

        auto first = start(service);
        QTRY_VERIFY_WITH_TIMEOUT(first->done, kHangMs);
        QCOMPARE(first->error.value_or(QString()), QString());

        // A second chime replays from the start at full volume, whatever was changed meanwhile.
        QMediaPlayer* player = sharedPlayer();
        QVERIFY(player);
        player->audioOutput()->setVolume(0.2f);
        auto second = start(service);
        QCOMPARE(player->audioOutput()->volume(), 1.0f);
        QTRY_VERIFY_WITH_TIMEOUT(second->done, kHangMs);
        QCOMPARE(second->error.value_or(QString()), QString());
    }

    void unplayableSoundRaisesEveryTimeAndNextChimeStillPlays_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");

        QTest::newRow("missing asset") << QString() << QByteArray();
        QTest::newRow("missing file") << QStringLiteral("absent.mp3") << QByteArray();
        QTest::newRow("file that is no sound")
            << QStringLiteral("garbage.mp3") << QByteArray("this is not an MP3 stream at all").repeated(64);
    }

    void unplayableSoundRaisesEveryTimeAndNextChimeStillPlays() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QUrl sound(QStringLiteral("qrc:/sounds/no_such_sound.mp3"));
        if (!name.isEmpty()) {
            sound = QUrl::fromLocalFile(dir.filePath(name));
            if (!content.isEmpty()) {
                QFile file(sound.toLocalFile());
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(content);
            }
        }

        AlertSoundService unplayable(sound, kNoLimit);
        // Twice: a failed sound is tried afresh, not skipped as already loaded.
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto failed = start(unplayable);
            QTRY_VERIFY_WITH_TIMEOUT(failed->done, kHangMs);
            QVERIFY2(failed->error.has_value(), "an unplayable sound must raise");
        }

        AlertSoundService chime(AlertSoundService::defaultSound(), kNoLimit);
        auto played = start(chime);
        QTRY_VERIFY_WITH_TIMEOUT(played->done, kHangMs);
        QCOMPARE(played->error.value_or(QString()), QString());
    }

    void playLimitEndsAPlayThatNeverReportsItsEnd() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile long_sound(dir.filePath(QStringLiteral("long.wav")));
        QVERIFY(long_sound.open(QIODevice::WriteOnly));
        long_sound.write(silentWav(600));
        long_sound.close();

        AlertSoundService service(QUrl::fromLocalFile(long_sound.fileName()), 200ms);
        auto outcome = start(service);
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, kHangMs);
        QCOMPARE(outcome->error.value_or(QString()), QString());
        // Still playing: the play ended on its limit, not on an end the player reported.
        QCOMPARE(sharedPlayer()->playbackState(), QMediaPlayer::PlayingState);

        // The next chime interrupts the long sound and plays to its own end.
        AlertSoundService chime(AlertSoundService::defaultSound(), kNoLimit);
        auto played = start(chime);
        QTRY_VERIFY_WITH_TIMEOUT(played->done, kHangMs);
        QCOMPARE(played->error.value_or(QString()), QString());
    }

    void chimeStartedAsSoonAsTheLastEndsAlsoEnds() {
        // The caller resumes when the player reports the end; a play started right there must not
        // be lost in the player's own notification of that end.
        AlertSoundService service(AlertSoundService::defaultSound(), kNoLimit);
        auto outcome = follow([](AlertSoundService chime) -> QCoro::Task<> {
            co_await chime.playNewOrder();
            co_await chime.playNewOrder();
            co_await chime.playNewOrder();
        }(service));
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, kHangMs);
        QCOMPARE(outcome->error.value_or(QString()), QString());
    }

    void overlappingPlaysBothEndWithTheLastChime() {
        AlertSoundService service(AlertSoundService::defaultSound(), kNoLimit);
        auto first = start(service);
        auto second = start(service);
        QTRY_VERIFY_WITH_TIMEOUT(first->done && second->done, kHangMs);
        QCOMPARE(first->error.value_or(QString()), QString());
        QCOMPARE(second->error.value_or(QString()), QString());
    }

    void serviceDestroyedDuringAPlayLeavesThePlayToEnd() {
        auto service = std::make_unique<AlertSoundService>(AlertSoundService::defaultSound(), kNoLimit);
        auto outcome = start(*service);
        service.reset();
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, kHangMs);
        QCOMPARE(outcome->error.value_or(QString()), QString());
    }
};

int main(int argc, char* argv[]) {
    // The GStreamer backend neither plays nor fails cleanly without a desktop session; the program
    // picks FFmpeg the same way, before its application object exists.
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QGuiApplication app(argc, argv);
    TestAlertSound test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_alert_sound.moc"
