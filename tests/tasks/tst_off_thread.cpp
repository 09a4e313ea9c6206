#include "services/printing/off_thread.h"

#include <chrono>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <stdexcept>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

// Makes `count` blocking calls one after the other, each ending within a few microseconds (so that
// some end while their caller is still starting to wait), counts those that came back, and ends
// `loop`.
QCoro::Task<> callInTurn(int count, int* returned, QEventLoop* loop) {
    for (int call = 0; call < count; ++call) {
        std::function<void()> brief = [length = std::chrono::microseconds(call % 50)] {
            const auto end = std::chrono::steady_clock::now() + length;
            while (std::chrono::steady_clock::now() < end) {
            }
        };
        co_await offThread(std::move(brief));
        ++*returned;
    }
    loop->quit();
}

QCoro::Task<> callFailing(QString* failure) {
    std::function<void()> failing = [] { throw std::runtime_error("print server gone"); };
    try {
        co_await offThread(std::move(failing));
    } catch (const std::runtime_error& error) {
        *failure = QString::fromUtf8(error.what());
    }
}

} // namespace

class OffThreadTest : public QObject {
    Q_OBJECT

private slots:
    // A call whose thread ends before its caller starts waiting still comes back: the print jobs
    // queued behind it would wait for it forever.
    void callsEndingAtOnceAllComeBack() {
        constexpr int kCalls = 30000;
        int returned = 0;
        QEventLoop loop;
        QTimer::singleShot(2min, &loop, &QEventLoop::quit);
        QCoro::Task<> calls = callInTurn(kCalls, &returned, &loop);
        loop.exec();
        QCOMPARE(returned, kCalls);
    }

    void failureReachesTheCaller() {
        QString failure;
        QCoro::Task<> call = callFailing(&failure);
        QTRY_COMPARE(failure, QStringLiteral("print server gone"));
    }
};

QTEST_GUILESS_MAIN(OffThreadTest)
#include "tst_off_thread.moc"
