#include "services/alert_sound_service.h"

#include <optional>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QCoroSignal>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <stdexcept>

namespace brevalo {

namespace {

// The program's one chime player, created on first use and owned by the application object, so
// it outlives every play that waits on it.
QMediaPlayer& sharedPlayer() {
    static QPointer<QMediaPlayer> player;
    if (!player) {
        Q_ASSERT(QCoreApplication::instance());
        player = new QMediaPlayer(QCoreApplication::instance());
        player->setObjectName(QStringLiteral("brevalo_new_order"));
        player->setAudioOutput(new QAudioOutput(player));
    }
    return *player;
}

// Listens to the player for as long as it lives: the first end of media or error settles the
// play. Being a local object of the play, it stops listening however the play ends.
class PlayWatch : public QObject {
    Q_OBJECT

public:
    explicit PlayWatch(QMediaPlayer& player) {
        connect(&player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia)
                settle(std::nullopt);
        });
        connect(&player, &QMediaPlayer::errorOccurred, this,
                [this](QMediaPlayer::Error, const QString& message) { settle(message); });
    }

    bool isSettled() const { return m_settled; }
    const std::optional<QString>& failure() const { return m_failure; }

signals:
    void settled();

private:
    void settle(std::optional<QString> failure) {
        if (m_settled)
            return;
        m_settled = true;
        m_failure = std::move(failure);
        // Resumed from the event loop, not from inside the player's own notification: the waiting
        // caller may well start the next chime at once, which tears down the player's current
        // media while the player is still in the middle of reporting on it.
        QMetaObject::invokeMethod(this, &PlayWatch::settled, Qt::QueuedConnection);
    }

    bool m_settled = false;
    std::optional<QString> m_failure;
};

} // namespace

QUrl AlertSoundService::defaultSound() {
    return QUrl(QStringLiteral("qrc:/sounds/new_order.mp3"));
}

AlertSoundService::AlertSoundService(QUrl sound, std::chrono::milliseconds playLimit)
    : m_sound(std::move(sound))
    , m_playLimit(playLimit) {}

QCoro::Task<> AlertSoundService::playNewOrder() {
    // Copied before the first wait: this service may be destroyed while the chime plays.
    const QUrl sound = m_sound;
    const std::chrono::milliseconds playLimit = m_playLimit;

    // Qt 6.4's FFmpeg player does not fail cleanly without an audio output: its render thread writes
    // to a sink that never opened and brings the whole desk down (a counter computer with no
    // speaker, a session with no sound server). The output is also taken again each time: the
    // player keeps the device it was given, which may have gone or appeared since.
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull())
        throw std::runtime_error("no audio output on this computer");
    QMediaPlayer& player = sharedPlayer();
    PlayWatch watch(player);

    player.stop();
    if (player.audioOutput()->device() != output)
        player.audioOutput()->setDevice(output);
    player.audioOutput()->setVolume(1.0f);
    // Setting the source it already has is ignored by the player, so a sound that failed before
    // would not be opened again, nor report its failure again: clear it first to force a fresh open.
    player.setSource(QUrl());
    player.setSource(sound);
    // Some sources fail inside setSource already; playing them would only leave the player in a
    // playing state with nothing to play.
    if (!watch.isSettled())
        player.play();

    // The player may already have settled inside play(), e.g. on a source it cannot open.
    if (!watch.isSettled())
        co_await qCoro(&watch, &PlayWatch::settled, playLimit);

    if (watch.failure())
        throw std::runtime_error(watch.failure()->toStdString());
}

} // namespace brevalo

#include "alert_sound_service.moc"
