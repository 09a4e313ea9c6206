// Start-up of the desk to the first drawn frame of its splash: what someone switching the counter
// computer on waits for before anything shows. Two figures:
// - processStartToFirstSplashFrame: from launching a new process to its splash's first frame,
//   dynamic loading, the application object and the window system connection included. The new
//   process is this benchmark itself in its child role, doing what the desk's main does.
// - shellToFirstSplashFrame: within one process whose application object already exists, from
//   start-up's facilities and language to the first frame, as main calls them.
// The first frame counts once painted and handed to the window system: the moment the splash's own
// "after the first frame" step runs. Runs on the offscreen platform unless a display is given.

#include "brevalo_app.h"
#include "components/screen_stack.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

using namespace brevalo;

namespace {

const char* const kChildRole = "--brevalo-startup-child";
constexpr int kProcessWaitMs = 30000;

// Notes the first paint of the watched widget, then, once the event loop has handed that frame to
// the window system, ends the wait.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(QWidget& widget) { widget.installEventFilter(this); }

    void wait() {
        if (!m_drawn)
            m_loop.exec();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, this, [this] {
                m_drawn = true;
                m_loop.quit();
            });
        }
        return false;
    }

private:
    bool m_painted = false;
    bool m_drawn = false;
    QEventLoop m_loop;
};

// The child role: the desk's main up to the splash's first frame, then one line and out.
int runChild(int argc, char** argv) {
    prepareProcess();
    QApplication app(argc, argv);
    const std::unique_ptr<BrevaloApp> desk = startDesk();
    FirstFrame(*desk->window().top()).wait();
    std::puts("first frame");
    std::fflush(stdout);
    return 0;
}

void processStartToFirstSplashFrame(benchmark::State& state) {
    const QString self = QCoreApplication::applicationFilePath();
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        child.start(self, {QString::fromLatin1(kChildRole)});
        while (!child.canReadLine()) {
            if (!child.waitForReadyRead(kProcessWaitMs)) {
                state.SkipWithError("the child desk drew no frame");
                return;
            }
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        child.waitForFinished(kProcessWaitMs);
    }
}
BENCHMARK(processStartToFirstSplashFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void shellToFirstSplashFrame(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<BrevaloApp> desk = startDesk();
        FirstFrame(*desk->window().top()).wait();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        desk.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(shellToFirstSplashFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], kChildRole) == 0)
        return runChild(1, argv);

    // Set before the child is started, so that both roles run alike: on the given display or
    // offscreen, with preferences and folders of their own rather than the user's.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, home.filePath(QString::fromLatin1(variable)).toLocal8Bit());

    prepareProcess();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
