#pragma once

#include <chrono>
#include <functional>

namespace brevalo {

// Asks `condition` until it holds or `limit` has passed, running this process's events in between
// (a child's output is read, a server answers); true once it held.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

} // namespace brevalo
