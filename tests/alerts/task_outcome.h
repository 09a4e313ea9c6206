#pragma once

#include <exception>
#include <memory>
#include <QCoroTask>
#include <QString>

// How a task ended, filled in once it completes. Tests follow a task through this instead of
// blocking on it, so that every wait of theirs stays bounded (QTRY_VERIFY_WITH_TIMEOUT on done).
struct TaskOutcome {
    bool done = false;
    std::exception_ptr exception;
    QString error; // what() of the exception, empty when the task succeeded
};

inline QCoro::Task<> followInto(QCoro::Task<> task, std::shared_ptr<TaskOutcome> outcome) {
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        outcome->exception = std::current_exception();
        outcome->error = QString::fromUtf8(error.what());
        if (outcome->error.isEmpty())
            outcome->error = QStringLiteral("(exception with an empty message)");
    }
    outcome->done = true;
}

// Starts following a task; the returned outcome stays valid even if the test gives up on it.
inline std::shared_ptr<TaskOutcome> follow(QCoro::Task<> task) {
    auto outcome = std::make_shared<TaskOutcome>();
    followInto(std::move(task), outcome);
    return outcome;
}
