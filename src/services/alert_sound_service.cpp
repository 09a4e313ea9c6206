#include "services/alert_sound_service.h"

#include <optional>
#include <QAudioDevice>
#include <QCoreApplication>
#include <QCoroSignal>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSoundEffect>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcSound, "brevalo.sound")

namespace brevalo {

namespace {

// The program's one chime, created on first use and owned by the application object, so it
// outlives every play that waits on it.
//
// A sound effect rather than a media player: Qt 6.4's FFmpeg player destroys its audio sink when
// its source changes, and PulseAudio may then report the end of a drain that sink had asked for to
// the destroyed sink, which brings the desk down from the sound server's thread. The effect reads
// the WAV itself, with no media backend in between, and keeps its sink from one play to the next.
QSoundEffect& sharedChime() {
    static QPointer<QSoundEffect> chime;
    if (!chime) {
        Q_ASSERT(QCoreApplication::instance());
        chime = new QSoundEffect(QCoreApplication::instance());
        chime->setObjectName(QStringLiteral("brevalo_new_order"));
    }
    return *chime;
}

// Set while a play makes the shared chime ready for its own sound: the stop this causes ends no
// earlier play, which goes on waiting for the end of the sound that replaces its own.
bool preparingChime = false;

// Listens to the chime for as long as it lives: the first end of play or load failure settles the
// play. Being a local object of the play, it stops listening however the play ends.
class PlayWatch : public QObject {
    Q_OBJECT

public:
    explicit PlayWatch(QSoundEffect& chime) {
        connect(&chime, &QSoundEffect::playingChanged, this, [this, &chime] {
            if (!preparingChime && !chime.isPlaying())
                settle(std::nullopt);
        });
        // A load failure stops the play without reporting a change of `playing`.
        connect(&chime, &QSoundEffect::statusChanged, this, [this, &chime] {
            if (!preparingChime && chime.status() == QSoundEffect::Error)
                settle(chime.source());
        });
    }

    // The sound that failed to load, if the play ended that way.
    const std::optional<QUrl>& failedSound() const { return m_failedSound; }

signals:
    void settled();

private:
    void settle(std::optional<QUrl> failedSound) {
        if (m_settled)
            return;
        m_settled = true;
        m_failedSound = std::move(failedSound);
        // Resumed from the event loop, not from inside the chime's own notification: the waiting
        // caller may well start the next chime at once, while the effect is still in the middle of
        // stopping its audio sink.
        QMetaObject::invokeMethod(this, &PlayWatch::settled, Qt::QueuedConnection);
    }

    bool m_settled = false;
    std::optional<QUrl> m_failedSound;
};

std::runtime_error unplayable(const QUrl& sound) {
    return std::runtime_error(
        QStringLiteral("the sound %1 cannot be played").arg(sound.toDisplayString()).toStdString());
}

} // namespace

QUrl AlertSoundService::defaultSound() {
    return QUrl(QStringLiteral("qrc:/sounds/new_order.wav"));
}

AlertSoundService::AlertSoundService(QUrl sound, std::chrono::milliseconds playLimit)
    : m_sound(std::move(sound))
    , m_playLimit(playLimit) {}

QCoro::Task<> AlertSoundService::playNewOrder() {
    // Copied before the first wait: this service may be destroyed while the chime plays.
    const QUrl sound = m_sound;
    const std::chrono::milliseconds playLimit = m_playLimit;

    // A computer with no audio output (a counter computer with no speaker, a session with no sound
    // server) is told apart here: the effect would only pretend to play there. The output is taken
    // again each time, as it may have gone or appeared since the last chime.
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull())
        throw std::runtime_error("no audio output on this computer");
    QSoundEffect& chime = sharedChime();
    PlayWatch watch(chime);

    {
        const QScopedValueRollback preparing(preparingChime, true);
        chime.stop();
        // The effect makes its audio sink when its sound loads, on the device it is given then, and
        // plays every later chime through that sink: a sink made afresh is one more that PulseAudio
        // may call back once destroyed. So the sound is loaded again only for another sound, another
        // output, or a sound that did not load (setting the same source again would be ignored).
        if (chime.source() != sound || chime.audioDevice() != output ||
            chime.status() == QSoundEffect::Error) {
            chime.setAudioDevice(output);
            chime.setSource(QUrl());
            chime.setSource(sound);
        }
        chime.setVolume(1.0f);
    }
    // An empty source leaves the effect nothing to play, and one that is no URL at all fails inside
    // setSource already: playing either would report nothing, ever.
    const QSoundEffect::Status status = chime.status();
    if (status == QSoundEffect::Null || status == QSoundEffect::Error)
        throw unplayable(sound);
    chime.play();

    if (!co_await qCoro(&watch, &PlayWatch::settled, playLimit))
        qCInfo(lcSound).noquote() << QStringLiteral(
                                         "Chime %1 still playing after %2 ms, no longer waited for")
                                         .arg(sound.toDisplayString())
                                         .arg(playLimit.count());

    if (watch.failedSound())
        throw unplayable(*watch.failedSound());
}

} // namespace brevalo

#include "alert_sound_service.moc"
