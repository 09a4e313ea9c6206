#pragma once

#include "services/printing/printer_status.h"

#include <optional>
#include <QObject>
#include <QString>

namespace brevalo {

// One ticket of an order under way, for whoever asks for the same ticket meanwhile: it says when the
// job ended and how. Shared by the printing task and those waiting, so it outlives either.
class PrintJob : public QObject {
    Q_OBJECT

public:
    explicit PrintJob(QString printKey)
        : m_printKey(std::move(printKey)) {}

    const QString& printKey() const { return m_printKey; }
    bool hasEnded() const { return m_ended; }
    // The ticket reached the printer.
    bool printed() const { return m_printed; }
    const std::optional<PrinterStatus>& status() const { return m_status; }
    // Why the job failed, ready to show.
    const QString& error() const { return m_error; }

    void succeed(std::optional<PrinterStatus> status);
    void fail(QString error);

signals:
    void ended();

private:
    QString m_printKey;
    bool m_ended = false;
    bool m_printed = false;
    QString m_error;
    std::optional<PrinterStatus> m_status;
};

} // namespace brevalo
