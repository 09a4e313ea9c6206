#include "services/detached_task.h"

#include "services/error_message.h"

#include <exception>
#include <utility>

namespace brevalo {
namespace {

// The frame that outlives the caller: QCoro frees a dropped task's frame when it ends.
QCoro::Task<> awaitAndLog(QCoro::Task<> task, const QLoggingCategory& category, QString what) {
    try {
        co_await std::move(task);
    } catch (...) {
        qCWarning(category).noquote() << what + QStringLiteral(": ") + errorMessage(std::current_exception());
    }
}

} // namespace

void startDetached(QCoro::Task<> task, const QLoggingCategory& category, QString what) {
    awaitAndLog(std::move(task), category, std::move(what));
}

} // namespace brevalo
