#pragma once

#include <chrono>
#include <QCoroTask>
#include <QUrl>

namespace brevalo {

// Plays the new-order chime. Every instance plays through the one player shared by the whole
// program, so a new chime interrupts one still playing. Holds no state of its own beyond what it
// plays and how long it waits, so it may be destroyed while a play is still being waited for.
class AlertSoundService {
public:
    // The chime compiled into the program ("sounds/new_order.mp3" among its assets).
    static QUrl defaultSound();
    // A player that never reports the end of the chime stops being waited for after this.
    static constexpr std::chrono::milliseconds kPlayLimit = std::chrono::seconds(30);

    explicit AlertSoundService(QUrl sound = defaultSound(), std::chrono::milliseconds playLimit = kPlayLimit);

    // Plays the chime from its start, interrupting whatever the shared player was playing.
    // Completes when the player reports the end of the sound or once the play limit has passed,
    // whichever comes first; throws std::runtime_error with the player's message when it fails.
    QCoro::Task<> playNewOrder();

private:
    QUrl m_sound;
    std::chrono::milliseconds m_playLimit;
};

} // namespace brevalo
