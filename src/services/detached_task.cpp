#include "services/detached_task.h"

#include "services/error_message.h"

#include <algorithm>
#include <exception>
#include <QScopeGuard>
#include <utility>
#include <vector>

namespace brevalo {
namespace {

// The `what` of each detached task under way, held in its frame: the frames of the tasks still
// waiting when the program stops stay known to the end. Never destroyed, so that they stay known
// after the static destructors too.
std::vector<const QString*>& running() {
    static auto* tasks = new std::vector<const QString*>;
    return *tasks;
}

// The frame that outlives the caller: QCoro frees a dropped task's frame when it ends.
QCoro::Task<> awaitAndLog(QCoro::Task<> task, const QLoggingCategory& category, QString what) {
    running().push_back(&what);
    const auto ended = qScopeGuard([&what] { std::erase(running(), &what); });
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

QStringList unfinishedDetachedTasks() {
    QStringList names;
    for (const QString* what : running())
        names.append(*what);
    return names;
}

} // namespace brevalo
