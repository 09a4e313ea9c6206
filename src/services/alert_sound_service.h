#pragma once

#include <chrono>
#include <QCoroTask>
#include <QUrl>

namespace brevalo {

// Plays the new-order chime. One chime is heard at a time, whichever instance started it: a new
// chime interrupts one still playing. Holds no state of its own beyond what it plays and how long
// it waits, so it may be destroyed while a play is still being waited for.
class AlertSoundService {
public:
    // The chime compiled into the program ("sounds/new_order.wav" among its assets).
    static QUrl defaultSound();
    // A play whose end is never reported stops being waited for after this.
    static constexpr std::chrono::milliseconds kPlayLimit = std::chrono::seconds(30);

    explicit AlertSoundService(QUrl sound = defaultSound(), std::chrono::milliseconds playLimit = kPlayLimit);

    // Plays the chime (a PCM WAV file, local or compiled in) from its start on the default audio
    // output. Completes when the sound has played to its end, when a new chime interrupts it, or
    // once the play limit has passed, whichever comes first; throws DeskError, its message in the
    // current language, when the computer has no audio output, the sound cannot be read, or the
    // output fails.
    QCoro::Task<> playNewOrder();

private:
    QUrl m_sound;
    std::chrono::milliseconds m_playLimit;
};

} // namespace brevalo
