// A Windows program that drives the Windows printing layer under Wine for tst_windows_printing.
// Its arguments are a sequence of steps; each prints one result line:
//   list                       printer<TAB>name<TAB>isDefault<TAB>driver<TAB>port, per printer
//   raw NAME FILE              ok | failure KIND what   (sends the file's bytes as a RAW document)
//   driver NAME WIDTH HEIGHT   pages N | failure KIND what   (prints a striped image through GDI)
//   check NAME                 ok | failure KIND what
// and at the end: held N (handles, device contexts and scratch blocks still held).

#include "services/printing/windows/installed_printer_failure.h"
#include "services/printing/windows/win_api.h"
#include "services/printing/windows/windows_printing.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace brevalo;

namespace {

const char* kindName(InstalledPrinterFailure::Kind kind) {
    switch (kind) {
    case InstalledPrinterFailure::Kind::notFound:
        return "notFound";
    case InstalledPrinterFailure::Kind::rawRefused:
        return "rawRefused";
    case InstalledPrinterFailure::Kind::sendFailed:
        return "sendFailed";
    case InstalledPrinterFailure::Kind::driverRefused:
        return "driverRefused";
    case InstalledPrinterFailure::Kind::cannotList:
        break;
    }
    return "cannotList";
}

// Black and white bands of 10 rows, so that a page cut in the wrong place shows in the output.
RenderedTicket stripedTicket(int width, int height) {
    RenderedTicket ticket;
    ticket.width = width;
    ticket.height = height;
    ticket.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t value = (y / 10) % 2 == 0 ? 0 : 255;
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = &ticket.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            pixel[0] = pixel[1] = pixel[2] = value;
            pixel[3] = 255;
        }
    }
    return ticket;
}

void sendRaw(const std::string& name, const std::string& file) {
    std::ifstream input(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    win::RawDocument document(name);
    document.open();
    document.write(bytes);
    document.close();
    std::printf("ok %zu\n", bytes.size());
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> steps(argv + 1, argv + argc);
    for (std::size_t i = 0; i < steps.size();) {
        const std::string step = steps[i++];
        try {
            if (step == "list") {
                for (const InstalledPrinter& printer : win::listPrinters())
                    std::printf("printer\t%s\t%d\t%s\t%s\n", printer.name.c_str(), printer.isDefault ? 1 : 0,
                                printer.driverName.c_str(), printer.portName.c_str());
                std::printf("listed\n");
            } else if (step == "raw" && i + 2 <= steps.size()) {
                const std::string name = steps[i++];
                sendRaw(name, steps[i++]);
            } else if (step == "driver" && i + 3 <= steps.size()) {
                const std::string name = steps[i++];
                const int width = std::atoi(steps[i++].c_str());
                const int height = std::atoi(steps[i++].c_str());
                std::printf("pages %d\n", win::printThroughDriver(name, stripedTicket(width, height)));
            } else if (step == "check" && i + 1 <= steps.size()) {
                win::checkPrinter(steps[i++]);
                std::printf("ok\n");
            } else {
                std::printf("unknown step %s\n", step.c_str());
                return 2;
            }
        } catch (const InstalledPrinterFailure& failure) {
            std::printf("failure %s %s\n", kindName(failure.kind()), failure.what());
        } catch (const std::exception& error) {
            std::printf("error %s\n", error.what());
        }
        std::fflush(stdout);
    }
    std::printf("held %ld\n", win::heldResources());
    return 0;
}
