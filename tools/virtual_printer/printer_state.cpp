#include "printer_state.h"

#include <array>
#include <utility>

namespace brevalo {
namespace {

constexpr std::array<std::pair<PrinterState, const char*>, 5> kStateNames{{
    {PrinterState::Ready, "ready"},
    {PrinterState::PaperNearEnd, "paper-near-end"},
    {PrinterState::CoverOpen, "cover-open"},
    {PrinterState::PaperOut, "paper-out"},
    {PrinterState::Offline, "offline"},
}};

constexpr std::array<std::pair<PrinterFault, const char*>, 5> kFaultNames{{
    {PrinterFault::None, "none"},
    {PrinterFault::Refuse, "refuse"},
    {PrinterFault::SilentStatus, "silent-status"},
    {PrinterFault::CloseMidJob, "close-mid-job"},
    {PrinterFault::SlowDrain, "slow-drain"},
}};

// ESC/POS real-time status: every reply byte keeps bits 1 and 4 set and bits 0 and 7 clear.
constexpr unsigned kEscPosFixedBits = 2u | 16u;
constexpr unsigned kEscPosOffline = 8u;          // DLE EOT 1, bit 3
constexpr unsigned kEscPosCoverOpen = 4u;        // DLE EOT 2, bit 2
constexpr unsigned kEscPosStoppedNoPaper = 32u;  // DLE EOT 2, bit 5
constexpr unsigned kEscPosRollNearEnd = 4u | 8u; // DLE EOT 4, bits 2 and 3
constexpr unsigned kEscPosRollEnd = 32u | 64u;   // DLE EOT 4, bits 5 and 6

// Star automatic status. The header byte gives the reply length in bits 1 to 3 and bit 5
// (bits 1-3 are length bits 0-2, bit 5 is length bit 3) and keeps bit 0 set: 9 bytes is 0b0010'0011.
constexpr unsigned kStarReplyLength = 9;
constexpr unsigned kStarHeader = 1u | ((kStarReplyLength & 7u) << 1) | ((kStarReplyLength & 8u) << 2);
constexpr int kStarErrorByte = 2;
constexpr unsigned kStarCoverOpen = 32u; // bit 5
constexpr unsigned kStarOffline = 8u;    // bit 3
constexpr int kStarPaperByte = 5;
constexpr unsigned kStarPaperEnd = 8u;     // bit 3
constexpr unsigned kStarPaperNearEnd = 4u; // bit 2

template <typename Value, std::size_t N>
std::optional<Value> valueNamed(const std::array<std::pair<Value, const char*>, N>& names,
                                const QString& name) {
    for (const auto& [value, text] : names) {
        if (name == QLatin1String(text))
            return value;
    }
    return std::nullopt;
}

template <typename Value, std::size_t N>
QString nameIn(const std::array<std::pair<Value, const char*>, N>& names, Value wanted) {
    for (const auto& [value, text] : names) {
        if (value == wanted)
            return QString::fromLatin1(text);
    }
    return {};
}

template <typename Value, std::size_t N>
QStringList allNames(const std::array<std::pair<Value, const char*>, N>& names) {
    QStringList result;
    for (const auto& entry : names)
        result << QString::fromLatin1(entry.second);
    return result;
}

// A real printer stops, and so goes off line, when its cover opens or its paper runs out; the roll
// sensor that sees no paper sees it near its end too.
unsigned escPosByte(PrinterState state, StatusRequest request) {
    const bool stopped =
        state == PrinterState::CoverOpen || state == PrinterState::PaperOut || state == PrinterState::Offline;
    unsigned byte = kEscPosFixedBits;
    switch (request) {
    case StatusRequest::EscPosPrinter:
        if (stopped)
            byte |= kEscPosOffline;
        break;
    case StatusRequest::EscPosOfflineCause:
        if (state == PrinterState::CoverOpen)
            byte |= kEscPosCoverOpen;
        if (state == PrinterState::PaperOut)
            byte |= kEscPosStoppedNoPaper;
        break;
    case StatusRequest::EscPosRollPaper:
        if (state == PrinterState::PaperNearEnd || state == PrinterState::PaperOut)
            byte |= kEscPosRollNearEnd;
        if (state == PrinterState::PaperOut)
            byte |= kEscPosRollEnd;
        break;
    case StatusRequest::EscPosError:
    case StatusRequest::Star:
        break;
    }
    return byte;
}

QByteArray starReply(PrinterState state) {
    QByteArray reply(kStarReplyLength, '\0');
    reply[0] = static_cast<char>(kStarHeader);
    unsigned error = 0;
    if (state == PrinterState::CoverOpen)
        error |= kStarCoverOpen | kStarOffline;
    if (state == PrinterState::PaperOut || state == PrinterState::Offline)
        error |= kStarOffline;
    unsigned paper = 0;
    if (state == PrinterState::PaperNearEnd || state == PrinterState::PaperOut)
        paper |= kStarPaperNearEnd;
    if (state == PrinterState::PaperOut)
        paper |= kStarPaperEnd;
    reply[kStarErrorByte] = static_cast<char>(error);
    reply[kStarPaperByte] = static_cast<char>(paper);
    return reply;
}

} // namespace

std::optional<PrinterState> printerStateNamed(const QString& name) {
    return valueNamed(kStateNames, name);
}

QString nameOf(PrinterState state) {
    return nameIn(kStateNames, state);
}

QStringList printerStateNames() {
    return allNames(kStateNames);
}

std::optional<PrinterFault> printerFaultNamed(const QString& name) {
    return valueNamed(kFaultNames, name);
}

QString nameOf(PrinterFault fault) {
    return nameIn(kFaultNames, fault);
}

QStringList printerFaultNames() {
    return allNames(kFaultNames);
}

QByteArray statusReply(PrinterState state, StatusRequest request) {
    if (request == StatusRequest::Star)
        return starReply(state);
    return QByteArray(1, static_cast<char>(escPosByte(state, request)));
}

} // namespace brevalo
