#pragma once

#include "services/error_message.h"

#include <exception>
#include <optional>
#include <QCoroTask>
#include <QString>
#include <type_traits>

namespace brevalo {

// How a task ended: its value, or the display text of whatever it raised. QCoro 0.8's waitFor never
// returns when the task throws, so tests wait through outcomeOf.
template <typename T> struct JobOutcome {
    std::optional<T> value;
    std::optional<QString> error;
};

template <> struct JobOutcome<void> {
    bool done = false;
    std::optional<QString> error;
};

template <typename T> QCoro::Task<JobOutcome<T>> catching(QCoro::Task<T> task) {
    JobOutcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome.done = true;
        } else {
            outcome.value = co_await std::move(task);
        }
    } catch (...) {
        outcome.error = errorMessage(std::current_exception());
    }
    co_return outcome;
}

template <typename T> JobOutcome<T> outcomeOf(QCoro::Task<T>&& task) {
    return QCoro::waitFor(catching(std::move(task)));
}

} // namespace brevalo
