#pragma once

#include <chrono>
#include <QCoroTask>
#include <QUrl>

namespace brevalo {

// Plays the desk's sounds: the new-order chime, and the alarm while an order cannot be printed. One
// sound is heard at a time, whichever instance started it: a new one interrupts one still playing.
// Holds no state of its own beyond what it plays and how long it waits, so it may be destroyed
// while a play is still being waited for.
class AlertSoundService {
public:
    enum class Sound { newOrder, alarm };

    // The sound compiled into the program ("sounds/new_order.wav", "sounds/alarm.wav" among its
    // assets).
    static QUrl soundOf(Sound sound);
    static QUrl defaultSound() { return soundOf(Sound::newOrder); }
    // A play whose end is never reported stops being waited for after this.
    static constexpr std::chrono::milliseconds kPlayLimit = std::chrono::seconds(30);

    explicit AlertSoundService(QUrl sound = defaultSound(), std::chrono::milliseconds playLimit = kPlayLimit);

    explicit AlertSoundService(Sound sound, std::chrono::milliseconds playLimit = kPlayLimit)
        : AlertSoundService(soundOf(sound), playLimit) {}

    // Plays the sound (a PCM WAV file, local or compiled in) from its start on the default audio
    // output. Completes when the sound has played to its end, when another sound interrupts it, or
    // once the play limit has passed, whichever comes first; throws DeskError, its message in the
    // current language, when the computer has no audio output, the sound cannot be read, or the
    // output fails.
    QCoro::Task<> play();

private:
    QUrl m_sound;
    std::chrono::milliseconds m_playLimit;
};

} // namespace brevalo
