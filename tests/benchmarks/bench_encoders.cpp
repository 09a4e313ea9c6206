// Encoding a long 80 mm ticket in each printer language; the job is built in memory before sending,
// so this time is added to every print.

#include "services/printing/encoders.h"

#include <benchmark/benchmark.h>
#include <random>

using namespace brevalo;

namespace {

// 576 × 2000 dots: bands of text-like grey noise (anti-aliased glyphs) between white gaps.
RenderedTicket longTicket() {
    constexpr int width = 576;
    constexpr int height = 2000;
    RenderedTicket ticket;
    ticket.width = width;
    ticket.height = height;
    ticket.rgba.assign(static_cast<std::size_t>(width) * height * 4, 255);
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> grey(0, 255);
    for (int y = 0; y < height; ++y) {
        if (y % 30 >= 24)
            continue;
        for (int x = 8; x < width - 8; ++x) {
            const auto value = static_cast<std::uint8_t>(grey(random));
            std::uint8_t* pixel = &ticket.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            pixel[0] = pixel[1] = pixel[2] = value;
        }
    }
    return ticket;
}

template <typename Encoder> void encodeLongTicket(benchmark::State& state) {
    const RenderedTicket ticket = longTicket();
    const Encoder encoder;
    std::size_t jobBytes = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> job = encoder.encode(ticket);
        jobBytes = job.size();
        benchmark::DoNotOptimize(job.data());
        benchmark::ClobberMemory();
    }
    state.counters["job_bytes"] = static_cast<double>(jobBytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(ticket.rgba.size()));
}

} // namespace

BENCHMARK(encodeLongTicket<EscPosEncoder>)->Name("EscPosEncoder/576x2000")->Unit(benchmark::kMicrosecond);
BENCHMARK(encodeLongTicket<StarGraphicEncoder>)
    ->Name("StarGraphicEncoder/576x2000")
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
