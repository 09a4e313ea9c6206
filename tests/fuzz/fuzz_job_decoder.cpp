// Any byte stream sent to the virtual printer, through its job decoder: whole, in chunks and one
// byte at a time, which must all read the same status requests and jobs; then cut short.
// Input: one byte that sets the chunk size (1 to 256), then the stream.

#include "fuzz_check.h"
#include "job_decoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QByteArrayView>
#include <vector>

using namespace brevalo;
using brevalo::fuzz::require;

namespace {

// What a decoder reported that a printer acts on, in the order it did.
struct Event {
    bool isJob = false;
    StatusRequest request = StatusRequest::Star;
    JobLanguage language = JobLanguage::EscPos;
    bool complete = false;
    qint64 startOffset = 0;
    std::vector<QByteArray> rows = {};

    bool operator==(const Event&) const = default;
};

struct Recorder {
    std::vector<Event> events;
    qsizetype rowsAdded = 0;
    qsizetype rowsEnded = 0;

    JobDecoder::Handlers handlers() {
        return {
            .statusRequested = [this](StatusRequest request) { events.push_back({.request = request}); },
            .jobEnded =
                [this](DecodedJob job) {
                    require(!job.rows.empty(), "a job ends with raster rows");
                    qsizetype widest = 0;
                    for (const QByteArray& row : job.rows)
                        widest = std::max(widest, row.size());
                    require(job.widthDots() == widest * 8, "a job is as wide as its widest row");
                    rowsEnded += qsizetype(job.rows.size());
                    events.push_back({.isJob = true,
                                      .language = job.language,
                                      .complete = job.complete,
                                      .startOffset = job.startOffset,
                                      .rows = std::move(job.rows)});
                },
            .rowAdded = [this](const DecodedJob&) { ++rowsAdded; },
            .reported =
                [](qint64, const QString& problem) {
                    require(!problem.isEmpty(), "a report says something");
                },
        };
    }
};

// Decodes the stream fed in pieces of `chunk` bytes (the whole of it at once for 0).
std::vector<Event> decode(QByteArrayView stream, qsizetype chunk) {
    Recorder recorder;
    JobDecoder decoder(recorder.handlers());
    if (chunk == 0) {
        decoder.feed(stream);
    } else {
        for (qsizetype at = 0; at < stream.size(); at += chunk)
            decoder.feed(stream.sliced(at, std::min(chunk, stream.size() - at)));
    }
    require(decoder.offset() == stream.size(), "every byte fed is counted");
    decoder.endOfStream();
    require(!decoder.jobInProgress(), "no job is left in progress at the end of the stream");
    // Rows cut short by the end of the stream included.
    require(recorder.rowsAdded == recorder.rowsEnded, "every raster row ends up in a job");
    return recorder.events;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    brevalo::fuzz::quietQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const qsizetype chunk = qsizetype(data[0]) + 1;
    const QByteArrayView stream(data + 1, qsizetype(size - 1));

    const std::vector<Event> whole = decode(stream, 0);
    require(decode(stream, chunk) == whole, "chunks decode as the whole stream does");
    require(decode(stream, 1) == whole, "single bytes decode as the whole stream does");

    // A printer that drops the connection half-way through.
    Recorder recorder;
    JobDecoder decoder(recorder.handlers());
    decoder.feed(stream.first(stream.size() / 2));
    decoder.abandon();
    decoder.feed(stream.sliced(stream.size() / 2));
    require(decoder.offset() == stream.size() / 2, "nothing is decoded once abandoned");
    require(!decoder.jobInProgress(), "an abandoned decoder has no job in progress");
    return 0;
}
