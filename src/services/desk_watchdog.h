#pragma once

#include "services/command_line.h"

namespace brevalo {

// The desk's own watchdog, for a desk that must come back by itself after a crash where no service
// manager starts it again: started with the computer through the autostart entry, or in full
// screen on a counter. It is this same program in a small parent process, with no application
// object and no window, that runs the desk as its child and starts it again when it ends by a
// crash (a signal other than SIGTERM and SIGINT, or a failure exit code), waiting longer after each
// crash in a row and giving up after a few (RestartPolicy). The print ledger makes a restart safe:
// a ticket known to be sent is never printed again.
//
// A clean end stays the end: the desk exiting with 0 (its window closed, or SIGTERM or SIGINT sent
// to it) ends the watchdog with 0; SIGTERM or SIGINT sent to the watchdog is passed on to the desk,
// which closes as usual, and SIGHUP as SIGTERM; the watchdog then ends with it. Should the watchdog
// itself be killed, the desk receives SIGTERM and closes too.
//
// Under a systemd unit (INVOCATION_ID set) the unit's Restart= does this job, and the watchdog
// stands aside so that a crash is never answered twice.
class DeskWatchdog {
public:
    // The option that makes a start go through the watchdog; --fullscreen implies it.
    static constexpr char kOption[] = "watchdog";
    // The option the desk is started with by its watchdog, so that it runs the desk itself.
    static constexpr char kChildOption[] = "no-watchdog";

    // Whether this start of the program runs the watchdog rather than the desk.
    static bool wanted(const CommandLine& commandLine);

    // Runs the desk as its child, with the program's own arguments, until it ends for good; the
    // program's exit code: 0 after a clean end, 1 when it gave up or could not start the desk.
    static int run(int argc, char* argv[]);

private:
    DeskWatchdog() = delete;
};

} // namespace brevalo
