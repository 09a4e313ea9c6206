#include "services/alert_sound_service.h"
#include "support/task_outcome.h"

#include <chrono>
#include <memory>
#include <optional>
#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using brevalo::AlertSoundService;
using brevalo::follow;
using brevalo::Outcome;

namespace {

std::shared_ptr<Outcome<void>> start(AlertSoundService& service) {
    return follow(service.play());
}

// Far longer than any of these plays should take, so reaching it means a play hung.
constexpr int kHangMs = 20000;
// Long enough that only the end of the chime can end a play waited for this long.
constexpr auto kNoLimit = std::chrono::minutes(10);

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

// Writes a silent WAV lasting `seconds` into `dir` and gives its URL.
QUrl writeSilentWav(const QTemporaryDir& dir, quint32 seconds) {
    QFile file(dir.filePath(QStringLiteral("silence.wav")));
    if (!file.open(QIODevice::WriteOnly) || file.write(silentWav(seconds)) < 0)
        return {};
    return QUrl::fromLocalFile(file.fileName());
}

// Runs pactl against the test's PulseAudio server and gives its output, or nothing if it failed.
std::optional<QString> pactl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(kHangMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The rows of `pactl list short WHAT`, each split into its fields.
QList<QStringList> pactlList(const QString& what) {
    QList<QStringList> rows;
    const QString text = pactl({QStringLiteral("list"), QStringLiteral("short"), what}).value_or(QString());
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
        rows.append(line.split(u'\t'));
    return rows;
}

// The names of the sinks that PulseAudio streams are playing to at the moment.
QStringList sinksPlayedTo() {
    QHash<QString, QString> sinkNames; // index -> name
    for (const QStringList& sink : pactlList(QStringLiteral("sinks")))
        if (sink.size() > 1)
            sinkNames.insert(sink[0], sink[1]);
    QStringList names;
    for (const QStringList& input : pactlList(QStringLiteral("sink-inputs")))
        if (input.size() > 1)
            names.append(sinkNames.value(input[1], input[1]));
    return names;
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

        // The first chime leaves nothing behind that would keep the next one from its end.
        auto second = start(service);
        QTRY_VERIFY_WITH_TIMEOUT(second->done, kHangMs);
        QCOMPARE(second->error.value_or(QString()), QString());
    }

    void unplayableSoundRaisesEveryTimeAndNextChimeStillPlays_data() {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");

        QTest::newRow("missing asset")
            << QUrl(QStringLiteral("qrc:/sounds/no_such_sound.wav")) << QString() << QByteArray();
        // Not a file: a sound is never fetched from anywhere else.
        QTest::newRow("address that is no file")
            << QUrl(QStringLiteral("http://127.0.0.1:9/new_order.wav")) << QString() << QByteArray();
        QTest::newRow("missing file") << QUrl() << QStringLiteral("absent.wav") << QByteArray();
        QTest::newRow("file that is no sound")
            << QUrl() << QStringLiteral("garbage.wav")
            << QByteArray("this is not a RIFF WAVE file at all").repeated(64);
    }

    void unplayableSoundRaisesEveryTimeAndNextChimeStillPlays() {
        QFETCH(QUrl, url);
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QUrl sound = url;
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
            QCOMPARE(failed->error, std::optional<QString>(QStringLiteral("the sound cannot be played")));
        }

        AlertSoundService chime(AlertSoundService::defaultSound(), kNoLimit);
        auto played = start(chime);
        QTRY_VERIFY_WITH_TIMEOUT(played->done, kHangMs);
        QCOMPARE(played->error.value_or(QString()), QString());
    }

    void soundThatFailedToLoadPlaysOnceItCanBeLoaded() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("late.wav"));
        AlertSoundService late(QUrl::fromLocalFile(path), kNoLimit);

        auto failed = start(late);
        QTRY_VERIFY_WITH_TIMEOUT(failed->done, kHangMs);
        QVERIFY2(failed->error.has_value(), "a missing sound must raise");

        // Nothing may hold on to the failure.
        QVERIFY(QFile::copy(QStringLiteral(":/sounds/new_order.wav"), path));
        auto played = start(late);
        QTRY_VERIFY_WITH_TIMEOUT(played->done, kHangMs);
        QCOMPARE(played->error.value_or(QString()), QString());
    }

    void playLimitEndsAPlayThatNeverReportsItsEnd() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QUrl longSound = writeSilentWav(dir, 600);
        QVERIFY(!longSound.isEmpty());

        AlertSoundService service(longSound, 200ms);
        auto outcome = start(service);
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, kHangMs);
        QCOMPARE(outcome->error.value_or(QString()), QString());
        // Still playing: the play ended on its limit, not on an end the sink reported.
        QTRY_VERIFY_WITH_TIMEOUT(!sinksPlayedTo().isEmpty(), kHangMs);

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
            co_await chime.play();
            co_await chime.play();
            co_await chime.play();
        }(service));
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, kHangMs);
        QCOMPARE(outcome->error.value_or(QString()), QString());
    }

    void overlappingPlaysBothEnd() {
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

    void chimeFollowsTheDefaultOutputWhenItChanges() {
        // A headset plugged in between two chimes of the same sound must be heard. The silent sound
        // keeps its stream open long enough to see which output it went to.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QUrl longSound = writeSilentWav(dir, 600);
        QVERIFY(!longSound.isEmpty());
        const QByteArray firstOutput = QMediaDevices::defaultAudioOutput().id();

        AlertSoundService service(longSound, 200ms);
        auto onFirst = start(service);
        QTRY_VERIFY_WITH_TIMEOUT(onFirst->done, kHangMs);
        QCOMPARE(onFirst->error.value_or(QString()), QString());
        QTRY_COMPARE_WITH_TIMEOUT(sinksPlayedTo(), QStringList{QString::fromUtf8(firstOutput)}, kHangMs);

        const std::optional<QString> module =
            pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                   QStringLiteral("sink_name=headset")});
        QVERIFY2(module, "pactl could not add a second output");
        const auto restore = qScopeGuard([&] {
            pactl({QStringLiteral("set-default-sink"), QString::fromUtf8(firstOutput)});
            pactl({QStringLiteral("unload-module"), *module});
        });
        QVERIFY(pactl({QStringLiteral("set-default-sink"), QStringLiteral("headset")}));
        QTRY_COMPARE_WITH_TIMEOUT(QMediaDevices::defaultAudioOutput().id(), QByteArray("headset"), kHangMs);

        auto onSecond = start(service);
        QTRY_VERIFY_WITH_TIMEOUT(onSecond->done, kHangMs);
        QCOMPARE(onSecond->error.value_or(QString()), QString());
        QTRY_COMPARE_WITH_TIMEOUT(sinksPlayedTo(), QStringList{QStringLiteral("headset")}, kHangMs);

        // The chime interrupts the silence there and plays to its end.
        AlertSoundService chime(AlertSoundService::defaultSound(), kNoLimit);
        auto played = start(chime);
        QTRY_VERIFY_WITH_TIMEOUT(played->done, kHangMs);
        QCOMPARE(played->error.value_or(QString()), QString());
        QTRY_COMPARE_WITH_TIMEOUT(sinksPlayedTo(), QStringList(), kHangMs);
    }
};

QTEST_GUILESS_MAIN(TestAlertSound)

#include "tst_alert_sound.moc"
