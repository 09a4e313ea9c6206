#include "services/printing/off_thread.h"

#include "services/wakeup.h"

#include <exception>
#include <memory>
#include <QThread>

namespace brevalo {

QCoro::Task<> offThread(std::function<void()> work) {
    auto failure = std::make_shared<std::exception_ptr>();
    const std::unique_ptr<QThread> thread(QThread::create([work = std::move(work), failure] {
        try {
            work();
        } catch (...) {
            *failure = std::current_exception();
        }
    }));
    // Listening before the start: QCoro's own wait on a thread looks at the thread, then connects,
    // and never wakes when the thread ends between the two.
    Wakeup finished;
    finished.wakeOn(thread.get(), &QThread::finished);
    thread->start();
    co_await finished.wait();
    // finished is emitted before the thread has let go of `work`; the rest takes a moment only.
    thread->wait();
    if (*failure)
        std::rethrow_exception(*failure);
}

} // namespace brevalo
