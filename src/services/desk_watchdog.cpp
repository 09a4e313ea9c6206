#include "services/desk_watchdog.h"

#include "services/log_file.h"
#include "services/restart_policy.h"

#include <QByteArray>
#include <QDateTime>
#include <QLoggingCategory>
#include <QString>

#ifndef Q_OS_WIN
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <optional>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#endif

Q_LOGGING_CATEGORY(lcWatchdog, "brevalo.watchdog")

namespace brevalo {
namespace {

// Every line the watchdog writes goes to stderr and to the desk's log file, where the story of a
// desk that keeps crashing is read afterwards. The file is opened for each line rather than kept:
// the desk turns the files while it runs, and a file kept open would be written after its turn.
void log(QtMsgType type, const QString& line) {
    if (type == QtWarningMsg)
        qCWarning(lcWatchdog).noquote() << line;
    else
        qCInfo(lcWatchdog).noquote() << line;
    LogFile(LogFile::defaultFolder())
        .write(LogFile::line(type, lcWatchdog().categoryName(), line, QDateTime::currentDateTime()));
}

#ifndef Q_OS_WIN

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

QString seconds(milliseconds duration) {
    return QString::number(double(duration.count()) / 1000.0, 'f',
                           duration < std::chrono::seconds(10) ? 1 : 0);
}

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

bool isStopSignal(int signalNumber) {
    return std::find(std::begin(kStopSignals), std::end(kStopSignals), signalNumber) !=
           std::end(kStopSignals);
}

QString signalName(int signalNumber) {
    const char* abbreviation = sigabbrev_np(signalNumber);
    return abbreviation ? QStringLiteral("SIG") + QString::fromLatin1(abbreviation)
                        : QString::number(signalNumber);
}

// How a child ended, as waitpid gives it, for the log.
QString describe(int status) {
    if (WIFSIGNALED(status))
        return QStringLiteral("signal %1").arg(signalName(WTERMSIG(status)));
    return QStringLiteral("exit code %1").arg(WEXITSTATUS(status));
}

// The exit code of a program that ends because its child did.
int exitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool endedCleanly(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 0;
    // Stopped before its own handlers were in place, the desk still ended as it was asked to.
    return WTERMSIG(status) == SIGTERM || WTERMSIG(status) == SIGINT;
}

// The program file to start the desk from: this program's by its full path, since argv[0] may be
// a bare name found on a PATH that changes. After an upgrade the same path holds the new program,
// which the next restart runs.
QByteArray programPath(const char* argv0) {
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? QByteArray(path, int(length)) : QByteArray(argv0);
}

class Watchdog {
public:
    Watchdog(int argc, char* argv[]);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    int run();

private:
    // The desk started as a child, or -1 (logged).
    pid_t startDesk();
    // Waits for the child's end, passing stop signals on; its status as waitpid gives it.
    int waitForEnd(pid_t child);
    // Waits `delay` unless a stop signal comes first; false when one came.
    bool waitBeforeRestart(milliseconds delay);

    QByteArray m_program;
    std::vector<QByteArray> m_arguments;
    sigset_t m_watched{};
    sigset_t m_originalMask{};
    struct sigaction m_originalChildAction {};
    // The stop signal received, if any: the desk is not started again after it.
    int m_stopSignal = 0;
};

// The wanted signals are blocked and taken one at a time with sigwaitinfo / sigtimedwait: no
// handler runs, so nothing of this process is touched from a signal handler. SIGCHLD gets a handler
// that does nothing, because a signal whose action is to be ignored may be dropped when sent.
extern "C" void onChildSignal(int) {}

Watchdog::Watchdog(int argc, char* argv[])
    : m_program(programPath(argv[0])) {
    m_arguments.emplace_back(argv[0]);
    const QByteArray own = QByteArray("--") + DeskWatchdog::kOption;
    for (int i = 1; i < argc; ++i) {
        if (own != argv[i])
            m_arguments.emplace_back(argv[i]);
    }
    m_arguments.emplace_back(QByteArray("--") + DeskWatchdog::kChildOption);

    struct sigaction childAction {};
    childAction.sa_handler = onChildSignal;
    sigemptyset(&childAction.sa_mask);
    childAction.sa_flags = SA_NOCLDSTOP;
    ::sigaction(SIGCHLD, &childAction, &m_originalChildAction);
    sigemptyset(&m_watched);
    sigaddset(&m_watched, SIGCHLD);
    for (const int signalNumber : kStopSignals)
        sigaddset(&m_watched, signalNumber);
    ::sigprocmask(SIG_BLOCK, &m_watched, &m_originalMask);
}

Watchdog::~Watchdog() {
    ::sigprocmask(SIG_SETMASK, &m_originalMask, nullptr);
    ::sigaction(SIGCHLD, &m_originalChildAction, nullptr);
}

pid_t Watchdog::startDesk() {
    std::vector<char*> argv;
    for (QByteArray& argument : m_arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        log(QtWarningMsg, QStringLiteral("Cannot start the desk: fork: %1")
                              .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return -1;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here to exec. A watchdog that is killed takes the desk
        // with it, closing as it does on SIGTERM; one killed before this line was already gone.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(1);
        ::sigaction(SIGCHLD, &m_originalChildAction, nullptr);
        ::sigprocmask(SIG_SETMASK, &m_originalMask, nullptr);
        ::execv(m_program.constData(), argv.data());
        ::_exit(127);
    }
    log(QtInfoMsg, QStringLiteral("Desk started: process %1").arg(child));
    return child;
}

int Watchdog::waitForEnd(pid_t child) {
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            return status;
        if (ended < 0 && errno != EINTR) {
            log(QtWarningMsg, QStringLiteral("Lost the desk's process %1: waitpid: %2")
                                  .arg(child)
                                  .arg(QString::fromLocal8Bit(std::strerror(errno))));
            return 0;
        }
        siginfo_t info{};
        const int signalNumber = ::sigwaitinfo(&m_watched, &info);
        if (!isStopSignal(signalNumber))
            continue;
        m_stopSignal = signalNumber;
        // The desk closes on SIGTERM as on its close button; it has no use for a terminal's hang-up.
        const int passed = signalNumber == SIGHUP ? SIGTERM : signalNumber;
        log(QtInfoMsg, QStringLiteral("%1 received: %2 passed on to the desk (process %3)")
                           .arg(signalName(signalNumber), signalName(passed))
                           .arg(child));
        ::kill(child, passed);
    }
}

bool Watchdog::waitBeforeRestart(milliseconds delay) {
    const Clock::time_point until = Clock::now() + delay;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - Clock::now());
        if (left.count() <= 0)
            return true;
        const timespec timeout{.tv_sec = time_t(left.count() / 1'000'000'000),
                               .tv_nsec = long(left.count() % 1'000'000'000)};
        siginfo_t info{};
        const int signalNumber = ::sigtimedwait(&m_watched, &info, &timeout);
        if (isStopSignal(signalNumber)) {
            log(QtInfoMsg,
                QStringLiteral("%1 received while waiting to start the desk again: not starting it")
                    .arg(signalName(signalNumber)));
            m_stopSignal = signalNumber;
            return false;
        }
    }
}

int Watchdog::run() {
    log(QtInfoMsg, QStringLiteral("Watchdog started (process %1): the desk is started again if it crashes")
                       .arg(::getpid()));
    RestartPolicy policy;
    for (;;) {
        const Clock::time_point started = Clock::now();
        const pid_t child = startDesk();
        if (child < 0)
            return 1;
        const int status = waitForEnd(child);
        const auto ranFor = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
        if (m_stopSignal != 0) {
            log(QtInfoMsg, QStringLiteral("Desk ended (%1) after %2 was passed on: the watchdog ends with it")
                               .arg(describe(status), signalName(m_stopSignal)));
            return exitCodeOf(status);
        }
        if (endedCleanly(status)) {
            log(QtInfoMsg,
                QStringLiteral("Desk closed (%1): the watchdog ends with it").arg(describe(status)));
            return 0;
        }
        const std::optional<milliseconds> delay = policy.afterCrash(ranFor);
        if (!delay) {
            log(QtWarningMsg,
                QStringLiteral("Desk crashed (%1) after running %2 s: it crashed %3 times in a row, "
                               "each within %4 minutes of its start; not starting it again")
                    .arg(describe(status), seconds(ranFor))
                    .arg(policy.crashesInARow())
                    .arg(std::chrono::duration_cast<std::chrono::minutes>(RestartPolicy::kRanWell).count()));
            return 1;
        }
        log(QtWarningMsg,
            QStringLiteral(
                "Desk crashed (%1) after running %2 s: starting it again in %3 s (crash %4 in a row; "
                "the watchdog gives up at %5)")
                .arg(describe(status), seconds(ranFor), seconds(*delay))
                .arg(policy.crashesInARow())
                .arg(RestartPolicy::kMaxCrashesInARow));
        if (!waitBeforeRestart(*delay))
            return 0;
    }
}

#endif

} // namespace

bool DeskWatchdog::wanted(const CommandLine& commandLine) {
    if (!commandLine.watchdog)
        return false;
#ifdef Q_OS_WIN
    log(QtInfoMsg, QStringLiteral("No watchdog on Windows yet: the desk runs alone"));
    return false;
#else
    if (qEnvironmentVariableIsSet("INVOCATION_ID")) {
        log(QtInfoMsg, QStringLiteral("Started by systemd: its unit starts the desk again after a crash, "
                                      "so the watchdog does not run"));
        return false;
    }
    return true;
#endif
}

int DeskWatchdog::run(int argc, char* argv[]) {
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return 1;
#else
    return Watchdog(argc, argv).run();
#endif
}

} // namespace brevalo
