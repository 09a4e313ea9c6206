/*
 * Holds one process-wide task handler, empty until the exported callback installs a keep-alive
 * handler, and hands out an unowned pointer to it.
 */
#include "services/background_service.h"

#include <QtGlobal>

namespace brevalo {
namespace {

std::unique_ptr<TaskHandler>& taskHandler() {
    // A function-local static is built on first use, so the callback can install a handler
    // whatever the order of static initialisation.
    static std::unique_ptr<TaskHandler> handler;
    return handler;
}

} // namespace

TaskHandler* installedTaskHandler() {
    return taskHandler().get();
}

} // namespace brevalo

extern "C" Q_DECL_EXPORT void brevaloServiceCallback() {
    // A repeated call destroys the earlier handler, so pointers taken from installedTaskHandler
    // before it no longer refer to a live object.
    brevalo::taskHandler() = std::make_unique<brevalo::KeepAliveTaskHandler>();
}
