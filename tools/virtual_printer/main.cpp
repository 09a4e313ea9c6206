// brevalo-virtual-printer: a receipt printer on a loopback TCP port for tests and demonstrations.

#include "console.h"
#include "control_channel.h"
#include "virtual_printer.h"

#include <optional>
#include <QCommandLineParser>
#include <algorithm>
#include <memory>
#include <QByteArrayView>
#include <QGuiApplication>
#include <QDir>

using namespace brevalo;

namespace {

// Exit codes: 2 for a bad command line, 1 when a port cannot be listened on.
constexpr int kUsageError = 2;
constexpr int kStartError = 1;

// Accepts 0 to 65535; empty, negative or non-numeric text fails toUInt and yields nullopt.
std::optional<quint16> portFrom(const QString& text) {
    bool isNumber = false;
    const uint port = text.toUInt(&isNumber);
    if (!isNumber || port > 65535)
        return std::nullopt;
    return static_cast<quint16>(port);
}

int usageError(const QString& message) {
    complainLine(QStringLiteral("brevalo-virtual-printer: ") + message);
    return kUsageError;
}

} // namespace

int main(int argc, char* argv[]) {
    // Text taken by a printer of one language is drawn with a font, which wants a GUI application (it
    // never shows a window); the printer of both languages stays a plain one, silent on stderr.
    const bool oneLanguage = std::any_of(argv + 1, argv + argc, [](const char* argument) {
        return QByteArrayView(argument).startsWith("--language");
    });
    std::unique_ptr<QCoreApplication> application;
    if (oneLanguage) {
        // The offscreen platform lets the GUI application start without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("brevalo-virtual-printer"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A receipt printer on 127.0.0.1: decodes ESC/POS and Star graphic-mode raster jobs into PNG "
        "files and answers status queries."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Printer port, 0 for any free one."),
                                        QStringLiteral("port"), QStringLiteral("9100"));
    const QCommandLineOption outputOption(QStringLiteral("output"),
                                          QStringLiteral("Folder for the job images."), QStringLiteral("dir"),
                                          QStringLiteral("."));
    const QCommandLineOption stateOption(
        QStringLiteral("state"), QStringLiteral("Status to report: %1.").arg(printerStateNames().join(u", ")),
        QStringLiteral("state"), QStringLiteral("ready"));
    const QCommandLineOption faultOption(
        QStringLiteral("fault"), QStringLiteral("Misbehaviour: %1.").arg(printerFaultNames().join(u", ")),
        QStringLiteral("fault"), QStringLiteral("none"));
    const QCommandLineOption drainRateOption(
        QStringLiteral("drain-rate"), QStringLiteral("Bytes per second read under the slow-drain fault."),
        QStringLiteral("bytes"), QStringLiteral("2048"));
    const QCommandLineOption controlPortOption(
        QStringLiteral("control-port"),
        QStringLiteral("Port of the control channel, 0 for any free one; none if absent."),
        QStringLiteral("port"));
    const QCommandLineOption chaosOption(
        QStringLiteral("chaos"),
        QStringLiteral("Share of connections (0 to 1) that misbehave at random; see README.md."),
        QStringLiteral("share"));
    const QCommandLineOption chaosSeedOption(QStringLiteral("chaos-seed"),
                                             QStringLiteral("Seed of the chaos mode's random draws."),
                                             QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption languageOption(
        QStringLiteral("language"),
        QStringLiteral("Speak one command language only (escpos or star); both when absent."),
        QStringLiteral("language"));
    parser.addOptions({languageOption, portOption, outputOption, stateOption, faultOption, drainRateOption, controlPortOption,
                       chaosOption, chaosSeedOption});
    // process itself handles --help and options it does not know.
    parser.process(*application);
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().constFirst()));

    // Without --port the default of 9100 is used.
    const std::optional<quint16> port = portFrom(parser.value(portOption));
    if (!port)
        return usageError(QStringLiteral("--port wants a port number, not %1").arg(parser.value(portOption)));
    const std::optional<PrinterState> state = printerStateNamed(parser.value(stateOption));
    if (!state)
        return usageError(QStringLiteral("--state wants one of %1").arg(printerStateNames().join(u", ")));
    const std::optional<PrinterFault> fault = printerFaultNamed(parser.value(faultOption));
    if (!fault)
        return usageError(QStringLiteral("--fault wants one of %1").arg(printerFaultNames().join(u", ")));
    // isNumber is reused below for the chaos seed.
    bool isNumber = false;
    const int drainRate = parser.value(drainRateOption).toInt(&isNumber);
    if (!isNumber || drainRate < 1)
        return usageError(QStringLiteral("--drain-rate wants a number of bytes per second, at least 1"));
    std::optional<quint16> controlPort;
    // A control port is used only when given; 0 asks the system for a free one.
    if (parser.isSet(controlPortOption)) {
        controlPort = portFrom(parser.value(controlPortOption));
        if (!controlPort)
            return usageError(QStringLiteral("--control-port wants a port number, not %1")
                                  .arg(parser.value(controlPortOption)));
    }

    // Without --chaos the share stays 0.
    double chaosShare = 0;
    if (parser.isSet(chaosOption)) {
        bool isShare = false;
        chaosShare = parser.value(chaosOption).toDouble(&isShare);
        if (!isShare || chaosShare < 0 || chaosShare > 1)
            return usageError(QStringLiteral("--chaos wants a share from 0 to 1"));
    }
    // Without --chaos-seed the default "1" is parsed.
    const uint chaosSeed = parser.value(chaosSeedOption).toUInt(&isNumber);
    if (!isNumber)
        return usageError(QStringLiteral("--chaos-seed wants a whole number"));

    std::optional<JobLanguage> onlyLanguage;
    if (parser.isSet(languageOption)) {
        const QString language = parser.value(languageOption);
        // The value must equal nameOf exactly, so "escpos" or "star".
        if (language == nameOf(JobLanguage::EscPos))
            onlyLanguage = JobLanguage::EscPos;
        else if (language == nameOf(JobLanguage::Star))
            onlyLanguage = JobLanguage::Star;
        else
            return usageError(QStringLiteral("--language wants escpos or star, not %1").arg(language));
    }

    const QDir output(parser.value(outputOption));
    // mkpath(".") creates the folder together with any missing parents.
    if (!output.mkpath(QStringLiteral(".")))
        return usageError(QStringLiteral("cannot create the output folder %1").arg(output.absolutePath()));

    // All settings except the fault are applied before the printer listens.
    VirtualPrinter printer(output);
    printer.setState(*state);
    printer.setDrainRate(drainRate);
    printer.setOnlyLanguage(onlyLanguage);
    printer.setChaos(chaosShare, chaosSeed);

    // The channel object always exists, but it listens only when --control-port was given.
    ControlChannel control(printer);
    // The control port is opened and announced before the printer's port, so it is printed first.
    if (controlPort) {
        if (!control.listen(*controlPort)) {
            complainLine(QStringLiteral("cannot listen on 127.0.0.1:%1 for control: %2")
                             .arg(*controlPort)
                             .arg(control.errorString()));
            return kStartError;
        }
        sayLine(QStringLiteral("control on 127.0.0.1:%1").arg(control.port()));
    }
    // If this fails after the control port was announced, the process still exits with the start
    // error.
    if (!printer.listen(*port)) {
        complainLine(
            QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(*port).arg(printer.errorString()));
        return kStartError;
    }
    // The fault is in force before the port is announced, so that nobody connects in between; the
    // port is announced even when refusing, so that a test can switch the refusal off later.
    printer.setFault(*fault);
    if (*fault == PrinterFault::Refuse)
        sayLine(QStringLiteral("refusing connections (fault refuse)"));
    sayLine(QStringLiteral("listening on 127.0.0.1:%1").arg(printer.port()));

    // Everything from here on is driven by the event loop until the process is stopped.
    return QCoreApplication::exec();
}
