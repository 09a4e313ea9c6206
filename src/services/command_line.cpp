/*
 * Turns the argument list into a CommandLine before any application object exists. The parser
 * knows the desk's own options and also accepts, hidden from help, the toolkit's options. The
 * checks run in a fixed order: a parse error, then a stray positional argument, then help, then
 * version. Each of these ends with an exit code; when none applies, the flags are returned.
 */
#include "services/command_line.h"

#include "services/desk_watchdog.h"

#include <cstdio>
#include <QCommandLineParser>
#include <QCoreApplication>

namespace brevalo {
namespace {

constexpr int kUsageError = 2;

// Converts to the local 8-bit encoding and flushes at once, because the program exits right after
// printing.
void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

CommandLine readCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // Single-dash words are the toolkit's options (-platform xcb), not bundles of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral("Order desk: shows the shop's orders of the day and "
                                                    "prints a ticket for every new one."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption fullScreen(QStringLiteral("fullscreen"),
                                        QStringLiteral("Start in full screen (F11 leaves it)."));
    parser.addOption(fullScreen);
    const QCommandLineOption watchdog(QString::fromLatin1(DeskWatchdog::kOption),
                                      QStringLiteral("Start the desk again by itself when it crashes "
                                                     "(--fullscreen implies it)."));
    parser.addOption(watchdog);
    const QCommandLineOption noWatchdog(
        QString::fromLatin1(DeskWatchdog::kChildOption),
        QStringLiteral("Run the desk without its watchdog, also in full screen."));
    parser.addOption(noWatchdog);
    // Declared only so that parse() accepts them instead of reporting unknown options; their
    // values are never read here.
    for (const char* name : {"platform", "display", "style"}) {
        QCommandLineOption toolkit(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        toolkit.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(toolkit);
    }
    // No value name, so -reverse is a plain flag.
    QCommandLineOption reverse(QStringLiteral("reverse"));
    reverse.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(reverse);

    const QString program = QCoreApplication::applicationName().toLower();
    // Parse errors come before help, so "--help extra" still fails with code 2.
    if (!parser.parse(arguments)) {
        print(stderr, QStringLiteral("%1: %2\nTry '%1 --help' for the options.\n").arg(program, parser.errorText()));
        return {.fullScreen = false, .watchdog = false, .exitCode = kUsageError};
    }
    if (!parser.positionalArguments().isEmpty()) {
        print(stderr, QStringLiteral("%1: unexpected argument '%2'\nTry '%1 --help' for the options.\n")
                          .arg(program, parser.positionalArguments().constFirst()));
        return {.fullScreen = false, .watchdog = false, .exitCode = kUsageError};
    }
    // addHelpOption also registers --help-all, which is not the returned option's name, so it is
    // checked by name.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        // Without an application object the parser cannot know the program's name.
        print(stdout, parser.helpText().replace(QStringLiteral("<executable_name>"), program));
        return {.fullScreen = false, .watchdog = false, .exitCode = 0};
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                    QCoreApplication::applicationVersion()));
        return {.fullScreen = false, .watchdog = false, .exitCode = 0};
    }
    // For example, "--fullscreen --no-watchdog" gives fullScreen true and watchdog false, while
    // "--watchdog" alone gives false and true.
    return {.fullScreen = parser.isSet(fullScreen),
            .watchdog = (parser.isSet(watchdog) || parser.isSet(fullScreen)) && !parser.isSet(noWatchdog),
            .exitCode = std::nullopt};
}

} // namespace brevalo
