#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <QCoroTask>
#include <QCoroThread>
#include <QThread>

namespace brevalo {

// Runs a blocking call (a print server's request, a job followed to its end) on a thread of its own
// and waits for it without holding up the event loop; its exception is rethrown here. Name the
// function before the co_await: GCC 12 destroys a temporary of a co_await expression twice.
inline QCoro::Task<> offThread(std::function<void()> work) {
    auto failure = std::make_shared<std::exception_ptr>();
    const std::unique_ptr<QThread> thread(QThread::create([work = std::move(work), failure] {
        try {
            work();
        } catch (...) {
            *failure = std::current_exception();
        }
    }));
    thread->start();
    co_await qCoro(thread.get()).waitForFinished();
    // finished is emitted before the thread has let go of `work`; the rest takes a moment only.
    thread->wait();
    if (*failure)
        std::rethrow_exception(*failure);
}

} // namespace brevalo
