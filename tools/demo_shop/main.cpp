// brevalo-demo-shop: answers the Brevalo module's interface from an in-memory shop, for the tests
// and the demo. Usage and control interface: README.md beside this file.

#include "demo_shop.h"
#include "demo_shop_server.h"
#include "scenario.h"

#include <csignal>
#include <cstdio>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QHostAddress>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QUrl>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Ctrl-C and SIGTERM reach the event loop through a socket pair: a signal handler may only write
// to a descriptor, and the notifier turns that into an ordinary quit.
int gSignalPipe[2] = {-1, -1};

// Runs in signal context, so it only writes one byte into its end of the socket pair; the result
// is ignored because nothing useful can be done there.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(gSignalPipe[0], &byte, 1);
}

// Returns false when the socket pair or either handler cannot be set up; the default action then
// stays for any signal whose handler was not installed.
bool quitOnSignals(QCoreApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0)
        return false;
    auto* notifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        // Disabled before reading, so a second signal during shutdown triggers no second
        // activation and quit() is called once from here.
        notifier->setEnabled(false);
        char byte = 0;
        [[maybe_unused]] const auto bytesRead = ::read(gSignalPipe[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
}

// Exit status 2 marks a usage error; runtime failures below return 1.
[[noreturn]] void usageError(const QCommandLineParser& parser, const QString& problem) {
    std::fprintf(stderr, "brevalo-demo-shop: %s\n\n%s", qPrintable(problem), qPrintable(parser.helpText()));
    std::exit(2);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brevalo-demo-shop"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A stand-in for the Brevalo shop module."));
    parser.addHelpOption();
    const QCommandLineOption listenOption(QStringLiteral("listen"), QStringLiteral("Address to listen on."),
                                          QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port; 0 lets the system choose."),
                                        QStringLiteral("N"), QStringLiteral("8080"));
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("The module's security key."),
                                       QStringLiteral("KEY"), QStringLiteral("demo-key"));
    const QCommandLineOption scenarioOption(QStringLiteral("scenario"),
                                            QStringLiteral("Scenario file (JSON)."), QStringLiteral("FILE"));
    const QCommandLineOption todayOption(QStringLiteral("today"),
                                         QStringLiteral("The shop's date (default: this computer's date)."),
                                         QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption chaosOption(
        QStringLiteral("chaos"),
        QStringLiteral("Share of module requests that misbehave at random (0 to 1)."),
        QStringLiteral("SHARE"));
    const QCommandLineOption chaosSeedOption(QStringLiteral("chaos-seed"),
                                             QStringLiteral("Seed of the chaos mode's random draws."),
                                             QStringLiteral("N"), QStringLiteral("1"));
    parser.addOptions(
        {listenOption, portOption, keyOption, scenarioOption, todayOption, chaosOption, chaosSeedOption});
    // parse() is used rather than process(), so errors go through usageError with its exit status
    // 2 and not through process()'s own exit.
    if (!parser.parse(QCoreApplication::arguments()))
        usageError(parser, parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty())
        usageError(parser,
                   QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().constFirst()));

    // Only literal IPv4 or IPv6 addresses parse; a host name such as localhost leaves the address
    // null.
    const QHostAddress address(parser.value(listenOption));
    if (address.isNull())
        usageError(parser, QStringLiteral("--listen: not an IP address: %1").arg(parser.value(listenOption)));
    bool portValid = false;
    // toUInt fails on a minus sign or non-digits, so "-1" is refused; 0 passes and lets the system
    // pick the port, which start() then reports.
    const uint port = parser.value(portOption).toUInt(&portValid);
    if (!portValid || port > 65535)
        usageError(parser, QStringLiteral("--port: not a port number: %1").arg(parser.value(portOption)));
    QDate today = QDate::currentDate();
    if (parser.isSet(todayOption)) {
        today = QDate::fromString(parser.value(todayOption), Qt::ISODate);
        // Besides a valid parse, the value must be exactly ten characters long.
        if (!today.isValid() || parser.value(todayOption).size() != 10)
            usageError(parser,
                       QStringLiteral("--today: not a date YYYY-MM-DD: %1").arg(parser.value(todayOption)));
    }

    // Stays empty unless --chaos is given, so --chaos-seed on its own has no effect.
    QJsonObject chaos;
    if (parser.isSet(chaosOption)) {
        bool shareValid = false;
        const double share = parser.value(chaosOption).toDouble(&shareValid);
        if (!shareValid || share < 0 || share > 1)
            usageError(parser,
                       QStringLiteral("--chaos: not a share from 0 to 1: %1").arg(parser.value(chaosOption)));
        bool seedValid = false;
        const uint seed = parser.value(chaosSeedOption).toUInt(&seedValid);
        if (!seedValid)
            usageError(
                parser,
                QStringLiteral("--chaos-seed: not a whole number: %1").arg(parser.value(chaosSeedOption)));
        // The seed goes in as a JSON number; every uint fits under setChaos()'s bound of
        // 4294967295, and a share of 0 here switches chaos off there.
        chaos = QJsonObject{{QStringLiteral("share"), share}, {QStringLiteral("seed"), qint64(seed)}};
    }

    // The scenario runs before the server is made; a std::runtime_error from loading or playing it
    // ends the program with status 1.
    brevalo::DemoShop shop(today);
    if (parser.isSet(scenarioOption)) {
        try {
            brevalo::playScenario(brevalo::loadScenario(parser.value(scenarioOption)), shop, &app);
        } catch (const std::runtime_error& error) {
            std::fprintf(stderr, "brevalo-demo-shop: %s\n", error.what());
            return 1;
        }
    }

    brevalo::DemoShopServer server(shop, parser.value(keyOption));
    if (!chaos.isEmpty()) {
        // The share and seed were already range-checked above, so this fails only on what
        // setChaos() itself refuses.
        if (const std::optional<QString> refused = server.setChaos(chaos))
            usageError(parser, QStringLiteral("--chaos: %1").arg(*refused));
    }
    // The cast keeps the value, since port was checked to be at most 65535.
    const quint16 listening = server.start(address, quint16(port));
    if (listening == 0) {
        std::fprintf(stderr, "brevalo-demo-shop: cannot listen on %s port %u\n",
                     qPrintable(address.toString()), port);
        return 1;
    }
    // A failure here only warns: the server keeps running, but the signals may then end it without
    // the event loop's quit.
    if (!quitOnSignals(app))
        std::perror("brevalo-demo-shop: signal handling");

    // Built from the port actually bound, so with --port 0 the printed URL carries the port the
    // system chose.
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address.toString());
    url.setPort(listening);
    url.setPath(QStringLiteral("/"));
    std::printf("listening on %s\n", url.toEncoded().constData());
    // Flushed at once because stdout is block-buffered when it is a pipe, and a process reading it
    // would otherwise not see the line promptly.
    std::fflush(stdout);
    return app.exec();
}
