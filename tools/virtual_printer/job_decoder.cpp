/*
 * Decodes a printer's byte stream of ESC/POS and Star graphic-mode commands piece by piece. feed
 * appends to m_buffer and calls step again and again on the undecoded tail; step answers Consumed
 * with a length, NeedMore to wait for bytes, or NotUnderstood to skip one byte. Skipped bytes are
 * gathered by notUnderstood into runs, and on a one-language printer into text. startJob opens a
 * job, addRow collects its rows, and endJob hands it to jobEnded, complete on a cut or ESC * r B,
 * incomplete at endOfStream or abandon. m_bufferStart keeps offsets absolute across chunks.
 */
#include "job_decoder.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace brevalo {
namespace {

// ESC/POS
constexpr std::array<std::uint8_t, 2> kInitialise{27, 64};      // ESC @
// The full band header is these three bytes plus m, xL xH (bytes per row) and yL yH (row count):
// eight bytes, as kRasterBandHeader says.
constexpr std::array<std::uint8_t, 3> kRasterBand{29, 118, 48}; // GS v 0 m xL xH yL yH, then the rows
constexpr std::array<std::uint8_t, 2> kFeedLines{27, 100};      // ESC d n
constexpr std::array<std::uint8_t, 2> kCut{29, 86};             // GS V m, or GS V m n for m 65 and 66
constexpr std::array<std::uint8_t, 2> kRealTimeStatus{16, 4};   // DLE EOT n
constexpr qsizetype kRasterBandHeader = 8;

// Star graphic mode
constexpr std::array<std::uint8_t, 3> kStarStatus{27, 6, 1};         // ESC ACK SOH
constexpr std::array<std::uint8_t, 4> kEnterRaster{27, 42, 114, 65}; // ESC * r A
constexpr std::array<std::uint8_t, 4> kPageLength{27, 42, 114, 80};  // ESC * r P digits NUL
constexpr std::array<std::uint8_t, 4> kLeaveRaster{27, 42, 114, 66}; // ESC * r B
constexpr std::uint8_t kRasterLine = 98;                             // b nL nH, then the row
// A page length may have at most ten digits before its NUL.
constexpr qsizetype kLongestPageLength = 10;

// Only the first 32 bytes of a run are shown in hex, followed by an ellipsis.
constexpr qsizetype kShownUnknownBytes = 32;

// Partial: pending is shorter than the command but agrees with it so far.
enum class Prefix { Matches, Partial, Differs };

std::uint8_t byteAt(QByteArrayView bytes, qsizetype index) {
    return static_cast<std::uint8_t>(bytes[index]);
}

template <std::size_t N>
Prefix startsWith(QByteArrayView pending, const std::array<std::uint8_t, N>& command) {
    const qsizetype compared = std::min<qsizetype>(pending.size(), static_cast<qsizetype>(N));
    for (qsizetype index = 0; index < compared; ++index) {
        if (byteAt(pending, index) != command[static_cast<std::size_t>(index)])
            return Prefix::Differs;
    }
    return pending.size() >= static_cast<qsizetype>(N) ? Prefix::Matches : Prefix::Partial;
}

int littleEndian16(QByteArrayView bytes, qsizetype at) {
    // The low byte comes first: bytes 48, 0 give 48, and bytes 0, 1 give 256.
    return byteAt(bytes, at) + 256 * byteAt(bytes, at + 1);
}

QString hexBytes(QByteArrayView bytes) {
    QString text =
        QString::fromLatin1(bytes.first(std::min(bytes.size(), kShownUnknownBytes)).toByteArray().toHex(' '));
    if (bytes.size() > kShownUnknownBytes)
        text += QStringLiteral(" …");
    return text;
}

} // namespace

QString nameOf(JobLanguage language) {
    switch (language) {
    case JobLanguage::EscPos:
        return QStringLiteral("escpos");
    case JobLanguage::Star:
        return QStringLiteral("star");
    case JobLanguage::Text:
        return QStringLiteral("text");
    }
    // Reached only for a value outside the three enumerators, which gets an empty name.
    return {};
}

int DecodedJob::widthDots() const {
    qsizetype widest = 0;
    for (const QByteArray& row : rows)
        widest = std::max(widest, row.size());
    // Rows of 48 and 72 bytes give 576 dots; a job with no rows gives 0.
    return static_cast<int>(widest * 8);
}

JobDecoder::JobDecoder(Handlers handlers)
    : m_handlers(std::move(handlers)) {}

void JobDecoder::feed(QByteArrayView bytes) {
    // Bytes fed after halting are dropped, not kept for later.
    if (m_halted)
        return;
    m_buffer.append(bytes);
    qsizetype position = 0;
    // m_halted is checked on every pass, so a handler that calls halt stops decoding right after
    // its command; the rest stays in the buffer.
    while (!m_halted && position < m_buffer.size()) {
        const QByteArrayView pending = QByteArrayView(m_buffer).sliced(position);
        // The absolute offset where this step starts, used in reports and as the start or end
        // offset of jobs.
        m_stepOffset = m_bufferStart + position;
        qsizetype length = 0;
        const Step result = step(pending, length);
        if (result == Step::NeedMore)
            break;
        if (result == Step::NotUnderstood) {
            // One byte is skipped and decoding retries at the next; consecutive skipped bytes join
            // one run.
            notUnderstood(m_stepOffset, pending[0]);
            position += 1;
            continue;
        }
        // A decoded command closes the current run of unknown bytes. The run is reported after
        // step has run, so the command's handlers fire before that report.
        reportNotUnderstood();
        position += length;
    }
    // Runs are also flushed at the end of each feed, so a run split across chunks is reported in
    // pieces.
    reportNotUnderstood();
    // Only consumed bytes leave the buffer, and m_bufferStart advances with them so offsets stay
    // absolute.
    m_buffer.remove(0, position);
    m_bufferStart += position;
}

void JobDecoder::endOfStream() {
    // After a halt or abandon, leftovers are not decoded, but an open job still ends and pending
    // text is still printed.
    if (!m_halted)
        decodeLeftovers();
    m_halted = true;
    // Any open job ends incomplete at the total byte count; endJob does nothing when no job is
    // open.
    endJob(false, offset());
    printText();
}

void JobDecoder::decodeLeftovers() {
    // A row still waiting here is shorter than the band's row width, or step would have taken it.
    // With 48-byte rows and 20 bytes left, the row is padded with 28 zero (white) bytes.
    if (m_bandRowsLeft > 0) {
        if (!m_buffer.isEmpty()) {
            report(offset(),
                   QStringLiteral("the stream ended %1 bytes into a raster row of %2 bytes; the row is "
                                  "kept, padded with white")
                       .arg(m_buffer.size())
                       .arg(m_bandRowBytes));
            QByteArray row = m_buffer;
            row.resize(m_bandRowBytes, '\0');
            m_bufferStart += m_buffer.size();
            m_buffer.clear();
            addRow(std::move(row));
            --m_bandRowsLeft;
        }
        // Example: a band of 100 rows with 60 delivered and one padded reports 39 rows missing.
        if (m_bandRowsLeft > 0)
            report(offset(), QStringLiteral("the stream ended %1 rows before the end of a raster band")
                                 .arg(m_bandRowsLeft));
    }
    // Needs the three-byte 'b nL nH' header plus at least one data byte; a lone header falls
    // through to the not-understood loop.
    if (m_mode == Mode::Star && m_buffer.size() > 3 && byteAt(m_buffer, 0) == kRasterLine) {
        const int rowBytes = littleEndian16(m_buffer, 1);
        report(offset(),
               QStringLiteral("the stream ended %1 bytes into a raster line of %2 bytes; the line is "
                              "kept, padded with white")
                   .arg(m_buffer.size() - 3)
                   .arg(rowBytes));
        QByteArray row = m_buffer.sliced(3);
        row.resize(rowBytes, '\0');
        m_bufferStart += m_buffer.size();
        m_buffer.clear();
        addRow(std::move(row));
    }
    // Whatever remains, such as a cut-short command, is reported as unknown bytes and, on a
    // one-language printer, becomes text.
    for (qsizetype index = 0; index < m_buffer.size(); ++index)
        notUnderstood(m_bufferStart + index, m_buffer[index]);
    reportNotUnderstood();
    m_bufferStart += m_buffer.size();
    m_buffer.clear();
}

// Unlike endOfStream, a partial row is not kept: the buffered bytes are dropped without being
// reported as not understood, and only their count is returned.
qsizetype JobDecoder::abandon() {
    const qsizetype discarded = m_buffer.size();
    m_bufferStart += m_buffer.size();
    m_buffer.clear();
    m_halted = true;
    reportNotUnderstood();
    endJob(false, offset());
    printText();
    return discarded;
}

JobDecoder::Step JobDecoder::step(QByteArrayView pending, qsizetype& length) {
    // Inside a band every byte is row data, whatever it looks like, so no command is looked for
    // until all rows have arrived.
    if (m_bandRowsLeft > 0) {
        if (pending.size() < m_bandRowBytes)
            return Step::NeedMore;
        takeBandRow(pending.first(m_bandRowBytes));
        length = m_bandRowBytes;
        return Step::Consumed;
    }

    // A byte sequence shorter than a command it begins may still become that command.
    bool maybeLonger = false;
    // matches records each Partial, so that when every check fails, bytes that begin some command
    // wait for more instead of being skipped. The && means a command of a language not spoken is
    // never compared.
    const auto matches = [&maybeLonger](Prefix prefix) {
        maybeLonger = maybeLonger || prefix == Prefix::Partial;
        return prefix == Prefix::Matches;
    };

    // Status requests are answered in and out of jobs, as real-time commands are.
    if (speaks(JobLanguage::EscPos) && matches(startsWith(pending, kRealTimeStatus))) {
        if (pending.size() < 3)
            return Step::NeedMore;
        const std::uint8_t which = byteAt(pending, 2);
        // An n outside 1–4 skips the 16 byte as not understood, and the next step starts at the 4.
        if (which < 1 || which > 4)
            return Step::NotUnderstood;
        static constexpr std::array<StatusRequest, 4> kRequests{
            StatusRequest::EscPosPrinter, StatusRequest::EscPosOfflineCause, StatusRequest::EscPosError,
            StatusRequest::EscPosRollPaper};
        length = 3;
        // n picks the request in order: 1 is EscPosPrinter and 4 is EscPosRollPaper.
        m_handlers.statusRequested(kRequests[which - 1u]);
        return Step::Consumed;
    }
    if (speaks(JobLanguage::Star) && matches(startsWith(pending, kStarStatus))) {
        length = 3;
        m_handlers.statusRequested(StatusRequest::Star);
        return Step::Consumed;
    }

    // ESC/POS job commands are not recognised during a Star job.
    if (m_mode != Mode::Star && speaks(JobLanguage::EscPos)) {
        if (matches(startsWith(pending, kInitialise))) {
            // ESC @ inside an open job is consumed without starting a new one.
            if (m_mode == Mode::Idle)
                startJob(JobLanguage::EscPos, m_stepOffset);
            length = 2;
            return Step::Consumed;
        }
        if (matches(startsWith(pending, kRasterBand)))
            return escPosRasterBand(pending, length);
        if (matches(startsWith(pending, kFeedLines))) {
            if (pending.size() < 3)
                return Step::NeedMore;
            length = 3;
            return Step::Consumed;
        }
        if (matches(startsWith(pending, kCut))) {
            if (pending.size() < 3)
                return Step::NeedMore;
            const std::uint8_t mode = byteAt(pending, 2);
            // Modes 0, 1, 48 and 49 take three bytes, while 65 and 66 take an extra n byte. A cut
            // with no open job consumes its bytes and ends nothing.
            if (mode == 0 || mode == 1 || mode == 48 || mode == 49) {
                length = 3;
            } else if (mode == 65 || mode == 66) {
                if (pending.size() < 4)
                    return Step::NeedMore;
                length = 4;
            } else {
                return Step::NotUnderstood;
            }
            endJob(true, m_stepOffset + length);
            return Step::Consumed;
        }
    }

    if (speaks(JobLanguage::Star) && matches(startsWith(pending, kEnterRaster))) {
        // The ESC/POS job ends incomplete here, and a Star job then starts at the same offset.
        if (m_mode == Mode::EscPos) {
            report(m_stepOffset, QStringLiteral("Star raster mode entered in the middle of an ESC/POS job"));
            endJob(false, m_stepOffset);
        }
        // A second ESC * r A inside a Star job is consumed without restarting it.
        if (m_mode == Mode::Idle)
            startJob(JobLanguage::Star, m_stepOffset);
        length = 4;
        return Step::Consumed;
    }
    if (m_mode == Mode::Star) {
        if (matches(startsWith(pending, kPageLength)))
            return starPageLength(pending, length);
        if (matches(startsWith(pending, kLeaveRaster))) {
            length = 4;
            endJob(true, m_stepOffset + length);
            return Step::Consumed;
        }
        if (byteAt(pending, 0) == kRasterLine)
            return starRasterLine(pending, length);
    }
    return maybeLonger ? Step::NeedMore : Step::NotUnderstood;
}

JobDecoder::Step JobDecoder::escPosRasterBand(QByteArrayView pending, qsizetype& length) {
    if (pending.size() < kRasterBandHeader)
        return Step::NeedMore;
    const std::uint8_t mode = byteAt(pending, 3);
    // Other modes are only reported; the band is still decoded at normal size.
    if (mode != 0 && mode != 48)
        report(m_stepOffset, QStringLiteral("raster band in mode %1 (double width or height) drawn at normal "
                                            "size")
                                 .arg(mode));
    if (m_mode == Mode::Idle)
        startJob(JobLanguage::EscPos, m_stepOffset);
    m_bandRowBytes = littleEndian16(pending, 4);
    // A row width of 0 means no data bytes follow, so the row count is ignored. A row count of 0
    // gives a band with no rows.
    m_bandRowsLeft = m_bandRowBytes > 0 ? littleEndian16(pending, 6) : 0;
    length = kRasterBandHeader;
    return Step::Consumed;
}

JobDecoder::Step JobDecoder::starPageLength(QByteArrayView pending, qsizetype& length) {
    const qsizetype digitsStart = static_cast<qsizetype>(kPageLength.size());
    for (qsizetype index = digitsStart; index < pending.size(); ++index) {
        const std::uint8_t byte = byteAt(pending, index);
        // A NUL ends the length only after at least one digit. ESC * r P "120" NUL has its NUL at
        // index 7, so the length is 8; an immediate NUL fails the digit test below.
        if (byte == 0 && index > digitsStart) {
            length = index + 1;
            return Step::Consumed;
        }
        // The 11th byte after the prefix must be the NUL; a further digit makes the sequence
        // NotUnderstood.
        if (byte < '0' || byte > '9' || index - digitsStart >= kLongestPageLength)
            return Step::NotUnderstood;
    }
    return Step::NeedMore;
}

JobDecoder::Step JobDecoder::starRasterLine(QByteArrayView pending, qsizetype& length) {
    if (pending.size() < 3)
        return Step::NeedMore;
    const int rowBytes = littleEndian16(pending, 1);
    // The whole row must be buffered first. A row of 0 bytes consumes just the three header bytes
    // and adds an empty row.
    if (pending.size() < 3 + rowBytes)
        return Step::NeedMore;
    length = 3 + rowBytes;
    addRow(pending.sliced(3, rowBytes).toByteArray());
    return Step::Consumed;
}

void JobDecoder::takeBandRow(QByteArrayView row) {
    --m_bandRowsLeft;
    addRow(row.toByteArray());
}

void JobDecoder::startJob(JobLanguage language, qint64 at) {
    // Text gathered before this job is emitted first, so jobEnded sees them in stream order.
    printText();
    m_mode = language == JobLanguage::EscPos ? Mode::EscPos : Mode::Star;
    m_job = DecodedJob{};
    m_job.language = language;
    m_job.startOffset = at;
    // A width mismatch is reported at most once per job.
    m_reportedWidths = false;
}

void JobDecoder::endJob(bool complete, qint64 at) {
    if (m_mode == Mode::Idle)
        return;
    m_mode = Mode::Idle;
    // Drops any band still expecting rows, so later bytes are read as commands again.
    m_bandRowsLeft = 0;
    DecodedJob job = std::move(m_job);
    m_job = DecodedJob{};
    job.complete = complete;
    // A job without rows is reported and dropped; jobEnded never receives it.
    if (job.rows.empty()) {
        report(at, QStringLiteral("a job that started at offset %1 ended without raster rows; nothing to "
                                  "print")
                       .arg(job.startOffset));
        return;
    }
    m_handlers.jobEnded(std::move(job));
}

void JobDecoder::addRow(QByteArray row) {
    // Each row is compared with the first row of the job only.
    if (!m_job.rows.empty() && row.size() != m_job.rows.front().size() && !m_reportedWidths) {
        m_reportedWidths = true;
        report(m_stepOffset, QStringLiteral("raster rows of %1 and %2 bytes in one job; narrower rows are "
                                            "drawn white on the right")
                                 .arg(m_job.rows.front().size())
                                 .arg(row.size()));
    }
    m_job.rows.push_back(std::move(row));
    if (m_handlers.rowAdded)
        m_handlers.rowAdded(m_job);
}

void JobDecoder::notUnderstood(qint64 at, char byte) {
    // Only a one-language printer turns unknown bytes into text; the text's start is the offset of
    // its first byte.
    if (m_only) {
        if (m_text.isEmpty())
            m_textStart = at;
        m_text.append(byte);
    }
    // A gap in offsets means a command was decoded in between, so the previous run is reported
    // first.
    if (!m_unknown.isEmpty() && m_unknownStart + m_unknown.size() != at)
        reportNotUnderstood();
    if (m_unknown.isEmpty())
        m_unknownStart = at;
    m_unknown.append(byte);
}

void JobDecoder::reportNotUnderstood() {
    if (m_unknown.isEmpty())
        return;
    report(m_unknownStart,
           QStringLiteral("%1 byte(s) not understood: %2").arg(m_unknown.size()).arg(hexBytes(m_unknown)));
    m_unknown.clear();
}

void JobDecoder::printText() {
    if (m_text.isEmpty())
        return;
    DecodedJob job;
    job.language = JobLanguage::Text;
    job.complete = true;
    job.startOffset = m_textStart;
    // exchange leaves m_text empty, so the next text starts fresh.
    job.text = std::exchange(m_text, {});
    if (m_handlers.jobEnded)
        m_handlers.jobEnded(std::move(job));
}

void JobDecoder::report(qint64 at, const QString& problem) {
    if (m_handlers.reported)
        m_handlers.reported(at, problem);
}

} // namespace brevalo
