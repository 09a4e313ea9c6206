#pragma once

#include "services/brevalo_api.h"

#include <optional>
#include <QCoroTask>
#include <QString>
#include <type_traits>

namespace brevalo {

// How a task ended: its value, or the message of the BrevaloApiException it raised.
// QCoro 0.8's waitFor never returns when the task throws, so tests wait through this.
template <typename T> struct Outcome {
    std::optional<T> value;
    std::optional<QString> error;
};

template <> struct Outcome<void> {
    bool done = false;
    std::optional<QString> error;
};

namespace detail {

template <typename T> QCoro::Task<Outcome<T>> catching(QCoro::Task<T> task) {
    Outcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome.done = true;
        } else {
            outcome.value = co_await std::move(task);
        }
    } catch (const BrevaloApiException& e) {
        outcome.error = e.message();
    }
    co_return outcome;
}

} // namespace detail

template <typename T> Outcome<T> outcomeOf(QCoro::Task<T>&& task) {
    return QCoro::waitFor(detail::catching(std::move(task)));
}

// The message the task failed with, or "<no error>".
template <typename T> QString failureOf(QCoro::Task<T>&& task) {
    return outcomeOf(std::move(task)).error.value_or(QStringLiteral("<no error>"));
}

} // namespace brevalo
