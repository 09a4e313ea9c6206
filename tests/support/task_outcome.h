#pragma once

#include "services/error_message.h"

#include <exception>
#include <memory>
#include <optional>
#include <QCoroTask>
#include <QString>
#include <type_traits>

namespace brevalo {

// How a task ended: its value, or the error it raised with that error's display text.
// QCoro 0.8's waitFor never returns when the awaited task throws, so tests wait through these.
template <typename T> struct Outcome {
    bool done = false;
    std::optional<T> value;
    std::optional<QString> error;
    std::exception_ptr exception;
};

template <> struct Outcome<void> {
    bool done = false;
    std::optional<QString> error;
    std::exception_ptr exception;
};

namespace detail {

template <typename T> QCoro::Task<> catchInto(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            outcome->value = co_await std::move(task);
        }
    } catch (...) {
        outcome->exception = std::current_exception();
        outcome->error = errorMessage(outcome->exception);
    }
    outcome->done = true;
}

} // namespace detail

// Starts following a task without blocking; the outcome stays valid even if the test gives up on
// it (wait with QTRY_VERIFY_WITH_TIMEOUT(outcome->done, ...)).
template <typename T> std::shared_ptr<Outcome<T>> follow(QCoro::Task<T>&& task) {
    auto outcome = std::make_shared<Outcome<T>>();
    detail::catchInto(std::move(task), outcome);
    return outcome;
}

// Runs the task to its end and gives how it ended.
template <typename T> Outcome<T> outcomeOf(QCoro::Task<T>&& task) {
    auto outcome = std::make_shared<Outcome<T>>();
    QCoro::waitFor(detail::catchInto(std::move(task), outcome));
    return *outcome;
}

// The message the task failed with, or "<no error>".
template <typename T> QString failureOf(QCoro::Task<T>&& task) {
    return outcomeOf(std::move(task)).error.value_or(QStringLiteral("<no error>"));
}

} // namespace brevalo
