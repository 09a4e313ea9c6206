#pragma once

#include <optional>
#include <QStringList>

namespace brevalo {

// What the program was asked for on its command line.
struct CommandLine {
    bool fullScreen = false;
    // Whether the desk runs under its own watchdog, which starts it again after a crash: asked with
    // --watchdog (the autostart entry) or --fullscreen (a counter), declined with --no-watchdog
    // (the watchdog's own child).
    bool watchdog = false;
    // Set when the program must end at once with this code: after printing its help or version
    // (0), or after an unknown option or a stray argument (2, with the reason on standard error).
    std::optional<int> exitCode;
};

// Reads the program's arguments, the program's own name first. Help and version go to standard
// output. Runs before the application object exists, so that `--version` and `--help` need no
// display; the toolkit's options that people use (-platform, -display, -style, -reverse) are let
// through to it.
CommandLine readCommandLine(const QStringList& arguments);

} // namespace brevalo
