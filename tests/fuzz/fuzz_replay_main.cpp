// Replays saved inputs through a fuzz target's entry point without libFuzzer, so that the ordinary
// builds (and the sanitizer build) check the seed corpus and every reproducer of a mended fault.
// Arguments are files or folders; a folder contributes every regular file in it, in name order.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Optional in a target, as in libFuzzer.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

// The inputs an argument names, sorted so that a failure always names the same first input.
std::vector<fs::path> inputsOf(const fs::path& argument, std::error_code& error) {
    std::vector<fs::path> inputs;
    if (!fs::is_directory(argument, error)) {
        if (fs::is_regular_file(argument, error))
            inputs.push_back(argument);
        return inputs;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(argument, error)) {
        if (entry.is_regular_file())
            inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

} // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s corpus-folder-or-file...\n", argv[0]);
        return 2;
    }
    std::size_t replayed = 0;
    for (int index = 1; index < argc; ++index) {
        std::error_code error;
        const std::vector<fs::path> inputs = inputsOf(argv[index], error);
        // An empty or missing corpus would make this check pass without checking anything.
        if (inputs.empty()) {
            std::fprintf(stderr, "%s: no input in %s%s%s\n", argv[0], argv[index], error ? ": " : "",
                         error ? error.message().c_str() : "");
            return 2;
        }
        for (const fs::path& input : inputs) {
            std::ifstream file(input, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
            if (file.bad()) {
                std::fprintf(stderr, "%s: cannot read %s\n", argv[0], input.c_str());
                return 2;
            }
            // Named before the run: a crash then shows which input caused it.
            std::fprintf(stderr, "replaying %s (%zu bytes)\n", input.c_str(), bytes.size());
            // In a buffer of exactly its size, as libFuzzer passes it: a read past the end is then
            // a read past the allocation, which AddressSanitizer sees.
            const auto exact = std::make_unique<std::uint8_t[]>(bytes.size());
            std::copy(bytes.begin(), bytes.end(), exact.get());
            LLVMFuzzerTestOneInput(exact.get(), bytes.size());
            ++replayed;
        }
    }
    std::fprintf(stderr, "%zu inputs replayed\n", replayed);
    return 0;
}
