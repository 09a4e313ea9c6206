#pragma once

#include "printer_state.h"

#include <functional>
#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

namespace brevalo {

// Text: bytes a printer of one language took for text, as it prints them.
enum class JobLanguage { EscPos, Star, Text };

QString nameOf(JobLanguage language);

// One print job as it arrived: its packed raster rows, leftmost dot in the highest bit, 1 for black.
struct DecodedJob {
    JobLanguage language = JobLanguage::EscPos;
    bool complete = false;
    qint64 startOffset = 0;
    std::vector<QByteArray> rows;
    // The bytes of a Text job.
    QByteArray text;

    // The widest row in dots (a row's bytes × 8); narrower rows are white on the right.
    int widthDots() const;
};

// Reads the byte stream of one connection, whatever the chunks it arrives in, and reports status
// requests, finished jobs and anything it cannot make sense of. Understands ESC @, GS v 0, ESC d and
// GS V of ESC/POS, ESC * r A / P / B and b of Star graphic mode, DLE EOT n and ESC ACK SOH.
class JobDecoder {
public:
    struct Handlers {
        std::function<void(StatusRequest)> statusRequested;
        // A job ended: at its end marker (complete), or cut short by the end of the stream.
        std::function<void(DecodedJob)> jobEnded;
        // A raster row was added to the job in progress.
        std::function<void(const DecodedJob&)> rowAdded;
        // Something worth a line on stderr: bytes not understood, a command drawn approximately.
        std::function<void(qint64 offset, const QString& problem)> reported;
    };

    explicit JobDecoder(Handlers handlers);

    // A printer that speaks one language only: the other's commands are not commands to it, and
    // every byte it does not understand is printed as text (a Text job).
    void setOnlyLanguage(std::optional<JobLanguage> language) { m_only = language; }

    // Decodes what it can of `bytes` and keeps the rest until more arrives. Does nothing once halted.
    void feed(QByteArrayView bytes);
    // The stream ended: a command left incomplete is reported, a job in progress ends incomplete.
    void endOfStream();
    // Stops decoding where it is, as a printer that drops the connection: a job in progress ends
    // incomplete and the bytes not yet decoded are discarded. Returns how many were discarded.
    qsizetype abandon();
    // Makes feed stop after the command being decoded; called from a handler.
    void halt() { m_halted = true; }

    bool jobInProgress() const { return m_mode != Mode::Idle; }
    // Bytes received so far.
    qint64 offset() const { return m_bufferStart + m_buffer.size(); }

private:
    enum class Mode { Idle, EscPos, Star };
    // What one decoding step did at the front of the pending bytes.
    enum class Step { Consumed, NeedMore, NotUnderstood };

    // Keeps the rows cut short by the end of the stream, padded, and reports any other command cut short.
    void decodeLeftovers();
    Step step(QByteArrayView pending, qsizetype& length);
    Step escPosRasterBand(QByteArrayView pending, qsizetype& length);
    Step starPageLength(QByteArrayView pending, qsizetype& length);
    Step starRasterLine(QByteArrayView pending, qsizetype& length);
    void takeBandRow(QByteArrayView row);
    void startJob(JobLanguage language, qint64 offset);
    void endJob(bool complete, qint64 offset);
    void addRow(QByteArray row);
    void notUnderstood(qint64 offset, char byte);
    void reportNotUnderstood();
    void report(qint64 offset, const QString& problem);
    void printText();
    bool speaks(JobLanguage language) const { return !m_only || *m_only == language; }

    Handlers m_handlers;
    QByteArray m_buffer;
    qint64 m_bufferStart = 0;
    qint64 m_stepOffset = 0;
    bool m_halted = false;
    Mode m_mode = Mode::Idle;
    DecodedJob m_job;
    int m_bandRowsLeft = 0;
    int m_bandRowBytes = 0;
    bool m_reportedWidths = false;
    qint64 m_unknownStart = 0;
    QByteArray m_unknown;
    std::optional<JobLanguage> m_only;
    QByteArray m_text;
    qint64 m_textStart = 0;
};

} // namespace brevalo
