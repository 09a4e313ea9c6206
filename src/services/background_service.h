#pragma once

#include <memory>

// The background keep-alive of mobile builds, where the system stops programs in the background:
// a foreground service with a notification keeps the order desk polling and printing. Nothing in the
// desktop build starts that service; the entry point and its handler are here so that a mobile
// build keeps its contract.
namespace brevalo {

// What the keep-alive facility calls on its service's events.
class TaskHandler {
public:
    virtual ~TaskHandler() = default;
    virtual void onStart() = 0;
    virtual void onRepeatEvent() = 0;
    virtual void onDestroy() = 0;
};

// Does nothing on any event: the service only has to exist for the program to stay alive. A press on
// its notification brings the application to the front, which is the facility's default.
class KeepAliveTaskHandler final : public TaskHandler {
public:
    void onStart() override {}
    void onRepeatEvent() override {}
    void onDestroy() override {}
};

// The handler installed by brevaloServiceCallback, or null before it ran.
TaskHandler* installedTaskHandler();

} // namespace brevalo

// Reached by name from native code when the keep-alive facility starts its service: installs a new
// KeepAliveTaskHandler as the facility's task handler.
extern "C" void brevaloServiceCallback();
