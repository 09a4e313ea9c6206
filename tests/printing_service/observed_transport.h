#pragma once

#include "services/printing/transports/printer_transport.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <QStringList>

namespace brevalo {

// A real transport whose every call is written in a journal shared with the test, so that the test
// sees what the printer service asked of it, in which order, and that the link was closed. The test
// may shorten the status wait, or hold a write half-way to act on the printer meanwhile.
class ObservedTransport final : public PrinterTransport {
public:
    using Journal = std::shared_ptr<QStringList>;

    ObservedTransport(std::unique_ptr<PrinterTransport> inner, Journal journal, QString name = QString())
        : m_inner(std::move(inner))
        , m_journal(std::move(journal))
        , m_name(std::move(name)) {}

    // Every query waits this long at most instead of what it was asked for.
    void shortenQueries(std::chrono::milliseconds timeout) { m_queryTimeout = timeout; }
    // Writes each job in two halves and runs `between` once the first half has gone.
    void holdWritesHalfway(std::function<void()> between) { m_between = std::move(between); }

    QCoro::Task<> open() override {
        note(QStringLiteral("open"));
        co_await m_inner->open();
        note(QStringLiteral("opened"));
    }

    QCoro::Task<> write(QByteArray bytes) override {
        note(QStringLiteral("write %1").arg(bytes.size()));
        try {
            if (m_between) {
                co_await m_inner->write(bytes.first(bytes.size() / 2));
                m_between();
                co_await m_inner->write(bytes.sliced(bytes.size() / 2));
            } else {
                co_await m_inner->write(bytes);
            }
        } catch (...) {
            note(QStringLiteral("write failed"));
            throw;
        }
    }

    QCoro::Task<std::optional<QByteArray>> query(QByteArray bytes, qsizetype expectedLength,
                                                 std::chrono::milliseconds timeout) override {
        note(QStringLiteral("query %1 %2").arg(expectedLength).arg(timeout.count()));
        const std::optional<QByteArray> reply =
            co_await m_inner->query(bytes, expectedLength, m_queryTimeout.value_or(timeout));
        note(reply ? QStringLiteral("reply %1").arg(reply->size()) : QStringLiteral("no reply"));
        co_return reply;
    }

    QCoro::Task<> close() override {
        note(QStringLiteral("close"));
        co_await m_inner->close();
    }

    bool readsStatus() const override { return m_inner->readsStatus(); }
    std::chrono::milliseconds deliveryTimeout(qsizetype bytes) const override {
        return m_inner->deliveryTimeout(bytes);
    }

private:
    void note(const QString& entry) { m_journal->append(m_name.isEmpty() ? entry : m_name + u' ' + entry); }

    std::unique_ptr<PrinterTransport> m_inner;
    Journal m_journal;
    QString m_name;
    std::optional<std::chrono::milliseconds> m_queryTimeout;
    std::function<void()> m_between;
};

} // namespace brevalo
