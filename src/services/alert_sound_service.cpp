#include "services/alert_sound_service.h"

#include "l10n/desk_error.h"
#include "l10n/language.h"

#include <optional>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QCoroSignal>
#include <QFile>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QPointer>
#include <QWaveDecoder>

Q_LOGGING_CATEGORY(lcSound, "brevalo.sound")

namespace brevalo {

namespace {

// Why the chime is played through an audio sink of its own rather than QMediaPlayer or
// QSoundEffect: when its source reports atEnd() as the stream runs dry, Qt 6.4's PulseAudio sink
// asks the sound server to drain the stream, with itself as the callback's argument, and does not
// withdraw that request when it is closed or destroyed. The answer may then reach a destroyed sink
// in the server's thread, which brings the desk down. The FFmpeg media player and QSoundEffect both
// end their sounds that way and destroy their sink when their source changes; a QSoundEffect that
// keeps its sink stalls after a few plays instead (each reopening asks for the buffer size the last
// stream got, smaller each time, until the stream never starts).
//
// So every chime gets a fresh sink, fed from a source that never reports its end: the sink never
// asks for that drain, and may be destroyed at any time. The play is over when the sink has run dry
// after every byte was handed over.
class ChimeSource : public QBuffer {
public:
    ChimeSource(const QByteArray& samples, QObject* parent)
        : QBuffer(parent) {
        setData(samples);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool atEnd() const override { return false; }
    bool isHandedOver() const { return pos() >= size(); }
};

// A chime's samples and their format, read from a WAV file.
struct Wav {
    QAudioFormat format;
    QByteArray samples;
};

// Reads a local or compiled-in WAV file; nothing when it cannot be read or holds no PCM sound.
std::optional<Wav> readWav(const QUrl& url) {
    QString path;
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (url.scheme() == QLatin1String("qrc"))
        path = QLatin1Char(':') + url.path();
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The decoder reads the header as it opens, from a file that is all there already.
    QWaveDecoder decoder(&file);
    if (!decoder.open(QIODevice::ReadOnly) || !decoder.audioFormat().isValid())
        return std::nullopt;
    Wav wav{decoder.audioFormat(), decoder.readAll()};
    if (wav.samples.isEmpty())
        return std::nullopt;
    return wav;
}

// How an audio output let a chime down.
enum class OutputFailure { notOpened, failedWhilePlaying };

// One chime on its way to an audio output, with the sink made for it. Belongs to the application
// object and deletes itself once over, whether anybody still waits for it or not.
class ChimePlay : public QObject {
    Q_OBJECT

public:
    ChimePlay(const Wav& wav, const QAudioDevice& output)
        : QObject(QCoreApplication::instance())
        // The sink first, so that it goes first too: it reads from the source until it is closed.
        , m_sink(new QAudioSink(output, wav.format, this))
        , m_source(new ChimeSource(wav.samples, this)) {
        connect(m_sink, &QAudioSink::stateChanged, this, &ChimePlay::sinkStateChanged);
        m_sink->start(m_source);
    }

    // Cuts the chime short; the play is over, without failure.
    void interrupt() { end(std::nullopt); }

    const std::optional<OutputFailure>& failure() const { return m_failure; }

signals:
    void over();

private:
    void sinkStateChanged(QAudio::State state) {
        // A sink that runs dry in the middle of the sound (a busy computer) reports Idle too.
        if (state == QAudio::IdleState && m_source->isHandedOver())
            end(std::nullopt);
        else if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError)
            end(m_sink->error() == QAudio::OpenError ? OutputFailure::notOpened
                                                     : OutputFailure::failedWhilePlaying);
    }

    void end(std::optional<OutputFailure> failure) {
        if (m_ended)
            return;
        m_ended = true;
        m_failure = std::move(failure);
        // Stopped from the event loop, not from inside the sink's own notification, which may go on
        // using what stopping releases.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_sink->stop();
                emit over();
                deleteLater();
            },
            Qt::QueuedConnection);
    }

    QAudioSink* m_sink;
    ChimeSource* m_source;
    bool m_ended = false;
    std::optional<OutputFailure> m_failure;
};

// The chime playing now, if any: a new one interrupts it.
QPointer<ChimePlay> currentPlay;

// Follows a play for the task that waits on it, and resumes that task through itself: QCoro resumes
// a signal's waiter through a queued call that is dropped when the sender is deleted, and a play
// deletes itself once over.
class PlayWatch : public QObject {
    Q_OBJECT

public:
    explicit PlayWatch(ChimePlay& play) {
        connect(&play, &ChimePlay::over, this, [this, &play] {
            m_failure = play.failure();
            QMetaObject::invokeMethod(this, &PlayWatch::settled, Qt::QueuedConnection);
        });
    }

    const std::optional<OutputFailure>& failure() const { return m_failure; }

signals:
    void settled();

private:
    std::optional<OutputFailure> m_failure;
};

// The error the staff read, in their language; the log says what failed in English, with the sound.
DeskError notPlayed(const QUrl& sound, const QString& shown, const char* why) {
    qCWarning(lcSound).noquote()
        << QStringLiteral("Sound %1 not played: %2").arg(sound.toDisplayString(), QLatin1String(why));
    return DeskError(shown);
}

DeskError notPlayed(const QUrl& sound, OutputFailure failure) {
    if (failure == OutputFailure::notOpened)
        return notPlayed(sound, Language::texts().sonSortieNonOuverte(),
                         "the audio output could not be opened");
    return notPlayed(sound, Language::texts().sonSortieEnPanne(), "the audio output failed during the chime");
}

} // namespace

QUrl AlertSoundService::soundOf(Sound sound) {
    switch (sound) {
    case Sound::alarm:
        return QUrl(QStringLiteral("qrc:/sounds/alarm.wav"));
    case Sound::newOrder:
        break;
    }
    return QUrl(QStringLiteral("qrc:/sounds/new_order.wav"));
}

AlertSoundService::AlertSoundService(QUrl sound, std::chrono::milliseconds playLimit)
    : m_sound(std::move(sound))
    , m_playLimit(playLimit) {}

QCoro::Task<> AlertSoundService::play() {
    // Copied before the first wait: this service may be destroyed while the chime plays.
    const QUrl sound = m_sound;
    const std::chrono::milliseconds playLimit = m_playLimit;

    // A computer with no audio output (a counter computer with no speaker, a session with no sound
    // server) is told apart here: a sink there would neither play nor report anything. The output
    // is taken again each time, as it may have gone or appeared since the last chime.
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull())
        throw notPlayed(sound, Language::texts().sonSansSortieAudio(), "no audio output on this computer");
    if (currentPlay)
        currentPlay->interrupt();
    // Read afresh each time, so that a sound that could not be read is tried again next time.
    const std::optional<Wav> wav = readWav(sound);
    if (!wav)
        throw notPlayed(sound, Language::texts().sonIllisible(), "the sound cannot be read as PCM WAV");

    auto* play = new ChimePlay(*wav, output);
    currentPlay = play;
    PlayWatch watch(*play);
    if (!co_await qCoro(&watch, &PlayWatch::settled, playLimit)) {
        qCInfo(lcSound).noquote() << QStringLiteral(
                                         "Sound %1 still playing after %2 ms, no longer waited for")
                                         .arg(sound.toDisplayString())
                                         .arg(playLimit.count());
        co_return;
    }
    if (watch.failure())
        throw notPlayed(sound, *watch.failure());
}

} // namespace brevalo

#include "alert_sound_service.moc"
