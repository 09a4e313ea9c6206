#include "brevalo_app.h"
#include "components/desk_log.h"
#include "services/command_line.h"
#include "services/desk_watchdog.h"
#include "services/detached_task.h"
#include "services/log_file.h"
#include "services/termination_signals.h"

#include <memory>
#include <QApplication>
#include <QDir>
#include <QStringList>

int main(int argc, char* argv[]) {
    brevalo::prepareProcess();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const brevalo::CommandLine commandLine = brevalo::readCommandLine(arguments);
    if (commandLine.exitCode)
        return *commandLine.exitCode;
    if (brevalo::DeskWatchdog::wanted(commandLine))
        return brevalo::DeskWatchdog::run(argc, argv);
    // Before anything else logs: a desk started with the computer is judged afterwards by this file.
    auto logFile = std::make_unique<brevalo::LogFile>(brevalo::LogFile::defaultFolder());
    const QString logFileName = logFile->fileName();
    brevalo::logToFile(std::move(logFile));
    QApplication app(argc, argv);
    qCInfo(lcDesk).noquote() << QStringLiteral("Brevalo %1 started, process %2, log in %3")
                                    .arg(QCoreApplication::applicationVersion())
                                    .arg(QCoreApplication::applicationPid())
                                    .arg(QDir::toNativeSeparators(logFileName));

    // Stopped by its service manager or by Ctrl-C, the desk closes as when its window is closed,
    // so the order desk is disposed of and the exit code says all went well.
    brevalo::TerminationSignals termination;
    QObject::connect(&termination, &brevalo::TerminationSignals::received, &app, [](int signalNumber) {
        qCInfo(lcDesk).noquote() << QStringLiteral("%1 received: closing the desk")
                                        .arg(brevalo::TerminationSignals::signalName(signalNumber));
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });

    const std::unique_ptr<brevalo::BrevaloApp> desk = brevalo::startDesk(commandLine.fullScreen);
    const int exitCode = QApplication::exec();
    const QStringList unfinished = brevalo::unfinishedDetachedTasks();
    if (!unfinished.isEmpty())
        qCInfo(lcDesk).noquote() << QStringLiteral("Closed with work still under way: \"%1\"")
                                        .arg(unfinished.join(QStringLiteral("\", \"")));
    qCInfo(lcDesk) << "Brevalo closed, exit code" << exitCode;
    return exitCode;
}
